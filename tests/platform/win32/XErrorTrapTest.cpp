#include "platform/win32/XErrorTrap.h"

#include "platform/win32/ProgramStart.h"
#include "platform/win32/kernel.h"

#include <gtest/gtest.h>

#include "tests/platform/win32/SavedFromMemory.h"
#include "tests/support/BoundedWait.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

// Last: Xlib's macros would rename what the others declare.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

using vpl::platform::ForgetXErrorHandlerForTest;
using vpl::platform::InstallXErrorHandler;
using vpl::platform::ReportTo;
using vpl::platform::SaveWithoutTheDisplay;
using vpl::platform::XConnectionLock;
using vpl::platform::XConnectionWaitersForTest;
using vpl::platform::XErrorTrap;
using vpl::test::BoundedThread;
using vpl::test::EndUnless;
using vpl::test::StepsWatch;
using vpl::test::WaitUntil;

namespace {

// A server that is resetting is back within moments; one that stays away
// for 20 seconds is not coming.
constexpr int kOpenTries = 200;

// No window has this id: a request on it fails with BadWindow.
constexpr ::Window kNoWindow = 0x1;

// No segment of shared memory has this id.
constexpr ShmSeg kNoSegment = 0x1;
// A process that went on after an error: no other end gives this status.
constexpr int kWentOn = 42;

// The handler in place before ours: no error may reach it.
int gOutsideErrors = 0;
int gTemporaryErrors = 0;

int CountOutside(Display*, XErrorEvent*) {
  ++gOutsideErrors;
  return 0;
}

// The program's report: the lines it was told.
std::mutex gToldMutex;
int gTold = 0;

void CountTold(const char*) {
  std::lock_guard lock(gToldMutex);
  ++gTold;
}

int Told() {
  std::lock_guard lock(gToldMutex);
  return gTold;
}

// A library's handler for the length of one of its own calls.
int CountTemporary(Display*, XErrorEvent*) {
  ++gTemporaryErrors;
  return 0;
}

// SDL's video puts this kind of handler in front of the one it finds, and
// passes every error on to it; a second pass of the same error is a loop,
// which it stops.
XErrorHandler gFoundBySdl = nullptr;
int gPassedOnBySdl = 0;

int PassOnLikeSdl(Display* display, XErrorEvent* error) {
  if (++gPassedOnBySdl > 1) return 0;
  return gFoundBySdl(display, error);
}

// Whether the thread sleeps in a wait: a thread with nothing to do but one
// request, and no lock of the process held by another, sleeps only where
// that request waits for the connection.
bool Asleep(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t nameEnd = line.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

// The handler in place, left in place.
XErrorHandler CurrentHandler() {
  const XErrorHandler current = XSetErrorHandler(CountOutside);
  XSetErrorHandler(current);
  return current;
}

class XErrorTrapTest : public ::testing::Test {
 protected:
  // One connection for the whole suite: the server resets as its last
  // client leaves, and refuses the next until it is back.
  static void SetUpTestSuite() {
    if (std::getenv("VPL3D_XVFB") == nullptr) return;
    XInitThreads();
    for (int tries = 0; tries < kOpenTries && sDisplay == nullptr; ++tries) {
      if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      sDisplay = XOpenDisplay(nullptr);
    }
  }
  static void TearDownTestSuite() {
    if (sDisplay != nullptr) XCloseDisplay(sDisplay);
    sDisplay = nullptr;
  }

  void SetUp() override {
    if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
    mDisplay = sDisplay;
    ASSERT_NE(mDisplay, nullptr);
    gOutsideErrors = 0;
    gTemporaryErrors = 0;
    gPassedOnBySdl = 0;
    gTold = 0;
    ReportTo(CountTold);
    mPrevious = XSetErrorHandler(CountOutside);
    ForgetXErrorHandlerForTest();
    InstallXErrorHandler();
    mInstalled = CurrentHandler();
  }
  void TearDown() override {
    if (mDisplay == nullptr) return;
    XSync(mDisplay, False);
    XSetErrorHandler(mPrevious);
    ReportTo(nullptr);
    EXPECT_EQ(gOutsideErrors, 0);
  }

  // A request the server refuses, sent without waiting for its answer.
  void FailARequest() { XUnmapWindow(mDisplay, kNoWindow); }
  // The same, sent through XCB on the same connection, as the GL library
  // sends its own requests: it takes no Xlib lock of its own.
  void XcbRequestWhileATrapIsOpen(bool trapsRequestFirst);
  void FailAnXcbRequest() {
    xcb_connection_t* connection = XGetXCBConnection(mDisplay);
    xcb_unmap_window(connection, kNoWindow);
    xcb_flush(connection);
  }

  static inline Display* sDisplay = nullptr;
  Display* mDisplay = nullptr;
  XErrorHandler mPrevious = nullptr;
  XErrorHandler mInstalled = nullptr;
};

TEST_F(XErrorTrapTest, CatchesARefusedRequestAndPassesOnTheRestOnXDisplay) {
  {
    XErrorTrap trap(mDisplay);
    EXPECT_EQ(CurrentHandler(), mInstalled);
    FailARequest();
    EXPECT_TRUE(trap.Caught());
  }
  EXPECT_EQ(Told(), 0);
  FailARequest();
  XSync(mDisplay, False);
  EXPECT_EQ(Told(), 1);
  EXPECT_EQ(CurrentHandler(), mInstalled);
}

// A library on the main thread sets a handler of its own around a call and
// puts back the one it found while another thread's trap waits for the
// server's answer: the refusal still reaches the trap, and only the trap.
TEST_F(XErrorTrapTest, ARefusalReachesItsTrapWhateverTheMainThreadSwapsOnXDisplay) {
  std::atomic<bool> swapped = false;
  std::atomic<bool> open = false;
  std::atomic<bool> putBack = false;
  bool caught = false;
  BoundedThread trapping([&] {
    EndUnless(WaitUntil([&] { return swapped.load(); }), "the main thread's handler");
    XErrorTrap trap(mDisplay);
    open = true;
    EndUnless(WaitUntil([&] { return putBack.load(); }), "the handler the main thread found");
    FailARequest();
    caught = trap.Caught();
  });
  const XErrorHandler found = XSetErrorHandler(CountTemporary);
  swapped = true;
  EndUnless(WaitUntil([&] { return open.load(); }), "the other thread's trap to open");
  XSetErrorHandler(found);
  putBack = true;
  trapping.Join("the trapping thread to end");
  EXPECT_TRUE(caught);
  EXPECT_EQ(gTemporaryErrors, 0);
  EXPECT_EQ(Told(), 0);
  EXPECT_EQ(CurrentHandler(), mInstalled);
}

TEST_F(XErrorTrapTest, AnErrorLeftUnaskedIsStillTheTrapsOnXDisplay) {
  {
    XErrorTrap trap(mDisplay);
    FailARequest();
  }
  EXPECT_EQ(Told(), 0);
}

TEST_F(XErrorTrapTest, GoodRequestsAndEarlierErrorsAreNotCaughtOnXDisplay) {
  FailARequest();
  XErrorTrap trap(mDisplay);
  XMapWindow(mDisplay, DefaultRootWindow(mDisplay));
  EXPECT_FALSE(trap.Caught());
  EXPECT_EQ(Told(), 1);
}

TEST_F(XErrorTrapTest, NestedTrapsBothSeeTheErrorOnXDisplay) {
  {
    XErrorTrap outer(mDisplay);
    {
      XErrorTrap inner(mDisplay);
      XErrorTrap none(nullptr);
      FailARequest();
      XSync(mDisplay, False);
      EXPECT_TRUE(inner.Caught());
      EXPECT_FALSE(none.Caught());
    }
    EXPECT_TRUE(outer.Caught());
  }
  EXPECT_EQ(Told(), 0);
}

// Once the server has answered every request of a trap (a reply waited
// for, or a library's own sync), the trap asks it nothing more, neither to
// tell what it caught nor as it closes: each question is a round trip that
// puts the thread to sleep, several on every frame a preview shows.
TEST_F(XErrorTrapTest, AsksNothingMoreOnceEveryRequestIsAnsweredOnXDisplay) {
  struct Case {
    const char* mName;
    std::function<void(Display*)> mRequest;
    bool mRefused;
  };
  const Case cases[] = {
      {"a refusal", [](Display* display) { XUnmapWindow(display, kNoWindow); }, true},
      {"a good request", [](Display* display) { XMapWindow(display, DefaultRootWindow(display)); },
       false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.mName);
    unsigned long next = 0;
    {
      XErrorTrap trap(mDisplay);
      each.mRequest(mDisplay);
      XSync(mDisplay, False);
      next = NextRequest(mDisplay);
      EXPECT_EQ(trap.Caught(), each.mRefused);
      EXPECT_EQ(NextRequest(mDisplay), next);
    }
    EXPECT_EQ(NextRequest(mDisplay), next);
  }
  EXPECT_EQ(Told(), 0);
}

// Once SDL's video has put its handler in front of ours, installing ours
// again would make an error no trap owns go round between the two.
TEST_F(XErrorTrapTest, ALaterInstallChangesNothingOnXDisplay) {
  gFoundBySdl = XSetErrorHandler(PassOnLikeSdl);
  InstallXErrorHandler();
  EXPECT_EQ(CurrentHandler(), PassOnLikeSdl);
  FailARequest();
  XSync(mDisplay, False);
  EXPECT_EQ(gPassedOnBySdl, 1);
  EXPECT_EQ(Told(), 1);
}

// A thread's trap is open, with only good requests, when another thread
// makes a request the server refuses, in a trap of its own or in a library
// call that holds the connection: the other waits until the trap is done,
// and its error is its own trap's, or the outer handler's.
TEST_F(XErrorTrapTest, AnotherThreadsRefusalWaitsForAnOpenTrapOnXDisplay) {
  for (const bool ownTrap : {true, false}) {
    SCOPED_TRACE(ownTrap ? "in a trap of its own" : "outside any trap");
    gTold = 0;
    std::atomic<bool> open = false;
    std::atomic<bool> refused = false;
    bool firstCaught = true;
    BoundedThread trapping([&] {
      XErrorTrap trap(mDisplay);
      XMapWindow(mDisplay, DefaultRootWindow(mDisplay));
      open = true;
      EXPECT_TRUE(WaitUntil([&] { return XConnectionWaitersForTest() > 0 || refused; }));
      firstCaught = trap.Caught();
    });
    EndUnless(WaitUntil([&] { return open.load(); }), "the other thread's trap to open");
    bool ownCaught = false;
    {
      const StepsWatch watch("the other thread's trap to close");
      if (ownTrap) {
        XErrorTrap trap(mDisplay);
        FailARequest();
        ownCaught = trap.Caught();
      } else {
        const XConnectionLock hold(mDisplay);
        FailARequest();
        XSync(mDisplay, False);
      }
    }
    refused = true;
    trapping.Join("the trapping thread to end");
    EXPECT_FALSE(firstCaught);
    EXPECT_EQ(ownCaught, ownTrap);
    EXPECT_EQ(Told(), ownTrap ? 0 : 1);
  }
}

// Two libraries, one on each thread, set a handler around a call and put
// back the one they found, the second starting while the first's is in
// place: whichever thread goes first, the second waits, and ours is in
// place at the end.
TEST_F(XErrorTrapTest, HandlerSwapsOfTwoThreadsNeverOverlapOnXDisplay) {
  for (const bool mainFirst : {true, false}) {
    SCOPED_TRACE(mainFirst ? "main thread first" : "other thread first");
    std::atomic<bool> firstSet = false;
    std::atomic<bool> secondSet = false;
    std::atomic<bool> firstDone = false;
    auto swapAround = [this](const std::function<void()>& between) {
      const XConnectionLock hold(mDisplay);
      const XErrorHandler found = XSetErrorHandler(CountTemporary);
      between();
      XSetErrorHandler(found);
    };
    auto first = [&] {
      swapAround([&] {
        firstSet = true;
        EXPECT_TRUE(WaitUntil([&] { return XConnectionWaitersForTest() > 0 || secondSet; }));
      });
      firstDone = true;
    };
    auto second = [&] {
      EXPECT_TRUE(WaitUntil([&] { return firstSet.load(); }));
      swapAround([&] {
        secondSet = true;
        EXPECT_TRUE(WaitUntil([&] { return firstDone.load(); }));
      });
    };
    BoundedThread other(mainFirst ? std::function<void()>(second) : std::function<void()>(first));
    {
      const StepsWatch watch("the main thread's swap");
      mainFirst ? first() : second();
    }
    other.Join("the other thread's swap");
    EXPECT_EQ(CurrentHandler(), mInstalled);
  }
}

// A request sent through XCB while no trap is open leaves Xlib's count of
// requests behind, since XCB numbers it; its refusal, read inside a trap
// opened later, is still not the trap's.
TEST_F(XErrorTrapTest, AnEarlierXcbRequestsRefusalIsNotTheTrapsOnXDisplay) {
  XSync(mDisplay, False);
  FailAnXcbRequest();
  {
    XErrorTrap trap(mDisplay);
    EXPECT_FALSE(trap.Caught());
  }
  XSync(mDisplay, False);
  EXPECT_EQ(Told(), 1);
}

// Another thread's request through XCB while this thread's trap is open;
// the trap's own requests good ones.
void XErrorTrapTest::XcbRequestWhileATrapIsOpen(bool trapsRequestFirst) {
  std::atomic<bool> open = false;
  std::atomic<pid_t> sender = 0;
  std::atomic<bool> sent = false;
  bool caught = true;
  bool sentWhileOpen = true;
  BoundedThread trapping([&] {
    XErrorTrap trap(mDisplay);
    if (trapsRequestFirst) XMapWindow(mDisplay, DefaultRootWindow(mDisplay));
    open = true;
    EXPECT_TRUE(WaitUntil([&] { return sent || (sender != 0 && Asleep(sender)); }));
    sentWhileOpen = sent;
    caught = trap.Caught();
  });
  EndUnless(WaitUntil([&] { return open.load(); }), "the other thread's trap to open");
  sender = gettid();
  {
    const StepsWatch watch("the other thread's trap to close");
    FailAnXcbRequest();
  }
  sent = true;
  trapping.Join("the trapping thread to end");
  XSync(mDisplay, False);
  EXPECT_FALSE(sentWhileOpen);
  EXPECT_FALSE(caught);
  EXPECT_EQ(Told(), 1);
}

// The stage's GL library sends requests through XCB on the shared
// connection while the main thread's trap is open, before the trap's first
// request or after it: such a request waits until the trap is done, and its
// refusal is not the trap's.
TEST_F(XErrorTrapTest, AnotherThreadsXcbRequestWaitsForAnOpenTrapOnXDisplay) {
  for (const bool trapsRequestFirst : {false, true}) {
    SCOPED_TRACE(trapsRequestFirst ? "after the trap's request" : "before the trap's request");
    gTold = 0;
    xcb_no_operation(XGetXCBConnection(mDisplay));
    XcbRequestWhileATrapIsOpen(trapsRequestFirst);
  }
}

// Another thread's library call holds the connection, as each of ours
// does, while this thread's trap is open: it waits in the connection's
// lock, not inside XCB, so a request the trap's own thread sends through
// XCB (and waits for) goes out and is answered, and the other thread's
// then follows.
TEST_F(XErrorTrapTest, TheTrapsOwnXcbRequestGoesOutWhileAnotherThreadWaitsOnXDisplay) {
  xcb_connection_t* connection = XGetXCBConnection(mDisplay);
  std::atomic<bool> open = false;
  std::atomic<bool> othersDone = false;
  std::unique_ptr<BoundedThread> other;
  {
    XErrorTrap trap(mDisplay);
    other = std::make_unique<BoundedThread>([&] {
      EXPECT_TRUE(WaitUntil([&] { return open.load(); }));
      const XConnectionLock hold(mDisplay);
      xcb_no_operation(connection);
      xcb_flush(connection);
      othersDone = true;
    });
    open = true;
    EndUnless(WaitUntil([] { return XConnectionWaitersForTest() > 0; }),
              "the other thread to wait for the connection");
    xcb_generic_error_t* error = nullptr;
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), &error);
    EXPECT_NE(focus, nullptr);
    EXPECT_EQ(error, nullptr);
    std::free(focus);
    std::free(error);
    EXPECT_FALSE(othersDone.load());
    EXPECT_FALSE(trap.Caught());
  }
  other->Join("the other thread's request");
  EXPECT_TRUE(othersDone.load());
}

