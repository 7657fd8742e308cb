// A process forked from the program, as a library forks one to show a
// message box: it holds none of the program's locks, ends on the requests
// the program handles, ends when the program is killed, and never runs the
// program's end without the display.

#include "platform/win32/ForcedEnd.h"
#include "platform/win32/ForkedChildren.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/ProgramStart.h"
#include "platform/win32/kernel.h"
#include "tests/platform/win32/SavedFromMemory.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/GroupSignalTrap.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/OwnChild.h"

#include <linux/sched.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kSemaphoreName[] = "ForkedChildrenTest";
constexpr int kGenerousWaitMs = 60000;
// How a process that checked its helper ends: the helper ended as asked,
// or it did not.
constexpr int kHelperEnded = 60;
constexpr int kHelperLived = 61;
// How a request's process ends that still waited past the test's bound.
constexpr int kRequestLate = 62;
constexpr bool kEndsWithItsParent = true;
// Far past the bound a test waits within for a process of its own: a
// helper's word is waited for so long only where nothing tells that the
// helper ended first.
constexpr auto kWordWaitedForLong = 10 * vpl::test::kProgramRunBound;

// Forks a helper that waits until it is ended; returns once the helper
// runs, its fork behind it. A helper the test itself makes end with its
// parent never outlives a check that failed. -1 when the fork fails or the
// helper does not say it runs (it ended first, or a starved machine kept
// it, within the bound); a helper that did not say so is ended.
pid_t ForkWaitingHelper(bool endsWithItsParent = false,
                        std::chrono::milliseconds bound = vpl::test::kWaitBound) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t helper = fork();
  if (helper == 0) {
    close(ready[0]);
    vpl::test::EndByAlarmAfter();
    if (endsWithItsParent) prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char running = 'r';
    (void)!write(ready[1], &running, 1);
    for (;;) pause();
  }
  // A helper that ends before its word leaves no writer: the read ends.
  close(ready[1]);
  char running = 0;
  const bool runs = helper > 0 && vpl::test::ReadWithin(ready[0], &running, 1, bound);
  close(ready[0]);
  if (!runs && helper > 0) vpl::test::EndChild(helper);
  return runs ? helper : -1;
}

// True when the process behind the pidfd ends within the generous wait.
bool Ends(int watch) {
  pollfd ended{watch, POLLIN, 0};
  return poll(&ended, 1, kGenerousWaitMs) == 1;
}

// Any process, not only a child, can be watched and signalled through its
// pidfd, which never stands for another process given the same number.
int WatchOf(pid_t process) { return static_cast<int>(syscall(SYS_pidfd_open, process, 0)); }

void KillWatched(int watch) {
  syscall(SYS_pidfd_send_signal, watch, SIGKILL, nullptr, 0);
  close(watch);
}

// The child's wait status once it ends after the signal, or after none
// (0); -1 when it does not end, and it is killed, or is no child.
int StatusAfter(pid_t child, int signal) {
  if (signal != 0 && !vpl::test::SignalChild(child, signal)) return -1;
  return vpl::test::StatusWithin(child, std::chrono::milliseconds(kGenerousWaitMs));
}

