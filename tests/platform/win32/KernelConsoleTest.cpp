// The host's termination requests as console events: which event each
// signal is, that the handler runs on a thread of its own, that the
// requests after a taken one are ignored, and how the process ends when a
// handler takes the request, refuses it, or takes it and does not end. Each
// request runs in a process of its own.

#include "platform/win32/EndGrace.h"
#include "platform/win32/ForkedChildren.h"
#include "platform/win32/ProgramStart.h"
#include "platform/win32/kernel.h"
#include "platform/win32/user.h"
#include "tests/platform/win32/SavedFromMemory.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/OwnChild.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A handler that saw the event on the requesting thread ends with this.
constexpr int kSameThread = 100;
constexpr int kEventCodeBase = 10;
// A process whose save ran to its end after the later requests, and one
// that found a later request still heard.
constexpr int kSaved = 50;
constexpr int kHeard = 51;
// The grace a process has unless a test asks for a longer one.
constexpr std::chrono::seconds kOwnGrace{5};

struct SignalCase {
  int signal;
  DWORD event;
};

const std::vector<SignalCase> kCases = {
    {SIGINT, CTRL_C_EVENT}, {SIGHUP, CTRL_CLOSE_EVENT}, {SIGTERM, CTRL_SHUTDOWN_EVENT}};

HANDLE gTaken = nullptr;
DWORD gEvent = 0;
DWORD gHandlerThread = 0;

BOOL Take(DWORD event) {
  gEvent = event;
  gHandlerThread = GetCurrentThreadId();
  SetEvent(gTaken);
  return TRUE;
}

BOOL Refuse(DWORD) { return FALSE; }

[[noreturn]] void WaitForTheEnd() {
  for (;;) pause();
}

void RequestAndWaitUntilTaken(int signal) {
  gTaken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(Take, TRUE);
  raise(signal);
  WaitForSingleObject(gTaken, vpl::test::kWaitBoundMs);
}

// The program's way: the handler asks, the main thread ends by itself.
[[noreturn]] void RequestAndEnd(int signal) {
  RequestAndWaitUntilTaken(signal);
  std::_Exit(gHandlerThread == GetCurrentThreadId() ? kSameThread
                                                    : kEventCodeBase + static_cast<int>(gEvent));
}

bool Ignored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// Taken, then every request again while the program saves: each is
// ignored, and the program ends by itself when its save is done.
[[noreturn]] void RequestAgainWhileSaving(int signal) {
  RequestAndWaitUntilTaken(signal);
  for (const SignalCase& again : kCases) {
    if (!Ignored(again.signal)) std::_Exit(kHeard);
    raise(again.signal);
  }
  std::_Exit(kSaved);
}

// Taken, asked again, and the program never ends.
[[noreturn]] void RequestAgainAndNeverEnd(int signal, int again) {
  RequestAndWaitUntilTaken(signal);
  raise(again);
  WaitForTheEnd();
}

[[noreturn]] void RequestRefused(int signal) {
  SetConsoleCtrlHandler(Take, TRUE);
  SetConsoleCtrlHandler(Take, FALSE);
  SetConsoleCtrlHandler(Refuse, TRUE);
  raise(signal);
  WaitForTheEnd();
}

// A box with a display to show it on, up on a thread of its own when a
// request to end comes: the process ends with the box's answer, or with
// kBoxStayed when the box is still up after the bound.
constexpr int kBoxStayed = 70;

