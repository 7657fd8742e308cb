/*
 * Answers questions about files and directories and changes them through the ANSI Win32 calls,
 * building every path through JoinPath by plain concatenation of the directory text and a name
 * into a kUUPathCapacity buffer. Existence and attributes come from GetFileAttributesA, and size
 * and write time come from one FindFirstFileA look-up. Failures empty their text and directory
 * outputs through the Fail helpers. UUResolvePath turns a relative path into colon-separated steps
 * and walks them with UUGetParentDirectory and UUGetSubdirectory. The well-known directories are
 * read by system calls whose answers SetFromSystem checks.
 */
#include "foundation/uu/UUFileSystem.h"

#include "foundation/uu/UUString.h"
#include "foundation/uu/VPLFormatName.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"

#include <cstring>

namespace {

// directory + name into a path buffer; false when it does not fit.
bool JoinPath(const UUDirectory& directory, const char* name, char* path) {
  // A null name joins as empty, so the path is the directory's own text.
  return VPLFormatName(path, "%s%s", directory.Text(), name != nullptr ? name : "");
}

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

// directory + name as a directory; a path longer than its buffer fails as
// the system fails one too long.
bool JoinDirectory(const UUDirectory& parent, const char* name, UUDirectory& directory) {
  char path[kUUPathCapacity];
  if (JoinPath(parent, name, path) && directory.Set(path) >= 0) return true;
  // Set here so that a caller reading GetLastError sees one reason whether the path overflowed the
  // buffer or Set refused it.
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return false;
}

// Empties a text output and answers false, so a failing routine can end with return Fail(path).
bool Fail(char* text) {
  text[0] = '\0';
  return false;
}

bool Fail(UUDirectory& directory, char* name) {
  directory.Clear();
  return Fail(name);
}

DWORD AttributesOf(const UUDirectory& directory, const char* name) {
  char path[kUUPathCapacity];
  // A path too long to build answers as a missing file does.
  return JoinPath(directory, name, path) ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
}

// The directory entry of an existing file or directory of that name: one
// look-up, as the fill tool stamps every picture. A search would take the
// wildcards of a name as a pattern, so such a name must be there itself.
bool FindEntry(const UUDirectory& directory, const char* name, WIN32_FIND_DATAA& data) {
  char path[kUUPathCapacity];
  if (!directory.IsSet() || IsEmpty(name) || !JoinPath(directory, name, path)) return false;
  // Example: with no file literally named a*.txt, that name fails here instead of giving the first
  // match such as ab.txt.
  if (std::strpbrk(name, "*?") != nullptr && !UUFileExists(directory, name)) return false;
  HANDLE search = FindFirstFileA(path, &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// A system answer of a directory text, taken when it is 1 to 259 bytes.
template <typename Query>
bool SetFromSystem(UUDirectory& directory, Query query) {
  char path[kUUPathCapacity];
  const DWORD length = query(path);
  // Cleared before the check, so a failed call leaves the directory empty.
  directory.Clear();
  // These calls answer 0 on failure and, when the buffer is too small, the size they need with the
  // buffer unfilled, so both are refused.
  if (length == 0 || length >= kUUPathCapacity) return false;
  return directory.Set(path) >= 0;
}

}  // namespace

// Asked of the directory's own name: a search of its entries would read the
// whole folder again for every file looked up in it.
bool UUDirectoryExists(const UUDirectory& directory) {
  if (!directory.IsSet()) return false;
  const DWORD attributes = GetFileAttributesA(directory.Text());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool UUIsRootDirectory(const UUDirectory& directory) {
  // A root is an existing directory whose whole text is its root part.
  return UUDirectoryExists(directory) &&
         directory.RootLength() == static_cast<int32_t>(std::strlen(directory.Text()));
}

bool UUFileExists(const UUDirectory& directory, const char* name) {
  return directory.IsSet() && !IsEmpty(name) &&
         AttributesOf(directory, name) != INVALID_FILE_ATTRIBUTES;
}

bool UUIsFileReadOnly(const UUDirectory& directory, const char* name) {
  if (!UUDirectoryExists(directory)) return false;
  const DWORD attributes = AttributesOf(directory, name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool UUGetFileSize(const UUDirectory& directory, const char* name, int64_t& size) {
  WIN32_FIND_DATAA data;
  const bool found = FindEntry(directory, name, data);
  size = found ? static_cast<int64_t>(UUJoinHalves(data.nFileSizeHigh, data.nFileSizeLow)) : -1;
  return found;
}

bool UUGetFileStamp(const UUDirectory& directory, const char* name, UUFileStamp& stamp) {
  WIN32_FIND_DATAA data;
  stamp = UUFileStamp{};
  if (!FindEntry(directory, name, data)) return false;
  stamp.mSize = UUJoinHalves(data.nFileSizeHigh, data.nFileSizeLow);
  // The last-write time joins its halves into the 64-bit tick count the stamp compares.
  stamp.mWritten =
      UUJoinHalves(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
  return true;
}

bool UUMakeFilePath(char* path, const UUDirectory& directory, const char* name) {
  if (!UUDirectoryExists(directory) || !JoinPath(directory, name, path)) return Fail(path);
  return path[0] != '\0';
}

void UUGetExtension(const char* path, char* extension) {
  extension[0] = '\0';
  const char* end = path + std::strlen(path);
  // CharPrevA steps back whole characters, so a trail byte of a double-byte character is never
  // read as a backslash or a dot. The walk stops at the first backslash, so a dot in a folder name
  // is never taken. Example: C:\dir\x.tar.gz gives gz, and C:\a.b\file gives nothing.
  for (const char* p = end; p > path;) {
    p = CharPrevA(path, p);
    if (*p == '\\') return;
    if (CompareStringA(LOCALE_USER_DEFAULT, 0, p, 1, ".", 1) == CSTR_EQUAL) {
      UUCopyString(p + 1, extension, kUUPathCapacity);
      return;
    }
  }
}

bool UUGetShortDirectoryPath(const UUDirectory& directory, char* path) {
  return UUGetShortFilePath(directory, "", path);
}

bool UUGetShortFilePath(const UUDirectory& directory, const char* name, char* path) {
  if (!UUDirectoryExists(directory) || !JoinPath(directory, name, path)) return Fail(path);
  // The short form is written over the long path in the same buffer; 0 means failure and a value
  // at or above the capacity is the size needed, so both empty the path.
  const DWORD length = GetShortPathNameA(path, path, kUUPathCapacity);
  return length != 0 && length < kUUPathCapacity ? true : Fail(path);
}

bool UUSplitLastComponent(char* path, char* name) {
  name[0] = '\0';
  const int32_t root = UUDirectoryRootLength(path);
  auto length = static_cast<int32_t>(std::strlen(path));
  if (root < 0 || length <= root) return false;
  if (path[length - 1] == '\\') --length;
  int32_t start = length;
  while (start > 0 && path[start - 1] != '\\') --start;
  // No characters lie between the backslashes, as when the path ends in two of them.
  if (start == length) return false;
  const int32_t nameLength = length - start;
  if (nameLength >= kUUPathCapacity) return false;
  std::memcpy(name, path + start, static_cast<size_t>(nameLength));
  name[nameLength] = '\0';
  // The path is cut just after the backslash, so what stays is still a directory text.
  path[start] = '\0';
  return true;
}

bool UUGetParentDirectory(const UUDirectory& directory, char* name, UUDirectory& parent) {
  if (!UUDirectoryExists(directory)) return Fail(parent, name);
  if (UUIsRootDirectory(directory)) {
    parent.Clear();
    UUCopyString(directory.Text(), name, kUUPathCapacity);
    return true;
  }
  char rest[kUUPathCapacity];
  UUCopyString(directory.Text(), rest, kUUPathCapacity);
  if (!UUSplitLastComponent(rest, name)) return Fail(parent, name);
  parent.Set(rest);
  return true;
}

bool UUGetSubdirectory(const UUDirectory& parent, const char* name, UUDirectory& directory) {
  if (!parent.IsSet() || IsEmpty(name) || !JoinDirectory(parent, name, directory) ||
      !UUDirectoryExists(directory)) {
    directory.Clear();
    return false;
  }
  return true;
}

bool UUSplitFilePath(const char* path, UUDirectory& directory, char* name) {
  name[0] = '\0';
  if (directory.Set(path) >= 0 && UUDirectoryExists(directory)) return true;
  char rest[kUUPathCapacity];
  if (IsEmpty(path) || !UUCopyString(path, rest, kUUPathCapacity) ||
      !UUSplitLastComponent(rest, name) || directory.Set(rest) < 0 ||
      !UUDirectoryExists(directory)) {
    return Fail(directory, name);
  }
  return true;
}

namespace {

// A "." path as colon-separated steps: "." skipped, ".." an empty step,
// other names followed by a colon. False for names starting with "." and
// for empty components.
bool StepsOfDotPath(const char* path, char* steps) {
  // Example: .\a\..\b gives a::b:, as the dot is skipped, a adds a:, the .. adds a colon and b
  // adds b:.
  steps[0] = '\0';
  const char* p = path;
  while (*p != '\0') {
    const char* end = std::strchr(p, '\\');
    const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    const bool dot = length == 1 && p[0] == '.';
    const bool dotDot = length == 2 && p[0] == '.' && p[1] == '.';
    // Names such as .hidden or ... are refused, and a doubled backslash gives an empty component
    // that is refused too.
    if (length == 0 || (p[0] == '.' && !dot && !dotDot)) return false;
    if (dotDot && !UUAppendString(":", steps, kUUPathCapacity)) return false;
    if (!dot && !dotDot) {
      char component[kUUPathCapacity];
      if (length >= sizeof component) return false;
      std::memcpy(component, p, length);
      component[length] = '\0';
      if (!UUAppendString(component, steps, kUUPathCapacity) ||
          !UUAppendString(":", steps, kUUPathCapacity)) {
        return false;
      }
    }
    p += length;
    // The separator is passed over, so a trailing backslash ends the loop without an empty
    // component.
    if (*p == '\\') ++p;
  }
  return true;
}

// Walks colon-separated steps from the directory.
bool ApplySteps(const char* steps, UUDirectory& directory, char* name) {
  for (const char* p = steps; *p != '\0';) {
    // A colon not consumed as a name's end is a step up; going up from a root fails.
    if (*p == ':') {
      char ignored[kUUPathCapacity];
      UUDirectory parent;
      if (UUIsRootDirectory(directory) || !UUGetParentDirectory(directory, ignored, parent)) {
        return false;
      }
      directory.Assign(parent);
      ++p;
      continue;
    }
    const char* end = std::strchr(p, ':');
    const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length >= kUUPathCapacity) return false;
    char step[kUUPathCapacity];
    std::memcpy(step, p, length);
    step[length] = '\0';
    p += length;
    // The colon ending a name is consumed with it, so only a further colon means going up.
    if (*p == ':') ++p;
    UUDirectory next;
    if (UUGetSubdirectory(directory, step, next)) {
      directory.Assign(next);
    } else if (*p == '\0') {
      std::memcpy(name, step, length + 1);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool UUResolvePath(const char* path, const UUDirectory& base, UUDirectory& directory, char* name) {
  directory.Clear();
  name[0] = '\0';
  // An empty path also goes to UUSplitFilePath, which refuses it.
  if (IsEmpty(path) || (path[0] != ':' && path[0] != '.')) {
    return UUSplitFilePath(path, directory, name);
  }
  if (!UUDirectoryExists(base)) return false;
  char steps[kUUPathCapacity];
  const bool parsed =
      path[0] == ':' ? UUCopyString(path + 1, steps, kUUPathCapacity) : StepsOfDotPath(path, steps);
  UUDirectory current;
  // The walk runs on a copy, so a failure leaves the directory empty rather than part-way along.
  current.Assign(base);
  if (!parsed || !ApplySteps(steps, current, name)) return Fail(directory, name);
  directory.Assign(current);
  return true;
}

bool UUCreateDirectory(const UUDirectory& parent, const char* name, UUDirectory& directory) {
  char path[kUUPathCapacity];
  directory.Clear();
  if (!parent.IsSet() || IsEmpty(name) || !JoinPath(parent, name, path) ||
      !CreateDirectoryA(path, nullptr)) {
    return false;
  }
  return directory.Set(path) >= 0;
}

bool UUDeleteFile(const UUDirectory& directory, const char* name) {
  char path[kUUPathCapacity];
  if (!UUDirectoryExists(directory) || IsEmpty(name) || !JoinPath(directory, name, path)) {
    return false;
  }
  return DeleteFileA(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool UURenameFile(const UUDirectory& directory, const char* oldName, const char* newName) {
  char from[kUUPathCapacity];
  char to[kUUPathCapacity];
  return UUDirectoryExists(directory) && !IsEmpty(oldName) && !IsEmpty(newName) &&
         JoinPath(directory, oldName, from) && JoinPath(directory, newName, to) &&
         MoveFileA(from, to);
}

bool UUGetModulePath(UUDirectory& directory, char* name) {
  char path[kUUPathCapacity];
  // A null module asks for the running program's file; a result equal to the capacity means the
  // name was cut, so only shorter results are split.
  const DWORD length = GetModuleFileNameA(nullptr, path, kUUPathCapacity);
  directory.Clear();
  name[0] = '\0';
  // Splitting leaves path as the program's directory with its backslash, and name as its file
  // name.
  if (length > 0 && length < kUUPathCapacity && UUSplitLastComponent(path, name)) {
    directory.Set(path);
  }
  return true;
}

bool UUGetModuleDirectory(UUDirectory& directory) {
  char name[kUUPathCapacity];
  return UUGetModulePath(directory, name);
}

bool UUGetWindowsDirectory(UUDirectory& directory) {
  return SetFromSystem(directory,
                       [](char* path) { return GetWindowsDirectoryA(path, kUUPathCapacity); });
}

bool UUGetTempDirectory(UUDirectory& directory) {
  return SetFromSystem(directory, [](char* path) { return GetTempPathA(kUUPathCapacity, path); });
}

bool UUGetCurrentDirectory(UUDirectory& directory) {
  return SetFromSystem(directory,
                       [](char* path) { return GetCurrentDirectoryA(kUUPathCapacity, path); });
}

bool UUSetCurrentDirectory(const char* path) { return SetCurrentDirectoryA(path) != FALSE; }

// The item list is freed and the shell's allocator released whatever the
// outcome; a list whose path cannot be read gives no directory either.
bool UUGetDesktopDirectory(UUDirectory& directory) {
  directory.Clear();
  IMalloc* shellAllocator = nullptr;
  // Item lists from the shell are freed through this allocator, so without it no location is asked
  // for.
  if (FAILED(SHGetMalloc(&shellAllocator))) return false;
  LPITEMIDLIST list = nullptr;
  bool found = false;
  if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &list))) {
    char path[kUUPathCapacity];
    found = SHGetPathFromIDListA(list, path) && directory.Set(path) >= 0;
    shellAllocator->Free(list);
  }
  shellAllocator->Release();
  return found;
}