// The child's exit code once it ends by itself; 0 when it ends otherwise
// or does not end, and it is killed.
int ExitCodeOf(pid_t child) {
  const int status = StatusAfter(child, 0);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

// The signal the child ended by once sent this one: an earlier one that
// ended it, or this one; 0 when it ended otherwise or did not end.
int SignalEndedBy(pid_t child, int signal) {
  const int status = StatusAfter(child, signal);
  return status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// True when the helper, a child, sent the signal, ends by it; one that
// does not end is killed.
bool EndsBy(pid_t helper, int signal) { return SignalEndedBy(helper, signal) == signal; }

// A process of its own standing for the program: it runs `prepare` and
// forks a helper, and waits. Whatever is left of either is killed at the
// end, so that a helper the program leaves behind never outlives the test.
class ProgramWithHelper {
 public:
  explicit ProgramWithHelper(const std::function<void()>& prepare) {
    int told[2];
    if (pipe(told) != 0) return;
    mProgram = fork();
    if (mProgram == 0) {
      prepare();
      const pid_t helper = ForkWaitingHelper();
      (void)!write(told[1], &helper, sizeof helper);
      for (;;) pause();
    }
    pid_t helper = -1;
    // The helper lives on at least until the program is killed: its pidfd
    // stands for it.
    if (mProgram > 0 && vpl::test::ReadWithin(told[0], &helper, sizeof helper) && helper > 0)
      mHelper = WatchOf(helper);
    close(told[0]);
    close(told[1]);
  }
  ~ProgramWithHelper() {
    if (mHelper >= 0) KillWatched(mHelper);
    if (mProgram > 0) KillAlone();
  }
  ProgramWithHelper(const ProgramWithHelper&) = delete;
  ProgramWithHelper& operator=(const ProgramWithHelper&) = delete;

  bool Started() const { return mProgram > 0 && mHelper >= 0; }
  // The helper's pidfd.
  int Helper() const { return mHelper; }

  void KillAlone() {
    vpl::test::EndChild(mProgram);
    mProgram = -1;
  }

 private:
  pid_t mProgram = -1;
  int mHelper = -1;
};

BOOL Refuse(DWORD) { return FALSE; }

HANDLE gTaken = nullptr;

BOOL Take(DWORD) {
  SetEvent(gTaken);
  return TRUE;
}

// The program's handler in place. A request the helper passed on to the
// program would end the program, its handler refusing it.
void Running() { SetConsoleCtrlHandler(Refuse, TRUE); }

// As the program is while it ends on a request: the later requests are
// ignored, and a box may still show (a save that failed).
void Ending() {
  gTaken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(Take, TRUE);
  raise(SIGHUP);
  WaitForSingleObject(gTaken, vpl::test::kWaitBoundMs);
}

// The program's state in place, a helper forked and sent the signal.
[[noreturn]] void RequestOfAHelper(void (*prepare)(), int signal,
                                   std::chrono::milliseconds wordBound = vpl::test::kWaitBound) {
  prepare();
  const pid_t helper = ForkWaitingHelper(kEndsWithItsParent, wordBound);
  std::_Exit(EndsBy(helper, signal) ? kHelperEnded : kHelperLived);
}

// A fault of a fork handler ends the helper before it says it runs.
void EndAtTheFork() { std::_Exit(EXIT_FAILURE); }

// A request of a helper that never says it runs, where a signal to a group
// or to every process would end the request's process itself. The helper's
// end, not a bound, ends the wait for its word.
[[noreturn]] void RequestOfAHelperThatNeverRuns() {
  vpl::test::TrapSignalsToGroups();
  pthread_atfork(nullptr, nullptr, EndAtTheFork);
  RequestOfAHelper(Running, SIGTERM, kWordWaitedForLong);
}

// The program ends while a watched helper's fork recorded a process: the
// helper itself, or a process the helper forked in its turn, not the
// program's child. The signal that process ended by once sent SIGUSR1
// after the end is the exit code.
enum class Recorded { kHelper, kHelpersChild };

// The helper's child, told on one pipe, and its ending signal once the
// other pipe says the program's end is behind it; 0 when it does not.
[[noreturn]] void ForkAChildAndReport(int told, int ended) {
  const pid_t child = ForkWaitingHelper(kEndsWithItsParent);
  (void)!write(told, &child, sizeof child);
  char byte = 0;
  if (!vpl::test::ReadWithin(ended, &byte, 1)) std::_Exit(0);
  std::_Exit(SignalEndedBy(child, SIGUSR1));
}

[[noreturn]] void EndWhileRecorded(Recorded recorded) {
  const vpl::platform::HelperWatch watch;
  if (recorded == Recorded::kHelper) {
    const pid_t helper = ForkWaitingHelper(kEndsWithItsParent);
    vpl::platform::EndWatchedHelpers();
    std::_Exit(SignalEndedBy(helper, SIGUSR1));
  }
  int told[2], ended[2];
  if (pipe(told) != 0 || pipe(ended) != 0) std::_Exit(0);
  const pid_t helper = fork();
  if (helper == 0) {
    // Each end of the pipes has its one process: a read ends when the
    // other process ended before it wrote.
    close(told[0]);
    close(ended[1]);
    ForkAChildAndReport(told[1], ended[0]);
  }
  close(told[1]);
  close(ended[0]);
  pid_t child = -1;
  if (!vpl::test::ReadWithin(told[0], &child, sizeof child)) std::_Exit(0);
  vpl::platform::EndWatchedHelpers();
  (void)!write(ended[1], "e", 1);
  std::_Exit(ExitCodeOf(helper));
}

// In a pid and a mount namespace of its own a process may choose the id of
// its next child, and see the ids of its namespace in a /proc of its own.
// Its next child is the first of the pid namespace, and every process there
// ends with it. A process without the right to make them makes a user
// namespace of its own too, which only a process of one thread may enter
// (a sanitizer may run a thread of its own in a forked process).
bool EnterOwnNamespaces() {
  const bool entered = unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) == 0 ||
                       unshare(CLONE_NEWPID | CLONE_NEWNS) == 0;
  return entered && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool OwnNamespacesAllowed() {
  const pid_t probe = fork();
  if (probe == 0) std::_Exit(EnterOwnNamespaces() ? 1 : 0);
  return probe > 0 && ExitCodeOf(probe) == 1;
}

// A process that waits until it is ended, with the id asked for, and
// forked without the fork handlers: it is no helper of the program.
pid_t ForkWithId(pid_t id) {
  clone_args args{};
  args.exit_signal = SIGCHLD;
  args.set_tid = reinterpret_cast<uintptr_t>(&id);
  args.set_tid_size = 1;
  const auto made = static_cast<pid_t>(syscall(SYS_clone3, &args, sizeof args));
  if (made == 0) {
    for (;;) pause();
  }
  return made;
}

pid_t gGivenTheId = -1;

// Between the end's look at the helper's parent and its kill, the helper
// ends, is reaped, and its id goes to another process.
void GiveTheIdToAnother(pid_t helper) {
  if (vpl::test::EndChild(helper) >= 0) gGivenTheId = ForkWithId(helper);
}

// The first process of the namespaces, standing for the program: the
// signal the process given the helper's id ended by once sent SIGUSR1
// after the end; 0 when the id went to no one.
int EndWhileTheIdIsGivenToAnother() {
  if (mount("proc", "/proc", "proc", 0, nullptr) != 0) return 0;
  const vpl::platform::HelperWatch watch;
  if (ForkWaitingHelper(kEndsWithItsParent) <= 0) return 0;
  vpl::platform::SetBeforeHelperKillHookForTest(GiveTheIdToAnother);
  vpl::platform::EndWatchedHelpers();
  return gGivenTheId > 0 ? SignalEndedBy(gGivenTheId, SIGUSR1) : 0;
}

// A process forked from the test's enters the namespaces.
[[noreturn]] void EndWhileTheHelpersIdIsGivenToAnother() {
  const pid_t alone = fork();
  if (alone == 0) {
    if (!EnterOwnNamespaces()) std::_Exit(0);
    const pid_t first = fork();
    if (first == 0) std::_Exit(EndWhileTheIdIsGivenToAnother());
    std::_Exit(ExitCodeOf(first));
  }
  std::_Exit(ExitCodeOf(alone));
}

class ForkedChildrenTest : public ::testing::Test {
 protected:
  ForkedChildrenTest() {
    // The program's state starts anew in each request's process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::random_device random;
    mFolder = fs::temp_directory_path() / ("vpl3d-forked-" + std::to_string(random()));
    fs::create_directories(mFolder);
    setenv("XDG_RUNTIME_DIR", mFolder.c_str(), 1);
  }
  ~ForkedChildrenTest() override {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }

  // The program's two locks: its named semaphore, and a file opened
  // unshared. Null when either is held elsewhere.
  std::vector<HANDLE> TakeLocks() const {
    const HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, kSemaphoreName);
    const bool named = GetLastError() == ERROR_SUCCESS;
    const std::string path = vpl::platform::ToWindowsPath((mFolder / "library.lock").string());
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return {named ? semaphore : nullptr, file != INVALID_HANDLE_VALUE ? file : nullptr};
  }

  static void Release(const std::vector<HANDLE>& locks) {
    for (const HANDLE lock : locks) {
      if (lock != nullptr) CloseHandle(lock);
    }
  }

  fs::path mFolder;
};

TEST_F(ForkedChildrenTest, AForkedChildHoldsNoneOfTheLocks) {
  const std::vector<HANDLE> locks = TakeLocks();
  ASSERT_NE(locks[0], nullptr);
  ASSERT_NE(locks[1], nullptr);
  const pid_t helper = ForkWaitingHelper();
  ASSERT_GT(helper, 0);
  Release(locks);
  const std::vector<HANDLE> again = TakeLocks();
  EXPECT_NE(again[0], nullptr) << "the semaphore's name is still held";
  EXPECT_NE(again[1], nullptr) << "the file is still held unshared";
  Release(again);
  EXPECT_TRUE(EndsBy(helper, SIGKILL));
}

struct RequestCase {
  const char* name;
  void (*prepare)();
  int signal;
};

TEST_F(ForkedChildrenTest, AForkedChildEndsOnTheRequestsTheProgramHandles) {
  const RequestCase kCases[] = {{"running", Running, SIGTERM},
                                {"running", Running, SIGHUP},
                                {"running", Running, SIGINT},
                                {"ending", Ending, SIGTERM}};
  for (const RequestCase& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.signal));
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          RequestOfAHelper(c.prepare, c.signal);
        },
        ::testing::ExitedWithCode(kHelperEnded), "");
  }
}

