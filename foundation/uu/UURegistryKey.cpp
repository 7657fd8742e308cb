/*
 * Opens a registry key level by level below a root key, then reads and writes values in it. Every
 * read goes through QueryText or QueryInteger, which check the value's type and size before
 * anything is answered. Every change that reaches the registry passes through Stored, which
 * flushes the key and keeps the code of a failure in mWriteError. A key that could not be opened
 * holds kNoKey, so IsOpen turns each read into its default and each write into a failure.
 */
#include "foundation/uu/UURegistryKey.h"

#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UUString.h"

#include <cstring>

namespace {

// Marks a key that was never opened; IsOpen and the destructor compare against it, so only a
// handle different from it is ever closed.
HKEY const kNoKey = reinterpret_cast<HKEY>(intptr_t{-1});

// Opens or creates each level of the path in turn below root.
HKEY OpenLevels(const char* path, HKEY root) {
  char levels[kUUPathCapacity];
  // strtok writes into the text it splits, so the path is split in a local copy; a null path, or
  // one that does not fit the copy, leaves the key unopened.
  if (path == nullptr || !UUCopyString(path, levels, kUUPathCapacity)) return kNoKey;
  HKEY parent = root;
  char className[] = "";
  // strtok passes over empty levels, so "A\\\\B" opens A and then B, and a path with no levels
  // answers root itself.
  for (char* level = std::strtok(levels, "\\"); level != nullptr;
       level = std::strtok(nullptr, "\\")) {
    HKEY key;
    const LONG result = RegCreateKeyExA(parent, level, 0, className, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // The level above is closed once the next one has been tried, opened or not, so at most the
    // deepest handle is held afterwards and a failure leaks nothing.
    RegCloseKey(parent);
    if (result != ERROR_SUCCESS) return kNoKey;
    parent = key;
  }
  return parent;
}

}  // namespace

UURegistryKey::UURegistryKey(const UURegistryLocation& location)
    : mHandle(OpenLevels(location.mPath, location.mRoot)) {}

UURegistryKey::~UURegistryKey() {
  if (IsOpen()) RegCloseKey(mHandle);
}

bool UURegistryKey::IsOpen() const { return mHandle != kNoKey; }

bool UURegistryKey::QueryText(const char* name, char* buffer, uint32_t size) const {
  DWORD type = REG_NONE;
  // In: the buffer's room. Out: the bytes the value holds. A value larger than the buffer makes
  // the query fail.
  DWORD bytes = size;
  if (!IsOpen() || size == 0 ||
      RegQueryValueExA(mHandle, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  // A stored string need not end in a terminator. With size 8 and "abc" stored without one, bytes
  // is 3 and buffer[3] gets the terminator. With 8 bytes and no terminator there is no room, so
  // the read fails.
  if (bytes > 0 && buffer[bytes - 1] == '\0') return true;
  if (bytes >= size) return false;
  buffer[bytes] = '\0';
  return true;
}

bool UURegistryKey::QueryInteger(const char* name, DWORD& value) const {
  DWORD type = REG_NONE;
  // A REG_DWORD of any length other than four bytes is refused, and value is left untouched.
  DWORD bytes = sizeof value;
  DWORD stored;
  if (!IsOpen() ||
      RegQueryValueExA(mHandle, name, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &bytes) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || bytes != sizeof stored) {
    return false;
  }
  value = stored;
  return true;
}

bool UURegistryKey::GetString(const char* name, const char* defaultText, char* buffer,
                              uint16_t size) const {
  if (QueryText(name, buffer, size)) return true;
  // A failed query may have written into the buffer, so the default overwrites whatever it left;
  // the answer is still false.
  UUCopyString(defaultText, buffer, size);
  return false;
}

bool UURegistryKey::GetStringIfPresent(const char* name, char* buffer, uint16_t size) const {
  return QueryText(name, buffer, size);
}

bool UURegistryKey::GetInteger(const char* name, int32_t defaultValue, int32_t& value) const {
  value = defaultValue;
  DWORD stored;
  if (!QueryInteger(name, stored)) return false;
  // Values above 0x7FFFFFFF come back negative, matching SetInteger, which stores -1 as
  // 0xFFFFFFFF.
  value = static_cast<int32_t>(stored);
  return true;
}

bool UURegistryKey::GetBoolean(const char* name, bool defaultValue, bool& value) const {
  value = defaultValue;
  DWORD stored;
  // A stored 2 or more is refused, and value keeps the default.
  if (!QueryInteger(name, stored) || stored > 1) return false;
  value = stored == 1;
  return true;
}

bool UURegistryKey::GetDirectory(const char* name, const UUDirectory& defaultDirectory,
                                 UUDirectory& directory) const {
  char path[kUUPathCapacity];
  char fileName[kUUPathCapacity];
  // The text must split into an existing directory with no file part, the form SetDirectory writes
  // with an empty file name.
  if (QueryText(name, path, kUUPathCapacity) && UUSplitFilePath(path, directory, fileName) &&
      fileName[0] == '\0' && UUDirectoryExists(directory)) {
    return true;
  }
  // The split may already have written into directory, so the default replaces it.
  directory.Assign(defaultDirectory);
  return false;
}

bool UURegistryKey::GetFilePath(const char* name, const UUDirectory& defaultDirectory,
                                const char* defaultName, UUDirectory& directory,
                                char* fileName) const {
  char path[kUUPathCapacity];
  if (QueryText(name, path, kUUPathCapacity) && UUSplitFilePath(path, directory, fileName) &&
      fileName[0] != '\0' && UUFileExists(directory, fileName)) {
    return true;
  }
  directory.Assign(defaultDirectory);
  UUCopyString(defaultName, fileName, kUUPathCapacity);
  return false;
}

bool UURegistryKey::GetBinary(const char* name, void* buffer, uint32_t& size) const {
  DWORD stored = 0;
  if (!IsOpen() ||
      RegQueryValueExA(mHandle, name, nullptr, nullptr, nullptr, &stored) != ERROR_SUCCESS) {
    return false;
  }
  // A mismatch hands the stored size back, so the caller can size its buffer and call again.
  if (stored != size) {
    size = stored;
    return false;
  }
  DWORD type = REG_NONE;
  // The type is checked only after the read, so a value of another type and the right size is
  // copied into buffer yet answered false.
  return RegQueryValueExA(mHandle, name, nullptr, &type, static_cast<BYTE*>(buffer), &stored) ==
             ERROR_SUCCESS &&
         type == REG_BINARY;
}

bool UURegistryKey::Stored(LONG result) {
  // Each change is flushed at once. mWriteError keeps the last failure and is not cleared by a
  // later success.
  if (result == ERROR_SUCCESS) result = RegFlushKey(mHandle);
  if (result != ERROR_SUCCESS) mWriteError = result;
  return result == ERROR_SUCCESS;
}

bool UURegistryKey::SetValue(const char* name, DWORD type, const void* data, uint32_t size) {
  // A write to an unopened key is recorded as ERROR_INVALID_HANDLE.
  return Stored(IsOpen()
                    ? RegSetValueExA(mHandle, name, 0, type, static_cast<const BYTE*>(data), size)
                    : ERROR_INVALID_HANDLE);
}

bool UURegistryKey::SetString(const char* name, const char* text) {
  // The stored size counts the terminator.
  return SetValue(name, REG_SZ, text, static_cast<uint32_t>(std::strlen(text) + 1));
}

bool UURegistryKey::SetInteger(const char* name, int32_t value) {
  const auto stored = static_cast<DWORD>(value);
  return SetValue(name, REG_DWORD, &stored, sizeof stored);
}

bool UURegistryKey::SetBoolean(const char* name, bool flag) {
  return SetInteger(name, flag ? 1 : 0);
}

bool UURegistryKey::SetDirectory(const char* name, const UUDirectory& directory) {
  return SetFilePath(name, directory, "");
}

bool UURegistryKey::SetFilePath(const char* name, const UUDirectory& directory,
                                const char* fileName) {
  char path[kUUPathCapacity];
  // A closed key, or a path that cannot be built, fails before Stored, so mWriteError is not
  // changed.
  return IsOpen() && UUMakeFilePath(path, directory, fileName) && SetString(name, path);
}

bool UURegistryKey::SetBinary(const char* name, const void* data, uint32_t size) {
  return SetValue(name, REG_BINARY, data, size);
}

bool UURegistryKey::DeleteValue(const char* name) {
  return Stored(IsOpen() ? RegDeleteValueA(mHandle, name) : ERROR_INVALID_HANDLE);
}
