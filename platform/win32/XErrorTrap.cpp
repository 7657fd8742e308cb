#include "platform/win32/XErrorTrap.h"

#include "platform/win32/ForkedChildren.h"
#include "platform/win32/LostDisplaySignals.h"
#include "platform/win32/ProgramReport.h"
#include "platform/win32/XErrorText.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, Status...) must not reach the headers above.
#include <X11/Xlib.h>

namespace vpl::platform {
namespace {

// What a live trap watches and where it counts.
struct Watch {
  Display* display;
  unsigned long firstSerial;
  int* errors;
};

// A request that fails at every frame would fill the log: the first ones
// are told, and then that the rest are not.
constexpr int kToldErrors = 20;

std::mutex gTrapsMutex;
std::vector<Watch> gWatches;
bool gInstalled = false;
std::atomic<int> gUnaskedErrors{0};

bool Answers(const Watch& watch, const XErrorEvent& error) {
  return watch.display == error.display && error.serial >= watch.firstSerial;
}

// A request no trap watched failed: one the program or a library sent
// without waiting for its answer, such as a picture put on a window the
// server had changed meanwhile. The request did nothing, and the program
// goes on.
void TellUnasked(Display* display, const XErrorEvent& error) {
  const int number = ++gUnaskedErrors;
  if (number > kToldErrors) return;
  std::string text = XFailureText(display, {.error = error.error_code,
                                            .major = error.request_code,
                                            .minor = error.minor_code,
                                            .resource = error.resourceid});
  text += "; the program goes on";
  if (number == kToldErrors) text += " (later failed requests are not told)";
  TellTheReport(text);
}

int OnXError(Display* display, XErrorEvent* error) {
  // A forked helper (a message box's) may have been forked while another
  // thread held the traps' lock, which then never opens in it: the
  // helper's errors are its own, neither counted nor told.
  if (!IsTheProgramsProcess()) return 0;
  bool taken = false;
  {
    std::lock_guard lock(gTrapsMutex);
    for (const Watch& watch : gWatches) {
      if (!Answers(watch, *error)) continue;
      ++*watch.errors;
      taken = true;
    }
  }
  if (!taken) TellUnasked(display, *error);
  return 0;
}

// The connection broke (its server died or was killed): nothing more can
// be asked of the display, and Xlib ends the process once this returns.
// The child's work is kept first, and the end said.
int EndWithTheLostConnection(Display* display) { EndWithTheLostDisplay(display); }

// Waits until the server has answered every request made so far, unless it
// has already: each wait is a round trip that puts the thread to sleep, and
// a caller that just waited for an answer (the size of a window, say, or a
// library's own sync) has every error it can have. The flush first takes
// the connection back from XCB, which brings Xlib's count of the requests
// sent through it up to date.
void SyncUnlessAnswered(Display* display) {
  XFlush(display);
  if (LastKnownRequestProcessed(display) + 1 != NextRequest(display)) XSync(display, False);
}

}  // namespace

// Neither handler passes anything on: Xlib's own would end the process.
// SDL's video puts a handler of its own in front of ours, which passes
// every error on to ours; a later call leaves it there.
void InstallXErrorHandler() {
  std::lock_guard lock(gTrapsMutex);
  if (gInstalled) return;
  gInstalled = true;
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(EndWithTheLostConnection);
}

void ForgetXErrorHandlerForTest() {
  std::lock_guard lock(gTrapsMutex);
  gInstalled = false;
  gUnaskedErrors = 0;
}

// Errors of requests made before the trap are not its own, whenever they
// arrive; nor are other threads', which wait while the trap holds the
// connection.
//
// Xlib and XCB share the connection's socket, and the two take turns with
// it: while XCB has it, Xlib's count of requests lags behind those sent
// through XCB (the GL library sends its own so), and another thread's XCB
// request goes out without asking Xlib, whatever lock Xlib's user holds.
// Xlib takes the socket back at a flush, which brings its count up to
// date; from then on an XCB request must ask Xlib for the socket, and that
// waits until the trap lets go of the connection.
XErrorTrap::XErrorTrap(_XDisplay* display) : mHold(display), mDisplay(display) {
  if (mDisplay == nullptr) return;
  XFlush(mDisplay);
  std::lock_guard lock(gTrapsMutex);
  gWatches.push_back(Watch{mDisplay, NextRequest(mDisplay), &mErrors});
}

XErrorTrap::~XErrorTrap() {
  if (mDisplay == nullptr) return;
  // The answers to the trap's own requests come while it still listens.
  SyncUnlessAnswered(mDisplay);
  std::lock_guard lock(gTrapsMutex);
  gWatches.erase(std::find_if(gWatches.begin(), gWatches.end(),
                              [this](const Watch& watch) { return watch.errors == &mErrors; }));
}

bool XErrorTrap::Caught() {
  if (mDisplay == nullptr) return false;
  SyncUnlessAnswered(mDisplay);
  std::lock_guard lock(gTrapsMutex);
  return mErrors != 0;
}

}  // namespace vpl::platform
