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
#include <utility>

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

// For a process of a test's own whose ending is what the test looks at:
// past the bound, the alarm's signal ends it however it waits (a watch of
// its own that never fires too), so the test fails by name, not by the
// run's hang.
inline void EndByAlarmAfter(std::chrono::seconds bound = kProgramRunBound) {
  alarm(static_cast<unsigned>(bound.count()));
}

// The same for a process that starts `runs` programs one after another,
// each within a bound of its own (see AsOrdinaryUser): the alarm gives
// every run its whole bound, and the process one of its own, so that a
// starved machine's slow runs add up to no failure, and a hang still
// fails by name.
inline void EndByAlarmAfterRuns(int runs) { EndByAlarmAfter(kProgramRunBound * (runs + 1)); }

// A thread still running past its bound uses the test's own state: it can
// be neither joined nor left behind, so the test program ends, naming what
// it waited for.
inline void EndUnless(bool ended, const char* what, std::chrono::milliseconds bound = kWaitBound) {
  if (ended) return;
  SayStillWaiting(what, bound);
  std::abort();
}

// What another thread answers, once it is there within the bound; a thread
// still running past it ends the test program, as EndUnless does, naming
// what it was for.
template <typename T>
T GetWithin(std::future<T>& answer, const char* what,
            std::chrono::milliseconds bound = kWaitBound) {
  EndUnless(answer.wait_for(bound) == std::future_status::ready, what, bound);
  return answer.get();
}

// A thread of a test's that notes the end of its body, so that the test
// waits for that end with a bound before it joins the thread. Left
// unjoined (a test that stopped early), it is joined on its way out.
class BoundedThread {
 public:
  explicit BoundedThread(std::function<void()> body)
      : mThread([this, body = std::move(body)] {
          body();
          mEnd.set_value();
        }) {}
  ~BoundedThread() {
    if (mThread.joinable()) Join("a thread of the test's to end");
  }
  BoundedThread(const BoundedThread&) = delete;
  BoundedThread& operator=(const BoundedThread&) = delete;

  bool Ended() const {
    return mEnded.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  // Joins the thread once its body has ended within the bound.
  void Join(const char* what, std::chrono::milliseconds bound = kWaitBound) {
    JoinIfEnded(mEnded.wait_for(bound) == std::future_status::ready, what, bound);
  }
  // Joins the thread after a wait of the caller's own for its end (one
  // that handles what the thread asks of the caller meanwhile), as `ended`
  // tells.
  void JoinIfEnded(bool ended, const char* what, std::chrono::milliseconds bound = kWaitBound) {
    EndUnless(ended, what, bound);
    mThread.join();
  }

 private:
  std::promise<void> mEnd;
  std::future<void> mEnded = mEnd.get_future();
  std::thread mThread;
};

// Steps that cannot leave their thread (the display starts on the main
// thread; a message sent from a thread waits there for its answer), watched
// from another while the watch lasts: steps still running past the bound
// end the process, naming what they were for, with the late status, or as
// EndUnless does.
class StepsWatch {
 public:
  static constexpr int kAbort = -1;

  explicit StepsWatch(const char* what, std::chrono::milliseconds bound = kWaitBound,
                      int late = kAbort)
      : mWatcher([finished = mDone.get_future(), what, bound, late] {
          if (finished.wait_for(bound) == std::future_status::ready) return;
          SayStillWaiting(what, bound);
          if (late == kAbort) std::abort();
          std::_Exit(late);
        }) {}
  ~StepsWatch() {
    mDone.set_value();
    mWatcher.join();
  }
  StepsWatch(const StepsWatch&) = delete;
  StepsWatch& operator=(const StepsWatch&) = delete;

 private:
  std::promise<void> mDone;
  std::thread mWatcher;
};

// A process of a test's own runs its steps on this thread and ends with
// their code, or with `late` once they are past the bound (a lock never
// let go): the test that waits for the process fails instead of hanging.
[[noreturn]] inline void ExitWithin(std::chrono::milliseconds bound, int late, const char* what,
                                    const std::function<int()>& steps) {
  int code = 0;
  {
    const StepsWatch watch(what, bound, late);
    code = steps();
  }
  std::_Exit(code);
}

}  // namespace vpl::test
