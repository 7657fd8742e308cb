// The focus under a window manager on a real X display: a window the
// program minimised when another took the focus stays so until the person
// chooses it again.

#include "platform/win32/Desktop.h"
#include "platform/win32/testhooks.h"
#include "platform/win32/user.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/DesktopTestSupport.h"
#include "tests/support/OwnChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

using vpl::test::DrainMessages;
using vpl::test::PumpUntil;

// openbox on the test's display while the object lives; not running when
// it cannot start or never takes the screen.
class WindowManagerOnX {
 public:
  explicit WindowManagerOnX(Display* display) {
    char* arguments[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
    if (posix_spawnp(&mPid, "openbox", nullptr, nullptr, arguments, environ) != 0) mPid = 0;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    mRunning = mPid != 0 && vpl::test::WaitUntil([&] {
                 Atom type = None;
                 int format = 0;
                 unsigned long count = 0;
                 unsigned long left = 0;
                 unsigned char* data = nullptr;
                 XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &count, &left, &data);
                 if (data != nullptr) XFree(data);
                 return count == 1;
               });
  }
  ~WindowManagerOnX() {
    if (mPid <= 0) return;
    vpl::test::SignalChild(mPid, SIGTERM);
    vpl::test::StatusWithin(mPid);
  }
  WindowManagerOnX(const WindowManagerOnX&) = delete;
  WindowManagerOnX& operator=(const WindowManagerOnX&) = delete;

  bool Running() const { return mRunning; }

 private:
  pid_t mPid = 0;
  bool mRunning = false;
};

// Another program's window, and the person at the desktop: what they
// choose, the window manager activates, as from a task bar.
class OtherClient {
 public:
  OtherClient() : mDisplay(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  Display* display() const { return mDisplay; }
  Window OwnWindow() {
    if (mWindow == 0) {
      constexpr RECT kPlace{250, 260, 550, 340};  // a small box in the screen's middle
      mWindow =
          XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), kPlace.left, kPlace.top,
                              kPlace.right - kPlace.left, kPlace.bottom - kPlace.top, 0, 0, 0);
      XStoreName(mDisplay, mWindow, "Log out");
      XSelectInput(mDisplay, mWindow, VisibilityChangeMask);
      XMapWindow(mDisplay, mWindow);
      XSync(mDisplay, False);
    }
    return mWindow;
  }
  void Choose(Window window) {
    constexpr long kFromThePerson = 2;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(mDisplay, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = kFromThePerson;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(mDisplay, DefaultRootWindow(mDisplay), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(mDisplay, False);
  }
  // An event the window would have had before the program's minimise, read
  // only after it, or a map that no one chose.
  void SendLate(Window window, int type) {
    XEvent event{};
    event.type = type;
    event.xany.window = window;
    long mask = ExposureMask;
    if (type == FocusIn || type == FocusOut) {
      event.xfocus.mode = NotifyNormal;
      event.xfocus.detail = NotifyNonlinear;
      mask = FocusChangeMask;
    } else if (type == MapNotify) {
      event.xmap.event = window;
      event.xmap.window = window;
      mask = StructureNotifyMask;
    } else {
      event.xexpose.width = 100;
      event.xexpose.height = 100;
    }
    XSendEvent(mDisplay, window, False, mask, &event);
    XSync(mDisplay, False);
  }
  // A ping the program answers as it reads its events: once answered, it
  // has read every event sent to the window before.
  void Ping(Window window) {
    XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "_NET_WM_PING", False));
    event.xclient.data.l[1] = ++mPings;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(mDisplay, window, False, NoEventMask, &event);
    XSync(mDisplay, False);
  }
  bool Answered() {
    XEvent event{};
    while (XCheckTypedWindowEvent(mDisplay, DefaultRootWindow(mDisplay), ClientMessage, &event)) {
      if (event.xclient.data.l[1] == mPings) return true;
    }
    return false;
  }
  // Whether anything covered the own window once it showed whole, since
  // the visibility was last forgotten.
  bool CoveredAfterShowingWhole() {
    XSync(mDisplay, False);
    bool covered = false;
    XEvent event{};
    while (XCheckTypedWindowEvent(mDisplay, mWindow, VisibilityNotify, &event)) {
      if (event.xvisibility.state == VisibilityUnobscured) {
        mShownWhole = true;
      } else if (mShownWhole) {
        covered = true;
      }
    }
    return covered;
  }
  void ForgetVisibility() {
    CoveredAfterShowingWhole();
    mShownWhole = false;
  }
  bool HasFocus(Window window) {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(mDisplay, &focused, &revert);
    return focused == window;
  }
  bool Shows(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(mDisplay, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }

 private:
  Display* mDisplay;
  Window mWindow = 0;
  long mPings = 0;
  bool mShownWhole = false;
};

constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;

bool TakeTheStageMode() {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmPelsWidth = kStageWidth;
  mode.dmPelsHeight = kStageHeight;
  mode.dmBitsPerPel = 32;
  return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

// As the program's full-screen stage on the OpenGL path: minimised, and
// its display mode given up, when the application is deactivated; both
// taken back when it is activated again.
LRESULT StageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATEAPP) {
    if (wParam == FALSE && !IsIconic(window)) {
      CloseWindow(window);
      ChangeDisplaySettingsA(nullptr, 0);
    }
    if (wParam != FALSE && IsIconic(window)) {
      TakeTheStageMode();
      OpenIcon(window);
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class UserDesktopFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs scripts/test's X display";
    // SDL asks once, as it starts, whether a window manager runs, and a
    // window it shows for one it did not meet waits for ever.
    if (vpl::platform::DesktopStarted()) GTEST_SKIP() << "needs a test program of its own";
    ASSERT_NE(mOther.display(), nullptr);
    mManager = std::make_unique<WindowManagerOnX>(mOther.display());
    if (!mManager->Running()) GTEST_SKIP() << "needs openbox";
    WNDCLASSA stageClass{};
    stageClass.lpfnWndProc = StageProc;
    stageClass.lpszClassName = "FocusStage";
    ASSERT_NE(RegisterClassA(&stageClass), 0);
    ASSERT_TRUE(TakeTheStageMode());
    mStage = CreateWindowExA(0, "FocusStage", "Stage", WS_POPUP | WS_VISIBLE, 0, 0, kStageWidth,
                             kStageHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mStage, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return StageXWindow() != 0 && StageHasTheFocus(); }));
  }
  void TearDown() override {
    if (mStage != nullptr) DestroyWindow(mStage);
    DrainMessages();
    UnregisterClassA("FocusStage", nullptr);
    ChangeDisplaySettingsA(nullptr, 0);
    mManager.reset();
  }
  Window StageXWindow() { return vpl::platform::DesktopXWindow(mStage); }
  bool StageHasTheFocus() {
    return mOther.HasFocus(StageXWindow()) && GetForegroundWindow() == mStage;
  }
  bool StageMinimisedBehindTheOther() {
    return IsIconic(mStage) && !mOther.Shows(StageXWindow()) && mOther.HasFocus(mOther.OwnWindow());
  }
  bool TheOtherKeepsTheFocus() {
    return mOther.HasFocus(mOther.OwnWindow()) && GetForegroundWindow() != mStage;
  }

  OtherClient mOther;
  std::unique_ptr<WindowManagerOnX> mManager;
  HWND mStage = nullptr;
};

// Another window takes the focus, and the stage minimises itself, never
// raised over the other on its way. What the display tells of the stage's
// window late, from before that minimise, leaves it minimised behind the
// other. A map of its window that comes with no focus may show it, but
// never activates it: activated, it would restore itself and ask for the
// focus over the other. The person's choice of it in the task bar brings
// it back, active.
TEST_F(UserDesktopFocusTest, AMinimisedWindowComesBackOnlyWhenThePersonChoosesItOnXDisplay) {
  struct Case {
    const char* name;
    int late;
    bool staysMinimised;
  };
  const Case cases[] = {{"a focus given before the minimise", FocusIn, true},
                        {"a picture uncovered before the minimise", Expose, true},
                        {"a map that no one chose", MapNotify, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Window other = mOther.OwnWindow();
    mOther.ForgetVisibility();
    mOther.Choose(other);
    ASSERT_TRUE(PumpUntil([&] { return StageMinimisedBehindTheOther(); }));
    EXPECT_FALSE(mOther.CoveredAfterShowingWhole());
    mOther.SendLate(StageXWindow(), c.late);
    mOther.Ping(StageXWindow());
    ASSERT_TRUE(PumpUntil([&] { return mOther.Answered(); }));
    // What the event became is done on this thread, and shown at the next
    // pump's end.
    DrainMessages();
    DrainMessages();
    EXPECT_TRUE(TheOtherKeepsTheFocus());
    if (c.staysMinimised) EXPECT_TRUE(StageMinimisedBehindTheOther());
    // The display takes a late focus away again, in its own order, before
    // it gives the focus the person's choice brings.
    if (c.late == FocusIn) mOther.SendLate(StageXWindow(), FocusOut);
    mOther.Choose(StageXWindow());
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(mStage) && StageHasTheFocus(); }));
  }
}

}  // namespace
