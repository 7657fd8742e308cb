// Opening host files without waiting, and only regular ones.

#include "platform/win32/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vpl::platform {
namespace {

int OpenWithoutWaiting(const std::string& hostPath, int flags, mode_t mode) {
  int descriptor;
  do {
    descriptor = open(hostPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Reads and writes of the file wait as usual once it is known to be one.
bool WaitsAgain(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

int Refuse(int descriptor, int error) {
  if (descriptor >= 0) close(descriptor);
  errno = error;
  return -1;
}

}  // namespace

int OpenRegularFile(const std::string& hostPath, int flags, mode_t mode, struct stat* status) {
  struct stat found {};
  struct stat& kind = status != nullptr ? *status : found;
  kind = {};
  const int descriptor = OpenWithoutWaiting(hostPath, flags, mode);
  if (descriptor < 0) {
    const int error = errno;
    if (stat(hostPath.c_str(), &kind) != 0) kind = {};
    // Neither is a regular file: a pipe without a reader refuses a writer
    // that will not wait this way, and a socket or a missing device every
    // open.
    return Refuse(-1, error == ENXIO ? EACCES : error);
  }
  if (fstat(descriptor, &kind) != 0) return Refuse(descriptor, errno);
  if (!S_ISREG(kind.st_mode)) return Refuse(descriptor, EACCES);
  if (!WaitsAgain(descriptor)) return Refuse(descriptor, errno);
  return descriptor;
}

}  // namespace vpl::platform