struct UnaskedCase {
  const char* request;
  std::function<void(Display*)> fail;
  const char* told;
};

// A request of the program's or a library's that no trap watches fails,
// with Xlib's default handler, which ends the process, behind ours as at
// the program's start: the error is told with its request, named as Xlib
// names it, and the process goes on.
TEST_F(XErrorTrapTest, AnUnaskedErrorIsToldWithItsRequestAndTheProcessGoesOnOnXDisplay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const UnaskedCase cases[] = {
      {.request = "a core request",
       .fail = [](Display* display) { XUnmapWindow(display, kNoWindow); },
       .told = "The X request X_UnmapWindow \\(10\\.0\\) failed: BadWindow \\(invalid "
               "Window parameter\\), on resource 0x1; the program goes on"},
      {.request = "an extension's request",
       .fail =
           [](Display* display) {
             XShmSegmentInfo segment{};
             segment.shmseg = kNoSegment;
             if (XShmQueryExtension(display)) XShmDetach(display, &segment);
           },
       .told = "The X request MIT-SHM X_ShmDetach \\([0-9]+\\.2\\) failed: BadShmSeg "
               "\\(invalid shared segment parameter\\), on resource 0x1; the program goes on"},
  };
  for (const UnaskedCase& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          XSetErrorHandler(nullptr);
          ForgetXErrorHandlerForTest();
          InstallXErrorHandler();
          c.fail(mDisplay);
          XSync(mDisplay, False);
          _exit(kWentOn);
        },
        ::testing::ExitedWithCode(kWentOn), c.told);
  }
}

