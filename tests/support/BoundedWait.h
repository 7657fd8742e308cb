#pragma once
// A test's wait for another thread to reach a state, with a bound: a fault
// in the code under test (a lock no longer taken, a thread that never gets
// there) fails the test that waits instead of hanging the whole run.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace vpl::test {

// Far past any machine's time for a thread to take a step, however busy.
inline constexpr std::chrono::seconds kWaitBound{20};
// The same bound for the platform's own waits, which take milliseconds.
inline constexpr auto kWaitBoundMs =
    static_cast<uint32_t>(std::chrono::milliseconds(kWaitBound).count());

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

// A thread still running past its bound uses the test's own state: it can
// be neither joined nor left behind, so the test program ends, naming what
// it waited for.
inline void EndUnless(bool ended, const char* what) {
  if (ended) return;
  std::fprintf(stderr, "still waiting for %s after %lld seconds\n", what,
               static_cast<long long>(kWaitBound.count()));
  std::abort();
}

}  // namespace vpl::test
