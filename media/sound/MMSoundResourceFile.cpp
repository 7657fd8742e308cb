/*
 * Reads and writes the per-sound tables that follow the named-subfile header. Each step runs the
 * base class's step first, so the container and name tables come before the sound tables, and
 * Reset empties the sound tables before the base closes the file.
 */
#include "media/sound/MMSoundResourceFile.h"

namespace {

// The flag bytes and both size tables of one sound.
constexpr int64_t kTableBytesPerSound = 10;

}  // namespace

MMSoundResourceFile::~MMSoundResourceFile() = default;

bool MMSoundResourceFile::ReadHeader() {
  if (!MMResourceFileWithNamedSubfiles::ReadHeader()) return AFSetFailureWithoutError();
  UURecoverableCDFile& file = GetFile();
  if (!ReadVersion(kTableVersion)) return false;
  const int32_t n = GetSubfileCount();
  // The tables need n × 10 bytes after the version word, so 5 sounds need 50. The short-read code
  // is set so that ReportError carries it.
  if (!CanRead(n, kTableBytesPerSound)) {
    file.SetError(kUUErrorShortRead);
    return ReportError(AFO_BAD_READ);
  }
  if (!ReadSoundTables(file, n)) return ReportError(AFO_BAD_READ);
  if (!HasConsistentSizes()) return ReportError(AFO_BAD_HEADER);
  return true;
}

bool MMSoundResourceFile::WriteHeader() {
  if (!MMResourceFileWithNamedSubfiles::WriteHeader()) return false;
  UURecoverableCDFile& file = GetFile();
  const int16_t version = kTableVersion;
  file.WriteInt16s(&version, 1);
  return WriteSoundTables(file, GetSubfileCount()) || ReportError(AFO_BAD_WRITE);
}

void MMSoundResourceFile::PrepareTables() {
  MMResourceFileWithNamedSubfiles::PrepareTables();
  PrepareSoundTables(GetSubfileCount());
}

bool MMSoundResourceFile::Reset(bool deleteFile, bool markBad) {
  EmptySoundTables();
  return MMResourceFileWithNamedSubfiles::Reset(deleteFile, markBad);
}
