#include "platform/win32/HostNames.h"
#include "platform/win32/testhooks.h"
#include "platform/win32/user.h"
#include "platform/win32/winmm.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vpl::test::GetMessageWithin;

TEST(UserMessageQueueTest, PostedMessagesComeOutInOrderAndQuitLast) {
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  PostQuitMessage(3);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, 10, 20);
  PostMessageA(nullptr, WM_USER + 2, 0, 0);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_USER + 1u);
  ASSERT_TRUE(GetMessageWithin(message));
  EXPECT_EQ(message.message, WM_USER + 1u);
  EXPECT_EQ(message.wParam, 10u);
  EXPECT_EQ(message.lParam, 20);
  ASSERT_TRUE(GetMessageWithin(message));
  EXPECT_EQ(message.message, WM_USER + 2u);
  EXPECT_FALSE(GetMessageWithin(message));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST(UserMessageQueueTest, FilterPicksMessagesInRange) {
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, 0, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 5, 0, 0);
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 5u);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 1u);
}

DWORD gMainThread = 0;
DWORD PostToMain(LPVOID) { return PostThreadMessageA(gMainThread, WM_USER + 7, 0, 0) ? 0 : 1; }

// WaitMessage is this wait without an end; bounded here, a wait that a
// post does not end fails instead of holding the test program.
TEST(UserMessageQueueTest, MessageFromAnotherThreadEndsTheWaitForMessages) {
  MSG message{};
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
  gMainThread = GetCurrentThreadId();
  HANDLE thread = CreateThread(nullptr, 0, PostToMain, nullptr, 0, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, vpl::test::kWaitBoundMs, QS_ALLINPUT),
            WAIT_OBJECT_0);
  ASSERT_TRUE(GetMessageWithin(message));
  EXPECT_EQ(message.message, WM_USER + 7u);
  vpl::test::EndUnless(WaitForSingleObject(thread, vpl::test::kWaitBoundMs) == WAIT_OBJECT_0,
                       "the thread that posted to the main thread");
  CloseHandle(thread);
}

TEST(UserMessageQueueTest, MsgWaitEndsOnANewMessageOrWhenTheTimeRunsOut) {
  MSG message{};
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // everything queued has been seen
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 3, 0, 0);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, vpl::test::kWaitBoundMs, QS_ALLINPUT),
            WAIT_OBJECT_0);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 3u);
  HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(event);
}

TEST(UserMessageQueueTest, PostingToAThreadWithoutQueueFails) {
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST(UserMessageBoxTest, AnswersAtOnceWithoutDisplayAndCounts) {
  const int before = vpl::platform::MessageBoxCount();
  // Without a display no box can be shown: 0, unless a test answers.
  EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", MB_OK), 0);
  vpl::platform::SetMessageBoxAnswer(IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "Again?", "Question", MB_YESNO), IDYES);
  vpl::platform::SetMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "Retry?", "Missing", MB_RETRYCANCEL), IDCANCEL);
  vpl::platform::SetMessageBoxAnswer(0);
  EXPECT_EQ(vpl::platform::MessageBoxCount(), before + 3);
  EXPECT_EQ(vpl::platform::LastMessageBoxCaption(), "Missing");
  EXPECT_EQ(vpl::platform::LastMessageBoxText(), "Retry?");
}

// The system's texts are in its code page, the characters it lacks carried
// as in the host's names: the person reads every one, in the host's UTF-8,
// on standard error as in the box, which is shown the same text.
TEST(UserMessageBoxTest, TextOutsideTheCodePageReachesThePersonAsUtf8) {
  const std::string cyrillic = "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";
  const std::string cjk = "\xE5\x9B\xBE\xE7\x89\x87";
  const std::string caption = vpl::platform::HostNameToAnsi(cyrillic);
  const std::string text = "Caf\xE9 " + vpl::platform::HostNameToAnsi("/" + cyrillic + "/" + cjk);
  testing::internal::CaptureStderr();
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[" + cyrillic + "] Caf\xC3\xA9 /" + cyrillic + "/" + cjk + "\n");
}

