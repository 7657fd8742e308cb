// Which presses make double clicks: the same button on the same window,
// within 6 screen pixels each way of the first and within the double-click
// time by the display's clock.

#include "platform/win32/DoubleClickTracker.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using vpl::platform::DoubleClickTracker;
using vpl::platform::MousePress;

// Two distinct handle values; no window is created for them.
const HWND kClickedWindow = reinterpret_cast<HWND>(0x10010);
const HWND kOtherWindow = reinterpret_cast<HWND>(0x10020);
constexpr int kLeft = 1;
constexpr int kRight = 3;
constexpr POINT kAt{100, 100};
constexpr uint32_t kFirstTime = 5000;
constexpr uint32_t kSoon = 100;
const MousePress kFirst{kClickedWindow, kLeft, kAt, kFirstTime};

MousePress Moved(LONG dx, LONG dy) {
  return MousePress{kClickedWindow, kLeft, POINT{kAt.x + dx, kAt.y + dy}, kFirstTime + kSoon};
}
MousePress Later(uint32_t wait) {
  return MousePress{kClickedWindow, kLeft, kAt, kFirstTime + wait};
}

TEST(DoubleClickTrackerTest, ASecondPressPairsOnlyNearSoonOnTheSameWindowAndButton) {
  struct Case {
    const char* name;
    MousePress second;
    bool pairs;
  };
  // Offsets are judged per axis: (-6, -6) lies about 8.5 px away yet pairs, so the limit is 6 each
  // way, not a distance. Later(-kSoon) wraps in uint32_t, so 5000 + (2^32 - 100) gives 4900, a
  // stamp 100 ms before the first.
  const Case cases[] = {
      {"still", Moved(0, 0), true},
      {"6 px right", Moved(6, 0), true},
      {"6 px up and left", Moved(-6, -6), true},
      {"7 px right", Moved(7, 0), false},
      {"7 px down", Moved(0, 7), false},
      {"at the double-click time", Later(DoubleClickTracker::kDoubleClickTime), true},
      {"just after it", Later(DoubleClickTracker::kDoubleClickTime + 1), false},
      {"stamped before the first", Later(-kSoon), false},
      {"on another window", MousePress{kOtherWindow, kLeft, kAt, kFirstTime + kSoon}, false},
      {"with another button", MousePress{kClickedWindow, kRight, kAt, kFirstTime + kSoon}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tracker per case, so each second press is judged against kFirst alone.
    DoubleClickTracker tracker;
    EXPECT_FALSE(tracker.IsSecondPress(kFirst));
    EXPECT_EQ(tracker.IsSecondPress(c.second), c.pairs);
  }
}

TEST(DoubleClickTrackerTest, AThirdPressStartsTheNextPair) {
  DoubleClickTracker tracker;
  EXPECT_FALSE(tracker.IsSecondPress(Later(0)));
  EXPECT_TRUE(tracker.IsSecondPress(Later(kSoon)));
  // After a pair the next press starts over: 200 does not pair with 100, and 300 pairs with 200.
  EXPECT_FALSE(tracker.IsSecondPress(Later(2 * kSoon)));
  EXPECT_TRUE(tracker.IsSecondPress(Later(3 * kSoon)));
}

TEST(DoubleClickTrackerTest, APressThatPairsWithNoneIsTheFirstOfTheNext) {
  DoubleClickTracker tracker;
  EXPECT_FALSE(tracker.IsSecondPress(kFirst));
  const MousePress onOther{kOtherWindow, kLeft, kAt, kFirstTime + kSoon};
  // A press that fails to pair takes the remembered press's place, so the next press on the other
  // window pairs with it.
  EXPECT_FALSE(tracker.IsSecondPress(onOther));
  EXPECT_TRUE(tracker.IsSecondPress(MousePress{kOtherWindow, kLeft, kAt, kFirstTime + 2 * kSoon}));
}

TEST(DoubleClickTrackerTest, PressesPairAcrossTheClocksWrap) {
  constexpr uint32_t kBeforeWrap = 0xFFFFFFC0;
  DoubleClickTracker tracker;
  EXPECT_FALSE(tracker.IsSecondPress(MousePress{kClickedWindow, kLeft, kAt, kBeforeWrap}));
  // 0xFFFFFFC0 + 100 wraps to 0x24; the presses pair only if their gap is taken modulo 2^32,
  // giving 100.
  EXPECT_TRUE(tracker.IsSecondPress(MousePress{kClickedWindow, kLeft, kAt, kBeforeWrap + kSoon}));
}

}  // namespace
