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
  int* errors;
};

std::mutex gTrapsMutex;
std::vector<Watch> gWatches;
// The handler last found in place of ours: it takes every error no trap
// watches.
XErrorHandler gOuterHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  XErrorHandler outer = nullptr;
  {
    std::lock_guard lock(gTrapsMutex);
    bool taken = false;
    for (const Watch& watch : gWatches) {
      if (watch.display != nullptr && watch.display != display) continue;
      ++*watch.errors;
      taken = true;
    }
    if (!taken) outer = gOuterHandler;
  }
  return outer != nullptr ? outer(display, error) : 0;
}

}  // namespace

// Libraries swap the handler around their own requests and put back the one
// they found; a swap on one thread that began before a trap on another
// would put back a handler that is not ours while the trap waits, and the
// error it waits for could end the process. Ours therefore stays in place
// once set, and is set again by each trap where another one was left.
void XErrorTrap::KeepHandler() {
  const XErrorHandler previous = XSetErrorHandler(OnXError);
  std::lock_guard lock(gTrapsMutex);
  if (previous != OnXError) gOuterHandler = previous;
}

XErrorTrap::XErrorTrap(_XDisplay* display) : mDisplay(display) {
  // Errors of requests made before the trap are not its own.
  if (mDisplay != nullptr) XSync(mDisplay, False);
  {
    std::lock_guard lock(gTrapsMutex);
    gWatches.push_back(Watch{mDisplay, &mErrors});
  }
  KeepHandler();
}

XErrorTrap::~XErrorTrap() {
  if (mDisplay != nullptr) XSync(mDisplay, False);
  std::lock_guard lock(gTrapsMutex);
  gWatches.erase(std::find_if(gWatches.begin(), gWatches.end(),
                              [this](const Watch& watch) { return watch.errors == &mErrors; }));
}

bool XErrorTrap::Caught() {
  if (mDisplay != nullptr) XSync(mDisplay, False);
  std::lock_guard lock(gTrapsMutex);
  return mErrors != 0;
}

}  // namespace vpl::platform
