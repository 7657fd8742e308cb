#include "platform/win32/Watchdog.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace vpl::platform {
namespace {

// The thread's time on a processor and in line for one since it began, as
// the scheduler keeps them; none where they cannot be read.
std::optional<std::chrono::nanoseconds> BusyTime(pid_t thread) {
  std::ifstream times("/proc/self/task/" + std::to_string(thread) + "/schedstat");
  unsigned long long running = 0;
  unsigned long long inLine = 0;
  if (!(times >> running >> inLine)) return std::nullopt;
  return std::chrono::nanoseconds(running + inLine);
}

}  // namespace

Watchdog::Watchdog(std::chrono::milliseconds time, void (*expire)())
    : mWatched(static_cast<pid_t>(syscall(SYS_gettid))),
      mStart(std::chrono::steady_clock::now()),
      mBusyAtStart(BusyTime(mWatched)),
      mThread(&Watchdog::Watch, this, time, expire) {}

Watchdog::~Watchdog() {
  {
    const std::lock_guard lock(mMutex);
    mOff = true;
  }
  mCalledOff.notify_one();
  mThread.join();
}

std::chrono::nanoseconds Watchdog::Waited() const {
  const std::chrono::nanoseconds since = std::chrono::steady_clock::now() - mStart;
  const std::optional<std::chrono::nanoseconds> busy = BusyTime(mWatched);
  if (!mBusyAtStart || !busy) return since;
  return since - (*busy - *mBusyAtStart);
}

// Looks again after what is left of the time: the thread may have worked
// meanwhile, and has that much more to wait.
void Watchdog::Watch(std::chrono::milliseconds time, void (*expire)()) {
  std::unique_lock lock(mMutex);
  for (;;) {
    const std::chrono::nanoseconds left = time - Waited();
    if (left <= std::chrono::nanoseconds::zero()) break;
    if (mCalledOff.wait_for(lock, left, [this] { return mOff; })) return;
  }
  expire();
}

}  // namespace vpl::platform