TEST(UserErrorTextTest, KnownCodesHaveTextUnknownHaveNone) {
  char buffer[256];
  EXPECT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer,
                           sizeof buffer, nullptr),
            0u);
  EXPECT_STREQ(buffer, "The system cannot find the file specified.");
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0xDEAD, 0, buffer, sizeof buffer,
                           nullptr),
            0u);
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 5,
                           nullptr),
            0u);
}

}  // namespace

namespace {

// Answers early, then goes on working while the sender already runs.
HANDLE gSenderWentOn = nullptr;
LRESULT ReplyingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER + 9) return DefWindowProcA(window, message, wParam, lParam);
  EXPECT_TRUE(ReplyMessage(42));
  EXPECT_FALSE(ReplyMessage(43));
  EXPECT_EQ(WaitForSingleObject(gSenderWentOn, 10000), WAIT_OBJECT_0);
  return 7;
}

HWND gReplyingWindow = nullptr;
DWORD SendToReplyingWindow(LPVOID) {
  const LRESULT answer =
      vpl::test::SendMessageWithin(gReplyingWindow, WM_USER + 9, 0, 0, "the early reply");
  SetEvent(gSenderWentOn);
  return static_cast<DWORD>(answer);
}

TEST(UserMessageQueueTest, ReplyMessageReleasesTheSenderBeforeTheHandlingEnds) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ReplyingProc;
  windowClass.lpszClassName = "ReplyingClass";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  gReplyingWindow =
      CreateWindowExA(0, "ReplyingClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gReplyingWindow, nullptr);
  EXPECT_FALSE(ReplyMessage(1));  // nothing was sent to this thread
  gSenderWentOn = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE sender = CreateThread(nullptr, 0, SendToReplyingWindow, nullptr, 0, nullptr);
  // Handling this thread's messages also handles the one the sender sends.
  vpl::test::EndUnless(vpl::test::PumpUntilSet(sender), "the sender the window replied to");
  DWORD answer = 0;
  GetExitCodeThread(sender, &answer);
  EXPECT_EQ(answer, 42u);
  CloseHandle(sender);
  CloseHandle(gSenderWentOn);
  DestroyWindow(gReplyingWindow);
  EXPECT_TRUE(UnregisterClassA("ReplyingClass", nullptr));
}

constexpr UINT kSentToFilterWindow = WM_USER + 20;
constexpr UINT kPostedToFilterWindow = WM_USER + 21;
constexpr int kQuitCode = 5;
int gSentHandled = 0;
HWND gFilterWindow = nullptr;

LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSentToFilterWindow) ++gSentHandled;
  return DefWindowProcA(window, message, wParam, lParam);
}

DWORD SendToFilterWindow(LPVOID) {
  vpl::test::SendMessageWithin(gFilterWindow, kSentToFilterWindow, 0, 0,
                               "the filtered window's handling");
  return 0;
}

TEST(UserMessageQueueTest, QueueStatusFlagsLimitWhatAPeekHandles) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = CountingProc;
  windowClass.lpszClassName = "QueueStatusFilterClass";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  gFilterWindow = CreateWindowExA(0, "QueueStatusFilterClass", "", 0, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
  ASSERT_NE(gFilterWindow, nullptr);
  gSentHandled = 0;
  PostMessageA(gFilterWindow, kPostedToFilterWindow, 0, 0);
  PostQuitMessage(kQuitCode);
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE));
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_PAINT));

  HANDLE sender = CreateThread(nullptr, 0, SendToFilterWindow, nullptr, 0, nullptr);
  ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_SENDMESSAGE), WAIT_OBJECT_0);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE));
  EXPECT_EQ(message.message, kPostedToFilterWindow);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, static_cast<WPARAM>(kQuitCode));
  EXPECT_EQ(gSentHandled, 0);  // still waiting: posted peeks leave sent messages alone
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE));
  EXPECT_EQ(gSentHandled, 1);
  vpl::test::EndUnless(WaitForSingleObject(sender, vpl::test::kWaitBoundMs) == WAIT_OBJECT_0,
                       "the sender to the filtered window");
  CloseHandle(sender);
  DestroyWindow(gFilterWindow);
  UnregisterClassA("QueueStatusFilterClass", nullptr);
}

}  // namespace

