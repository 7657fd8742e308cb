/*
 * Writes the program's log, named by the program-name string resource plus the log extension. Open
 * makes the log anew with its two heading lines, and OpenToAdd keeps what the log already holds.
 * Every write goes through WriteBytes, which fails on a closed file.
 */
#include "app/shell/VPLLogFile.h"

#include "foundation/uu/UUSeeker.h"
#include "foundation/uu/UUString.h"
#include "platform/win32/kernel.h"
#include "platform/win32/user.h"

#include <cstring>

namespace {

constexpr UINT kProgramNameString = 101;
constexpr char kLogExtension[] = ".log";
constexpr char kLogHeading[] = "Vantry's Plorvia 3D Log File";
constexpr char kLogRule[] = "=========================================";
constexpr int32_t kNameCapacity = 260;

bool LogName(char (&name)[kNameCapacity]) {
  // LoadStringA answers the number of characters copied, so a missing or empty string resource
  // gives no name and no file.
  if (LoadStringA(nullptr, kProgramNameString, name, kNameCapacity) <= 0) return false;
  UUAppendString(kLogExtension, name, kNameCapacity);
  return true;
}

}  // namespace

bool VPLLogFile::Open(const UUDirectory& folder) {
  char name[kNameCapacity];
  if (!LogName(name) || !mFile.Open(folder, name, kUUFileCreate, UUFileOptions{})) return false;
  return WriteHeading();
}

bool VPLLogFile::OpenToAdd(const UUDirectory& folder) {
  char name[kNameCapacity];
  int32_t end = 0;
  if (!LogName(name) || !mFile.Open(folder, name, kUUFileOpenOrCreate, UUFileOptions{})) {
    return false;
  }
  // A log grown past what a position reaches is begun anew.
  if (!mFile.Seek(0, kUUSeekFromEnd, &end)) {
    return mFile.GetError() == static_cast<UUStreamError>(ERROR_FILE_TOO_LARGE) && Open(folder);
  }
  // end is the file's length: zero means it was just made or left empty, and only then is the
  // heading written.
  return end > 0 || WriteHeading();
}

bool VPLLogFile::WriteHeading() { return WriteLine(kLogHeading) && WriteLine(kLogRule); }

bool VPLLogFile::WriteLine(const char* text) {
  return WriteBytes(text, static_cast<uint32_t>(std::strlen(text))) && WriteBytes("\r", 1) &&
         WriteBytes("\n", 1);
}

bool VPLLogFile::WriteBytes(const char* bytes, uint32_t count) {
  return mFile.IsOpen() && mFile.Write(bytes, count);
}