[[noreturn]] void RequestWhileABoxIsUp(int signal) {
  unsetenv("VPL3D_TEST");
  SetConsoleCtrlHandler(Take, TRUE);
  std::atomic<int> answer = -1;
  std::thread boxing([&answer] {
    answer = MessageBoxA(nullptr, "A question", "A box", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
  });
  boxing.detach();
  if (!vpl::test::WaitUntil([] { return vpl::platform::WatchedHelpersForTest() > 0; })) {
    std::_Exit(kBoxStayed);
  }
  raise(signal);
  const bool answered = vpl::test::WaitUntil([&answer] { return answer.load() >= 0; });
  std::_Exit(answered ? answer.load() : kBoxStayed);
}

// A forked process that outlived the request it was sent.
constexpr int kForkedLived = 60;

// Runs in a forked process before the platform's own fork handler, while
// the program's handler of the request is still its own.
void RequestInTheForkedProcess() { raise(SIGTERM); }

// A request that reaches a process forked from the program before its fork
// handler ran ends that process; the program hears only its own requests,
// here a Ctrl+C after the forked process ended.
[[noreturn]] void ForkWhileARequestComes() {
  pthread_atfork(nullptr, nullptr, RequestInTheForkedProcess);
  gTaken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(Take, TRUE);
  const pid_t forked = fork();
  if (forked <= 0) std::_Exit(kForkedLived);
  const int status = vpl::test::StatusWithin(forked);
  if (status == -1 || !WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM) {
    std::_Exit(kForkedLived);
  }
  raise(SIGINT);
  WaitForSingleObject(gTaken, vpl::test::kWaitBoundMs);
  std::_Exit(kEventCodeBase + static_cast<int>(gEvent));
}

class KernelConsoleTest : public ::testing::Test {
 protected:
  // The test program runs threads: each process starts anew.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(KernelConsoleTest, EachRequestReachesTheHandlerOnAThreadOfItsOwnAsItsEvent) {
  for (const SignalCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.signal));
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          RequestAndEnd(c.signal);
        },
        ::testing::ExitedWithCode(kEventCodeBase + static_cast<int>(c.event)), "");
  }
}

TEST_F(KernelConsoleTest, ARequestNoHandlerTakesEndsTheProcessAsTheSignalWould) {
  for (const SignalCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.signal));
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          RequestRefused(c.signal);
        },
        ::testing::KilledBySignal(c.signal), "");
  }
}

TEST_F(KernelConsoleTest, ARequestToAProcessForkedFromTheProgramEndsThatProcessAlone) {
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        ForkWhileARequestComes();
      },
      ::testing::ExitedWithCode(kEventCodeBase + static_cast<int>(CTRL_C_EVENT)), "");
}

// A session manager's SIGTERM and SIGHUP at once, a second Ctrl+C: the
// save the first request started runs to its end.
TEST_F(KernelConsoleTest, RequestsAfterATakenOneAreIgnoredAndTheProcessEndsByItself) {
  for (const SignalCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.signal));
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          RequestAgainWhileSaving(c.signal);
        },
        ::testing::ExitedWithCode(kSaved), "");
  }
}

// The grace runs out whatever came after the first request: the program's
// save without the display runs, and the process ends with status 1 and
// says why.
TEST_F(KernelConsoleTest, AProcessThatTookARequestAndNeverEndsIsSavedAndEndedAfterTheGrace) {
  vpl::platform::SaveWithoutTheDisplay(platform_test::SaveAsTheProgramWould);
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        RequestAgainAndNeverEnd(SIGHUP, SIGTERM);
      },
      ::testing::ExitedWithCode(platform_test::kForcedEnd),
      "saved from memory.*did not end within 5 seconds of the request to end it "
      "\\(signal 1\\); the work was saved");
  vpl::platform::SaveWithoutTheDisplay(nullptr);
}

// A logout while a message box is up: the box closes as its escape button
// would, well within the grace, and the thread that showed it goes on to
// the program's own end.
TEST_F(KernelConsoleTest, ARequestTakenClosesTheBoxThatIsUpOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        RequestWhileABoxIsUp(SIGTERM);
      },
      ::testing::ExitedWithCode(IDCANCEL), "");
}

// A test may ask for a longer grace, never a shorter one: a value that is
// no number of seconds, or too few, leaves the program its own.
TEST_F(KernelConsoleTest, NoAskedGraceIsShorterThanTheProgramsOwn) {
  using std::chrono::seconds;
  const std::vector<std::pair<const char*, seconds>> cases = {{nullptr, kOwnGrace},
                                                              {"", kOwnGrace},
                                                              {"0", kOwnGrace},
                                                              {"-30", kOwnGrace},
                                                              {"soon", kOwnGrace},
                                                              {"12s", kOwnGrace},
                                                              {"4", kOwnGrace},
                                                              {"120", seconds(120)},
                                                              {"99999999999999999999", kOwnGrace},
                                                              {"86400", std::chrono::hours(1)}};
  for (const auto& [asked, grace] : cases) {
    SCOPED_TRACE(asked != nullptr ? asked : "(none)");
    EXPECT_EQ(vpl::platform::EndGraceOf(asked), grace);
  }
}

TEST_F(KernelConsoleTest, RefusesANullHandlerAndRemovingOneNeverAdded) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(SetConsoleCtrlHandler(nullptr, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(SetConsoleCtrlHandler(Refuse, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