// The case fails at once, within the test's own bound, and signals no
// process but its own children.
TEST_F(ForkedChildrenTest, AHelperThatNeverSaysItRunsFailsTheRequestAtOnceAndSignalsNoOther) {
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        vpl::test::ExitWithin(vpl::test::kWaitBound, kRequestLate, "the failed request",
                              []() -> int { RequestOfAHelperThatNeverRuns(); });
      },
      ::testing::ExitedWithCode(kHelperLived), "");
}

// The program holds its locks and forks a helper, and is killed alone.
TEST_F(ForkedChildrenTest, AForkedChildEndsWhenTheProgramIsKilled) {
  ProgramWithHelper program([this] { TakeLocks(); });
  ASSERT_TRUE(program.Started());
  program.KillAlone();
  EXPECT_TRUE(Ends(program.Helper()));
  const std::vector<HANDLE> again = TakeLocks();
  EXPECT_NE(again[0], nullptr);
  EXPECT_NE(again[1], nullptr);
  Release(again);
}

// The end kills the helper the program forked, and leaves alone a
// recorded process that is not the program's child.
TEST_F(ForkedChildrenTest, TheEndKillsTheWatchedHelperAndNoOtherProcess) {
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        EndWhileRecorded(Recorded::kHelper);
      },
      ::testing::ExitedWithCode(SIGKILL), "");
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        EndWhileRecorded(Recorded::kHelpersChild);
      },
      ::testing::ExitedWithCode(SIGUSR1), "");
}

