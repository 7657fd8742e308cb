#pragma once
// Internal to the platform layer: the main thread's sleep once the desktop
// is up. It wakes for what it waits for, not on a clock: another thread's
// change (a message, a window's pixels or state, the cursor), an event the
// display sends, or the deadline the caller gives.

#include "platform/win32/KernelObject.h"

#include <chrono>
#include <cstdint>

namespace vpl::platform {

// Main thread, without the wait mutex: sleeps until woken or the deadline,
// unless the display has events waiting already.
void WaitOnDesktop(WaitClock::time_point deadline);
// Any thread: the main thread's next or present sleep on the desktop ends.
// Nothing to do on the main thread itself, which looks again before it
// sleeps.
void WakeDesktop();

// Tests: the sleeps begun so far, those of them no one woke (they ran to
// their end), the wake-ups other threads sent, and how long the last sleep
// was allowed to last; the longest sleep (0: the program's own).
uint64_t DesktopSleepsForTest();
uint64_t DesktopSleepsRunOutForTest();
uint64_t DesktopWakeUpsForTest();
std::chrono::milliseconds LastDesktopSleepAllowedForTest();
void SetDesktopSleepCapForTest(std::chrono::milliseconds cap);
// Tests: a function the main thread calls after it has looked for work and
// just before it sleeps (null: none), so that a test can force what happens
// in between.
void SetBeforeDesktopSleepHookForTest(void (*hook)());

}  // namespace vpl::platform
