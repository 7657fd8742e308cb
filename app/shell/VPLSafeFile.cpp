#include "app/shell/VPLSafeFile.h"

#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UUKeptLastError.h"
#include "platform/win32/kernel.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Each writer of the process takes its own temporary name; the process id
// keeps two running programs apart.
constexpr char kTemporaryPrefix[] = ".saving ";

void MakeTemporaryName(char* name) {
  static std::atomic<uint32_t> next{0};
  std::snprintf(name, kUUPathCapacity, "%s%d %u", kTemporaryPrefix, static_cast<int>(getpid()),
                next++);
}

// Moves past one or more decimal digits; null when there are none.
const char* SkipNumber(const char* text) {
  const char* end = text;
  while (*end >= '0' && *end <= '9') ++end;
  return end == text ? nullptr : end;
}

bool Exists(const UUDirectory& directory, const char* name) {
  char path[kUUPathCapacity];
  return UUMakeFilePath(path, directory, name) &&
         GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Names the file "<word> n" in folder by the step, from the first free n
// on: a name taken meanwhile by another writer makes it try the next.
template <typename Step>
bool GiveFreeName(const UUDirectory& folder, const char* word, char* name, Step step) {
  char to[kUUPathCapacity];
  for (int32_t n = VPLFirstFreeNumber(folder, word, 1, name); n > 0;
       n = VPLFirstFreeNumber(folder, word, n + 1, name)) {
    if (!UUMakeFilePath(to, folder, name)) return false;
    if (step(to)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

}  // namespace

bool VPLSafeFile::IsTemporaryName(const char* name) {
  if (std::strncmp(name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1) != 0) return false;
  const char* process = SkipNumber(name + sizeof kTemporaryPrefix - 1);
  if (process == nullptr || *process != ' ') return false;
  const char* number = SkipNumber(process + 1);
  return number != nullptr && *number == '\0';
}

bool VPLNumberedName(const char* word, int32_t n, char* name) {
  const int length = std::snprintf(name, kUUPathCapacity, "%s %d", word, n);
  return length > 0 && length < kUUPathCapacity;
}

bool VPLIsNumberedName(const char* word, const char* name) {
  const size_t length = std::strlen(word);
  if (std::strncmp(name, word, length) != 0 || name[length] != ' ') return false;
  const char* number = SkipNumber(name + length + 1);
  return number != nullptr && *number == '\0';
}

int32_t VPLFirstFreeNumber(const UUDirectory& directory, const char* word, int32_t first,
                           char* name) {
  for (int32_t n = first; n > 0 && n < INT32_MAX; ++n) {
    if (!VPLNumberedName(word, n, name)) return 0;
    if (!Exists(directory, name)) return n;
  }
  return 0;
}

VPLSafeFile::VPLSafeFile(const UUDirectory& directory) {
  mDirectory.Assign(directory);
  MakeTemporaryName(mName);
  mFile.Open(mDirectory, mName, kUUFileCreate, UUFileOptions{});
}

// A file left unnamed is what a failure left: it goes, and whoever reports
// the failure reads its reason, not the removal's.
VPLSafeFile::~VPLSafeFile() {
  const UUKeptLastError reason;
  if (mFile.IsOpen()) mFile.Close();
  if (!mNamed) UUDeleteFile(mDirectory, mName);
}

bool VPLSafeFile::Finish() {
  const bool flushed = mFile.IsOpen() && mFile.FlushToDisk();
  return mFile.IsOpen() && mFile.Close() && flushed;
}

bool VPLSafeFile::MoveTo(const char* name, DWORD flags) {
  char from[kUUPathCapacity];
  char to[kUUPathCapacity];
  if (!UUMakeFilePath(from, mDirectory, mName) || !UUMakeFilePath(to, mDirectory, name)) {
    return false;
  }
  mNamed = MoveFileExA(from, to, flags | MOVEFILE_WRITE_THROUGH) != FALSE;
  return mNamed;
}

bool VPLSafeFile::Replace(const char* name) {
  return Finish() && MoveTo(name, MOVEFILE_REPLACE_EXISTING);
}

bool VPLSafeFile::TakeFreeName(const char* word, char* name) {
  char from[kUUPathCapacity];
  if (!Finish() || !UUMakeFilePath(from, mDirectory, mName)) return false;
  mNamed = VPLMoveToFreeName(from, mDirectory, word, name);
  return mNamed;
}

bool VPLMoveToFreeName(const char* from, const UUDirectory& folder, const char* word, char* name) {
  return GiveFreeName(folder, word, name, [from](const char* to) {
    return MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH);
  });
}

bool VPLLinkToFreeName(const char* from, const UUDirectory& folder, const char* word, char* name) {
  return GiveFreeName(folder, word, name,
                      [from](const char* to) { return CreateHardLinkA(to, from, nullptr); });
}
