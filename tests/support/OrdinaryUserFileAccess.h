#pragma once
// For an act that must stay on the test's own thread (the stage's frames
// run there, and a forked child would have none of the threads the stage
// made): while the guard lives, that thread reaches files as the ordinary
// user. Linux checks a thread's file access against the thread's own file
// system ids, and taking them from root takes root's right to pass over
// modes from that thread alone; the other threads, and the test once the
// guard is gone, stay who they were. A thread the code under test starts
// meanwhile takes the ids of the thread that starts it: one still there
// when the guard ends would go on as the ordinary user, so the guard fails
// the test then, naming it. A test that is no root is refused by the modes
// already, and the guard does nothing.

#include "tests/support/OrdinaryUser.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace vpl::test {

// Whether the thread is on its way out: it is, from before a join of it
// returns, though the system lists it a moment longer.
inline bool Exiting(const std::filesystem::path& task) {
  constexpr unsigned long kExitingFlag = 0x4;  // the kernel's PF_EXITING
  std::ifstream stat(task / "stat");
  std::string line;
  std::getline(stat, line);
  // The flags are the seventh field after the name, which may hold anything.
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string skipped;
  for (int field = 0; field < 6; ++field) fields >> skipped;
  unsigned long flags = 0;
  fields >> flags;
  return (flags & kExitingFlag) != 0;
}

// The threads of this process that reach files as the given user or group,
// by id and name, as the system tells in each one's Uid and Gid lines
// (real, effective, saved, file system).
inline std::vector<std::string> ThreadsReachingFilesAs(uid_t user, gid_t group) {
  namespace fs = std::filesystem;
  std::vector<std::string> threads;
  std::error_code ignored;
  for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", ignored)) {
    std::ifstream status(task.path() / "status");
    std::string name, line, key;
    unsigned long ids[4] = {};
    bool theUsers = false;
    while (std::getline(status, line)) {
      std::istringstream fields(line);
      fields >> key;
      if (key == "Name:") fields >> name;
      if (key != "Uid:" && key != "Gid:") continue;
      fields >> ids[0] >> ids[1] >> ids[2] >> ids[3];
      theUsers = theUsers || ids[3] == (key == "Uid:" ? user : group);
    }
    if (theUsers && !Exiting(task.path())) {
      threads.push_back(task.path().filename().string() + " " + name);
    }
  }
  return threads;
}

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
    EXPECT_THAT(ThreadsReachingFilesAs(kOrdinaryUserId, kOrdinaryUserId), testing::IsEmpty())
        << "threads started while files were reached as the ordinary user outlive the guard";
  }
  OrdinaryUserFileAccess(const OrdinaryUserFileAccess&) = delete;
  OrdinaryUserFileAccess& operator=(const OrdinaryUserFileAccess&) = delete;

 private:
  static constexpr long kNoId = -1;
};

}  // namespace vpl::test
