#pragma once
// Ends the process when a step outlasts its time: for a wait inside a
// library that has no limit of its own (Xlib's, on a server that stopped
// answering), where the waiting thread can neither be woken nor stopped.
//
// The time is what the step's thread spends waiting, not working or
// waiting for a processor: a step slowed by a busy machine (a library's
// load that takes seconds of processor time there) is no step stuck on a
// server. Where the system does not tell a thread's times, every moment
// counts.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace vpl::platform {

class Watchdog {
 public:
  // Watches the calling thread: `expire` runs on the watchdog's own
  // thread once that thread has waited for `time` with the watchdog still
  // standing; it ends the process.
  Watchdog(std::chrono::milliseconds time, void (*expire)());
  // Called off: returns once the watching thread has ended.
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::milliseconds time, void (*expire)());
  // How long the watched thread has waited since the watch began.
  std::chrono::nanoseconds Waited() const;

  const pid_t mWatched;
  const std::chrono::steady_clock::time_point mStart;
  // The thread's time on a processor and in line for one, at the start;
  // none where the system does not tell it.
  const std::optional<std::chrono::nanoseconds> mBusyAtStart;
  std::mutex mMutex;
  std::condition_variable mCalledOff;
  bool mOff = false;
  std::thread mThread;
};

}  // namespace vpl::platform
