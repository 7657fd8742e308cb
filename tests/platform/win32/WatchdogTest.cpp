#include "platform/win32/Watchdog.h"

#include <gtest/gtest.h>

#include "tests/support/BoundedWait.h"

#include <atomic>
#include <chrono>

namespace {

using vpl::platform::Watchdog;

std::atomic<int> gExpiries{0};

void CountExpiry() { ++gExpiries; }

// One called off in time never expires, however long its time: its end
// does not wait that time out. One left standing expires.
TEST(WatchdogTest, ExpiresOnlyWhenLeftStandingPastItsTime) {
  gExpiries = 0;
  { const Watchdog calledOff(std::chrono::hours(1), CountExpiry); }
  EXPECT_EQ(gExpiries, 0);

  const Watchdog standing(std::chrono::milliseconds(1), CountExpiry);
  EXPECT_TRUE(vpl::test::WaitUntil([] { return gExpiries != 0; }));
}

}  // namespace
