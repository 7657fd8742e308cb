#pragma once
// Ends the process when a step outlasts its time: for a wait inside a
// library that has no limit of its own (Xlib's, on a server that stopped
// answering), where the waiting thread can neither be woken nor stopped.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vpl::platform {

class Watchdog {
 public:
  // `expire` runs on the watchdog's own thread once `time` has passed
  // with the watchdog still standing; it ends the process.
  Watchdog(std::chrono::milliseconds time, void (*expire)());
  // Called off: returns once the watching thread has ended.
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::milliseconds time, void (*expire)());

  std::mutex mMutex;
  std::condition_variable mCalledOff;
  bool mOff = false;
  std::thread mThread;
};

}  // namespace vpl::platform
