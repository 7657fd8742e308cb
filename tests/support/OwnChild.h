#pragma once
// Every signal a test sends and every wait it makes on another process
// goes through here, and reaches only a child of the test's own process
// that has not been reaped. Any other id is refused: the test fails where
// it asked, and nothing is sent. 0 and -1 stand for the caller's process
// group and for every process the user may signal (under a CI that runs
// as root, the whole machine, the CI included); a negative id stands for a
// group; a child already reaped, or another's process, may be anyone's.

#include "tests/support/BoundedWait.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

namespace vpl::test {

// What the system tells of the child without reaping it; false, with a
// failure of the test naming what was asked, for an id that is no child
// of this process (waitid answers ECHILD for those).
inline bool LookAtChild(pid_t id, const char* asked, siginfo_t& info) {
  info = {};
  if (id > 0 && waitid(P_PID, static_cast<id_t>(id), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
    return true;
  }
  ADD_FAILURE() << "refused to " << asked << " process " << id << ": not a child of this test";
  return false;
}

// Sends the signal to the child; false, and nothing sent, for any other id.
inline bool SignalChild(pid_t child, int signal) {
  siginfo_t info;
  return LookAtChild(child, "signal", info) && kill(child, signal) == 0;
}

// True while the child has not ended; a child that ended stays a zombie
// until it is reaped, and a look at its id alone would find it there.
inline bool ChildRuns(pid_t child) {
  siginfo_t info;
  return LookAtChild(child, "look at", info) && info.si_pid == 0;
}

// Reaps a child of this process, already looked at: its wait status, and
// what it used when asked.
inline int ReapLookedAt(pid_t child, rusage* usage = nullptr) {
  int status = 0;
  while (wait4(child, &status, 0, usage) < 0 && errno == EINTR) {
  }
  return status;
}

// Reaps the child once it has ended, with its wait status; false while it
// runs, or for any other id.
inline bool ReapIfEnded(pid_t child, int& status) {
  siginfo_t info;
  if (!LookAtChild(child, "reap", info) || info.si_pid != child) return false;
  status = ReapLookedAt(child);
  return true;
}

// The child's wait status once it ends within the bound, and what it used
// when asked; one still running then is killed, and the answer is -1, as
// it is for any other id.
inline int StatusWithin(pid_t child, std::chrono::milliseconds bound = kWaitBound,
                        rusage* usage = nullptr) {
  siginfo_t info;
  if (!LookAtChild(child, "wait for", info)) return -1;
  const int watch = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  pollfd ended{watch, POLLIN, 0};
  const bool ends = watch >= 0 && poll(&ended, 1, static_cast<int>(bound.count())) == 1;
  if (watch >= 0) close(watch);
  if (!ends) kill(child, SIGKILL);
  const int status = ReapLookedAt(child, usage);
  return ends ? status : -1;
}

// Kills the child and reaps it: its wait status, or -1 for any other id.
inline int EndChild(pid_t child) { return SignalChild(child, SIGKILL) ? ReapLookedAt(child) : -1; }

// A pipe between the test and a child of its own, each end closed once, and
// at the latest on any return of the test: a child that closed its copy of
// the write end and waits to be told reads the end of the pipe once the
// test returned early, and ends.
class ChildPipe {
 public:
  ChildPipe() {
    if (pipe(mEnds) != 0) mEnds[0] = mEnds[1] = -1;
  }
  ~ChildPipe() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  ChildPipe(const ChildPipe&) = delete;
  ChildPipe& operator=(const ChildPipe&) = delete;

  bool Made() const { return mEnds[0] >= 0; }
  int ReadEnd() const { return mEnds[0]; }
  int WriteEnd() const { return mEnds[1]; }
  void CloseReadEnd() { Close(mEnds[0]); }
  void CloseWriteEnd() { Close(mEnds[1]); }

 private:
  static void Close(int& end) {
    if (end >= 0) close(end);
    end = -1;
  }

  int mEnds[2];
};

}  // namespace vpl::test
