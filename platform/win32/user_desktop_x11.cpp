// The X connection behind the desktop, for the platform's own requests on
// it (a window read back, errors caught around a GL call), the screen's
// size, which SDL reads once at start and never again, and the times the
// server stamps on presses, which SDL keeps to itself.

#include "platform/win32/Desktop.h"

#include "platform/win32/LostDisplaySignals.h"
#include "platform/win32/XConnectionLock.h"
#include "platform/win32/XErrorTrap.h"
#include "platform/win32/XWindowNames.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

namespace vpl::platform {
namespace {

// SDL's video keeps one connection for all its windows.
std::atomic<_XDisplay*> gDisplay{nullptr};

// The root window's size changes come as its own ConfigureNotify, which
// SDL passes on as a system event once asked to. SDL asks the root window
// for its property changes alone with each window it makes: the size
// changes are asked for again after it.
void WatchRootWindow(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, root, &attributes)) return;
  XSelectInput(display, root, attributes.your_event_mask | StructureNotifyMask);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

}  // namespace

_XDisplay* DesktopXDisplay() { return gDisplay.load(); }

void RememberDesktopXDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    gDisplay.store(info.info.x11.display);
    WatchDisplayForLoss(info.info.x11.display);
    WatchRootWindow(info.info.x11.display);
  }
}

namespace {

// The X event SDL passes on as a system event; null for any other event.
const XEvent* XEventOf(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return &event.syswm.msg->msg.x11.event;
}

}  // namespace

bool ScreenSizeOfEvent(const SDL_Event& event, SIZE& size) {
  const XEvent* x = XEventOf(event);
  if (x == nullptr || x->type != ConfigureNotify ||
      x->xconfigure.window != DefaultRootWindow(x->xany.display)) {
    return false;
  }
  size = SIZE{x->xconfigure.width, x->xconfigure.height};
  return true;
}

unsigned long NextDesktopRequest() {
  _XDisplay* display = gDisplay.load();
  return display != nullptr ? NextRequest(display) : 0;
}

bool MappingOfEvent(const SDL_Event& event, SDL_Window* window, bool& mapped,
                    unsigned long& serial) {
  const XEvent* x = XEventOf(event);
  if (x == nullptr || (x->type != MapNotify && x->type != UnmapNotify)) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  const Window changed = x->type == MapNotify ? x->xmap.window : x->xunmap.window;
  if (changed != info.info.x11.window) return false;
  mapped = x->type == MapNotify;
  serial = x->xany.serial;
  return true;
}

bool PressTimeOfEvent(const SDL_Event& event, uint32_t& time) {
  const XEvent* x = XEventOf(event);
  if (x == nullptr || x->type != ButtonPress) return false;
  time = static_cast<uint32_t>(x->xbutton.time);
  return true;
}

// SDL asks for its windows' structure changes, their end among them; the
// program destroys its own through SDL, which forgets them first.
bool DestroysWindow(const SDL_Event& event, SDL_Window* window) {
  const XEvent* x = XEventOf(event);
  if (x == nullptr || x->type != DestroyNotify) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
         info.info.x11.window == x->xdestroywindow.window;
}

// SDL hides a window before it destroys it, and waits for the display's
// UnmapNotify when it reads the window as mapped. An X window another
// client destroyed sends none, and the read of its state fails, which SDL
// does not look at: the answer is put in the queue before SDL asks, so
// that its wait, if it waits, ends at once. An answer SDL does not wait
// for comes later as the event of a window it no longer knows.
void DestroyWindowDestroyedElsewhere(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = info.info.x11.display;
    unmapped.xunmap.event = info.info.x11.window;
    unmapped.xunmap.window = info.info.x11.window;
    XPutBackEvent(info.info.x11.display, &unmapped);
  }
  SDL_DestroyWindow(window);
}

void NameDesktopWindow(SDL_Window* window, const std::string& title) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  const XConnectionLock hold(info.info.x11.display);
  NameXWindow(info.info.x11.display, info.info.x11.window, title);
}

bool DesktopWindowExists(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  XErrorTrap trap(info.info.x11.display);
  // Only whether the server answers matters, not what it answers.
  Window root = 0;
  int place = 0;
  unsigned size = 0;
  return XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &place, &place, &size,
                      &size, &size, &size) != 0 &&
         !trap.Caught();
}

// SDL keeps a full-screen window at the size it read for the display, and
// takes no other: the X server places it, and SDL learns the new size as
// from any other move.
void PlaceOnScreen(SDL_Window* window, const SDL_Rect& place) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XMoveResizeWindow(info.info.x11.display, info.info.x11.window, place.x, place.y,
                    static_cast<unsigned>(place.w), static_cast<unsigned>(place.h));
  XFlush(info.info.x11.display);
}

}  // namespace vpl::platform