namespace {

// Only the main thread takes the desktop's events. A window of another
// thread that waits for a click while the main thread waits for its answer
// still sees the click.
constexpr UINT kAskForClick = WM_USER + 30;
constexpr DWORD kClickWaitMilliseconds = 20000;
constexpr DWORD kWakeMilliseconds = 100;
HWND gClickWindow = nullptr;
HANDLE gClickWindowReady = nullptr;

LRESULT ClickWaitingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kAskForClick) return DefWindowProcA(window, message, wParam, lParam);
  const DWORD start = timeGetTime();
  MSG click;
  while (!PeekMessageA(&click, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE)) {
    if (timeGetTime() - start > kClickWaitMilliseconds) return 0;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kWakeMilliseconds, QS_ALLINPUT);
  }
  return 1;
}

DWORD ClickWindowThread(LPVOID) {
  gClickWindow = CreateWindowExA(0, "ClickWaitingClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                                 nullptr, nullptr, nullptr, nullptr);
  SetEvent(gClickWindowReady);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  DestroyWindow(gClickWindow);
  return 0;
}

TEST(UserMessageQueueTest, TheMainThreadKeepsTheDesktopGoingWhileItWaitsForAnAnswer) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ClickWaitingProc;
  windowClass.lpszClassName = "ClickWaitingClass";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  gClickWindowReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD threadId = 0;
  const HANDLE thread = CreateThread(nullptr, 0, ClickWindowThread, nullptr, 0, &threadId);
  ASSERT_TRUE(vpl::test::PumpUntilSet(gClickWindowReady));
  ASSERT_NE(gClickWindow, nullptr);
  vpl::platform::InjectMouseButton(gClickWindow, POINT{5, 5}, 1, true, vpl::test::LonePressTime());
  EXPECT_EQ(vpl::test::SendMessageWithin(gClickWindow, kAskForClick, 0, 0,
                                         "the other thread's window to see the click"),
            1);
  PostThreadMessageA(threadId, WM_QUIT, 0, 0);
  EXPECT_TRUE(vpl::test::PumpUntilSet(thread));
  CloseHandle(thread);
  CloseHandle(gClickWindowReady);
  vpl::test::DrainMessages();
  EXPECT_TRUE(UnregisterClassA("ClickWaitingClass", nullptr));
}

}  // namespace

namespace {

// A mouse that reports faster than the thread takes its input: moves that
// wait one after another in the queue are one move, the newest.
using vpl::platform::InjectMouseButton;
using vpl::platform::InjectMouseMove;

// Two children side by side fill the top-level window's client area.
constexpr int kChildWidth = 100;
constexpr int kChildHeight = 80;
constexpr int kLeftChild = 0;
constexpr int kRightChild = 1;
constexpr int kManyMoves = 4000;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// A top-level window of this thread with its two children, the queue
// emptied of what their making left in it, no button held.
class TwoChildren {
 public:
  TwoChildren() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "MovesClass";
    mRegistered = RegisterClassExA(&windowClass) != 0;
    mTop = CreateWindowExA(0, "MovesClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 2 * kChildWidth,
                           kChildHeight, nullptr, nullptr, nullptr, nullptr);
    for (int child : {kLeftChild, kRightChild}) {
      mChildren[child] =
          CreateWindowExA(0, "MovesClass", "", WS_CHILD | WS_VISIBLE, child * kChildWidth, 0,
                          kChildWidth, kChildHeight, mTop, nullptr, nullptr, nullptr);
    }
    // No button and no key of the moves' flags held, whatever a test
    // before left down.
    for (const int button : {kLeftButton, kRightButton}) {
      InjectMouseButton(mTop, POINT{0, 0}, button, false, vpl::test::LonePressTime());
    }
    for (const int key : {VK_SHIFT, VK_CONTROL}) vpl::platform::InjectKey(nullptr, key, false);
    vpl::test::DrainMessages();
  }
  ~TwoChildren() {
    DestroyWindow(mTop);
    vpl::test::DrainMessages();
    UnregisterClassA("MovesClass", nullptr);
  }
  TwoChildren(const TwoChildren&) = delete;
  TwoChildren& operator=(const TwoChildren&) = delete;

