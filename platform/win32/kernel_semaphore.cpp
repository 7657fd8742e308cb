// Semaphores. A named one must be seen by every process of the user, so its
// name is a lock file that the creating process holds with flock: the lock
// goes with the last descriptor, so a process that is killed frees the name
// at once and no stale file can keep the program from starting. A name of
// the global namespace is one of the machine's, whatever the runtime folder
// and whatever any folder's mode: an abstract socket bound to a digest of
// the name, which needs no file and which the kernel unbinds with the last
// descriptor, as it lets go of a flock.

#include "platform/win32/ForkedChildren.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/kernel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

using vpl::platform::KernelObject;

class Semaphore : public KernelObject {
 public:
  Semaphore(LONG count, int nameHold) : mCount(count), mNameHold(nameHold) {}
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  bool IsSignaled() const override { return mCount > 0; }
  void Consume() override { --mCount; }

 private:
  LONG mCount;
  // The lock file, or the bound socket, that holds the name.
  vpl::platform::LockDescriptor mNameHold;
};

std::string LockDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return runtime;
  std::error_code ignored;
  return std::filesystem::temp_directory_path(ignored).string();
}

// The name's letters and digits, anything else as '_', under the user's id.
std::string LockFilePath(const char* name) {
  std::string file = "vpl3d-" + std::to_string(getuid()) + "-";
  for (const char* c = name; *c != '\0'; ++c) {
    file += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return LockDirectory() + "/" + file + ".lock";
}

constexpr std::string_view kGlobalPrefix = "Global\\";

// The descriptor when it holds the name; else -1, the descriptor closed,
// with ERROR_ALREADY_EXISTS when another holds the name and
// ERROR_ACCESS_DENIED when it cannot be had.
int Kept(int descriptor, bool holds) {
  if (holds) return descriptor;
  const bool held = errno == EWOULDBLOCK || errno == EADDRINUSE;
  if (descriptor >= 0) close(descriptor);
  SetLastError(held ? ERROR_ALREADY_EXISTS : ERROR_ACCESS_DENIED);
  return -1;
}

int TakeFileName(const char* name) {
  const int file = open(LockFilePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  return Kept(file, file >= 0 && flock(file, LOCK_EX | LOCK_NB) == 0);
}

// 64-bit FNV-1a: a name of any length fits an abstract socket's address,
// and two names the program uses meet by chance once in 2^64.
std::string Digest(std::string_view name) {
  uint64_t hash = 0xcbf29ce484222325;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

int TakeMachineName(std::string_view name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The leading zero byte puts the address in the abstract namespace.
  const std::string abstractName = "vpl3d-global-" + Digest(name);
  std::memcpy(address.sun_path + 1, abstractName.data(), abstractName.size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstractName.size());
  const int bound = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return Kept(bound,
              bound >= 0 && bind(bound, reinterpret_cast<const sockaddr*>(&address), length) == 0);
}

// The descriptor that holds the name; -1 with the error set when it is
// held already or cannot be had.
int TakeName(const char* name) {
  const std::string_view text(name);
  if (text.starts_with(kGlobalPrefix)) return TakeMachineName(text.substr(kGlobalPrefix.size()));
  return TakeFileName(name);
}

}  // namespace

HANDLE CreateSemaphoreA(void*, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int nameHold = -1;
  if (name != nullptr) {
    nameHold = TakeName(name);
    if (nameHold < 0 && GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
  }
  const DWORD answer = nameHold < 0 && name != nullptr ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
  const HANDLE handle =
      vpl::platform::RegisterHandle(std::make_shared<Semaphore>(initialCount, nameHold));
  SetLastError(answer);
  return handle;
}
