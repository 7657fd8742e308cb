// Windows and messages: classes, creation, procedures, properties, painting,
// timers, focus, queues across threads and desktop input.

#include "platform/win32/Desktop.h"
#include "platform/win32/DesktopWait.h"
#include "platform/win32/XConnectionLock.h"
#include "platform/win32/gdi.h"
#include "platform/win32/testhooks.h"
#include "platform/win32/user.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace {

using vpl::platform::DesktopEvent;
using vpl::test::DrainMessages;
using vpl::test::GetMessageWithin;

// Every message a recording window receives, in order, on any thread.
std::mutex gLogMutex;
std::vector<std::pair<HWND, UINT>> gLog;
LPVOID gCreateParam = nullptr;

void Record(HWND window, UINT message) {
  std::lock_guard lock(gLogMutex);
  gLog.emplace_back(window, message);
}

void ClearLog() {
  std::lock_guard lock(gLogMutex);
  gLog.clear();
}

std::vector<UINT> MessagesOf(HWND window) {
  std::lock_guard lock(gLogMutex);
  std::vector<UINT> messages;
  for (auto [w, m] : gLog) {
    if (w == window) messages.push_back(m);
  }
  return messages;
}

// The button-down messages of the left button the window received.
std::vector<UINT> PressesOf(HWND window) {
  std::vector<UINT> presses = MessagesOf(window);
  std::erase_if(presses, [](UINT message) {
    return message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK;
  });
  return presses;
}

bool Received(HWND window, UINT message) {
  auto messages = MessagesOf(window);
  return std::find(messages.begin(), messages.end(), message) != messages.end();
}

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Record(window, message);
  if (message == WM_NCCREATE || message == WM_CREATE) {
    gCreateParam = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterRecordingClass() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = RecordingProc;
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = "RecordingClass";
  return RegisterClassExA(&windowClass) != 0;
}

HWND MakeTopLevel(DWORD style = WS_OVERLAPPEDWINDOW, LPVOID param = nullptr) {
  return CreateWindowExA(0, "RecordingClass", "Top", style, 10, 20, 200, 100, nullptr, nullptr,
                         nullptr, param);
}

HWND MakeChild(HWND parent, int x, int y, int w, int h) {
  return CreateWindowExA(0, "RecordingClass", "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                         nullptr, nullptr, nullptr);
}

// Another client of the test's X server that clicks in a window with the
// time stamps it chooses, as the server stamps a person's clicks, and maps
// and unmaps it, as a window manager or a hostile client would.
class XClicks {
 public:
  explicit XClicks(Window window) : mDisplay(XOpenDisplay(nullptr)), mWindow(window) {}
  ~XClicks() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
  }
  XClicks(const XClicks&) = delete;
  XClicks& operator=(const XClicks&) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }
  // The window takes the keyboard's focus, as when a person brings it to
  // the front with a click.
  void Focus() {
    XEvent event{};
    event.xfocus.type = FocusIn;
    event.xfocus.window = mWindow;
    event.xfocus.mode = NotifyNormal;
    event.xfocus.detail = NotifyNonlinear;
    XSendEvent(mDisplay, mWindow, False, FocusChangeMask, &event);
  }
  // The server's keyboard focus goes to the window, or to a window of this
  // client's own, as when another program takes it.
  void GiveFocus() { FocusOn(mWindow); }
  void TakeFocus() {
    if (mOwnWindow == 0) {
      const Window root = DefaultRootWindow(mDisplay);
      mOwnWindow = XCreateSimpleWindow(mDisplay, root, 0, 0, 10, 10, 0, 0, 0);
      XMapWindow(mDisplay, mOwnWindow);
    }
    FocusOn(mOwnWindow);
  }
  void Unmap() {
    XUnmapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
  }
  void Map() {
    XMapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
  }
  bool IsMapped() {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(mDisplay, mWindow, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }
  // The pointer comes to the point, no button held.
  void Move(POINT to) {
    Send(MotionNotify, PointerMotionMask, to, CurrentTime);
    XSync(mDisplay, False);
  }
  // The pointer comes to the point and the left button goes down and up
  // there at the time; answers the time.
  Time Click(POINT at, Time time) {
    Send(MotionNotify, PointerMotionMask, at, time);
    Send(ButtonPress, ButtonPressMask, at, time);
    Send(ButtonRelease, ButtonReleaseMask, at, time);
    XSync(mDisplay, False);
    return time;
  }

 private:
  void FocusOn(Window window) {
    XSetInputFocus(mDisplay, window, RevertToParent, CurrentTime);
    XSync(mDisplay, False);
  }
  void Send(int type, long mask, POINT at, Time time) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = mDisplay;
    event.xbutton.window = mWindow;
    event.xbutton.root = DefaultRootWindow(mDisplay);
    event.xbutton.time = time;
    event.xbutton.x = at.x;
    event.xbutton.y = at.y;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(mDisplay, mWindow, False, mask, &event);
  }

  Display* mDisplay;
  Window mWindow;
  Window mOwnWindow = 0;
};

// Each test leaves the process as it found it: its windows destroyed, its
// window classes unregistered.
class UserWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLog();
    ASSERT_TRUE(RegisterRecordingClass());
  }
  void TearDown() override {
    for (HWND window : mWindows) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    DrainMessages();
    EXPECT_TRUE(UnregisterClassA("RecordingClass", nullptr));
  }
  HWND Keep(HWND window) {
    mWindows.push_back(window);
    return window;
  }
  std::vector<HWND> mWindows;
};

