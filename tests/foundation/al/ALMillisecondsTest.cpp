/*
 * Tests the millisecond clock, whose first reading in a process is 1000, and its two conversions
 * to and from timeGetTime's system time. The conversions differ by an offset fixed at that first
 * reading and wrap in 32 bits.
 */
#include "foundation/al/ALMilliseconds.h"

#include "platform/win32/winmm.h"
#include "tests/support/BoundedWait.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The clock's base is process-wide: the first reading runs in a fresh
// process (the threadsafe death-test style re-executes the test program).
TEST(ALMillisecondsTest, FirstReadingIs1000) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        std::exit(ALMilliseconds() == 1000 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(ALMillisecondsTest, ReadingsFollowTheSystemClockFromTheBase) {
  // Sets the base before converting, whichever test runs first.
  ALMilliseconds();
  const uint32_t base = ALMillisecondsToSystemTime(1000);
  EXPECT_EQ(ALSystemTimeToMilliseconds(base), 1000u);
  EXPECT_EQ(ALSystemTimeToMilliseconds(base + 250), 1250u);
  EXPECT_EQ(ALMillisecondsToSystemTime(1250), base + 250);

  const uint32_t before = timeGetTime();
  const uint32_t reading = ALMilliseconds();
  const uint32_t after = timeGetTime();
  // A reading taken between two system times must fall between their converted values.
  EXPECT_LE(ALSystemTimeToMilliseconds(before), reading);
  EXPECT_LE(reading, ALSystemTimeToMilliseconds(after));
}

TEST(ALMillisecondsTest, ConversionsWrapIn32Bits) {
  ALMilliseconds();
  const uint32_t base = ALMillisecondsToSystemTime(1000);
  // 2000 before the base gives 1000 - 2000, which wraps to 4294966296.
  EXPECT_EQ(ALSystemTimeToMilliseconds(base - 2000), static_cast<uint32_t>(-1000));
  EXPECT_EQ(ALMillisecondsToSystemTime(0), base - 1000);
}

}  // namespace
