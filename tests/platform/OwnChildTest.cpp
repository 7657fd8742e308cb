// The one way the tests signal and wait for other processes: a child of
// the test is signalled, looked at and reaped; any other id is refused,
// with a failure of the test, and nothing is sent.

#include "tests/support/GroupSignalTrap.h"
#include "tests/support/OwnChild.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using vpl::test::ChildRuns;
using vpl::test::EndChild;
using vpl::test::ReapIfEnded;
using vpl::test::SignalChild;
using vpl::test::StatusWithin;

constexpr char kRefusal[] = "not a child of this test";
// How the process that asks of ids that are no child ends.
constexpr int kEachRefused = 0;
constexpr int kOneAnswered = 1;
constexpr int kExitCode = 7;

// Each way of asking of a process; true when it answered as for no child.
struct Ask {
  const char* name;
  bool (*refused)(pid_t);
};

const Ask kAsks[] = {
    {"signal", [](pid_t id) { return !SignalChild(id, SIGUSR1); }},
    {"look at", [](pid_t id) { return !ChildRuns(id); }},
    {"reap",
     [](pid_t id) {
       int status = 0;
       return !ReapIfEnded(id, status);
     }},
    {"wait for", [](pid_t id) { return StatusWithin(id) == -1; }},
    {"end", [](pid_t id) { return EndChild(id) == -1; }},
};

// A child that waits until it is ended, or until its alarm, so that a test
// that returned early leaves no child behind.
pid_t ForkPausing() {
  const pid_t child = fork();
  if (child == 0) {
    vpl::test::EndByAlarmAfter();
    for (;;) pause();
  }
  return child;
}

// A child that ended and was reaped: its id is free for anyone's process.
pid_t AReapedChild() {
  const pid_t child = fork();
  if (child == 0) std::_Exit(0);
  StatusWithin(child);
  return child;
}

// In a process of its own, where an id that stands for a group or for
// every process ends it instead of being signalled: the test's group, every
// process, the test's group by its negative id, the process itself, and a
// child already reaped.
[[noreturn]] void AskOfIdsThatAreNoChild() {
  vpl::test::TrapSignalsToGroups();
  const pid_t ids[] = {0, -1, -getpgrp(), getpid(), AReapedChild()};
  for (const pid_t id : ids) {
    for (const Ask& ask : kAsks) {
      SCOPED_TRACE(std::string(ask.name) + " " + std::to_string(id));
      bool refused = false;
      EXPECT_NONFATAL_FAILURE(refused = ask.refused(id), kRefusal);
      EXPECT_TRUE(refused);
    }
  }
  std::_Exit(::testing::Test::HasFailure() ? kOneAnswered : kEachRefused);
}

TEST(OwnChildTest, RefusesEveryIdThatIsNoChildOfTheTest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        AskOfIdsThatAreNoChild();
      },
      ::testing::ExitedWithCode(kEachRefused), "");
}

TEST(OwnChildTest, AChildThatRunsIsSeenSignalledAndReapedOnce) {
  const pid_t child = ForkPausing();
  ASSERT_GT(child, 0);
  int status = 0;
  EXPECT_TRUE(ChildRuns(child));
  EXPECT_FALSE(ReapIfEnded(child, status));
  ASSERT_TRUE(SignalChild(child, SIGUSR1));
  status = StatusWithin(child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << status;
  EXPECT_NONFATAL_FAILURE(SignalChild(child, SIGUSR1), kRefusal);
}

TEST(OwnChildTest, AChildThatEndedIsSeenEndedAndReapedWithItsStatus) {
  const pid_t child = fork();
  if (child == 0) std::_Exit(kExitCode);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_TRUE(vpl::test::WaitUntil([&] { return !ChildRuns(child); }));
  ASSERT_TRUE(ReapIfEnded(child, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitCode) << status;
}

// A child that waits to be told through a pipe whose ends the test holds:
// however the test leaves their scope, the child's read ends, and so does
// the child.
TEST(OwnChildTest, AChildWaitingOnItsPipeEndsOnceTheTestLeavesThePipesScope) {
  pid_t child = -1;
  {
    vpl::test::ChildPipe release;
    ASSERT_TRUE(release.Made());
    child = fork();
    if (child == 0) {
      release.CloseWriteEnd();
      char go = 0;
      std::_Exit(read(release.ReadEnd(), &go, 1) == 0 ? kExitCode : 0);
    }
  }
  ASSERT_GT(child, 0);
  const int status = StatusWithin(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitCode) << status;
}

TEST(OwnChildTest, AChildEndedByTheTestIsKilledAndReaped) {
  const pid_t child = ForkPausing();
  ASSERT_GT(child, 0);
  const int status = EndChild(child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_NONFATAL_FAILURE(ChildRuns(child), kRefusal);
}

}  // namespace
