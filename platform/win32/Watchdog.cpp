#include "platform/win32/Watchdog.h"

namespace vpl::platform {

Watchdog::Watchdog(std::chrono::milliseconds time, void (*expire)())
    : mThread(&Watchdog::Watch, this, time, expire) {}

Watchdog::~Watchdog() {
  {
    const std::lock_guard lock(mMutex);
    mOff = true;
  }
  mCalledOff.notify_one();
  mThread.join();
}

void Watchdog::Watch(std::chrono::milliseconds time, void (*expire)()) {
  std::unique_lock lock(mMutex);
  if (!mCalledOff.wait_for(lock, time, [this] { return mOff; })) expire();
}

}  // namespace vpl::platform
