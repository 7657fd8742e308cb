// The bounds on a test's waits: what is there within the bound goes on,
// and a wait past it ends the process that waits, with a word of what it
// still waited for, instead of holding the run.

#include "tests/support/BoundedWait.h"
#include "tests/support/OwnChild.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace {

constexpr int kStepsDone = 3;
constexpr int kStepsLate = 4;
// Steps that never end are late whatever the bound.
constexpr std::chrono::milliseconds kNoTime{1};
// Far past the bound the test waits within for a process of its own.
constexpr auto kLongerThanTheTest = 10 * vpl::test::kProgramRunBound;
constexpr char kWord = 'w';
// How a reading process ends: with the byte it read, or with none.
constexpr int kReadNothing = 1;

int NeverEnd() {
  for (;;) pause();
}

// The watch under test, in a process that the alarm ends once past the
// program's bound: a watch that never fires fails the case that waits for
// it, by its signal, instead of holding the run.
[[noreturn]] void ExitWithinOrByAlarm(std::chrono::milliseconds bound, int late, const char* what,
                                      const std::function<int()>& steps) {
  vpl::test::EndByAlarmAfter();
  vpl::test::ExitWithin(bound, late, what, steps);
}

TEST(BoundedWaitTest, AProcessEndsWithItsStepsCodeOrLateAfterTheBound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithinOrByAlarm(vpl::test::kWaitBound, kStepsLate, "the steps",
                                  [] { return kStepsDone; }),
              ::testing::ExitedWithCode(kStepsDone), "");
  EXPECT_EXIT(ExitWithinOrByAlarm(kNoTime, kStepsLate, "the steps", NeverEnd),
              ::testing::ExitedWithCode(kStepsLate), "still waiting for the steps");
}

// The test's end of the pipe as a writer left it: the byte written, the
// writer gone without it, or the writer there and silent. A process of the
// test's own reads it, within the bound, and ends with the byte it read.
struct ReadCase {
  const char* what;
  std::function<void(int& writer)> leave;
  std::chrono::milliseconds bound;
  int ended;
};

TEST(BoundedWaitTest, AReadAnswersWithTheBytesOrOnceTheWriterIsGoneOrTheBoundPassed) {
  const ReadCase cases[] = {
      {"written", [](int& writer) { (void)!write(writer, &kWord, 1); }, vpl::test::kWaitBound,
       kWord},
      {"the writer gone",
       [](int& writer) {
         close(writer);
         writer = -1;
       },
       kLongerThanTheTest, kReadNothing},
      {"the writer silent", [](int&) {}, kNoTime, kReadNothing},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    int writer = pipeEnds[1];
    c.leave(writer);
    const pid_t reader = fork();
    if (reader == 0) {
      if (writer >= 0) close(writer);
      char byte = 0;
      std::_Exit(vpl::test::ReadWithin(pipeEnds[0], &byte, 1, c.bound) ? byte : kReadNothing);
    }
    const int status = vpl::test::StatusWithin(reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.ended) << "status " << status;
    close(pipeEnds[0]);
    if (writer >= 0) close(writer);
  }
}

// What another thread does, waited for: there within the bound, it is
// taken and the test goes on.
TEST(BoundedWaitTest, WhatIsThereWithinTheBoundIsTaken) {
  constexpr int kAnswer = 7;
  std::promise<int> given;
  std::future<int> answer = given.get_future();
  int seen = 0;
  vpl::test::BoundedThread thread([&] {
    seen = kAnswer;
    given.set_value(kAnswer);
  });
  EXPECT_EQ(vpl::test::GetWithin(answer, "the answer"), kAnswer);
  {
    const vpl::test::StepsWatch watch("the join");
    thread.Join("the thread");
  }
  EXPECT_EQ(seen, kAnswer);
}

// Each wait past its bound ends the test program by abort, naming what it
// waited for: the state, another thread's answer, another thread's end,
// and steps of the thread that waits. A wait that went on instead, or
// waited without its bound, ends the process otherwise.
struct LateCase {
  const char* what;
  std::function<void()> wait;
};

void LateAnswer() {
  std::promise<int> never;
  std::future<int> answer = never.get_future();
  vpl::test::GetWithin(answer, "the answer", kNoTime);
}

void LateThread() {
  vpl::test::BoundedThread thread([] { NeverEnd(); });
  thread.Join("the thread", kNoTime);
}

void LateSteps() {
  const vpl::test::StepsWatch watch("the steps", kNoTime);
  NeverEnd();
}

TEST(BoundedWaitTest, AWaitPastItsBoundEndsTheProgramNamingWhatItWaitedFor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const LateCase cases[] = {
      {"the state",
       [] {
         vpl::test::EndUnless(vpl::test::WaitUntil([] { return false; }, kNoTime), "the state",
                              kNoTime);
       }},
      {"the answer", LateAnswer},
      {"the thread", LateThread},
      {"the steps", LateSteps},
  };
  for (const LateCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(ExitWithinOrByAlarm(vpl::test::kWaitBound, kStepsLate, "the wait",
                                    [&c] {
                                      c.wait();
                                      return kStepsDone;
                                    }),
                ::testing::KilledBySignal(SIGABRT),
                std::string("still waiting for ") + c.what + " after 1 seconds");
  }
}

}  // namespace