TEST_F(UserWindowsTest, CreationPassesTheParameterAndDestructionOrdersItsMessages) {
  int marker = 0;
  HWND top = Keep(MakeTopLevel(WS_OVERLAPPEDWINDOW, &marker));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(gCreateParam, &marker);
  auto messages = MessagesOf(top);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], WM_NCCREATE);
  EXPECT_EQ(messages[1], WM_CREATE);

  HWND child = MakeChild(top, 0, 0, 10, 10);
  ClearLog();
  ASSERT_TRUE(DestroyWindow(top));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  std::vector<std::pair<HWND, UINT>> expected = {
      {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  std::vector<std::pair<HWND, UINT>> destroyMessages;
  std::vector<std::pair<HWND, UINT>> log;
  {
    std::lock_guard lock(gLogMutex);
    log = gLog;
  }
  for (auto entry : log) {
    if (entry.second == WM_DESTROY || entry.second == WM_NCDESTROY)
      destroyMessages.push_back(entry);
  }
  EXPECT_EQ(destroyMessages, expected);

  EXPECT_EQ(
      CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

LRESULT RefuseCreate(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_CREATE ? -1 : TRUE;
}

TEST_F(UserWindowsTest, AWindowThatRefusesCreationIsNotMade) {
  WNDCLASSEXA windowClass{sizeof(WNDCLASSEXA)};
  windowClass.lpfnWndProc = RefuseCreate;
  windowClass.lpszClassName = "RefusingClass";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  EXPECT_EQ(RegisterClassExA(&windowClass), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  EXPECT_EQ(
      CreateWindowExA(0, "RefusingClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  EXPECT_TRUE(UnregisterClassA("RefusingClass", nullptr));
}

TEST_F(UserWindowsTest, AbsurdSizesMakeAWindowWhoseRectangleNeverWraps) {
  RegisterRecordingClass();
  constexpr int kHuge = 200000;
  struct Case {
    const char* what;
    int x, y, width, height;
    RECT expected;
  };
  const Case cases[] = {
      {"far larger than any screen", 0, 0, kHuge, kHuge, RECT{0, 0, kHuge, kHuge}},
      {"ending past INT_MAX", 5, INT_MAX - 10, 100, 100, RECT{5, INT_MAX - 10, 105, INT_MAX}},
      {"negative sizes", 7, 8, -5, -6, RECT{7, 8, 7, 8}},
  };
  for (const Case& c : cases) {
    HWND window = Keep(CreateWindowExA(0, "RecordingClass", "", WS_POPUP, c.x, c.y, c.width,
                                       c.height, nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(window, nullptr) << c.what;
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_TRUE(EqualRect(&rect, &c.expected)) << c.what;
    HDC dc = GetDC(window);  // drawing far out is clipped, not written past the pixels
    EXPECT_TRUE(PatBlt(dc, kHuge - 10, kHuge - 10, 10, 10, BLACKNESS)) << c.what;
    ReleaseDC(window, dc);
  }
}

TEST_F(UserWindowsTest, AClassWithWindowsStaysAndAHiddenSystemClassComesBack) {
  WNDCLASSEXA local{sizeof(WNDCLASSEXA)};
  local.lpfnWndProc = RecordingProc;
  local.lpszClassName = "Static";
  ASSERT_NE(RegisterClassExA(&local), 0);
  WNDCLASSA info{};
  ASSERT_TRUE(GetClassInfoA(nullptr, "STATIC", &info));
  EXPECT_EQ(info.lpfnWndProc, RecordingProc);
  HWND window =
      CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(UnregisterClassA("Static", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(window);
  EXPECT_TRUE(UnregisterClassA("Static", nullptr));
  ASSERT_TRUE(GetClassInfoA(nullptr, "STATIC", &info));
  EXPECT_NE(info.lpfnWndProc, RecordingProc);  // the system's own again
  EXPECT_FALSE(UnregisterClassA("STATIC", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(UserWindowsTest, TheLongerClassInfoAddsItsSizeAndTheSmallIcon) {
  const HICON kSmallIcon = reinterpret_cast<HICON>(0x1234);
  WNDCLASSEXA registered{sizeof(WNDCLASSEXA)};
  registered.lpfnWndProc = RecordingProc;
  registered.hIconSm = kSmallIcon;
  registered.lpszClassName = "WithSmallIcon";
  ASSERT_NE(RegisterClassExA(&registered), 0);
  WNDCLASSEXA info{};
  ASSERT_TRUE(GetClassInfoExA(nullptr, "withsmallicon", &info));
  EXPECT_EQ(info.cbSize, sizeof(WNDCLASSEXA));
  EXPECT_EQ(info.hIconSm, kSmallIcon);
  EXPECT_EQ(info.lpfnWndProc, RecordingProc);
  EXPECT_STREQ(info.lpszClassName, "WithSmallIcon");
  EXPECT_TRUE(UnregisterClassA("WithSmallIcon", nullptr));
  EXPECT_FALSE(GetClassInfoExA(nullptr, "WithSmallIcon", &info));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

WNDPROC gPrevious = nullptr;
int gSubclassCalls = 0;
LRESULT Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return ++gSubclassCalls;
  return CallWindowProcA(gPrevious, window, message, wParam, lParam);
}

TEST_F(UserWindowsTest, LongValuesPropertiesTextsAndLookups) {
  gSubclassCalls = 0;
  HWND top = Keep(MakeTopLevel());
  int object = 0;
  SetWindowLongPtrA(top, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(GetWindowLongPtrA(top, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&object));
  SetWindowLongPtrA(top, DWLP_USER, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(GetWindowLongPtrA(top, DWLP_USER), reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(GetWindowLongPtrA(top, 4096), 0);

  gPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(gPrevious, RecordingProc);
  EXPECT_EQ(SendMessageA(top, WM_USER, 0, 0), 1);
  SendMessageA(top, WM_USER + 1, 0, 0);
  EXPECT_TRUE(Received(top, WM_USER + 1));  // passed on to the class procedure

  ATOM atom = GlobalAddAtomA("Test Binding");
  ASSERT_NE(atom, 0);
  ASSERT_TRUE(SetPropA(top, MAKEINTRESOURCEA(atom), &object));
  EXPECT_EQ(GetPropA(top, "test binding"), &object);
  EXPECT_EQ(RemovePropA(top, "Test Binding"), &object);
  EXPECT_EQ(GetPropA(top, MAKEINTRESOURCEA(atom)), nullptr);
  EXPECT_EQ(GlobalDeleteAtom(atom), 0);
  EXPECT_EQ(GlobalFindAtomA("Test Binding"), 0);

  SetWindowTextA(top, "Unique Title");
  char title[256];
  EXPECT_EQ(GetWindowTextA(top, title, sizeof title), 12);
  EXPECT_STREQ(title, "Unique Title");
  EXPECT_EQ(GetWindowTextA(top, title, 4), 3);
  EXPECT_EQ(FindWindowA("recordingclass", "Unique Title"), top);
  EXPECT_EQ(FindWindowA(nullptr, "No Such Title"), nullptr);
}

TEST_F(UserWindowsTest, GeometryAndTheChildOrder) {
  HWND top = Keep(MakeTopLevel());
  HWND first = MakeChild(top, 10, 5, 50, 40);
  HWND second = MakeChild(top, 30, 30, 20, 20);
  RECT rect;
  GetWindowRect(first, &rect);
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.top, 25);
  GetClientRect(first, &rect);
  EXPECT_EQ(rect.right, 50);
  EXPECT_EQ(rect.bottom, 40);
  POINT point{0, 0};
  ClientToScreen(first, &point);
  EXPECT_EQ(point.x, 20);
  ScreenToClient(second, &point);
  EXPECT_EQ(point.x, -20);
  EXPECT_EQ(point.y, -25);

  EXPECT_EQ(GetWindow(top, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
  SetWindowPos(first, second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), second);
  EXPECT_EQ(GetWindow(top, GW_CHILD) == second && GetWindow(second, GW_HWNDNEXT) == first, true);

  ClearLog();
  SetWindowPos(second, nullptr, 1, 2, 3, 4, SWP_NOZORDER);
  EXPECT_TRUE(Received(second, WM_SIZE));
  EXPECT_TRUE(Received(second, WM_MOVE));
  ClearLog();
  SetWindowPos(second, nullptr, 1, 2, 3, 4, SWP_NOZORDER);
  EXPECT_FALSE(Received(second, WM_SIZE));
}

TEST_F(UserWindowsTest, ShowingAndInvalidatingPaintsOnceValidated) {
  HWND top = Keep(MakeTopLevel());
  HWND child = MakeChild(top, 0, 0, 20, 20);
  DrainMessages();
  EXPECT_FALSE(Received(top, WM_PAINT));  // hidden windows do not paint
  ShowWindow(top, SW_SHOW);
  DrainMessages();
  auto messages = MessagesOf(top);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_PAINT), 1);
  EXPECT_TRUE(Received(child, WM_PAINT));
  // The class background of the erase reached the pixels.
  EXPECT_EQ(vpl::platform::WindowPixelAt(top, POINT{100, 50}), 0xFFFFFFu);

  ClearLog();
  RECT part{0, 0, 5, 5};
  InvalidateRect(child, &part, FALSE);
  DrainMessages();
  EXPECT_TRUE(Received(child, WM_PAINT));
  EXPECT_FALSE(Received(top, WM_PAINT));
  ClearLog();
  InvalidateRect(top, nullptr, FALSE);
  ValidateRect(top, nullptr);
  ValidateRect(child, nullptr);
  DrainMessages();
  EXPECT_FALSE(Received(top, WM_PAINT));
}

// A window that paints its client area red.
LRESULT RedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &paint.rcPaint, red);
  DeleteObject(red);
  EndPaint(window, &paint);
  return 0;
}

// The parent's erase covers its children's pixels; a child that painted
// first (its thread was quicker) paints again and ends on top.
TEST_F(UserWindowsTest, AChildThatPaintedBeforeItsParentEndsOnTop) {
  constexpr uint32_t kRed = 0xFF0000;
  constexpr POINT kInChild{5, 5};
  WNDCLASSEXA redClass{sizeof(WNDCLASSEXA)};
  redClass.lpfnWndProc = RedProc;
  redClass.lpszClassName = "RedChild";
  RegisterClassExA(&redClass);
  HWND top = Keep(MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  HWND child = CreateWindowExA(0, "RedChild", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, top, nullptr,
                               nullptr, nullptr);
  DrainMessages();
  ASSERT_EQ(vpl::platform::WindowPixelAt(child, kInChild), kRed);
  InvalidateRect(top, nullptr, TRUE);
  UpdateWindow(child);
  DrainMessages();
  EXPECT_EQ(vpl::platform::WindowPixelAt(child, kInChild), kRed);
}

// A window of a CS_OWNDC class keeps its one device context wherever it is
// placed, as a caller keeps the handle for the window's life (a 3D driver
// shows its frames through it): the desktop makes the top-level window
// smaller, which clips the window, and gives its size back; the window
// moves, and what is drawn through the handle lands at its new place. The
// brush selected into it first draws there: a context made anew, even
// under the same handle, would have its own.
TEST_F(UserWindowsTest, AnOwnDeviceContextOutlastsEveryPlaceOfItsWindow) {
  constexpr uint32_t kRed = 0xFF0000;
  WNDCLASSEXA ownClass{sizeof(WNDCLASSEXA)};
  ownClass.style = CS_OWNDC;
  ownClass.lpfnWndProc = DefWindowProcA;
  ownClass.lpszClassName = "OwnDCChild";
  ASSERT_NE(RegisterClassExA(&ownClass), 0);
  HWND top = Keep(MakeTopLevel(WS_POPUP | WS_VISIBLE));
  HWND child = CreateWindowExA(0, "OwnDCChild", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, top,
                               nullptr, nullptr, nullptr);
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const HGDIOBJ previous = SelectObject(dc, red);
  for (const int height : {25, 100}) {
    SetWindowPos(top, nullptr, 0, 0, 200, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    DrainMessages();
    EXPECT_EQ(GetDC(child), dc) << height;
  }
  SetWindowPos(child, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(GetDC(child), dc);
  EXPECT_NE(PatBlt(dc, 0, 0, 5, 5, PATCOPY), 0);
  EXPECT_EQ(vpl::platform::WindowPixelAt(top, POINT{12, 22}), kRed);
  SelectObject(dc, previous);
  DeleteObject(red);
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  DestroyWindow(child);
  EXPECT_TRUE(UnregisterClassA("OwnDCChild", nullptr));
}

TEST_F(UserWindowsTest, QueueOrderIsPostedThenPaintThenTimer) {
  HWND top = Keep(MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  DrainMessages();
  SetTimer(top, 7, 10, nullptr);
  InvalidateRect(top, nullptr, FALSE);
  PostMessageA(top, WM_USER, 0, 0);
  MSG message;
  ASSERT_TRUE(GetMessageWithin(message));
  EXPECT_EQ(message.message, WM_USER);
  ASSERT_TRUE(GetMessageWithin(message));
  EXPECT_EQ(message.message, WM_PAINT);
  DispatchMessageA(&message);
  ASSERT_TRUE(GetMessageWithin(message));  // waits for the timer
  EXPECT_EQ(message.message, WM_TIMER);
  EXPECT_EQ(message.wParam, 7u);
  EXPECT_TRUE(KillTimer(top, 7));
  EXPECT_FALSE(KillTimer(top, 7));
}

TEST_F(UserWindowsTest, FocusMovesWithItsMessagesAndAcceleratorsBecomeCommands) {
  HWND top = Keep(MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  HWND a = MakeChild(top, 0, 0, 10, 10);
  HWND b = MakeChild(top, 10, 0, 10, 10);
  EXPECT_EQ(GetActiveWindow(), top);
  SetFocus(a);
  EXPECT_EQ(GetFocus(), a);
  ClearLog();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(MessagesOf(a), std::vector<UINT>{WM_KILLFOCUS});
  EXPECT_EQ(MessagesOf(b), std::vector<UINT>{WM_SETFOCUS});

  ACCEL accel{FVIRTKEY, VK_F1, 42};
  HACCEL table = CreateAcceleratorTableA(&accel, 1);
  MSG key{b, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
  ClearLog();
  EXPECT_EQ(TranslateAcceleratorA(top, table, &key), 1);
  EXPECT_TRUE(Received(top, WM_COMMAND));
  key.wParam = VK_F12;
  EXPECT_EQ(TranslateAcceleratorA(top, table, &key), 0);
  DestroyAcceleratorTable(table);
  EXPECT_EQ(LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(425)), nullptr);
}

// A control of another thread that learns of activation while that thread
// is still inside its ShowWindow of the main window.
std::atomic<bool> gInsideShow{false};
std::atomic<bool> gActivatedInsideShow{false};
std::atomic<int> gCloseRequests{0};
constexpr UINT kActivated = 0x8002;
constexpr UINT kCloseRequest = 0x8007;
HWND gControl = nullptr;

LRESULT ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kActivated && gInsideShow) gActivatedInsideShow = true;
  if (message == kCloseRequest) {
    if (++gCloseRequests < 3) return 0;  // refuses twice
    PostQuitMessage(0);
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && gControl != nullptr) {
    vpl::test::SendMessageWithin(gControl, kActivated, 0, 0, "the control's activation");
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(UserWindowsTest, CrossThreadSendsRunInsideTheWaitingCallers) {
  gCloseRequests = 0;
  gActivatedInsideShow = false;
  WNDCLASSEXA mainClass{sizeof(WNDCLASSEXA)};
  mainClass.lpfnWndProc = MainProc;
  mainClass.lpszClassName = "ChainMain";
  RegisterClassExA(&mainClass);
  WNDCLASSEXA controlClass{sizeof(WNDCLASSEXA)};
  controlClass.lpfnWndProc = ControlProc;
  controlClass.lpszClassName = "ChainControl";
  RegisterClassExA(&controlClass);

  HWND main = Keep(CreateWindowExA(0, "ChainMain", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                   nullptr, nullptr, nullptr, nullptr));
  const DWORD mainThread = GetCurrentThreadId();
  vpl::test::BoundedThread stage([&] {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    AttachThreadInput(GetCurrentThreadId(), mainThread, TRUE);
    gControl = CreateWindowExA(0, "ChainControl", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main,
                               nullptr, nullptr, nullptr);
    gInsideShow = true;
    ShowWindow(main, SW_SHOW);
    gInsideShow = false;
    while (GetMessageA(&message, nullptr, 0, 0)) DispatchMessageA(&message);
    DestroyWindow(gControl);
  });
  // The main thread runs its loop until the stage has shown the window.
  vpl::test::EndUnless(vpl::test::PumpUntil([&] { return IsWindowVisible(main) != FALSE; }),
                       "the stage to show the main window");
  // The close handshake: asked again until the control agrees.
  vpl::test::EndUnless(vpl::test::WaitUntil([] {
                         return vpl::test::SendMessageWithin(gControl, kCloseRequest, 0, 0,
                                                             "the control's answer to close") != 0;
                       }),
                       "the control to agree to close");
  vpl::test::JoinPumping(stage, "the stage's thread to end");
  EXPECT_TRUE(gActivatedInsideShow);
  EXPECT_EQ(gCloseRequests, 3);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_FALSE(IsWindow(gControl));
  gControl = nullptr;
  DestroyWindow(main);
  EXPECT_TRUE(UnregisterClassA("ChainMain", nullptr));
  EXPECT_TRUE(UnregisterClassA("ChainControl", nullptr));
}

// A stage's window tells the stage's control, on a thread of its own, of
// every change of activation. Told that its window lost the activation,
// the control brings the window back to the front at once, from inside
// that message: its window's thread runs the activation while it still
// waits for the control's answer, as it runs a press it reads then.
constexpr UINT kApplicationActivation = 0x8010;
constexpr UINT kWindowDeactivated = 0x8011;
HWND gStageWindow = nullptr;
std::atomic<HWND> gStageControl{nullptr};
std::vector<WPARAM> gStageActivations;  // guarded by gLogMutex

LRESULT StageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATEAPP) {
    vpl::test::SendMessageWithin(gStageControl, kApplicationActivation, wParam, 0,
                                 "the stage's word of the application's activation");
  }
  if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
    vpl::test::SendMessageWithin(gStageControl, kWindowDeactivated, 0, 0,
                                 "the stage's word of its window's deactivation");
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT StageControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kApplicationActivation) {
    std::lock_guard lock(gLogMutex);
    gStageActivations.push_back(wParam);
  }
  if (message == kWindowDeactivated) SetForegroundWindow(gStageWindow);
  return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<WPARAM> StageActivations() {
  std::lock_guard lock(gLogMutex);
  return gStageActivations;
}

// The focus goes away and comes back while the deactivation is still
// being told: the stage learns of both in that order, and the application
// ends active, as the last change left it.
TEST_F(UserWindowsTest, ActivationReachesAnotherThreadInTheOrderItHappenedAndTheLastWins) {
  WNDCLASSEXA windowClass{sizeof(WNDCLASSEXA)};
  windowClass.lpfnWndProc = StageWindowProc;
  windowClass.lpszClassName = "StageWindow";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  WNDCLASSEXA controlClass{sizeof(WNDCLASSEXA)};
  controlClass.lpfnWndProc = StageControlProc;
  controlClass.lpszClassName = "StageControl";
  ASSERT_NE(RegisterClassExA(&controlClass), 0);
  gStageWindow = Keep(CreateWindowExA(0, "StageWindow", "Main", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                                      100, nullptr, nullptr, nullptr, nullptr));
  const DWORD mainThread = GetCurrentThreadId();
  std::atomic<DWORD> stageThread{0};
  vpl::test::BoundedThread stage([&] {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    AttachThreadInput(GetCurrentThreadId(), mainThread, TRUE);
    gStageControl = CreateWindowExA(0, "StageControl", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100,
                                    gStageWindow, nullptr, nullptr, nullptr);
    stageThread = GetCurrentThreadId();
    while (GetMessageA(&message, nullptr, 0, 0)) DispatchMessageA(&message);
    DestroyWindow(gStageControl);
  });
  ASSERT_TRUE(vpl::test::PumpUntil(
      [&] { return stageThread != 0 && GetForegroundWindow() == gStageWindow; }));
  {
    std::lock_guard lock(gLogMutex);
    gStageActivations.clear();
  }
  vpl::platform::InjectDesktopEvent(gStageWindow, DesktopEvent::FocusLost, 0, 0);
  EXPECT_TRUE(vpl::test::PumpUntil([] { return StageActivations().size() >= 2; }));
  EXPECT_EQ(StageActivations(), (std::vector<WPARAM>{FALSE, TRUE}));
  EXPECT_EQ(GetForegroundWindow(), gStageWindow);
  PostThreadMessageA(stageThread, WM_QUIT, 0, 0);
  vpl::test::JoinPumping(stage, "the stage's thread to end");
  DestroyWindow(gStageWindow);
  gStageControl = nullptr;
  gStageWindow = nullptr;
  EXPECT_TRUE(UnregisterClassA("StageWindow", nullptr));
  EXPECT_TRUE(UnregisterClassA("StageControl", nullptr));
}

TEST_F(UserWindowsTest, SendNotifyDoesNotWaitAndAGoneThreadFailsTheSend) {
  HWND window = nullptr;
  std::atomic<bool> created{false};
  HANDLE proceed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  vpl::test::BoundedThread owner([&] {
    window = MakeTopLevel();
    created = true;
    WaitForSingleObject(proceed, vpl::test::kWaitBoundMs);
    DrainMessages();
    DestroyWindow(window);
  });
  vpl::test::EndUnless(vpl::test::WaitUntil([&] { return created.load(); }), "the owner's window");
  EXPECT_TRUE(SendNotifyMessageA(window, WM_USER + 5, 0, 0));
  EXPECT_FALSE(Received(window, WM_USER + 5));
  SetEvent(proceed);
  vpl::test::JoinPumping(owner, "the owner's thread to end");
  EXPECT_TRUE(Received(window, WM_USER + 5));
  EXPECT_EQ(vpl::test::SendMessageWithin(window, WM_USER, 0, 0, "a send to a gone thread"), 0);
  CloseHandle(proceed);
}

// Two windows side by side, 2 px apart; the first press of each case is
// near the first one's right edge or well inside it.
TEST_F(UserWindowsTest, DesktopPressesPairByTheDisplaysTimeNearOnOneWindowWithOneButton) {
  constexpr POINT kInside{30, 30};
  constexpr POINT kNearEdge{47, 30};
  constexpr uint32_t kSoon = 100;
  constexpr uint32_t kTooLate = 501;
  constexpr int kLeft = 1;
  constexpr int kRight = 2;
  struct Case {
    const char* name;
    POINT first;
    POINT second;
    uint32_t wait;
    int button;
    UINT message;
  };
  const Case cases[] = {
      {"still", kInside, kInside, kSoon, kLeft, WM_LBUTTONDBLCLK},
      {"6 px right", kInside, POINT{36, 30}, kSoon, kLeft, WM_LBUTTONDBLCLK},
      {"6 px left and down", kInside, POINT{24, 36}, kSoon, kLeft, WM_LBUTTONDBLCLK},
      {"7 px right", kInside, POINT{37, 30}, kSoon, kLeft, WM_LBUTTONDOWN},
      {"7 px up", kInside, POINT{30, 23}, kSoon, kLeft, WM_LBUTTONDOWN},
      {"too late", kInside, kInside, kTooLate, kLeft, WM_LBUTTONDOWN},
      {"onto the window beside", kNearEdge, POINT{53, 30}, kSoon, kLeft, WM_LBUTTONDOWN},
      {"with the other button", kInside, kInside, kSoon, kRight, WM_RBUTTONDOWN},
  };
  HWND top = Keep(MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  MakeChild(top, 10, 10, 40, 40);
  MakeChild(top, 52, 10, 40, 40);
  DrainMessages();
  using vpl::platform::InjectMouseButton;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t time = vpl::test::LonePressTime();
    InjectMouseButton(top, c.first, kLeft, true, time);
    InjectMouseButton(top, c.first, kLeft, false, time);
    InjectMouseButton(top, c.second, c.button, true, time + c.wait);
    InjectMouseButton(top, c.second, c.button, false, time + c.wait);
    std::vector<MSG> mouse(4);
    for (MSG& message : mouse) ASSERT_TRUE(GetMessageWithin(message, WM_MOUSEFIRST, WM_MOUSELAST));
    EXPECT_EQ(mouse[2].message, c.message);
    EXPECT_EQ(mouse[2].hwnd, ChildWindowFromPointEx(top, c.second, CWP_ALL));
  }
}

// Two clicks at one spot, sent through the X server before the program
// reads any of them, as a program busy for a moment reads them together:
// the times the server stamped on the presses decide, not when they were
// read.
TEST_F(UserWindowsTest, PressesPairByTheXServersTimeOfThemNotWhenReadOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs scripts/test's X display";
  struct Case {
    const char* name;
    Time wait;
    UINT second;
  };
  const Case cases[] = {{"0.8 s apart", 800, WM_LBUTTONDOWN},
                        {"0.1 s apart", 100, WM_LBUTTONDBLCLK}};
  HWND top = Keep(MakeTopLevel(WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(vpl::test::PumpUntil([&] { return vpl::platform::DesktopXWindow(top) != 0; }));
  XClicks clicks(vpl::platform::DesktopXWindow(top));
  ASSERT_TRUE(clicks.IsOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLog();
    const Time first = clicks.Click(POINT{30, 30}, vpl::test::LonePressTime());
    clicks.Click(POINT{30, 30}, first + c.wait);
    std::vector<UINT> presses;
    ASSERT_TRUE(vpl::test::PumpUntil([&] {
      presses = PressesOf(top);
      return presses.size() == 2;
    }));
    EXPECT_EQ(presses[0], WM_LBUTTONDOWN);
    EXPECT_EQ(presses[1], c.second);
  }
}

TEST_F(UserWindowsTest, TheClickThatBringsTheWindowForwardIsAClickOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs scripts/test's X display";
  HWND top = Keep(MakeTopLevel(WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(vpl::test::PumpUntil([&] { return vpl::platform::DesktopXWindow(top) != 0; }));
  XClicks clicks(vpl::platform::DesktopXWindow(top));
  ASSERT_TRUE(clicks.IsOpen());
  ClearLog();
  clicks.Focus();
  clicks.Click(POINT{30, 30}, vpl::test::LonePressTime());
  EXPECT_TRUE(vpl::test::PumpUntil([&] { return PressesOf(top).size() == 1; }));
}

// The left button's presses and releases the window received, in order.
std::vector<UINT> ClicksOf(HWND window) {
  std::vector<UINT> clicks = MessagesOf(window);
  std::erase_if(clicks,
                [](UINT message) { return message != WM_LBUTTONDOWN && message != WM_LBUTTONUP; });
  return clicks;
}

// A window of the stage's thread, busy with a frame when the program is
// activated: it answers only once the pointer is seen at this point, which
// the desktop reads after the click.
std::atomic<bool> gBusyAtActivation = false;
POINT gPointerAfterTheClick{};
bool gPointerSeen = false;

LRESULT BusyStageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATEAPP && wParam != FALSE && gBusyAtActivation.exchange(false)) {
    gPointerSeen = vpl::test::WaitUntil([] {
      POINT pointer{};
      GetCursorPos(&pointer);
      return pointer.x == gPointerAfterTheClick.x && pointer.y == gPointerAfterTheClick.y;
    });
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// With no window manager, another client takes the focus and a click
// brings the window back. Its activation sends to every top-level window,
// the stage's on its own thread too, and the desktop is read while a send
// waits: the click's release, read there, still follows its press, or the
// window would see a press with no release, and no click.
TEST_F(UserWindowsTest, TheClickAfterAnotherClientTookTheFocusIsAClickOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs scripts/test's X display";
  HWND top = Keep(MakeTopLevel(WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(vpl::test::PumpUntil([&] { return vpl::platform::DesktopXWindow(top) != 0; }));
  WNDCLASSA stageClass{};
  stageClass.lpfnWndProc = BusyStageProc;
  stageClass.lpszClassName = "BusyStage";
  ASSERT_NE(RegisterClassA(&stageClass), 0);
  std::atomic<DWORD> stageThread = 0;
  vpl::test::BoundedThread stage([&] {
    HWND stageWindow = CreateWindowExA(0, "BusyStage", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
    stageThread = GetCurrentThreadId();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    DestroyWindow(stageWindow);
  });
  vpl::test::EndUnless(vpl::test::WaitUntil([&] { return stageThread != 0; }),
                       "the stage's window");
  XClicks other(vpl::platform::DesktopXWindow(top));
  ASSERT_TRUE(other.IsOpen());
  other.GiveFocus();
  EXPECT_TRUE(vpl::test::PumpUntil([&] { return GetForegroundWindow() == top; }));
  other.TakeFocus();
  EXPECT_TRUE(vpl::test::PumpUntil([&] { return GetForegroundWindow() == nullptr; }));
  ClearLog();
  constexpr POINT kClicked{30, 30};
  constexpr POINT kAfterwards{40, 40};
  gPointerAfterTheClick = kAfterwards;
  ClientToScreen(top, &gPointerAfterTheClick);
  gBusyAtActivation = true;
  other.Click(kClicked, vpl::test::LonePressTime());
  other.Move(kAfterwards);
  EXPECT_TRUE(vpl::test::PumpUntil([&] { return ClicksOf(top).size() == 2; }));
  EXPECT_TRUE(gPointerSeen);
  EXPECT_EQ(ClicksOf(top), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(GetForegroundWindow(), top);
  PostThreadMessageA(stageThread, WM_QUIT, 0, 0);
  vpl::test::JoinPumping(stage, "the stage's thread to end");
  EXPECT_TRUE(UnregisterClassA("BusyStage", nullptr));
}

// The desktop tells a minimized window's return in more than one way, and
// leaves out what its own flags make needless: whichever comes, the window
// is restored and is drawn again. A minimize the program asked for waits
// for the program, or for the desktop to map the window again: a focus
// told meanwhile was given before the minimize.
TEST_F(UserWindowsTest, AWindowTheDesktopShowsAgainIsNoLongerMinimized) {
  using enum DesktopEvent;
  struct Case {
    const char* name;
    bool minimizedByTheProgram;
    std::vector<DesktopEvent> events;
    bool minimized;
  };
  const Case cases[] = {
      {"restored", false, {Minimized, Restored}, false},
      {"mapped, told as shown only", false, {Minimized, Shown}, false},
      {"mapped, told by its picture only", false, {Minimized, Exposed}, false},
      {"focused while still told minimized", false, {Minimized, FocusGained}, false},
      {"minimized after it was shown", false, {Shown, Minimized}, true},
      {"minimized by the program, then uncovered", true, {Exposed, Shown}, true},
      {"minimized by the program, then focused", true, {FocusGained}, true},
  };
  HWND top = Keep(MakeTopLevel(WS_POPUP | WS_VISIBLE));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowWindow(top, SW_RESTORE);
    if (c.minimizedByTheProgram) CloseWindow(top);
    DrainMessages();
    for (DesktopEvent event : c.events) vpl::platform::InjectDesktopEvent(top, event, 0, 0);
    DrainMessages();
    EXPECT_EQ(IsIconic(top) != FALSE, c.minimized);
  }
}

// Another client unmaps the window and the program restores it: SDL maps
// it again without a word, its flags still saying hidden and minimized.
// The desktop's next unmapping and mapping still reach the window.
TEST_F(UserWindowsTest, AWindowTheProgramMappedAgainFollowsTheDesktopOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs scripts/test's X display";
  HWND top = Keep(MakeTopLevel(WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(vpl::test::PumpUntil([&] { return vpl::platform::DesktopXWindow(top) != 0; }));
  XClicks other(vpl::platform::DesktopXWindow(top));
  ASSERT_TRUE(other.IsOpen());
  other.Unmap();
  ASSERT_TRUE(vpl::test::PumpUntil([&] { return IsIconic(top) != FALSE; }));
  OpenIcon(top);
  ASSERT_TRUE(vpl::test::PumpUntil([&] { return other.IsMapped(); }));
  other.Unmap();
  EXPECT_TRUE(vpl::test::PumpUntil([&] { return IsIconic(top) != FALSE; }));
  other.Map();
  EXPECT_TRUE(vpl::test::PumpUntil([&] { return IsIconic(top) == FALSE; }));
}

// A click the display sends wakes the main thread asleep with nothing due:
// read by its own wait, or by another thread of ours that waited for an
// answer on the connection just before the main thread went to sleep.
XClicks* gClicker = nullptr;
std::atomic<bool> gReadByAnotherThread = false;

void ClickReadByAnotherThread() {
  if (!gReadByAnotherThread.exchange(false)) return;
  vpl::test::BoundedThread reader([] {
    gClicker->Click(POINT{30, 30}, vpl::test::LonePressTime());
    _XDisplay* display = vpl::platform::DesktopXDisplay();
    const vpl::platform::XConnectionLock hold(display);
    XSync(display, False);
  });
  reader.Join("the other thread's read of the connection");
}

TEST_F(UserWindowsTest, AClickWakesTheMainThreadWhoeverReadItOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs scripts/test's X display";
  HWND top = Keep(MakeTopLevel(WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(vpl::test::PumpUntil([&] { return vpl::platform::DesktopXWindow(top) != 0; }));
  XClicks clicks(vpl::platform::DesktopXWindow(top));
  ASSERT_TRUE(clicks.IsOpen());
  gClicker = &clicks;
  constexpr auto kSleepCap = 2 * vpl::test::kWaitBound;
  vpl::platform::SetDesktopSleepCapForTest(kSleepCap);
  vpl::platform::SetBeforeDesktopSleepHookForTest(ClickReadByAnotherThread);
  for (const bool readByAnotherThread : {false, true}) {
    SCOPED_TRACE(readByAnotherThread ? "read by another thread" : "read by the main thread");
    DrainMessages();
    ClearLog();
    gReadByAnotherThread = readByAnotherThread;
    const uint64_t sleeps = vpl::platform::DesktopSleepsForTest();
    const uint64_t runOut = vpl::platform::DesktopSleepsRunOutForTest();
    vpl::test::BoundedThread clicker([&] {
      if (readByAnotherThread) return;
      if (vpl::test::WaitUntil([&] { return vpl::platform::DesktopSleepsForTest() > sleeps; })) {
        clicks.Click(POINT{30, 30}, vpl::test::LonePressTime());
      }
    });
    const auto bound = static_cast<DWORD>(kSleepCap.count() * 1000);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, bound, QS_ALLINPUT), WAIT_OBJECT_0);
    clicker.Join("the click of the other client");
    DrainMessages();
    EXPECT_EQ(PressesOf(top).size(), 1u);
    EXPECT_EQ(vpl::platform::DesktopSleepsRunOutForTest(), runOut);
  }
  vpl::platform::SetBeforeDesktopSleepHookForTest(nullptr);
  vpl::platform::SetDesktopSleepCapForTest(std::chrono::milliseconds(0));
}

TEST_F(UserWindowsTest, DesktopInputBecomesMessagesOfTheWindowUnderIt) {
  HWND top = Keep(MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  HWND child = MakeChild(top, 50, 40, 30, 30);
  DrainMessages();
  using vpl::platform::InjectKey;
  using vpl::platform::InjectMouseButton;
  constexpr uint32_t kFirstPress = 1000;
  constexpr uint32_t kSoonAfter = kFirstPress + 100;
  InjectMouseButton(top, POINT{60, 45}, 1, true, kFirstPress);
  InjectMouseButton(top, POINT{60, 45}, 1, false, kFirstPress);
  InjectMouseButton(top, POINT{60, 45}, 1, true, kSoonAfter);
  InjectMouseButton(top, POINT{5, 5}, 2, true, kSoonAfter);
  std::vector<MSG> mouse;
  MSG message;
  while (mouse.size() < 4 && GetMessageWithin(message, WM_MOUSEFIRST, WM_MOUSELAST)) {
    mouse.push_back(message);
  }
  ASSERT_EQ(mouse.size(), 4u);
  EXPECT_EQ(mouse[0].hwnd, child);
  EXPECT_EQ(mouse[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(GET_X_LPARAM(mouse[0].lParam), 10);
  EXPECT_EQ(GET_Y_LPARAM(mouse[0].lParam), 5);
  EXPECT_EQ(mouse[1].message, WM_LBUTTONUP);
  EXPECT_EQ(mouse[2].message, WM_LBUTTONDBLCLK);
  EXPECT_EQ(mouse[3].hwnd, top);
  EXPECT_EQ(mouse[3].message, WM_RBUTTONDOWN);
  EXPECT_EQ(GetMessageTime(), static_cast<LONG>(mouse[3].time));

  SetFocus(child);
  InjectKey(top, VK_SHIFT, true);
  InjectKey(top, 'A', true);
  InjectKey(top, 'A', false);
  InjectKey(top, VK_SHIFT, false);
  std::vector<MSG> keys;
  while (keys.size() < 5 && GetMessageWithin(message, WM_KEYFIRST, WM_KEYLAST)) {
    TranslateMessage(&message);
    keys.push_back(message);
  }
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[1].hwnd, child);
  EXPECT_EQ(keys[1].message, WM_KEYDOWN);
  EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(keys[2].message, WM_CHAR);
  EXPECT_EQ(keys[2].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(keys[3].message, WM_KEYUP);
}

TEST_F(UserWindowsTest, ControlKeysTranslateToControlCodesAndCtrlSpaceToASpace) {
  HWND top = Keep(MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  DrainMessages();
  using vpl::platform::InjectKey;
  SetFocus(top);
  InjectKey(top, VK_CONTROL, true);
  for (int key : {int{'A'}, VK_SPACE, int{'1'}}) {
    InjectKey(top, key, true);
    InjectKey(top, key, false);
  }
  InjectKey(top, VK_CONTROL, false);
  std::vector<WPARAM> characters;
  MSG message;
  // Eight key messages, each down translated as it comes.
  for (int keys = 0; keys < 8 && GetMessageWithin(message, WM_KEYFIRST, WM_KEYLAST);) {
    if (message.message == WM_CHAR) {
      characters.push_back(message.wParam);
      continue;
    }
    TranslateMessage(&message);
    ++keys;
  }
  while (PeekMessageA(&message, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) {
    characters.push_back(message.wParam);
  }
  // Ctrl+1 types nothing.
  EXPECT_EQ(characters, (std::vector<WPARAM>{1, ' '}));
}

TEST_F(UserWindowsTest, ClosingFromTheDesktopDestroysThroughTheDefaultProcedure) {
  HWND top = Keep(MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  DrainMessages();
  vpl::platform::InjectDesktopEvent(top, DesktopEvent::Close, 0, 0);
  vpl::test::EndUnless(vpl::test::PumpUntil([top] { return IsWindow(top) == FALSE; }),
                       "the desktop's close to destroy the window");
  auto messages = MessagesOf(top);
  auto close = std::find(messages.begin(), messages.end(), WM_SYSCOMMAND);
  ASSERT_NE(close, messages.end());
  EXPECT_EQ(*(close + 1), WM_CLOSE);
}

TEST_F(UserWindowsTest, ScreenCaptureFailsCleanlyWithoutAnXDisplay) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver == nullptr || std::string(driver) != "offscreen") {
    GTEST_SKIP() << "needs the offscreen driver";
  }
  HWND top = Keep(MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  HWND child = MakeChild(top, 0, 0, 10, 10);
  DrainMessages();
  std::vector<uint32_t> pixels;
  int width = -1;
  int height = -1;
  EXPECT_FALSE(vpl::platform::CaptureWindowOnScreen(top, pixels, width, height));
  EXPECT_FALSE(vpl::platform::CaptureWindowOnScreen(child, pixels, width, height));
  EXPECT_TRUE(pixels.empty());
  EXPECT_EQ(width, -1);
}

}  // namespace
