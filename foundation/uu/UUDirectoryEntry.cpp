#include "foundation/uu/UUDirectoryEntry.h"

#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UUString.h"
#include "foundation/uu/VPLFormatName.h"
#include "platform/win32/kernel.h"

#include <cstring>

namespace {

void FillEntry(const WIN32_FIND_DATAA& data, UUDirectoryEntry& entry) {
  UUCopyString(data.cFileName, entry.mName, kUUPathCapacity);
  entry.mIsFile = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  entry.mSize = -1;
  entry.mModified = 0;
  if (!entry.mIsFile) return;
  entry.mSize = static_cast<int64_t>(UUJoinHalves(data.nFileSizeHigh, data.nFileSizeLow));
  WORD date = 0;
  WORD time = 0;
  if (FileTimeToDosDateTime(&data.ftLastWriteTime, &date, &time)) {
    entry.mModified = static_cast<uint32_t>(date) << 16 | time;
  }
}

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// false when the processor stopped.
bool Process(const WIN32_FIND_DATAA& data, UUDirectoryEntryProcessor& processor) {
  if (IsDotEntry(data.cFileName)) return true;
  UUDirectoryEntry entry;
  FillEntry(data, entry);
  return processor.ProcessEntry(entry);
}

}  // namespace

// An entry that cannot be looked at fails the listing with its reason, as
// a folder listed without it would pass for one that holds no such entry;
// the entries after it are still handed over, so that a caller that takes
// what it can (a clean-up, a count) misses no more than that one.
bool UUForEachDirectoryEntry(const UUDirectory& directory, UUDirectoryEntryProcessor& processor) {
  char pattern[kUUPathCapacity];
  if (!UUDirectoryExists(directory) || !VPLFormatName(pattern, "%s*.*", directory.Text()))
    return false;
  WIN32_FIND_DATAA data;
  // A folder that can be read gives its "." entry (the root, its folders):
  // a search that finds nothing could not read it.
  HANDLE search = FindFirstFileA(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  DWORD unread = ERROR_SUCCESS;
  bool going = Process(data, processor);
  while (going) {
    if (FindNextFileA(search, &data))
      going = Process(data, processor);
    else if (GetLastError() == ERROR_NO_MORE_FILES)
      break;
    else if (unread == ERROR_SUCCESS)
      unread = GetLastError();
  }
  FindClose(search);
  if (unread != ERROR_SUCCESS) SetLastError(unread);
  return going && unread == ERROR_SUCCESS;
}
