// The main thread's sleep once the desktop is up: what other threads do
// wakes it, and nothing else does.

#include "platform/win32/DesktopWait.h"
#include "platform/win32/gdi.h"
#include "platform/win32/user.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using vpl::platform::DesktopSleepsForTest;
using vpl::platform::DesktopWakeUpsForTest;
using vpl::platform::LastDesktopSleepAllowedForTest;

constexpr UINT kEndTheWait = WM_USER + 40;
// Longer than any bound of the test's own: a sleep no one woke fails the
// test that waits for it.
constexpr auto kSleepCap = 2 * vpl::test::kWaitBound;
constexpr DWORD kTakeWakeUpsMs = 1;
constexpr int kDrawingCalls = 3;

LRESULT QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

class DesktopWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = QuietProc;
    windowClass.lpszClassName = "DesktopWaitClass";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    mWindow = CreateWindowExA(0, "DesktopWaitClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mWindow, nullptr);
    vpl::test::DrainMessages();
    vpl::platform::SetDesktopSleepCapForTest(
        std::chrono::duration_cast<std::chrono::milliseconds>(kSleepCap));
  }
  void TearDown() override {
    vpl::platform::SetDesktopSleepCapForTest(std::chrono::milliseconds(0));
    DestroyWindow(mWindow);
    vpl::test::DrainMessages();
    EXPECT_TRUE(UnregisterClassA("DesktopWaitClass", nullptr));
  }

  // The main thread waits for a message with nothing due; another thread
  // acts once it sleeps. Answers how the wait ended.
  DWORD WaitWhileAnotherThread(const std::function<void()>& act) {
    // A wake-up earlier work left (a thread's end notifies) is taken first,
    // with no other thread to make another: the wait's sleeps are woken by
    // the act alone.
    vpl::test::DrainMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kTakeWakeUpsMs, QS_ALLINPUT);
    const uint64_t sleeps = DesktopSleepsForTest();
    vpl::test::BoundedThread other([&] {
      if (vpl::test::WaitUntil([&] { return DesktopSleepsForTest() > sleeps; })) act();
    });
    const auto bound = static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kSleepCap).count());
    const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, bound, QS_ALLINPUT);
    // Nothing but the wait's own end bounds the sleep.
    EXPECT_GT(LastDesktopSleepAllowedForTest(), vpl::test::kWaitBound);
    vpl::test::JoinPumping(other, "the other thread's act");
    return result;
  }

  HWND mWindow = nullptr;
};

// The thread changes what the desktop shows, with no message for the main
// thread: true once the main thread woke and went to sleep again. It then
// ends the wait.
bool WokeForAChange(DWORD mainThread, const std::function<void()>& change) {
  const uint64_t sleeps = DesktopSleepsForTest();
  change();
  const bool woke = vpl::test::WaitUntil([&] { return DesktopSleepsForTest() > sleeps; });
  PostThreadMessageA(mainThread, kEndTheWait, 0, 0);
  return woke;
}

// A thread with a top-level window of its own, which it changes when told.
// It is told through the standard library's atomics, which wake no one: only
// the change itself may wake the main thread.
class WindowOwner {
 public:
  enum Change { kNone, kTitle, kDestroy, kEnd };
  WindowOwner() : mThread([this] { Run(); }) {
    vpl::test::WaitUntil([&] { return mReady.load(); });
  }
  ~WindowOwner() {
    vpl::test::EndUnless(Make(kEnd), "the window's thread to end");
    mThread.join();
  }
  // True once the thread has made the change.
  bool Make(Change change) {
    mChange = change;
    return vpl::test::WaitUntil([&] { return mChange.load() == kNone; });
  }

 private:
  void Run() {
    HWND window = CreateWindowExA(0, "DesktopWaitClass", "", WS_POPUP, 0, 0, 40, 40, nullptr,
                                  nullptr, nullptr, nullptr);
    mReady = true;
    for (Change change = kNone; change != kEnd;) {
      while ((change = mChange.load()) == kNone) std::this_thread::yield();
      if (change == kTitle) SetWindowTextA(window, "Titled");
      if (change == kDestroy) DestroyWindow(window);
      mChange = kNone;
    }
  }

  std::atomic<bool> mReady = false;
  std::atomic<Change> mChange = kNone;
  std::thread mThread;
};

TEST_F(DesktopWaitTest, AnotherThreadsChangeWakesTheMainThreadAndNothingElseDoes) {
  const DWORD mainThread = GetCurrentThreadId();
  HWND window = mWindow;
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  WindowOwner owner;
  struct Case {
    const char* name;
    std::function<bool()> act;
  };
  const Case cases[] = {
      {"a message posted", [&] { return PostThreadMessageA(mainThread, kEndTheWait, 0, 0) != 0; }},
      {"a message sent",
       [&] {
         return vpl::test::SendMessageWithin(window, WM_NULL, 0, 0, "the main thread's answer") ==
                0;
       }},
      {"the window's pixels drawn",
       [&] {
         return WokeForAChange(mainThread, [&] {
           HDC dc = GetDC(window);
           PatBlt(dc, 0, 0, 10, 10, BLACKNESS);
           ReleaseDC(window, dc);
         });
       }},
      {"the cursor changed",
       [&] { return WokeForAChange(mainThread, [] { SetCursor(nullptr); }); }},
      {"the display mode changed",
       [&] { return WokeForAChange(mainThread, [] { ChangeDisplaySettingsA(nullptr, 0); }); }},
      {"its own window titled",
       [&] { return WokeForAChange(mainThread, [&] { owner.Make(WindowOwner::kTitle); }); }},
      {"its own window destroyed",
       [&] { return WokeForAChange(mainThread, [&] { owner.Make(WindowOwner::kDestroy); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool acted = false;
    EXPECT_EQ(WaitWhileAnotherThread([&] { acted = c.act(); }), WAIT_OBJECT_0);
    EXPECT_TRUE(acted);
  }
  SetCursor(arrow);
}

// Only the first drawing call after the desktop showed the pixels has
// news for it: the calls after it, before the next showing, wake no one.
TEST_F(DesktopWaitTest, DrawingWakesTheMainThreadOnceUntilThePixelsAreShown) {
  HWND window = mWindow;
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    vpl::test::DrainMessages();
    uint64_t wakeUps = 0;
    vpl::test::BoundedThread other([&] {
      HDC dc = GetDC(window);
      const uint64_t before = DesktopWakeUpsForTest();
      for (int call = 0; call < kDrawingCalls; ++call) PatBlt(dc, 0, 0, 10, 10, BLACKNESS);
      wakeUps = DesktopWakeUpsForTest() - before;
      ReleaseDC(window, dc);
    });
    other.Join("the other thread's drawing");
    EXPECT_EQ(wakeUps, 1u);
  }
}

}  // namespace
