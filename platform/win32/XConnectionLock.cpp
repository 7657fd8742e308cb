#include "platform/win32/XConnectionLock.h"

#include <atomic>

// Xlib's macros (None, Bool, Status...) must not reach the headers above.
#include <X11/Xlib.h>

namespace vpl::platform {
namespace {

std::atomic<int> gWaiters{0};
std::atomic<void (*)()> gHeldHook{nullptr};

}  // namespace

XConnectionLock::XConnectionLock(_XDisplay* display) : mDisplay(display) {
  if (mDisplay == nullptr) return;
  ++gWaiters;
  XLockDisplay(mDisplay);
  --gWaiters;
  if (void (*hook)() = gHeldHook.load()) hook();
}

XConnectionLock::~XConnectionLock() {
  if (mDisplay != nullptr) XUnlockDisplay(mDisplay);
}

int XConnectionWaitersForTest() { return gWaiters.load(); }

void SetXConnectionHeldHookForTest(void (*hook)()) { gHeldHook.store(hook); }

}  // namespace vpl::platform
