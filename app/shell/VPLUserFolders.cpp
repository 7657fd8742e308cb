#include "app/shell/VPLUserFolders.h"

#include "foundation/uu/UUFileSystem.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"

namespace {

constexpr char kProbeName[] = "vpl3d-write-test.tmp";
// A host path may be longer than the system's own.
constexpr DWORD kHostPathCapacity = 4096;

// Makes and removes a file: what the program does there later.
bool CanMakeFileIn(const UUDirectory& directory) {
  char path[kUUPathCapacity];
  if (!UUMakeFilePath(path, directory, kProbeName)) return false;
  const HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  DeleteFileA(path);
  return true;
}

bool GetLocalDataFolder(UUDirectory& directory) {
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_LOCAL_APPDATA, &list))) return false;
  char path[MAX_PATH];
  const bool found = SHGetPathFromIDListA(list, path) != FALSE;
  LPMALLOC allocator = nullptr;
  SHGetMalloc(&allocator);
  allocator->Free(list);
  allocator->Release();
  return found && directory.Set(path) >= 0;
}

}  // namespace

bool VPLGetUserFoldersBase(UUDirectory& directory) {
  if (UUGetModuleDirectory(directory) && CanMakeFileIn(directory)) return true;
  return GetLocalDataFolder(directory);
}

std::string VPLUserFoldersBaseWanted() {
  char path[MAX_PATH];
  if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr, 0,
                                 path))) {
    return path;
  }
  UUDirectory program;
  return UUGetModuleDirectory(program) ? program.Text() : std::string();
}

std::string VPLSettingsFolderWanted() {
  char path[MAX_PATH];
  return SUCCEEDED(
             SHGetFolderPathA(nullptr, CSIDL_WINDOWS | CSIDL_FLAG_DONT_VERIFY, nullptr, 0, path))
             ? path
             : std::string();
}

namespace {

// The folder that holds the path, as the system resolves its "..": a
// folder whose long path is spelt from an alias right under the root is
// held by the folder that truly holds it, not by the root; the path itself
// at the root, or where it has no full form.
std::string FolderAbove(const std::string& path) {
  const std::string up = path + "\\..";
  char above[MAX_PATH];
  const DWORD length = GetFullPathNameA(up.c_str(), sizeof above, above, nullptr);
  return length == 0 || length >= sizeof above ? path : std::string(above, length);
}

// The path as the platform's call answers it, or as it stands. A host
// path spelt in the code page may be longer than the host's own.
std::string HostPath(const char* path, DWORD (*answer)(LPCSTR, DWORD, LPSTR)) {
  std::string text(kHostPathCapacity, '\0');
  DWORD length = answer(path, static_cast<DWORD>(text.size()), text.data());
  if (length >= text.size()) {
    text.resize(length);
    length = answer(path, static_cast<DWORD>(text.size()), text.data());
  }
  if (length == 0 || length >= text.size()) return path;
  text.resize(length);
  return text;
}

}  // namespace

// The root is never the folder to mend: a path none of whose folders
// stands below it (a home that is missing) is named as it is, and so is
// one too long for the computer, which no folder above it would mend.
std::string VPLFolderThatRefuses(const std::string& wanted, DWORD error) {
  if (error == ERROR_FILENAME_EXCED_RANGE) return wanted;
  for (std::string folder = wanted;;) {
    if (GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return folder;
    const std::string above = FolderAbove(folder);
    if (FolderAbove(above) == above) return wanted;
    folder = above;
  }
}

std::string VPLHostPathText(const char* path) { return HostPath(path, GetHostPathTextA); }

std::string VPLHostPathName(const char* path) { return HostPath(path, GetHostPathNameA); }
