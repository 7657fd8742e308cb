#pragma once
// The shell's special folders: the user's desktop directory,
// $XDG_DESKTOP_DIR when it is an absolute path, else ~/Desktop; and the
// local application data, $XDG_DATA_HOME/vpl3d (else ~/.local/share/vpl3d),
// made when missing. A folder that does not exist is missing as on a
// machine without it; one of any name is found.

#include "platform/win32/kernel.h"
#include "platform/win32/user.h"

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

// The shell's allocator: one per process. AddRef and Release count its
// users and never destroy it.
struct IMalloc {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // A block of at least size bytes, or null.
  virtual void* Alloc(SIZE_T size) = 0;
  // Frees a block of this allocator; null is ignored.
  virtual void Free(void* block) = 0;

 protected:
  ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;

// An item list naming a folder, made by the shell in its allocator's memory
// and freed by the caller with IMalloc::Free.
using LPITEMIDLIST = struct ITEMIDLIST*;
using LPCITEMIDLIST = const struct ITEMIDLIST*;

constexpr int CSIDL_DESKTOPDIRECTORY = 16;
// The folder GetWindowsDirectoryA answers, where the program's settings are kept.
constexpr int CSIDL_WINDOWS = 36;
constexpr int CSIDL_LOCAL_APPDATA = 28;
// Added to a folder's number: its path is answered whether or not it stands.
constexpr int CSIDL_FLAG_DONT_VERIFY = 0x4000;

// Adds a user to the shell's allocator; always S_OK.
HRESULT SHGetMalloc(LPMALLOC* allocator);
// The item list of a special folder (the owner window is not used):
// E_INVALIDARG for a folder not known here, E_FAIL when it is missing (the
// last error says why the program's folder of the user's data could not be
// made).
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* list);
// The special folder's path into a buffer of MAX_PATH bytes (the owner
// window, token and flags are not used): as SHGetSpecialFolderLocation
// answers, or with CSIDL_FLAG_DONT_VERIFY whether or not the folder stands
// (E_FAIL only when it has no path).
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
// The folder's path into a buffer of MAX_PATH bytes (a trailing backslash
// only after a drive); FALSE for a null or empty item list.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);