// A connection that breaks under the program (its server died): the
// program's save without the display runs first, then the process ends
// with status 1 and says that the work was saved.
TEST_F(XErrorTrapTest, ABrokenConnectionSavesTheWorkThenEndsWithItsWordOnXDisplay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        SaveWithoutTheDisplay(platform_test::SaveAsTheProgramWould);
        shutdown(ConnectionNumber(mDisplay), SHUT_RDWR);
        XSync(mDisplay, False);
        _exit(kWentOn);
      },
      ::testing::ExitedWithCode(platform_test::kForcedEnd),
      "saved from memory\n.*The display \".*\" was lost: its server went away; the work "
      "was saved");
}

// A logout's order: the request to end (SIGTERM) first, which the
// program's handler takes to close the program, and the server stopped a
// moment later: as the request arrives, while the close runs, or once it
// ran. The end is the request's: status 0, with the work saved and said.
enum class Moment { kArrived, kClosing, kClosed };

std::atomic<Moment> gReached{Moment::kArrived};
Moment gStopAt = Moment::kArrived;

BOOL CloseOnRequest(DWORD) {
  gReached = Moment::kClosing;
  if (gStopAt == Moment::kClosing) WaitUntil([] { return false; });
  gReached = Moment::kClosed;
  return TRUE;
}

[[noreturn]] void ServerStoppedAfterARequest(Display* display, Moment moment) {
  gStopAt = moment;
  SaveWithoutTheDisplay(platform_test::SaveAsTheProgramWould);
  SetConsoleCtrlHandler(CloseOnRequest, TRUE);
  raise(SIGTERM);
  if (!WaitUntil([moment] { return gReached.load() >= moment; })) _exit(kWentOn);
  shutdown(ConnectionNumber(display), SHUT_RDWR);
  XSync(display, False);
  _exit(kWentOn);
}

TEST_F(XErrorTrapTest, AConnectionBrokenAfterARequestToEndEndsAsTheRequestAskedOnXDisplay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Moment moment : {Moment::kArrived, Moment::kClosing, Moment::kClosed}) {
    SCOPED_TRACE(static_cast<int>(moment));
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          ServerStoppedAfterARequest(mDisplay, moment);
        },
        ::testing::ExitedWithCode(0),
        "saved from memory\n.*The display \".*\" was lost: its server went away; "
        "the work was saved");
  }
}

}  // namespace
