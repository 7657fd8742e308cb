// Console control handlers over the host's signals. A signal handler may do
// almost nothing safely, so it only writes the signal's number to a pipe; a
// thread of the layer's own reads it and calls the handlers, which may then
// take locks and post messages as any thread does. Only the first request is
// heard: a session manager sends SIGTERM and SIGHUP at once, a person presses
// Ctrl+C twice, and neither may cut short the save the first one started.
// A request taken closes the message boxes (MessageBoxEnd.h). The platform
// makes one of its own when the program's window is destroyed under it
// (EndRequest.h).
// A program still running when its grace is over is ended after its save
// without the display (ForcedEnd.h); one already in its own end, after its
// run, ends as that end says. A display lost once a request arrived ends
// the program as the request's end (a desktop stops its server once it
// asked), so the request is noted as it arrives, before the handlers run.
// A process forked from the program takes the signals' default actions
// again: its copy of the handler would pass its requests to the program.

#include "platform/win32/EndGrace.h"
#include "platform/win32/EndRequest.h"
#include "platform/win32/ForcedEnd.h"
#include "platform/win32/ForkedChildren.h"
#include "platform/win32/MessageBoxEnd.h"
#include "platform/win32/TestSwitches.h"
#include "platform/win32/kernel.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRequestSignals[] = {SIGINT, SIGHUP, SIGTERM};
constexpr auto kEndGrace = std::chrono::seconds(5);
constexpr auto kLongestEndGrace = std::chrono::hours(1);

std::mutex gHandlersMutex;
std::vector<PHANDLER_ROUTINE> gHandlers;
// The pipe from the signal handler to the watching thread.
int gRequests[2] = {-1, -1};

DWORD EventOf(int signal) {
  switch (signal) {
    case SIGINT:
      return CTRL_C_EVENT;
    case SIGHUP:
      return CTRL_CLOSE_EVENT;
    default:
      return CTRL_SHUTDOWN_EVENT;
  }
}

// A process forked from the program runs the program's handler until its
// fork handler gives the signals their default actions again; a request
// that reaches it then is its own, and ends it as the signal would. Written
// to the pipe the two share, it would end the program instead.
void EndTheForkedProcess(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(signal, &byDefault, nullptr);
  // The signal waits until this handler returns. raise() would name the
  // thread the fork copied, which in such a process is another's.
  kill(getpid(), signal);
}

void OnRequestSignal(int signal) {
  const int savedErrno = errno;
  if (!vpl::platform::IsTheProgramsProcess()) {
    EndTheForkedProcess(signal);
    errno = savedErrno;
    return;
  }
  vpl::platform::NoteTheRequestToEnd();
  const auto number = static_cast<unsigned char>(signal);
  if (write(gRequests[1], &number, 1) < 0) {
    // A full pipe already holds a request: this one changes nothing.
  }
  errno = savedErrno;
}

bool AnyHandlerTakes(DWORD event) {
  std::vector<PHANDLER_ROUTINE> handlers;
  {
    std::lock_guard lock(gHandlersMutex);
    handlers = gHandlers;
  }
  return std::any_of(handlers.rbegin(), handlers.rend(),
                     [event](PHANDLER_ROUTINE handler) { return handler(event) != FALSE; });
}

[[noreturn]] void EndAsSignalled(int signal) {
  ::signal(signal, SIG_DFL);
  raise(signal);
  _exit(128 + signal);
}

// The next request's signal; 0 when the pipe is gone.
int NextRequest() {
  for (;;) {
    unsigned char number = 0;
    const ssize_t got = read(gRequests[0], &number, 1);
    if (got == 1) return number;
    if (got == 0 || errno != EINTR) return 0;
  }
}

void IgnoreFurtherRequests() {
  for (const int signal : kRequestSignals) ::signal(signal, SIG_IGN);
}

// VPL3D_END_GRACE_S=N: a test's longer grace, for a program whose close
// and exit its sanitizers on a loaded machine make slower than a person
// would wait.
std::chrono::seconds EndGrace() {
  return vpl::platform::EndGraceOf(
      vpl::platform::ReadTestSwitch(vpl::platform::TestSwitch::kEndGrace));
}

// The program did not end within its grace: a thread it waits for may be
// stuck on a display that stopped answering. Its work is saved from
// memory and it ends now, saying so.
[[noreturn]] void EndAfterTheGrace(int signal, std::chrono::seconds grace) {
  vpl::platform::EndTheStuckProgram(
      "The program did not end within " + std::to_string(grace.count()) +
      " seconds of the request to end it (signal " + std::to_string(signal) + ")");
}

// The first request goes to the handlers; a process that takes it has the
// grace to end by itself. One no handler takes ends as its signal would.
void WatchRequests() {
  const int signal = NextRequest();
  if (signal == 0) return;
  IgnoreFurtherRequests();
  if (!AnyHandlerTakes(EventOf(signal))) EndAsSignalled(signal);
  vpl::platform::CloseMessageBoxesToEnd();
  const std::chrono::seconds grace = EndGrace();
  std::this_thread::sleep_for(grace);
  EndAfterTheGrace(signal, grace);
}

bool StartWatching() {
  if (pipe2(gRequests, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  // Only the writing end may not block: the watcher waits for a request.
  fcntl(gRequests[0], F_SETFL, 0);
  std::thread(WatchRequests).detach();
  struct sigaction action {};
  action.sa_handler = OnRequestSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kRequestSignals) {
    vpl::platform::DefaultInForkedChildren(signal);
    sigaction(signal, &action, nullptr);
  }
  return true;
}

}  // namespace

namespace vpl::platform {

void RequestTheEnd() {
  if (gRequests[1] >= 0) OnRequestSignal(SIGHUP);
}

std::chrono::seconds EndGraceOf(const char* asked) {
  if (asked == nullptr) return kEndGrace;
  char* end = nullptr;
  errno = 0;
  const long long seconds = std::strtoll(asked, &end, 10);
  if (end == asked || *end != '\0' || errno != 0) return kEndGrace;
  return std::clamp<std::chrono::seconds>(std::chrono::seconds(seconds), kEndGrace,
                                          kLongestEndGrace);
}

}  // namespace vpl::platform

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE routine, BOOL add) {
  static const bool watching = StartWatching();
  std::lock_guard lock(gHandlersMutex);
  const auto found = std::find(gHandlers.begin(), gHandlers.end(), routine);
  if (routine == nullptr || !watching || (!add && found == gHandlers.end())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (add) {
    gHandlers.push_back(routine);
  } else {
    gHandlers.erase(found);
  }
  return TRUE;
}
