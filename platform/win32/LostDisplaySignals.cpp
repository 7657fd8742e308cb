// The signals of a lost display: a broken pipe that only fails its write,
// and a fault that a thread of its own turns into the display's end.

#include "platform/win32/LostDisplaySignals.h"

#include "platform/win32/ForcedEnd.h"
#include "platform/win32/ForkedChildren.h"

#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool, Status...) must not reach the headers above.
#include <X11/Xlib.h>

namespace vpl::platform {
namespace {

constexpr int kFaults[] = {SIGSEGV, SIGBUS};

std::atomic<Display*> gWatched{nullptr};
// The watched connection's socket, which a signal handler may poll.
std::atomic<int> gConnection{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
// Posted by a fault that found the connection broken.
sem_t gLost;
struct sigaction gBefore[NSIG];

// The write that raised it fails with EPIPE, and the library that made it
// finds its connection broken. A handler rather than ignoring the signal:
// an ignored signal stays ignored in a program started from this one, a
// handled one takes its default there again.
void OnBrokenPipe(int) {}

// Whether the server closed the connection (it died, or was ended). The
// socket says so at once, whatever the libraries have noticed yet.
bool ConnectionClosed() {
  pollfd connection{.fd = gConnection.load(), .events = POLLRDHUP, .revents = 0};
  return connection.fd >= 0 && poll(&connection, 1, 0) > 0 &&
         (connection.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

// The handler in place before ours takes the signal: a fault is met again
// as the handler returns, and a signal another process sent is sent again.
void PassOn(int signal, const siginfo_t* info) {
  sigaction(signal, &gBefore[signal], nullptr);
  if (info->si_code <= 0) raise(signal);
}

// The faulting thread may hold any lock, Xlib's and the allocator's among
// them: it only wakes the thread that ends the run, and waits for its end.
// A fault of the end's own save is no display's, whatever the connection.
void OnFault(int signal, siginfo_t* info, void*) {
  if (!IsTheProgramsProcess() || ThisThreadEndsTheRun() || !ConnectionClosed()) {
    return PassOn(signal, info);
  }
  sem_post(&gLost);
  for (;;) pause();
}

void EndOnceAFaultFindsTheDisplayLost() {
  while (sem_wait(&gLost) != 0 && errno == EINTR) {
  }
  EndWithTheLostDisplay(gWatched.load());
}

void CatchBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = OnBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  DefaultInForkedChildren(SIGPIPE);
  sigaction(SIGPIPE, &action, nullptr);
}

// On the thread's alternate stack where it has one (a sanitizer gives its
// threads one): a stack overflow's fault then still reaches the handler
// before, and its report.
void CatchFaults() {
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (const int fault : kFaults) sigaction(fault, &action, &gBefore[fault]);
}

}  // namespace

void CatchSignalsOfALostDisplay() {
  static std::once_flag caught;
  std::call_once(caught, [] {
    sem_init(&gLost, 0, 0);
    std::thread(EndOnceAFaultFindsTheDisplayLost).detach();
    CatchBrokenPipes();
    CatchFaults();
  });
}

void WatchDisplayForLoss(Display* display) {
  gWatched.store(display);
  gConnection.store(display != nullptr ? ConnectionNumber(display) : -1);
}

void EndWithTheLostDisplay(Display* display) {
  EndWithoutTheDisplay(std::string("The display \"") + DisplayString(display) +
                       "\" was lost: its server went away");
}

}  // namespace vpl::platform
