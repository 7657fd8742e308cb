// The bound on a process of a test's own whose steps stay on its thread:
// steps that end give the process their code, and steps that never end
// give it the late code once the bound has passed, with a word of what it
// still waited for.

#include "tests/support/BoundedWait.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr int kStepsDone = 3;
constexpr int kStepsLate = 4;
// Steps that never end are late whatever the bound.
constexpr std::chrono::milliseconds kNoTime{1};

int NeverEnd() {
  for (;;) pause();
}

TEST(BoundedWaitTest, AProcessEndsWithItsStepsCodeOrLateAfterTheBound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(vpl::test::ExitWithin(vpl::test::kWaitBound, kStepsLate, "the steps",
                                    [] { return kStepsDone; }),
              ::testing::ExitedWithCode(kStepsDone), "");
  EXPECT_EXIT(vpl::test::ExitWithin(kNoTime, kStepsLate, "the steps", NeverEnd),
              ::testing::ExitedWithCode(kStepsLate), "still waiting for the steps");
}

}  // namespace
