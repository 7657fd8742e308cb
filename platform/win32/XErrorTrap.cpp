#include "platform/win32/XErrorTrap.h"

#include <algorithm>
#include <mutex>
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

std::mutex gTrapsMutex;
std::vector<Watch> gWatches;
// The handler ours replaced: errors no trap asked for go on to it.
XErrorHandler gOuterHandler = nullptr;
bool gInstalled = false;

bool Answers(const Watch& watch, const XErrorEvent& error) {
  return watch.display == error.display && error.serial >= watch.firstSerial;
}

int OnXError(Display* display, XErrorEvent* error) {
  XErrorHandler outer = nullptr;
  {
    std::lock_guard lock(gTrapsMutex);
    bool taken = false;
    for (const Watch& watch : gWatches) {
      if (!Answers(watch, *error)) continue;
      ++*watch.errors;
      taken = true;
    }
    if (!taken) outer = gOuterHandler;
  }
  return outer != nullptr ? outer(display, error) : 0;
}

}  // namespace

// Once SDL's video is up, its handler is in front of ours and passes every
// error on to it: ours put in front again would pass the errors no trap
// owns back to SDL's, and they to ours, for ever.
void InstallXErrorHandler() {
  std::lock_guard lock(gTrapsMutex);
  if (gInstalled) return;
  gInstalled = true;
  const XErrorHandler previous = XSetErrorHandler(OnXError);
  if (previous != OnXError) gOuterHandler = previous;
}

void ForgetXErrorHandlerForTest() {
  std::lock_guard lock(gTrapsMutex);
  gInstalled = false;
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
  XSync(mDisplay, False);
  std::lock_guard lock(gTrapsMutex);
  gWatches.erase(std::find_if(gWatches.begin(), gWatches.end(),
                              [this](const Watch& watch) { return watch.errors == &mErrors; }));
}

bool XErrorTrap::Caught() {
  if (mDisplay == nullptr) return false;
  XSync(mDisplay, False);
  std::lock_guard lock(gTrapsMutex);
  return mErrors != 0;
}

}  // namespace vpl::platform
