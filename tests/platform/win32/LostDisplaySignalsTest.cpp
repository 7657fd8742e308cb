#include "platform/win32/LostDisplaySignals.h"

#include "platform/win32/ProgramStart.h"

#include <gtest/gtest.h>

#include "tests/platform/win32/SavedFromMemory.h"
#include "tests/support/BoundedWait.h"

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

// Last: Xlib's macros would rename what the others declare.
#include <X11/Xlib.h>

extern char** environ;

using vpl::platform::CatchSignalsOfALostDisplay;
using vpl::platform::SaveWithoutTheDisplay;
using vpl::platform::UnsavedWork;
using vpl::platform::WatchDisplayForLoss;

namespace {

// A process that went on: no other end gives this status.
constexpr int kPastTheSignal = 42;
// The status of the handler of faults in place before the platform's.
constexpr int kHandlerBefore = 43;
constexpr char kLostWord[] =
    "^The display \".*\" was lost: its server went away; no sketch was open yet\n$";

class LostDisplaySignalsTest : public ::testing::Test {
 protected:
  // The cases end the process, which runs the platform's thread of the end.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A read of a page no one may read: a fault, as the GL library meets one
// on an answer its broken connection never gave.
[[noreturn]] void Fault() {
  void* page = mmap(nullptr, static_cast<size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  _exit(*static_cast<volatile char*>(page) + kPastTheSignal);
}

// Writes to a socket whose other end has gone, as XCB writes to a server
// that went away: the process's own status when the write fails.
int WriteToAGoneEnd() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return EXIT_FAILURE;
  close(ends[1]);
  const char byte = 0;
  return write(ends[0], &byte, 1) < 0 && errno == EPIPE ? kPastTheSignal : EXIT_FAILURE;
}

// The wait status of a process forked from this one that writes so.
int ForkedWriteToAGoneEnd() {
  const pid_t child = fork();
  if (child == 0) _exit(WriteToAGoneEnd());
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child ? status : -1;
}

// The wait status of a program started from this one that raises it.
int StartedProgramThatRaisesIt() {
  char shell[] = "/bin/sh";
  char command[] = "-c";
  char raise[] = "kill -PIPE $$";
  char* argv[] = {shell, command, raise, nullptr};
  pid_t child = -1;
  if (posix_spawn(&child, shell, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  return waitpid(child, &status, 0) == child ? status : -1;
}

bool KilledByBrokenPipe(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE; }

// A write to a connection whose server went away fails, and the process
// goes on to say why; a helper it forks, and a program it starts, still
// end at a broken pipe as any process does.
TEST_F(LostDisplaySignalsTest, ABrokenPipeFailsTheWriteAndStillEndsTheProcessesStartedFromIt) {
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        CatchSignalsOfALostDisplay();
        const bool childrenEnd = KilledByBrokenPipe(ForkedWriteToAGoneEnd()) &&
                                 KilledByBrokenPipe(StartedProgramThatRaisesIt());
        _exit(childrenEnd ? WriteToAGoneEnd() : EXIT_FAILURE);
      },
      ::testing::ExitedWithCode(kPastTheSignal), "");
}

void EndWithTheHandlerBefore(int) { _exit(kHandlerBefore); }

// A save without the display that faults, as a fault of its own would.
UnsavedWork FaultingSave(std::string&) { Fault(); }

struct FaultCase {
  const char* name;
  bool watched;
  bool closed;
  void (*before)(int);
  UnsavedWork (*save)(std::string&);
  std::function<bool(int)> ends;
  const char* word;
};

// A connection of the test's own; the server resets as its last client
// leaves, and refuses the next until it is back.
Display* OpenTheDisplay() {
  Display* display = nullptr;
  vpl::test::WaitUntil([&] { return (display = XOpenDisplay(nullptr)) != nullptr; });
  return display;
}

[[noreturn]] void FaultAsTheCaseSays(const FaultCase& c) {
  struct sigaction before {};
  before.sa_handler = c.before;
  sigemptyset(&before.sa_mask);
  sigaction(SIGSEGV, &before, nullptr);
  CatchSignalsOfALostDisplay();
  SaveWithoutTheDisplay(c.save);
  Display* display = OpenTheDisplay();
  if (display == nullptr) _exit(EXIT_FAILURE);
  if (c.watched) WatchDisplayForLoss(display);
  if (c.closed) shutdown(ConnectionNumber(display), SHUT_RDWR);
  Fault();
}

// A fault on a connection its server closed is the display lost: the run
// ends with status 1 and its word, never by the signal. Any other fault,
// the end's own save's too, reaches the handler in place before, or the
// signal's default, as it would without the platform's.
TEST_F(LostDisplaySignalsTest, AFaultEndsAsTheDisplayLostOnlyWhenItsConnectionClosedOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  const auto killed = ::testing::KilledBySignal(SIGSEGV);
  const FaultCase cases[] = {
      {"closed", true, true, SIG_DFL, nullptr, ::testing::ExitedWithCode(platform_test::kForcedEnd),
       kLostWord},
      {"open", true, false, SIG_DFL, nullptr, killed, ""},
      {"open, a handler before", true, false, EndWithTheHandlerBefore, nullptr,
       ::testing::ExitedWithCode(kHandlerBefore), ""},
      {"closed, none watched", false, true, SIG_DFL, nullptr, killed, ""},
      {"closed, a save that faults", true, true, SIG_DFL, FaultingSave, killed, ""},
  };
  Display* held = OpenTheDisplay();
  ASSERT_NE(held, nullptr);
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          FaultAsTheCaseSays(c);
        },
        c.ends, c.word);
  }
  XCloseDisplay(held);
}

}  // namespace