  bool Made() const { return mRegistered && mTop != nullptr && mChildren[kRightChild] != nullptr; }
  HWND Top() const { return mTop; }
  HWND Child(int child) const { return mChildren[child]; }
  // A point of a child's client area in the top-level window's.
  static POINT OnTop(int child, POINT at) { return POINT{child * kChildWidth + at.x, at.y}; }

 private:
  bool mRegistered = false;
  HWND mTop = nullptr;
  HWND mChildren[2] = {};
};

// Every mouse message the queue holds, taken.
std::vector<MSG> TakeMouseMessages() {
  std::vector<MSG> taken;
  MSG message;
  if (!GetMessageWithin(message, WM_MOUSEFIRST, WM_MOUSELAST)) return taken;
  do {
    taken.push_back(message);
  } while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  return taken;
}

// The point of a child's client area the move of the number reaches on a
// walk along its rows, one pixel a move; the moves from first to last of
// that walk over the child.
POINT WalkPoint(int move) { return POINT{move % kChildWidth, 10 + move / kChildWidth}; }
void InjectWalk(const TwoChildren& windows, int child, int first, int last) {
  for (int move = first; move <= last; ++move) {
    InjectMouseMove(windows.Top(), TwoChildren::OnTop(child, WalkPoint(move)));
  }
}

