#pragma once
// A test's wait for another thread to reach a state, with a bound: a fault
// in the code under test (a lock no longer taken, a thread that never gets
// there) fails the test that waits instead of hanging the whole run.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace vpl::test {

// Far past any machine's time for a thread to take a step, however busy.
inline constexpr std::chrono::seconds kWaitBound{20};
// The same bound for the platform's own waits, which take milliseconds.
inline constexpr auto kWaitBoundMs =
    static_cast<uint32_t>(std::chrono::milliseconds(kWaitBound).count());
// Far past any machine's time to start a test program again and run a
// case or two in it.
inline constexpr auto kProgramRunBound = 6 * kWaitBound;

// Looks again until the state holds; false when it still does not after
// the bound.
inline bool WaitUntil(const std::function<bool()>& state,
                      std::chrono::milliseconds bound = kWaitBound) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  while (!state()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::yield();
  }
  return true;
}

// Reads the bytes a child process writes into the pipe once they are
// there; false when they are not within the bound (a child that died
// first leaves the test's own end of the pipe open, so a read alone would
// wait for ever).
inline bool ReadWithin(int pipe, void* bytes, size_t size,
                       std::chrono::milliseconds bound = kWaitBound) {
  pollfd readable{pipe, POLLIN, 0};
  return poll(&readable, 1, static_cast<int>(bound.count())) == 1 &&
         read(pipe, bytes, size) == static_cast<ssize_t>(size);
}

// Names what a process still waited for after the bound, on its way out.
inline void SayStillWaiting(const char* what, std::chrono::milliseconds bound) {
  std::fprintf(stderr, "still waiting for %s after %lld seconds\n", what,
               static_cast<long long>(std::chrono::ceil<std::chrono::seconds>(bound).count()));
}

// A thread still running past its bound uses the test's own state: it can
// be neither joined nor left behind, so the test program ends, naming what
// it waited for.
inline void EndUnless(bool ended, const char* what, std::chrono::milliseconds bound = kWaitBound) {
  if (ended) return;
  SayStillWaiting(what, bound);
  std::abort();
}

// A process of a test's own runs its steps on this thread, which they
// cannot leave (the display starts on the main thread), and ends with
// their code. Steps still running after the bound (a lock never let go)
// end it with `late`, naming what they were for: the test that waits for
// the process fails instead of hanging.
[[noreturn]] inline void ExitWithin(std::chrono::milliseconds bound, int late, const char* what,
                                    const std::function<int()>& steps) {
  std::promise<void> done;
  std::thread([finished = done.get_future(), bound, late, what] {
    if (finished.wait_for(bound) == std::future_status::ready) return;
    SayStillWaiting(what, bound);
    std::_Exit(late);
  }).detach();
  const int code = steps();
  done.set_value();
  std::_Exit(code);
}

}  // namespace vpl::test
