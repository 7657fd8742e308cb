#include "platform/win32/DesktopWait.h"

#include "platform/win32/Desktop.h"
#include "platform/win32/XConnectionLock.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

// Xlib's macros (None, Bool, Status...) must not reach the headers above.
#include <X11/Xlib.h>

namespace vpl::platform {
namespace {

// SDL does some of its work only from its pump, on a clock of its own: it
// may pass on a loss of the keyboard's focus only from a pump at least
// 200 ms after the display told it, keeps the screen saver away every 30 s,
// and the events its own threads queue (a sound device come or gone) wake
// no one. A sleep ends at the latest after this, four times a second, so
// that a focus change still arrives about as soon as the display sends it.
constexpr auto kLongestSleep = std::chrono::milliseconds(250);

std::atomic<WaitClock::duration> gSleepCap{kLongestSleep};
std::atomic<uint64_t> gSleeps{0};
std::atomic<uint64_t> gSleepsRunOut{0};
std::atomic<uint64_t> gWakeUps{0};
std::atomic<int> gLastSleepAllowed{0};
std::atomic<void (*)()> gBeforeSleepHook{nullptr};

// Other threads count on it: a wake-up stays pending until the main
// thread's sleep takes it.
int WakeFd() {
  static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return fd;
}

bool OnMainThread() {
  static thread_local const bool main = IsMainThread();
  return main;
}

// Events read already, by SDL while it changed a window or by Xlib while
// a call of ours waited for an answer, no longer make the connection
// readable.
bool DesktopHasEvents(_XDisplay* display) {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  if (display == nullptr) return false;
  const XConnectionLock hold(display);
  return XEventsQueued(display, QueuedAfterFlush) > 0;
}

int MillisecondsUntil(WaitClock::time_point deadline) {
  const WaitClock::time_point capped = std::min(deadline, WaitClock::now() + gSleepCap.load());
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(capped - WaitClock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

void TakeWakeUps() {
  uint64_t count = 0;
  if (read(WakeFd(), &count, sizeof count) < 0) {
    // None was pending: the sleep ended for the display or the deadline.
  }
}

}  // namespace

void WaitOnDesktop(WaitClock::time_point deadline) {
  _XDisplay* display = DesktopXDisplay();
  if (DesktopHasEvents(display)) return;
  if (void (*hook)() = gBeforeSleepHook.load()) hook();
  pollfd watched[] = {
      {.fd = WakeFd(), .events = POLLIN, .revents = 0},
      {.fd = display != nullptr ? ConnectionNumber(display) : -1, .events = POLLIN, .revents = 0}};
  const int allowed = MillisecondsUntil(deadline);
  gLastSleepAllowed.store(allowed);
  ++gSleeps;
  if (poll(watched, std::size(watched), allowed) == 0) ++gSleepsRunOut;
  TakeWakeUps();
}

void WakeDesktop() {
  if (OnMainThread()) return;
  ++gWakeUps;
  const uint64_t one = 1;
  if (write(WakeFd(), &one, sizeof one) < 0) {
    // The counter is full: a wake-up is pending anyway.
  }
}

uint64_t DesktopSleepsForTest() { return gSleeps.load(); }

uint64_t DesktopSleepsRunOutForTest() { return gSleepsRunOut.load(); }

uint64_t DesktopWakeUpsForTest() { return gWakeUps.load(); }

std::chrono::milliseconds LastDesktopSleepAllowedForTest() {
  return std::chrono::milliseconds(gLastSleepAllowed.load());
}

void SetDesktopSleepCapForTest(std::chrono::milliseconds cap) {
  gSleepCap.store(cap.count() > 0 ? WaitClock::duration(cap) : WaitClock::duration(kLongestSleep));
}

void SetBeforeDesktopSleepHookForTest(void (*hook)()) { gBeforeSleepHook.store(hook); }

}  // namespace vpl::platform
