#include "platform/win32/BoxWindowNaming.h"

#include "platform/win32/XWindowNames.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

// Last: Xlib's macros (None, Bool, Status...) must not reach the headers above.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

namespace vpl::platform {

// A display that answers opens and closes at once; one that does not must
// not keep the box from showing, nor its answer from the caller.
constexpr auto kDisplayPatience = std::chrono::seconds(5);

struct BoxWindowNaming::Watch {
  std::string caption;
  std::mutex mutex;
  std::condition_variable changed;
  bool ready = false;  // guarded by mutex: watching, or given up
  bool ended = false;  // guarded by mutex: the connection closed
  int wake[2] = {-1, -1};
};

namespace {

using Watch = BoxWindowNaming::Watch;

// The window of the caption, once SDL named it, named again, until it
// bears every name every window manager reads; the new name is borne as
// the old one. SDL's own WM_NAME may already be the one written here (a
// caption the locale spells in Latin-1): its other names are still wanted.
void NameIfTheBox(Display* display, Window window, const std::string& caption) {
  if (BearsTheName(display, window, caption) && !HasEveryName(display, window, caption)) {
    NameXWindow(display, window, caption);
  }
}

// Its names from now on, then as they stand; a window gone meanwhile fails
// the request alone.
void WatchNewWindow(Display* display, Window window, const std::string& caption) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  std::free(xcb_request_check(
      connection, xcb_change_window_attributes_checked(
                      connection, static_cast<xcb_window_t>(window), XCB_CW_EVENT_MASK, &events)));
  NameIfTheBox(display, window, caption);
}

void Take(Display* display, const XEvent& event, const std::string& caption) {
  if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display)) {
    WatchNewWindow(display, event.xcreatewindow.window, caption);
  } else if (event.type == PropertyNotify) {
    NameIfTheBox(display, event.xproperty.window, caption);
  }
}

// Until the box's end closes the wake pipe.
void NameWindowsUntilWoken(Display* display, const Watch& watch) {
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      Take(display, event, watch.caption);
    }
    pollfd waits[] = {{.fd = ConnectionNumber(display), .events = POLLIN, .revents = 0},
                      {.fd = watch.wake[0], .events = POLLIN, .revents = 0}};
    if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
    if (waits[1].revents != 0) return;
  }
}

void Say(Watch& watch, bool Watch::*state) {
  const std::lock_guard lock(watch.mutex);
  watch.*state = true;
  watch.changed.notify_all();
}

void WaitFor(Watch& watch, bool Watch::*state) {
  std::unique_lock lock(watch.mutex);
  watch.changed.wait_for(lock, kDisplayPatience, [&] { return watch.*state; });
}

void NameBoxWindows(Display* display, Watch& watch) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  Say(watch, &Watch::ready);
  NameWindowsUntilWoken(display, watch);
  XCloseDisplay(display);
}

void Run(const std::shared_ptr<Watch>& watch) {
  if (Display* display = XOpenDisplay(nullptr)) {
    NameBoxWindows(display, *watch);
  } else {
    Say(*watch, &Watch::ready);
  }
  close(watch->wake[0]);
  Say(*watch, &Watch::ended);
}

}  // namespace

BoxWindowNaming::BoxWindowNaming(const std::string& caption) : mWatch(std::make_shared<Watch>()) {
  mWatch->caption = caption;
  if (pipe2(mWatch->wake, O_CLOEXEC) != 0) return;
  std::thread(Run, mWatch).detach();
  WaitFor(*mWatch, &Watch::ready);
}

// The connection is closed before the caller goes on, unless the display
// keeps it waiting: no other of the program's connections opens beside it.
BoxWindowNaming::~BoxWindowNaming() {
  if (mWatch->wake[1] < 0) return;
  close(mWatch->wake[1]);
  WaitFor(*mWatch, &Watch::ended);
}

}  // namespace vpl::platform
