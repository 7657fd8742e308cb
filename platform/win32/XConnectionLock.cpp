#include "platform/win32/XConnectionLock.h"

#include "platform/win32/Desktop.h"
#include "platform/win32/DesktopWait.h"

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

// A thread of ours that waited here for an answer may have read the
// desktop's events meanwhile: they wait in the queue, and the connection no
// longer wakes the main thread for them.
XConnectionLock::~XConnectionLock() {
  if (mDisplay == nullptr) return;
  const bool eventsRead = !IsMainThread() && XEventsQueued(mDisplay, QueuedAfterReading) > 0;
  XUnlockDisplay(mDisplay);
  if (eventsRead) WakeDesktop();
}

int XConnectionWaitersForTest() { return gWaiters.load(); }

void SetXConnectionHeldHookForTest(void (*hook)()) { gHeldHook.store(hook); }

}  // namespace vpl::platform
