/*
 * Wraps a Win32 file handle as a random-access stream. Open turns the mode into CreateFileA's
 * access, sharing and disposition and records any failure. Every later call checks the recorded
 * error first, so after one failure each read, write, move or length query answers false without
 * touching the file until Open clears the error. System failures store GetLastError's code as the
 * stream error. Seek finds its starting point through StartOf, which uses GetLength for the end
 * and a zero move for the current position, and checks the target in 64 bits before moving.
 */
#include "foundation/uu/UUFile.h"

#include "foundation/uu/UUFileSystem.h"

#include <cstdint>

namespace {

struct OpenParameters {
  DWORD access;
  DWORD sharing;
  DWORD disposition;
};

// OPEN_ALWAYS keeps the bytes and leaves the position at 0, so a caller that appends must move to
// the end itself.
OpenParameters ParametersOf(int32_t mode) {
  switch (mode) {
    case kUUFileRead:
      return {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING};
    case kUUFileCreate:
      return {GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS};
    default:
      return {GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS};
  }
}

}  // namespace

UUFile::UUFile(const UUDirectory& directory, const char* name) {
  Open(directory, name, kUUFileRead, UUFileOptions{});
}

UUFile::UUFile(const UUDirectory& directory, const char* name, int32_t mode,
               const UUFileOptions& options) {
  Open(directory, name, mode, options);
}

UUFile::~UUFile() {
  if (mOpen) Close();
}

bool UUFile::Open(const UUDirectory& directory, const char* name, int32_t mode,
                  const UUFileOptions&) {
  // Closing comes before the error is cleared, so a failure closing the previous file does not
  // make this open fail; mOpen is then true exactly when CreateFileA gave a handle.
  if (mOpen) Close();
  SetError(kUUNoError);
  mReadOnly = mode == kUUFileRead;
  // A missing directory leaves the path empty, which no file has.
  char path[kUUPathCapacity] = {};
  UUMakeFilePath(path, directory, name);
  const OpenParameters parameters = ParametersOf(mode);
  mHandle = CreateFileA(path, parameters.access, parameters.sharing, nullptr,
                        parameters.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mHandle == INVALID_HANDLE_VALUE) SetError(static_cast<UUStreamError>(GetLastError()));
  mOpen = GetError() == kUUNoError;
  return mOpen;
}

bool UUFile::Close() {
  // An error recorded before stays, so the answer is true only when neither an earlier call nor
  // this close failed.
  if (!CloseHandle(mHandle)) SetError(static_cast<UUStreamError>(GetLastError()));
  mHandle = INVALID_HANDLE_VALUE;
  mOpen = false;
  return GetError() == kUUNoError;
}

bool UUFile::Truncate() {
  if (GetError() != kUUNoError) return false;
  if (!SetEndOfFile(mHandle)) SetError(static_cast<UUStreamError>(GetLastError()));
  return GetError() == kUUNoError;
}

bool UUFile::FlushToDisk() {
  if (GetError() != kUUNoError) return false;
  if (!FlushFileBuffers(mHandle)) SetError(static_cast<UUStreamError>(GetLastError()));
  return GetError() == kUUNoError;
}

bool UUFile::ReadRecordingSystemError(void* buffer, uint32_t n, DWORD& systemError, DWORD& read) {
  systemError = ERROR_SUCCESS;
  read = 0;
  if (GetError() != kUUNoError) return false;
  // A successful ReadFile that delivers fewer bytes, as at the end of the file, records the
  // short-read error but leaves systemError 0, which lets a caller tell the end of the file from a
  // system failure.
  if (!ReadFile(mHandle, buffer, n, &read, nullptr)) {
    systemError = GetLastError();
    SetError(static_cast<UUStreamError>(systemError));
  } else if (read != n) {
    SetError(kUUErrorShortRead);
  }
  return GetError() == kUUNoError;
}

bool UUFile::Read(void* buffer, uint32_t n) {
  DWORD systemError;
  DWORD read;
  return ReadRecordingSystemError(buffer, n, systemError, read);
}

bool UUFile::Write(const void* buffer, uint32_t n) {
  if (GetError() != kUUNoError) return false;
  DWORD written = 0;
  if (!WriteFile(mHandle, buffer, n, &written, nullptr)) {
    SetError(static_cast<UUStreamError>(GetLastError()));
  }
  if (written != n) SetError(kUUErrorShortWrite);
  return GetError() == kUUNoError;
}

bool UUFile::FailWithSystemError() {
  SetError(static_cast<UUStreamError>(GetLastError()));
  return false;
}

bool UUFile::StartOf(int32_t origin, int64_t& start) {
  start = 0;
  if (origin == kUUSeekFromStart) return true;
  if (origin == kUUSeekFromEnd) return GetLength(&start);
  if (origin != kUUSeekFromCurrent) {
    SetError(ERROR_INVALID_PARAMETER);
    return false;
  }
  LONG high = 0;
  const DWORD low = SetFilePointer(mHandle, 0, &high, FILE_CURRENT);
  // 0xFFFFFFFF is also a real low half, so only a set last error marks failure.
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
    return FailWithSystemError();
  }
  start = static_cast<int64_t>(UUJoinHalves(static_cast<uint32_t>(high), low));
  return true;
}

// The target is found in 64 bits before the file moves, so that a file
// larger than a position reaches is refused by its size, never read at a
// wrapped position.
bool UUFile::Seek(int32_t offset, int32_t origin, int32_t* newPosition) {
  if (newPosition) *newPosition = -1;
  if (GetError() != kUUNoError) return false;
  int64_t start = 0;
  if (!StartOf(origin, start)) return false;
  // Example: a 3,000,000,000-byte file with offset 0 from the end gives a target above INT32_MAX,
  // so ERROR_FILE_TOO_LARGE is recorded and the position stays where it was.
  const int64_t target = start + offset;
  if (target > INT32_MAX) {
    SetError(ERROR_FILE_TOO_LARGE);
    return false;
  }
  // With no high half, the target travels as a signed 32-bit distance, which every target passing
  // the check above fits.
  const DWORD position = SetFilePointer(mHandle, static_cast<LONG>(target), nullptr, FILE_BEGIN);
  if (position == INVALID_SET_FILE_POINTER) return FailWithSystemError();
  if (newPosition) *newPosition = static_cast<int32_t>(position);
  return true;
}

bool UUFile::GetLength(int64_t* length) {
  *length = -1;
  if (GetError() != kUUNoError) return false;
  DWORD high = 0;
  const DWORD low = GetFileSize(mHandle, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return FailWithSystemError();
  *length = static_cast<int64_t>(UUJoinHalves(high, low));
  return true;
}
