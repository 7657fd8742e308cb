#pragma once
// Internal to the platform layer: whether an X server still answers, asked
// over a connection of our own, on a thread of the watch's own, while
// other threads wait on the server through Xlib, SDL or the GL library,
// wherever they are, with no limit of their own. A question goes out a
// moment after each answer came; one whose answer has not come once the
// watch's thread waited the patience for it (as a Watchdog counts its
// time) ends the process. A connection the server closed ends the watch
// quietly: the program's own connection tells of the server's going.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vpl::platform {

class XServerWatch {
 public:
  // Takes the connection, which stands at its first request, and closes it
  // with the watch. `expire` runs on a thread of its own when an answer
  // did not come in time; it ends the process.
  XServerWatch(int connection, std::chrono::milliseconds patience, void (*expire)());
  // Asks no more: returns once the watch's thread ended, at once also while
  // a question waits for its answer.
  ~XServerWatch();
  XServerWatch(const XServerWatch&) = delete;
  XServerWatch& operator=(const XServerWatch&) = delete;

 private:
  void Watch(std::chrono::milliseconds patience, void (*expire)());
  // Whether the watch goes on: it was not called off meanwhile.
  bool WaitForTheNextQuestion();

  const int mConnection;
  std::mutex mMutex;
  std::condition_variable mCalledOff;
  bool mOff = false;  // guarded by mMutex
  std::thread mThread;
};

}  // namespace vpl::platform
