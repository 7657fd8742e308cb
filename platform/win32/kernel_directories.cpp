// Well-known directories, the current directory, full and short path
// names, and the one drive the host offers.

#include "platform/win32/CodePage.h"
#include "platform/win32/ErrnoMapping.h"
#include "platform/win32/HostNames.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/UserConfig.h"
#include "platform/win32/kernel.h"
#include "platform/win32/testhooks.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace vpl::platform;

namespace {

// The usual answer of the directory queries: the length without the
// terminator, or the size needed with it when the buffer is too small.
DWORD AnswerText(const std::string& text, LPSTR buffer, DWORD size) {
  // A null buffer, or one with no room for the terminator, gets back the size needed including the
  // terminator. For C:\a (4 characters), size 4 answers 5, while size 5 copies the text and
  // answers 4.
  if (buffer == nullptr || text.size() >= size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// The host's path of a path, spelt as the caller needs it.
template <typename Spell>
DWORD AnswerHostPath(LPCSTR path, LPSTR buffer, DWORD size, Spell spell) {
  // An empty host path is taken as a name that could not be mapped, which fails with
  // ERROR_INVALID_NAME and 0.
  const std::string host = ToHostPath(path);
  if (host.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  return AnswerText(spell(host), buffer, size);
}

// An empty path becomes a lone backslash.
std::string WithTrailingBackslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

// Creates each directory along an absolute host path in turn, searching from after the leading
// slash: for /a/b it makes /a, then /a/b. A directory that already exists counts as made, so an
// existing path or one with a trailing slash succeeds.
bool MakeDirectories(const std::string& hostPath) {
  for (size_t slash = hostPath.find('/', 1);; slash = hostPath.find('/', slash + 1)) {
    const std::string prefix = hostPath.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// The program file tests put in a folder of their own; empty: the running
// program's own.
std::string gModuleFileOverride;

// Uses the path a test set through SetModuleFilePath, or else reads /proc/self/exe. The result is
// empty when readlink fails.
std::string ModuleHostPath() {
  if (!gModuleFileOverride.empty()) return gModuleFileOverride;
  char host[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", host, sizeof host - 1);
  return length > 0 ? std::string(host, static_cast<size_t>(length)) : std::string();
}

bool IsDriveC(LPCSTR root) {
  return root == nullptr || ((root[0] == 'C' || root[0] == 'c') && root[1] == ':' &&
                             (root[2] == '\0' || (root[2] == '\\' && root[3] == '\0')));
}

}  // namespace

namespace vpl::platform {

// HOME counts only when it is absolute; otherwise the password entry of the real user is used. The
// result is empty when neither gives an absolute path.
std::string UserHomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* account = getpwuid(getuid());
  if (account != nullptr && account->pw_dir != nullptr && account->pw_dir[0] == '/')
    return account->pw_dir;
  return {};
}

// Works out where the config directory should be without creating it. The result is empty when no
// home is known.
std::string UserConfigDirectoryWanted() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/vpl3d";
  const std::string home = UserHomeDirectory();
  return home.empty() ? home : home + "/.config/vpl3d";
}

// Creates the directory and its parents with mode 0700. On failure the last error comes from errno
// and the result is empty.
std::string UserConfigDirectory() {
  const std::string directory = UserConfigDirectoryWanted();
  if (directory.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  if (MakeDirectories(directory)) return directory;
  SetLastErrorFromErrno();
  return {};
}

void SetModuleFilePath(const std::string& hostPath) { gModuleFileOverride = hostPath; }

}  // namespace vpl::platform

DWORD GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
  const std::string host = ModuleHostPath();
  // Unlike AnswerText, this needs a real buffer, and it cuts the path short rather than answering
  // the size needed.
  if (host.empty() || buffer == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string path = ToWindowsPath(host);
  // A path that does not fit is truncated to size - 1 characters and terminated. The answer is
  // then size, with ERROR_INSUFFICIENT_BUFFER.
  if (path.size() >= size) {
    std::memcpy(buffer, path.c_str(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

DWORD GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart) {
  const std::string host = ToHostPath(path);
  if (host.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  const std::string full = ToWindowsPath(host);
  const DWORD answer = AnswerText(full, buffer, size);
  // answer equals the length only when the path was copied, so filePart never points into an
  // untouched buffer. With no backslash, rfind gives npos and last wraps to 0, the whole path. A
  // path ending in a backslash has no file part.
  if (filePart != nullptr && answer == full.size()) {
    const size_t last = full.rfind('\\') + 1;
    *filePart = last < full.size() ? buffer + last : nullptr;
  }
  return answer;
}

DWORD GetHostPathNameA(LPCSTR path, DWORD size, LPSTR buffer) {
  // Does the same lookup as GetHostPathTextA, but respells the host path with HostNameToAnsi
  // before answering.
  return AnswerHostPath(path, buffer, size, HostNameToAnsi);
}

DWORD GetHostPathTextA(LPCSTR path, DWORD size, LPSTR buffer) {
  // Answers the host path's bytes unchanged.
  return AnswerHostPath(path, buffer, size, [](const std::string& host) { return host; });
}

// There are no short names here. Once the file exists, the answer is the long path exactly as
// given, not mapped. The buffer and size come in the opposite order to the other queries.
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size) {
  const std::string host = ToHostPath(longPath);
  struct stat info;
  if (host.empty() || stat(host.c_str(), &info) != 0) {
    SetLastError(host.empty() ? ERROR_INVALID_NAME : ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return AnswerText(longPath, shortPath, size);
}

// TMPDIR counts only when it is absolute; otherwise /tmp is used. The answer ends in a backslash.
DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string host = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  return AnswerText(WithTrailingBackslash(ToWindowsPath(host)), buffer, size);
}

// The Windows directory is the user's config directory, created on demand. When it cannot be
// created, the answer is 0 with the last error that UserConfigDirectory set.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  const std::string host = UserConfigDirectory();
  if (host.empty()) return 0;
  return AnswerText(WithTrailingBackslash(ToWindowsPath(host)), buffer, size);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  char host[PATH_MAX];
  // Any getcwd failure, such as a path longer than PATH_MAX, answers ERROR_PATH_NOT_FOUND.
  if (getcwd(host, sizeof host) == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  return AnswerText(ToWindowsPath(host), buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  const std::string host = ToHostPath(path);
  // Any failure, whether the path cannot be mapped or chdir fails, reports ERROR_PATH_NOT_FOUND.
  if (host.empty() || chdir(host.c_str()) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

// Only drive C exists, and a null root also means drive C.
UINT GetDriveTypeA(LPCSTR root) { return IsDriveC(root) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR; }

DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer) {
  // A list of one root, ended by two terminators, the second being the literal's own. Its size is
  // therefore 5, and the length answered when it fits is 4.
  static constexpr char kDrives[] = "C:\\\0";
  if (buffer == nullptr || size < sizeof kDrives) return sizeof kDrives;
  std::memcpy(buffer, kDrives, sizeof kDrives);
  return sizeof kDrives - 1;
}

BOOL GetVolumeInformationA(LPCSTR root, LPSTR label, DWORD labelSize, LPDWORD serial,
                           LPDWORD maxComponentLength, LPDWORD flags, LPSTR fileSystem,
                           DWORD fileSystemSize) {
  struct statvfs info;
  // Unlike GetDriveTypeA, this refuses a null root. Drive C is answered from the host's root file
  // system.
  if (root == nullptr || !IsDriveC(root) || statvfs("/", &info) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  static constexpr char kFileSystem[] = "POSIX";
  // The label needs room only for its terminator, while the file system name needs room for all of
  // "POSIX".
  if ((label != nullptr && labelSize < 1) ||
      (fileSystem != nullptr && fileSystemSize < sizeof kFileSystem)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The label is always empty.
  if (label != nullptr) label[0] = '\0';
  if (fileSystem != nullptr) std::memcpy(fileSystem, kFileSystem, sizeof kFileSystem);
  // The serial comes from the statvfs of /, cut to a DWORD, and so does the longest name length.
  if (serial != nullptr) *serial = static_cast<DWORD>(info.f_fsid);
  if (maxComponentLength != nullptr) *maxComponentLength = static_cast<DWORD>(info.f_namemax);
  if (flags != nullptr) *flags = FS_CASE_IS_PRESERVED;
  return TRUE;
}