TEST(UserMessageQueueTest, MovesWaitingOneAfterAnotherAreTheirNewestMove) {
  const TwoChildren windows;
  ASSERT_TRUE(windows.Made());
  vpl::platform::FreezeClock();
  // Each reading of the clock moves it on: each move has a time of its own.
  vpl::platform::SetFrozenClockStep(1);
  const DWORD before = timeGetTime();
  InjectWalk(windows, kLeftChild, 1, kManyMoves / 2);
  // Shift goes down while the keyboard is with no window of ours: the
  // moves after it carry it, with nothing queued between them and those
  // before.
  vpl::platform::InjectKey(nullptr, VK_SHIFT, true);
  InjectWalk(windows, kLeftChild, kManyMoves / 2 + 1, kManyMoves);
  const std::vector<MSG> taken = TakeMouseMessages();
  vpl::platform::InjectKey(nullptr, VK_SHIFT, false);
  vpl::test::DrainMessages();
  vpl::platform::SetFrozenClockStep(0);
  vpl::platform::ThawClock();
  ASSERT_EQ(taken.size(), 1u);
  const MSG& move = taken.front();
  const POINT last = WalkPoint(kManyMoves);
  EXPECT_EQ(move.message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(move.hwnd, windows.Child(kLeftChild));
  EXPECT_EQ(GET_X_LPARAM(move.lParam), last.x);
  EXPECT_EQ(GET_Y_LPARAM(move.lParam), last.y);
  EXPECT_EQ(move.wParam, static_cast<WPARAM>(MK_SHIFT));
  // Only the last of the moves was stamped this late.
  EXPECT_GE(move.time, before + static_cast<DWORD>(kManyMoves));
  POINT onScreen = TwoChildren::OnTop(kLeftChild, last);
  ClientToScreen(windows.Top(), &onScreen);
  EXPECT_EQ(move.pt.x, onScreen.x);
  EXPECT_EQ(move.pt.y, onScreen.y);
}

// What the desktop reports, in order: the moves from first to last of a
// walk over a child, the left button going down or up at a point of a
// child, or a key's press and release.
struct DesktopInput {
  enum Kind { kMoves, kPress, kRelease, kKey } kind;
  int child;
  int first = 0;
  int last = 0;
  POINT at{};
};
// What the queue hands out for it.
struct QueuedMouse {
  UINT message;
  int child;
  POINT at;
  WPARAM keys;
};

void InjectInput(const TwoChildren& windows, const DesktopInput& input) {
  if (input.kind == DesktopInput::kMoves) {
    return InjectWalk(windows, input.child, input.first, input.last);
  }
  if (input.kind == DesktopInput::kKey) {
    vpl::platform::InjectKey(windows.Top(), VK_SPACE, true);
    return vpl::platform::InjectKey(windows.Top(), VK_SPACE, false);
  }
  InjectMouseButton(windows.Top(), TwoChildren::OnTop(input.child, input.at), 1,
                    input.kind == DesktopInput::kPress, vpl::test::LonePressTime());
}

DesktopInput WalkOver(int child, int first, int last) {
  return DesktopInput{.kind = DesktopInput::kMoves, .child = child, .first = first, .last = last};
}
QueuedMouse QueuedMove(int child, int move, WPARAM keys) {
  return QueuedMouse{WM_MOUSEMOVE, child, WalkPoint(move), keys};
}

TEST(UserMessageQueueTest, MovesMergeOnlyWithAMoveOfTheirWindowJustBeforeThem) {
  constexpr int kRun = 300;
  constexpr POINT kButtonAt{50, 60};
  constexpr DesktopInput kPress{.kind = DesktopInput::kPress, .child = kLeftChild, .at = kButtonAt};
  constexpr DesktopInput kRelease{
      .kind = DesktopInput::kRelease, .child = kLeftChild, .at = kButtonAt};
  constexpr DesktopInput kKey{.kind = DesktopInput::kKey, .child = kLeftChild};
  constexpr QueuedMouse kPressed{WM_LBUTTONDOWN, kLeftChild, kButtonAt, MK_LBUTTON};
  constexpr QueuedMouse kReleased{WM_LBUTTONUP, kLeftChild, kButtonAt, 0};
  struct Case {
    const char* name;
    std::vector<DesktopInput> inputs;
    std::vector<QueuedMouse> queued;
  };
  const Case cases[] = {
      {"a press between two runs",
       {WalkOver(kLeftChild, 0, kRun), kPress, WalkOver(kLeftChild, kRun + 1, 2 * kRun), kRelease},
       {QueuedMove(kLeftChild, kRun, 0), kPressed, QueuedMove(kLeftChild, 2 * kRun, MK_LBUTTON),
        kReleased}},
      {"a drag and the moves after its release",
       {kPress, WalkOver(kLeftChild, 0, kRun), kRelease, WalkOver(kRightChild, 0, kRun)},
       {kPressed, QueuedMove(kLeftChild, kRun, MK_LBUTTON), kReleased,
        QueuedMove(kRightChild, kRun, 0)}},
      {"a key between two runs",
       {WalkOver(kLeftChild, 0, kRun), kKey, WalkOver(kLeftChild, kRun + 1, 2 * kRun)},
       {QueuedMove(kLeftChild, kRun, 0), QueuedMove(kLeftChild, 2 * kRun, 0)}},
      {"moves that alternate between two windows",
       {WalkOver(kLeftChild, 1, 1), WalkOver(kRightChild, 2, 2), WalkOver(kLeftChild, 3, 3),
        WalkOver(kRightChild, 4, kRun)},
       {QueuedMove(kLeftChild, 1, 0), QueuedMove(kRightChild, 2, 0), QueuedMove(kLeftChild, 3, 0),
        QueuedMove(kRightChild, kRun, 0)}},
  };
  const TwoChildren windows;
  ASSERT_TRUE(windows.Made());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const DesktopInput& input : c.inputs) InjectInput(windows, input);
    const std::vector<MSG> taken = TakeMouseMessages();
    vpl::test::DrainMessages();
    ASSERT_EQ(taken.size(), c.queued.size());
    for (size_t i = 0; i < taken.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(taken[i].message, c.queued[i].message);
      EXPECT_EQ(taken[i].hwnd, windows.Child(c.queued[i].child));
      EXPECT_EQ(GET_X_LPARAM(taken[i].lParam), c.queued[i].at.x);
      EXPECT_EQ(GET_Y_LPARAM(taken[i].lParam), c.queued[i].at.y);
      EXPECT_EQ(taken[i].wParam, c.queued[i].keys);
    }
  }
}

}  // namespace
