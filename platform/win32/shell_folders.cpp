// The shell's special folders and the allocator of their item lists.

#include "platform/win32/shell.h"

#include "platform/win32/ErrnoMapping.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/UserConfig.h"

#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace vpl::platform;

namespace {

class ShellAllocator final : public IMalloc {
 public:
  ULONG AddRef() override { return ++mUsers; }
  ULONG Release() override { return --mUsers; }
  void* Alloc(SIZE_T size) override { return std::malloc(size > 0 ? size : 1); }
  void Free(void* block) override { std::free(block); }

 private:
  // The process itself counts as a user; the allocator is never destroyed.
  std::atomic<ULONG> mUsers{1};
};

ShellAllocator& TheShellAllocator() {
  static ShellAllocator allocator;
  return allocator;
}

// An item list here is one item that holds the folder's terminated Windows
// path, then the empty item that ends every list. An item's leading 16-bit
// size counts itself.
constexpr size_t kItemSizeBytes = 2;

std::string DesktopHostDirectory() {
  const char* desktop = std::getenv("XDG_DESKTOP_DIR");
  if (desktop != nullptr && desktop[0] == '/') return desktop;
  const std::string home = UserHomeDirectory();
  if (!home.empty()) return home + "/Desktop";
  return {};
}

// The program's own folder of the user's data, as the system keeps a local
// application-data folder for every user; empty when there is no home.
std::string LocalAppDataHostDirectory() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/vpl3d";
  const std::string home = UserHomeDirectory();
  if (!home.empty()) return home + "/.local/share/vpl3d";
  return {};
}

// Makes the folder when it is missing; false, with the system's reason as
// the last error, when it cannot be made.
bool MakeFolder(const std::string& hostPath) {
  std::error_code error;
  std::filesystem::create_directories(hostPath, error);
  if (error) SetLastError(Win32ErrorFromErrno(error.value()));
  return !error;
}

std::string FolderHostDirectory(int folder) {
  switch (folder) {
    case CSIDL_DESKTOPDIRECTORY:
      return DesktopHostDirectory();
    case CSIDL_WINDOWS:
      return UserConfigDirectoryWanted();
    default:
      return LocalAppDataHostDirectory();
  }
}

// The Windows path of a folder, or empty, with the error the system gives
// a name too long, when it does not fit MAX_PATH.
std::string FittingPath(const std::string& hostPath) {
  std::string path = ToWindowsPath(hostPath);
  if (path.size() < MAX_PATH) return path;
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return {};
}

// The Windows path of an existing host directory, or empty when it is
// missing or does not fit MAX_PATH.
std::string ExistingFolderPath(const std::string& hostPath) {
  char resolved[PATH_MAX];
  struct stat info;
  if (hostPath.empty() || realpath(hostPath.c_str(), resolved) == nullptr ||
      stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode)) {
    return {};
  }
  return FittingPath(resolved);
}

bool IsKnownFolder(int folder) {
  return folder == CSIDL_DESKTOPDIRECTORY || folder == CSIDL_LOCAL_APPDATA ||
         folder == CSIDL_WINDOWS;
}

// The Windows path of the special folder that stands, the program's folder
// of the user's data made first; empty when it is missing.
std::string SpecialFolderPath(int folder) {
  const std::string hostPath = FolderHostDirectory(folder);
  if (folder == CSIDL_LOCAL_APPDATA && !hostPath.empty() && !MakeFolder(hostPath)) return {};
  return ExistingFolderPath(hostPath);
}

void PutItemSize(unsigned char* at, size_t size) {
  at[0] = static_cast<unsigned char>(size & 0xFF);
  at[1] = static_cast<unsigned char>(size >> 8);
}

size_t ItemSizeAt(const unsigned char* at) { return static_cast<size_t>(at[0] | (at[1] << 8)); }

LPITEMIDLIST MakeItemList(const std::string& path) {
  const size_t itemSize = kItemSizeBytes + path.size() + 1;
  auto* list = static_cast<unsigned char*>(TheShellAllocator().Alloc(itemSize + kItemSizeBytes));
  if (list == nullptr) return nullptr;
  PutItemSize(list, itemSize);
  std::memcpy(list + kItemSizeBytes, path.c_str(), path.size() + 1);
  PutItemSize(list + itemSize, 0);
  return reinterpret_cast<LPITEMIDLIST>(list);
}

}  // namespace

HRESULT SHGetMalloc(LPMALLOC* allocator) {
  if (allocator == nullptr) return E_INVALIDARG;
  TheShellAllocator().AddRef();
  *allocator = &TheShellAllocator();
  return S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* list) {
  if (list == nullptr) return E_INVALIDARG;
  *list = nullptr;
  if (!IsKnownFolder(folder)) return E_INVALIDARG;
  const std::string path = SpecialFolderPath(folder);
  if (path.empty()) return E_FAIL;
  *list = MakeItemList(path);
  return *list != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  if (path == nullptr) return E_INVALIDARG;
  const bool anyway = (folder & CSIDL_FLAG_DONT_VERIFY) != 0;
  folder &= ~CSIDL_FLAG_DONT_VERIFY;
  if (!IsKnownFolder(folder)) return E_INVALIDARG;
  const std::string hostPath = FolderHostDirectory(folder);
  const std::string found =
      anyway ? (hostPath.empty() ? hostPath : FittingPath(hostPath)) : SpecialFolderPath(folder);
  if (found.empty()) return E_FAIL;
  std::memcpy(path, found.c_str(), found.size() + 1);
  return S_OK;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) {
  if (list == nullptr || path == nullptr) return FALSE;
  const auto* item = reinterpret_cast<const unsigned char*>(list);
  const size_t itemSize = ItemSizeAt(item);
  if (itemSize <= kItemSizeBytes) return FALSE;
  const auto* text = reinterpret_cast<const char*>(item + kItemSizeBytes);
  const size_t length = strnlen(text, itemSize - kItemSizeBytes);
  if (length >= itemSize - kItemSizeBytes || length >= MAX_PATH) return FALSE;
  std::memcpy(path, text, length + 1);
  return TRUE;
}
