// Files and directories by name: attributes, creation, removal, renaming
// and directory searches with the Win32 wildcard rules.

#include "platform/win32/CodePage.h"
#include "platform/win32/ErrnoMapping.h"
#include "platform/win32/FileSteps.h"
#include "platform/win32/FolderAliases.h"
#include "platform/win32/HostNames.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/RegularFile.h"
#include "platform/win32/kernel.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

using namespace vpl::platform;

namespace {

// Seconds between 1601-01-01 and 1970-01-01, the two epochs.
constexpr int64_t kEpochDifference = 11644473600;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string ParentOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : hostPath.substr(0, slash);
}

bool IsHostDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The Windows code for the errno of a failed call on hostPath: a missing
// name tells a missing file from a missing directory on the way.
DWORD ErrorOfErrno(int error, const std::string& hostPath) {
  switch (error) {
    case ENOENT:
      return IsHostDirectory(ParentOf(hostPath)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EISDIR:
    case EBUSY:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    default:
      return Win32ErrorFromErrno(error);
  }
}

BOOL FailWithErrno(const std::string& hostPath) {
  SetLastError(ErrorOfErrno(errno, hostPath));
  return FALSE;
}

// The host path, or empty with ERROR_PATH_NOT_FOUND.
std::string MapOrFail(LPCSTR path) {
  std::string host = ToHostPath(path);
  if (host.empty()) SetLastError(ERROR_PATH_NOT_FOUND);
  return host;
}

// Host times outside what a FILETIME counts (some file systems keep any
// 64-bit time) are pinned to its first or last tick.
FILETIME FileTimeOf(const timespec& time) {
  constexpr int64_t kTicksPerSecond = 10000000;
  constexpr int64_t kLastSecond = INT64_MAX / kTicksPerSecond - 1;
  int64_t ticks = 0;
  if (time.tv_sec >= -kEpochDifference) {
    const int64_t seconds =
        time.tv_sec > kLastSecond - kEpochDifference ? kLastSecond : time.tv_sec + kEpochDifference;
    ticks = seconds * kTicksPerSecond + time.tv_nsec / 100;
  }
  return FILETIME{static_cast<DWORD>(ticks),
                  static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
}

// The attributes of a name looked up in the open folder (AT_FDCWD for a
// path).
DWORD AttributesOf(int folder, const char* name, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return faccessat(folder, name, W_OK, 0) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// ---- Wildcards ----

// An escaped character of a name is one character, for '?' and '*' alike.
bool MatchesFrom(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    pattern.remove_prefix(pattern.find_first_not_of('*') == std::string_view::npos
                              ? pattern.size() - 1
                              : pattern.find_first_not_of('*') - 1);
    for (size_t skip = 0;; skip += AnsiCharacterLength(name.substr(skip))) {
      if (MatchesFrom(pattern.substr(1), name.substr(skip))) return true;
      if (skip == name.size()) return false;
    }
  }
  if (name.empty()) return false;
  const size_t length = AnsiCharacterLength(name);
  const size_t patternLength = pattern[0] == '?' ? 1 : AnsiCharacterLength(pattern);
  const bool same = pattern[0] == '?' || Cp1252EqualIgnoringCase(pattern.substr(0, patternLength),
                                                                 name.substr(0, length));
  return same && MatchesFrom(pattern.substr(patternLength), name.substr(length));
}

// A pattern ending in ".*" also matches the names that have no dot.
bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (MatchesFrom(pattern, name)) return true;
  const bool endsInDotStar = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
  return endsInDotStar && name.find('.') == std::string_view::npos &&
         MatchesFrom(pattern.substr(0, pattern.size() - 2), name);
}

// ---- Searches ----

// A search's names, taken in their order as it goes on: the host names are
// kept as a heap, matched and looked at only when the search reaches them,
// so that a first match in a big folder costs no sort and one look-up, and
// a name gone meanwhile is passed over. The names of a folder are looked
// up in it, held open, each by itself: the host's limit on a path is never
// met by a name that fits in a folder whose own path does.
class FileSearch final : public KernelObject {
 public:
  ~FileSearch() override {
    if (mFolder >= 0) close(mFolder);
  }
  bool IsSignaled() const override { return false; }
  // AT_FDCWD where the one name is a whole path; -1 when the folder could
  // not be opened.
  int mFolder = -1;
  // Empty when every name matches.
  std::string mPattern;
  std::vector<std::string> mHostNames;
  // Why a search that finds nothing failed: nothing matched, or its folder
  // stands but could not be opened or read.
  DWORD mNothingFound = ERROR_FILE_NOT_FOUND;
};

int DotRank(const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; }

// "." and ".." come first, as Windows lists them, then the names in byte
// order: a search of a folder begins with the folder itself, which can be
// looked at wherever any entry can.
bool ListedAfter(const std::string& a, const std::string& b) {
  const int rankA = DotRank(a);
  const int rankB = DotRank(b);
  return rankA != rankB ? rankA > rankB : a > b;
}

// A missing folder holds nothing; one that cannot be opened or read for
// another reason is no empty one.
void NoteFolderUnread(int error, const std::string& hostFolder, FileSearch& search) {
  if (error != ENOENT && error != ENOTDIR) search.mNothingFound = ErrorOfErrno(error, hostFolder);
}

// Searches find only what a Windows folder holds, files and folders: a
// pipe, a device or a socket is passed over, as no open would take it.
bool FillFindData(const FileSearch& search, const std::string& hostName, const struct stat& info,
                  const std::string& ansiName, WIN32_FIND_DATAA& data) {
  if (ansiName.size() >= MAX_PATH || (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)))
    return false;
  data = WIN32_FIND_DATAA{};
  data.dwFileAttributes = AttributesOf(search.mFolder, hostName.c_str(), info);
  data.ftCreationTime = FileTimeOf(info.st_ctim);
  data.ftLastAccessTime = FileTimeOf(info.st_atim);
  data.ftLastWriteTime = FileTimeOf(info.st_mtim);
  if (!S_ISDIR(info.st_mode)) {
    const auto size = static_cast<uint64_t>(info.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
  }
  std::memcpy(data.cFileName, ansiName.c_str(), ansiName.size() + 1);
  return true;
}

std::vector<std::string> HostNamesIn(DIR* dir, bool isRoot) {
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (isRoot && (name == "." || name == "..")) continue;
    names.push_back(name);
  }
  return names;
}

