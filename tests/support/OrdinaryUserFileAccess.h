#pragma once
// For an act that must stay on the test's own thread (the stage's frames
// run there, and a forked child would have none of the threads the stage
// made): while the guard lives, that thread reaches files as the ordinary
// user. Linux checks a thread's file access against the thread's own file
// system ids, and taking them from root takes root's right to pass over
// modes from that thread alone; the other threads, and the test once the
// guard is gone, stay who they were. A test that is no root is refused by
// the modes already, and the guard does nothing.

#include "tests/support/OrdinaryUser.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace vpl::test {

class OrdinaryUserFileAccess {
 public:
  OrdinaryUserFileAccess() {
    if (!RunsAsRoot()) return;
    // The raw calls: they change the calling thread alone.
    syscall(SYS_setfsgid, kOrdinaryUserId);
    syscall(SYS_setfsuid, kOrdinaryUserId);
    // An id the call refuses changes nothing and answers the one in force.
    EXPECT_EQ(syscall(SYS_setfsuid, kNoId), static_cast<long>(kOrdinaryUserId))
        << "files are still reached as root";
  }
  ~OrdinaryUserFileAccess() {
    if (!RunsAsRoot()) return;
    syscall(SYS_setfsuid, 0);
    syscall(SYS_setfsgid, 0);
  }
  OrdinaryUserFileAccess(const OrdinaryUserFileAccess&) = delete;
  OrdinaryUserFileAccess& operator=(const OrdinaryUserFileAccess&) = delete;

 private:
  static constexpr long kNoId = -1;
};

}  // namespace vpl::test
