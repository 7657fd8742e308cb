// File handles over POSIX file descriptors.

#include "platform/win32/ErrnoMapping.h"
#include "platform/win32/FileSharing.h"
#include "platform/win32/FileSteps.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/RegularFile.h"
#include "platform/win32/testhooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>

namespace vpl::platform {
namespace {

// The handle keeps its own position and reads and writes at it with pread
// and pwrite, so that moving or asking the position costs no system call.
class File final : public KernelObject {
 public:
  // The File takes over the descriptor, and its destructor closes it once the last shared_ptr to
  // the File is released. Each call below holds one from FileOf for its whole run.
  explicit File(int descriptor) : mDescriptor(descriptor) {}
  ~File() override { close(mDescriptor); }
  bool IsSignaled() const override { return false; }
  int Descriptor() const { return mDescriptor; }
  FileShare& Share() { return mShare; }
  // Held while the position is read, used and moved.
  std::mutex& PositionLock() { return mPositionLock; }
  // Returned by reference. ReadFile, WriteFile, SetFilePointer and SetEndOfFile touch it only
  // while holding PositionLock, so two calls on one handle never use the same offset.
  off_t& Position() { return mPosition; }

 private:
  int mDescriptor;
  FileShare mShare;
  std::mutex mPositionLock;
  off_t mPosition = 0;
};

// Reads of one file (by device and inode) that a test makes fail.
struct FailingReads {
  std::mutex mutex;
  dev_t device = 0;
  ino_t inode = 0;
  DWORD error = 0;
  int count = 0;  // reads still to fail; negative: every read
};

// The function-local static gives one record shared by every handle, built on first use.
FailingReads& TheFailingReads() {
  static FailingReads failing;
  return failing;
}

// The error this read must fail with, or 0.
DWORD InjectedReadError(int descriptor) {
  FailingReads& failing = TheFailingReads();
  std::lock_guard lock(failing.mutex);
  // A count of 0 turns injection off and is tested first, so ordinary reads skip the fstat.
  if (failing.count == 0) return 0;
  struct stat status {};
  // If fstat fails, the descriptor is treated as another file.
  if (fstat(descriptor, &status) != 0 || status.st_dev != failing.device ||
      status.st_ino != failing.inode) {
    return 0;
  }
  // A positive count runs down by one per injected failure; a negative one never does. For
  // example, count 2 fails two reads, and the third goes through.
  if (failing.count > 0) --failing.count;
  return failing.error;
}

// The flags of the open itself: a file is emptied only once its share
// modes allow the open.
int OpenFlags(DWORD access, DWORD disposition) {
  const bool reads = (access & GENERIC_READ) != 0;
  const bool writes = (access & GENERIC_WRITE) != 0;
  // An access with neither GENERIC_READ nor GENERIC_WRITE still opens O_RDONLY.
  int flags = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW:
      return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
      return flags | O_CREAT;
    case OPEN_EXISTING:
      return flags;
    case OPEN_ALWAYS:
      return flags | O_CREAT;
    case TRUNCATE_EXISTING:
      // Without O_CREAT, a missing file fails the open with ENOENT. Neither this case nor
      // CREATE_ALWAYS carries O_TRUNC.
      return flags;
    default:
      // CreateFileA turns -1 into ERROR_INVALID_PARAMETER.
      return -1;
  }
}

bool ParentExists(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  // A name with no slash, or a slash only at the root such as "/a", counts as having its parent.
  // For "/x/y/f", the stat is on "/x/y".
  if (slash == std::string::npos || slash == 0) return true;
  struct stat status {};
  return stat(hostPath.substr(0, slash).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// An unknown handle, or one that is not a File, yields null with ERROR_INVALID_HANDLE already set,
// so callers only return their failure value.
std::shared_ptr<File> FileOf(HANDLE handle) {
  auto file = LookUpHandleAs<File>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

}  // namespace

// The file is fixed by device and inode at call time, so reads through any handle of it fail,
// under any name. A path that does not stat stores count 0, which turns injection off.
void FailReadsOfFile(const std::string& hostPath, uint32_t error, int count) {
  FailingReads& failing = TheFailingReads();
  struct stat status {};
  const bool found = stat(hostPath.c_str(), &status) == 0;
  std::lock_guard lock(failing.mutex);
  failing.device = status.st_dev;
  failing.inode = status.st_ino;
  failing.error = error;
  failing.count = found ? count : 0;
}

}  // namespace vpl::platform

using namespace vpl::platform;

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, void*, DWORD disposition, DWORD,
                   HANDLE) {
  FileSystemStep();
  const std::string hostPath = ToHostPath(path);
  if (hostPath.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  const int flags = OpenFlags(access, disposition);
  if (flags < 0) return Fail(ERROR_INVALID_PARAMETER);
  // A folder, like anything else that is not a regular file, is refused
  // with ERROR_ACCESS_DENIED.
  const int descriptor = OpenRegularFile(hostPath, flags, 0666);
  if (descriptor < 0) {
    // ENOENT under a missing parent folder means ERROR_PATH_NOT_FOUND; otherwise
    // Win32ErrorFromErrno maps it.
    if (errno == ENOENT && !ParentExists(hostPath)) return Fail(ERROR_PATH_NOT_FOUND);
    return Fail(Win32ErrorFromErrno(errno));
  }
  auto file = std::make_shared<File>(descriptor);
  // On refusal, returning drops the only reference to file, which closes the descriptor.
  if (const DWORD refused = file->Share().Take(descriptor, access, shareMode)) return Fail(refused);
  const bool empties = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  // If ftruncate fails, the File is dropped and closed, but a file this open just created is left
  // in place.
  if (empties && ftruncate(descriptor, 0) != 0) return Fail(Win32ErrorFromErrno(errno));
  return RegisterHandle(std::move(file));
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD n, LPDWORD read, void*) {
  if (read) *read = 0;
  auto file = FileOf(handle);
  if (!file) return FALSE;
  // Injection happens before the position lock, so the injected failure leaves the position
  // unchanged and *read at 0.
  if (DWORD injected = InjectedReadError(file->Descriptor())) {
    SetLastError(injected);
    return FALSE;
  }
  std::lock_guard lock(file->PositionLock());
  DWORD total = 0;
  BOOL answer = TRUE;
  // pread may return fewer bytes than asked. The loop goes on until n bytes, end of file or an
  // error. For example, with n = 100 and 60 bytes left, it reads 60, then 0, and returns TRUE with
  // 60.
  while (total < n) {
    const ssize_t got = pread(file->Descriptor(), static_cast<char*>(buffer) + total, n - total,
                              file->Position() + total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      SetLastErrorFromErrno();
      answer = FALSE;
      break;
    }
    if (got == 0) break;
    total += static_cast<DWORD>(got);
  }
  // The position advances by the bytes actually read, even when an error stopped the loop midway,
  // and matches *read.
  file->Position() += total;
  if (read) *read = total;
  return answer;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD n, LPDWORD written, void*) {
  FileSystemStep();
  if (written) *written = 0;
  auto file = FileOf(handle);
  if (!file) return FALSE;
  std::lock_guard lock(file->PositionLock());
  DWORD total = 0;
  BOOL answer = TRUE;
  while (total < n) {
    const ssize_t put = pwrite(file->Descriptor(), static_cast<const char*>(buffer) + total,
                               n - total, file->Position() + total);
    if (put < 0 && errno == EINTR) continue;
    // A pwrite that returns 0 for a nonzero count is reported as a full disk.
    if (put <= 0) {
      if (put < 0)
        SetLastErrorFromErrno();
      else
        SetLastError(ERROR_DISK_FULL);
      answer = FALSE;
      break;
    }
    total += static_cast<DWORD>(put);
  }
  file->Position() += total;
  if (written) *written = total;
  return answer;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* high, DWORD method) {
  auto file = FileOf(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  int64_t offset = distance;
  // With high, distance supplies the low 32 bits unsigned and *high the signed upper half. For
  // example, *high = -1 and distance = -2 give offset -2. Without high, distance is sign-extended.
  if (high) offset = (int64_t{*high} << 32) | static_cast<DWORD>(distance);
  if (method > FILE_END) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  std::lock_guard lock(file->PositionLock());
  off_t origin = method == FILE_BEGIN ? 0 : file->Position();
  struct stat status {};
  // If fstat fails, origin becomes -1, which is reported from errno.
  if (method == FILE_END) origin = fstat(file->Descriptor(), &status) == 0 ? status.st_size : -1;
  // On failure the position is left unchanged.
  if (origin < 0 || origin + offset < 0) {
    SetLastError(origin < 0 ? Win32ErrorFromErrno(errno) : ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  const off_t position = origin + offset;
  // Without high, the result must fit in 32 bits. For example, position 0x100000000 fails.
  if (high == nullptr && position > off_t{UINT32_MAX}) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  file->Position() = position;
  if (high) *high = static_cast<LONG>(position >> 32);
  // ERROR_SUCCESS lets a caller tell a real position 0xFFFFFFFF from INVALID_SET_FILE_POINTER.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE handle, LPDWORD high) {
  auto file = FileOf(handle);
  struct stat status {};
  if (!file) return INVALID_FILE_SIZE;
  if (fstat(file->Descriptor(), &status) != 0) {
    SetLastErrorFromErrno();
    return INVALID_FILE_SIZE;
  }
  // For example, a size of 0x140000000 gives *high = 1 and returns 0x40000000.
  if (high) *high = static_cast<DWORD>(static_cast<uint64_t>(status.st_size) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(status.st_size);
}

BOOL SetEndOfFile(HANDLE handle) {
  FileSystemStep();
  auto file = FileOf(handle);
  if (!file) return FALSE;
  std::lock_guard lock(file->PositionLock());
  // The file is cut or zero-extended to the handle's position, and the position itself stays as it
  // is.
  if (ftruncate(file->Descriptor(), file->Position()) != 0) {
    SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  FileSystemStep();
  auto file = FileOf(handle);
  if (!file) return FALSE;
  // fsync covers the file's data and metadata, not the folder entry that names it.
  if (fsync(file->Descriptor()) != 0) {
    SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}