// The display is lost under the program and the helper it forked alike,
// and each meets the end without it: the helper ends, and leaves the save
// and the word to the program.
[[noreturn]] void BothMeetTheEnd() {
  vpl::platform::SaveWithoutTheDisplay(platform_test::SaveAsTheProgramWould);
  const pid_t helper = fork();
  if (helper == 0) vpl::platform::EndWithoutTheDisplay("The helper's end");
  const int status = vpl::test::StatusWithin(helper);
  if (status < 0 || !WIFEXITED(status)) std::_Exit(kHelperLived);
  vpl::platform::EndWithoutTheDisplay("The program's end");
}

TEST_F(ForkedChildrenTest, AForkedChildLeavesTheEndWithoutTheDisplayToTheProgram) {
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        BothMeetTheEnd();
      },
      ::testing::ExitedWithCode(platform_test::kForcedEnd),
      "^saved from memory\nThe program's end; the work was saved\n$");
}

// The end looks at the helper's parent and kills it a moment later: a
// helper reaped meanwhile, its id given to another process, is the one
// killed, if anyone is. Only root may give a pid namespace of its own to a
// process of several threads, such as one forked under ThreadSanitizer: an
// ordinary user's run says so and passes the case over; root's still runs it.
TEST_F(ForkedChildrenTest, TheEndKillsNoProcessGivenTheReapedHelpersId) {
  const bool allowed = OwnNamespacesAllowed();
  if (!allowed && !vpl::test::RunsAsRoot())
    GTEST_SKIP() << "only root may give this process a pid namespace of its own";
  ASSERT_TRUE(allowed) << "the system refuses user and pid namespaces of our own";
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        EndWhileTheHelpersIdIsGivenToAnother();
      },
      ::testing::ExitedWithCode(SIGUSR1), "");
}

}  // namespace