// The names of a pattern with wildcards in its last component.
void SearchDirectory(std::string_view directory, std::string_view namePattern, FileSearch& search) {
  const std::string hostDirectory = ToHostPath(std::string(directory).c_str());
  if (hostDirectory.empty()) return;
  search.mPattern = namePattern;
  DIR* dir = opendir(hostDirectory.c_str());
  search.mFolder = dir != nullptr ? fcntl(dirfd(dir), F_DUPFD_CLOEXEC, 0) : -1;
  if (search.mFolder >= 0)
    search.mHostNames = HostNamesIn(dir, hostDirectory == "/");
  else
    NoteFolderUnread(errno, hostDirectory, search);
  if (dir != nullptr) closedir(dir);
}

// The one name a pattern without wildcards names, looked up by its whole
// path, as every other call on the file reaches it.
void SearchName(LPCSTR path, FileSearch& search) {
  const std::string host = ToHostPath(path);
  if (host.empty() || host == "/") return;
  search.mFolder = AT_FDCWD;
  search.mHostNames.push_back(host);
}

// The last component of a whole path, or the name itself.
std::string LastName(const std::string& hostName) {
  const size_t slash = hostName.rfind('/');
  return slash == std::string::npos ? hostName : hostName.substr(slash + 1);
}

// What a search makes of one of its names.
enum class Lookup { kFound, kPassedOver, kUnreadable };

