/*
 * Extends the named-subfile resource header with a version, per-film tables and palettes. Each
 * read or write step runs after the base class's step, and the film tables are sized by the base's
 * subfile count.
 */
#include "media/films/MM2DFilmResourceFile.h"

MM2DFilmResourceFile::~MM2DFilmResourceFile() = default;

bool MM2DFilmResourceFile::ReadHeader() {
  // A base failure has already been reported, so only the failure is passed on.
  if (!MMResourceFileWithNamedSubfiles::ReadHeader()) return AFSetFailureWithoutError();
  UURecoverableCDFile& file = GetFile();
  if (!ReadVersion(kTableVersion)) return false;
  const int32_t n = GetSubfileCount();
  if (!CanRead(n, kTableBytesPerFilm) || !ReadFilmArrays(file, n)) {
    return ReportError(AFO_BAD_READ);
  }
  int16_t paletteCount = 0;
  file.ReadInt16s(&paletteCount, 1);
  // A negative or oversized palette count is marked on the file as a short read before the error
  // is reported.
  if (paletteCount < 0 || !CanRead(paletteCount, kPaletteBytes)) {
    file.SetError(kUUErrorShortRead);
    return ReportError(AFO_BAD_READ);
  }
  if (!ReadPalettes(file, paletteCount)) return ReportError(AFO_BAD_READ);
  return true;
}

bool MM2DFilmResourceFile::WriteHeader() {
  if (!MMResourceFileWithNamedSubfiles::WriteHeader()) return AFSetFailureWithoutError();
  UURecoverableCDFile& file = GetFile();
  const int16_t version = kTableVersion;
  file.WriteInt16s(&version, 1);
  return WriteFilmTables(file, GetSubfileCount()) || ReportError(AFO_BAD_WRITE);
}

void MM2DFilmResourceFile::PrepareTables() {
  MMResourceFileWithNamedSubfiles::PrepareTables();
  PrepareFilmTables(GetSubfileCount());
}

bool MM2DFilmResourceFile::Reset(bool deleteFile, bool markBad) {
  // The film tables are emptied before the base resets the file they describe.
  EmptyFilmTables();
  return MMResourceFileWithNamedSubfiles::Reset(deleteFile, markBad);
}