// An entry the search cannot look at fails with the system's reason; one
// gone since the folder was read, or a path through a file, finds nothing.
Lookup LookUp(const FileSearch& search, const std::string& hostName, const std::string& ansiName,
              WIN32_FIND_DATAA& data) {
  struct stat info;
  if (fstatat(search.mFolder, hostName.c_str(), &info, 0) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Lookup::kPassedOver;
    SetLastError(Win32ErrorFromErrno(errno));
    return Lookup::kUnreadable;
  }
  return FillFindData(search, hostName, info, ansiName, data) ? Lookup::kFound
                                                              : Lookup::kPassedOver;
}

// An entry that cannot be looked at ends this call with its reason, and
// the next call goes on past it.
BOOL NextEntry(FileSearch& search, LPWIN32_FIND_DATAA data) {
  std::vector<std::string>& names = search.mHostNames;
  while (!names.empty()) {
    std::pop_heap(names.begin(), names.end(), ListedAfter);
    const std::string hostName = std::move(names.back());
    names.pop_back();
    const std::string ansiName = SystemNameOfHostName(LastName(hostName));
    if (!search.mPattern.empty() && !MatchesWildcard(search.mPattern, ansiName)) continue;
    const Lookup found = LookUp(search, hostName, ansiName, *data);
    if (found != Lookup::kPassedOver) return found == Lookup::kFound ? TRUE : FALSE;
  }
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

// Without replacing, the kernel refuses a taken name in the same step as
// the rename, so two movers can never both take one name.
bool RenameHost(const std::string& from, const std::string& to, bool replace) {
  if (replace) return rename(from.c_str(), to.c_str()) == 0;
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool FlushFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = fsync(descriptor) == 0;
  close(descriptor);
  return flushed;
}

// A rename is on the disk once the folders that name the file are.
bool FlushFoldersOf(const std::string& from, const std::string& to) {
  const std::string fromFolder = ParentOf(from);
  const std::string toFolder = ParentOf(to);
  return FlushFolder(toFolder) && (fromFolder == toFolder || FlushFolder(fromFolder));
}

// open's flags for a C library mode: "r", "w" or "a", then "b" and "+" in
// either order; -1 for any other.
int StreamOpenFlags(const char* mode) {
  const std::string_view rest = mode[0] != '\0' ? mode + 1 : "";
  const bool updates = rest.find('+') != std::string_view::npos;
  const bool binary = rest.find('b') != std::string_view::npos;
  if (rest.size() != size_t{updates} + size_t{binary}) return -1;
  const int writes = updates ? O_RDWR : O_WRONLY;
  switch (mode[0]) {
    case 'r':
      return updates ? O_RDWR : O_RDONLY;
    case 'w':
      return writes | O_CREAT | O_TRUNC;
    case 'a':
      return writes | O_CREAT | O_APPEND;
    default:
      return -1;
  }
}

}  // namespace

DWORD GetFileAttributesA(LPCSTR path) {
  const std::string host = MapOrFail(path);
  if (host.empty()) return INVALID_FILE_ATTRIBUTES;
  struct stat info;
  if (stat(host.c_str(), &info) != 0) {
    FailWithErrno(host);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(AT_FDCWD, host.c_str(), info);
}

BOOL GetFileIdentityA(LPCSTR path, uint64_t* volume, uint64_t* index) {
  const std::string host = MapOrFail(path);
  if (host.empty()) return FALSE;
  // stat follows every link; a bind mount shows the folder it mounts.
  struct stat info;
  if (stat(host.c_str(), &info) != 0) return FailWithErrno(host);
  *volume = info.st_dev;
  *index = info.st_ino;
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, void*) {
  FileSystemStep();
  const std::string host = MapOrFail(path);
  if (host.empty()) return FALSE;
  if (mkdir(host.c_str(), 0777) != 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorOfErrno(errno, host));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  FileSystemStep();
  const std::string host = MapOrFail(path);
  if (host.empty()) return FALSE;
  return rmdir(host.c_str()) == 0 ? TRUE : FailWithErrno(host);
}

BOOL DeleteFileA(LPCSTR path) {
  FileSystemStep();
  const std::string host = MapOrFail(path);
  if (host.empty()) return FALSE;
  return unlink(host.c_str()) == 0 ? TRUE : FailWithErrno(host);
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, 0); }

std::FILE* _fsopen(const char* path, const char* mode, int) {
  const std::string host = MapOrFail(path);
  const int flags = mode != nullptr ? StreamOpenFlags(mode) : -1;
  if (host.empty() || flags < 0) return nullptr;
  const int descriptor = OpenRegularFile(host, flags, 0666);
  if (descriptor < 0) return nullptr;
  std::FILE* stream = fdopen(descriptor, mode);
  if (stream == nullptr) close(descriptor);
  return stream;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FileSystemStep();
  const std::string hostFrom = MapOrFail(from);
  const std::string hostTo = hostFrom.empty() ? std::string() : MapOrFail(to);
  if (hostTo.empty()) return FALSE;
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  if (!RenameHost(hostFrom, hostTo, replace)) {
    if (errno == EEXIST || errno == ENOTEMPTY) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    return FailWithErrno(hostFrom);
  }
  if ((flags & MOVEFILE_WRITE_THROUGH) == 0) return TRUE;
  return FlushFoldersOf(hostFrom, hostTo) ? TRUE : FailWithErrno(hostTo);
}

BOOL CreateHardLinkA(LPCSTR newName, LPCSTR existing, void*) {
  FileSystemStep();
  const std::string hostExisting = MapOrFail(existing);
  const std::string hostNew = hostExisting.empty() ? std::string() : MapOrFail(newName);
  if (hostNew.empty()) return FALSE;
  if (link(hostExisting.c_str(), hostNew.c_str()) != 0) {
    if (errno != EEXIST) return FailWithErrno(hostExisting);
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  return FlushFolder(ParentOf(hostNew)) ? TRUE : FailWithErrno(hostNew);
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (pattern == nullptr || data == nullptr || *pattern == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string_view text(pattern);
  size_t cut = text.size();
  while (cut > 0 && !IsSeparator(text[cut - 1])) --cut;
  const std::string_view name = text.substr(cut);
  auto search = std::make_shared<FileSearch>();
  if (name.find_first_of("*?") == std::string_view::npos) {
    SearchName(pattern, *search);
  } else {
    const std::string_view directory = cut > 0 ? text.substr(0, cut) : std::string_view(".");
    SearchDirectory(directory, name, *search);
  }
  std::make_heap(search->mHostNames.begin(), search->mHostNames.end(), ListedAfter);
  if (!NextEntry(*search, data)) {
    if (GetLastError() == ERROR_NO_MORE_FILES) SetLastError(search->mNothingFound);
    return INVALID_HANDLE_VALUE;
  }
  return RegisterHandle(std::move(search));
}

BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data) {
  auto object = LookUpHandleAs<FileSearch>(search);
  if (object == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return NextEntry(*object, data);
}

BOOL FindClose(HANDLE search) {
  if (LookUpHandleAs<FileSearch>(search) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(search);
}

BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime) {
  if (time == nullptr || dosDate == nullptr || dosTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uint64_t ticks = (uint64_t{time->dwHighDateTime} << 32) | time->dwLowDateTime;
  const auto seconds =
      static_cast<time_t>(static_cast<int64_t>(ticks / 10000000) - kEpochDifference);
  tm parts;
  if (gmtime_r(&seconds, &parts) == nullptr || parts.tm_year < 80 || parts.tm_year > 207) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *dosDate =
      static_cast<WORD>(((parts.tm_year - 80) << 9) | ((parts.tm_mon + 1) << 5) | parts.tm_mday);
  *dosTime = static_cast<WORD>((parts.tm_hour << 11) | (parts.tm_min << 5) | (parts.tm_sec / 2));
  return TRUE;
}
