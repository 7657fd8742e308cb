#pragma once
// A test's own connection to an X server, watching top-level windows map
// and go from the moment it is made, reading the screen's pixels and
// acting as a person's mouse and window manager do.

#include "tests/support/BoundedWait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Status) would rename what the others declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vpl::test {

class XWindowWatch {
 public:
  // The display named, or the test's own (DISPLAY) when none is. The
  // selection reaches the server before anything the test starts next.
  explicit XWindowWatch(const char* name = nullptr) : mDisplay(Open(name)) {
    if (mDisplay == nullptr) return;
    XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
    XSync(mDisplay, False);
  }
  ~XWindowWatch() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
  }
  XWindowWatch(const XWindowWatch&) = delete;
  XWindowWatch& operator=(const XWindowWatch&) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }

  // The first window mapped with the title; 0 when none came within the
  // bound.
  Window WaitForMap(const std::string& title, std::chrono::milliseconds bound = kWaitBound) {
    Window mapped = 0;
    WaitForEvent(bound, [&](const XEvent& event) {
      if (event.type == MapNotify && TitleOf(event.xmap.window) == title)
        mapped = event.xmap.window;
      return mapped != 0;
    });
    return mapped;
  }

  // The first window mapped, whatever it is named then; 0 when none came
  // within the bound.
  Window WaitForAnyMap(std::chrono::milliseconds bound = kWaitBound) {
    Window mapped = 0;
    WaitForEvent(bound, [&](const XEvent& event) {
      if (event.type == MapNotify) mapped = event.xmap.window;
      return mapped != 0;
    });
    return mapped;
  }

  // True when the window is taken off the screen within the bound.
  bool WaitUntilGone(Window window, std::chrono::milliseconds bound = kWaitBound) {
    return WaitForEvent(bound, [window](const XEvent& event) {
      return (event.type == UnmapNotify && event.xunmap.window == window) ||
             (event.type == DestroyNotify && event.xdestroywindow.window == window);
    });
  }

  // Whether any window was mapped since the watch began, as far as the
  // server has told by now.
  bool SawAMap() {
    XSync(mDisplay, False);
    while (XPending(mDisplay) > 0) {
      XEvent event;
      XNextEvent(mDisplay, &event);
      if (event.type == MapNotify) return true;
    }
    return false;
  }

  XRectangle ScreenArea() const {
    const int screen = DefaultScreen(mDisplay);
    return XRectangle{0, 0, static_cast<unsigned short>(DisplayWidth(mDisplay, screen)),
                      static_cast<unsigned short>(DisplayHeight(mDisplay, screen))};
  }

  // Where the window lies on the screen; it may reach past its edges.
  std::optional<XRectangle> AreaOf(Window window) {
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0;
    int y = 0;
    if (XGetWindowAttributes(mDisplay, window, &attributes) == 0 ||
        !XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &x, &y,
                               &child)) {
      return std::nullopt;
    }
    return XRectangle{static_cast<short>(x), static_cast<short>(y),
                      static_cast<unsigned short>(attributes.width),
                      static_cast<unsigned short>(attributes.height)};
  }

  // The screen's pixels in the area as 0xRRGGBB, row by row; empty when
  // they cannot be read.
  std::vector<uint32_t> Pixels(const XRectangle& area) {
    XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), area.x, area.y, area.width,
                              area.height, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y) {
      for (int x = 0; x < area.width; ++x)
        pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
    XDestroyImage(image);
    return pixels;
  }

  // The left button pressed and released at the point of the screen, as a
  // mouse does.
  void Click(XPoint at) {
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(mDisplay, Button1, True, CurrentTime);
    XTestFakeButtonEvent(mDisplay, Button1, False, CurrentTime);
    XFlush(mDisplay);
  }

  // True when the window's name and its icon's, as every window manager
  // reads them (Latin-1 or compound text, not UTF-8 alone, and UTF-8 as
  // well), are the UTF-8 name given, and the window has a class, within
  // the bound.
  bool WaitForNames(Window window, const std::string& name,
                    std::chrono::milliseconds bound = kWaitBound) {
    XSelectInput(mDisplay, window, PropertyChangeMask);
    XSync(mDisplay, False);
    const auto named = [&] {
      return InterClientText(window, XA_WM_NAME) == name &&
             InterClientText(window, XA_WM_ICON_NAME) == name &&
             Utf8Text(window, "_NET_WM_NAME") == name &&
             Utf8Text(window, "_NET_WM_ICON_NAME") == name && HasClass(window);
    };
    return named() || WaitForEvent(bound, [&](const XEvent& event) {
             return event.type == PropertyNotify && event.xproperty.window == window && named();
           });
  }

  // What a window manager sends when the person closes the window.
  void Close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(mDisplay, window, False, NoEventMask, &event);
    XFlush(mDisplay);
  }

 private:
  // The title as UTF-8, as the newer window managers read it, or else the
  // older ones: converted from Latin-1 or compound text, else its bytes
  // whatever encoding the window names for them.
  std::string TitleOf(Window window) {
    if (const std::optional<std::string> utf8 = Utf8Text(window, "_NET_WM_NAME")) return *utf8;
    if (const std::optional<std::string> readable = InterClientText(window, XA_WM_NAME))
      return *readable;
    XTextProperty name{};
    if (XGetWMName(mDisplay, window, &name) == 0 || name.value == nullptr) return "";
    std::string title;
    if (name.format == 8) title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
    XFree(name.value);
    return title;
  }

  // The window's UTF-8 property of the name; none when it has none.
  std::optional<std::string> Utf8Text(Window window, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    const Atom utf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    if (XGetWindowProperty(mDisplay, window, XInternAtom(mDisplay, property, False), 0, 1024, False,
                           utf8, &type, &format, &items, &after, &value) != Success ||
        value == nullptr) {
      return std::nullopt;
    }
    std::optional<std::string> text;
    if (type == utf8 && format == 8) text.emplace(reinterpret_cast<const char*>(value), items);
    XFree(value);
    return text;
  }

  bool HasClass(Window window) {
    XClassHint hint{};
    if (XGetClassHint(mDisplay, window, &hint) == 0) return false;
    const bool named = hint.res_name != nullptr && hint.res_name[0] != '\0';
    XFree(hint.res_name);
    XFree(hint.res_class);
    return named;
  }

  // The text property as UTF-8 where its encoding is one every window
  // manager reads; none elsewhere.
  std::optional<std::string> InterClientText(Window window, Atom property) {
    XTextProperty text{};
    if (XGetTextProperty(mDisplay, window, &text, property) == 0 || text.value == nullptr)
      return std::nullopt;
    std::optional<std::string> converted;
    char** list = nullptr;
    int count = 0;
    if ((text.encoding == XA_STRING ||
         text.encoding == XInternAtom(mDisplay, "COMPOUND_TEXT", False)) &&
        Xutf8TextPropertyToTextList(mDisplay, &text, &list, &count) >= Success) {
      converted = count > 0 ? list[0] : "";
    }
    if (list != nullptr) XFreeStringList(list);
    XFree(text.value);
    return converted;
  }

  // A server that resets as its last client leaves drops a connection
  // made meanwhile, which is made again.
  static Display* Open(const char* name) {
    constexpr int kTries = 5;
    for (int tries = 0; tries < kTries; ++tries) {
      if (Display* display = XOpenDisplay(name)) return display;
      if (errno != ECONNRESET) return nullptr;
    }
    return nullptr;
  }

  // Takes the server's events until one passes the test; false when none
  // did within the bound.
  template <typename Test>
  bool WaitForEvent(std::chrono::milliseconds bound, Test test) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < giveUp) {
      while (XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        if (test(event)) return true;
      }
      pollfd readable{ConnectionNumber(mDisplay), POLLIN, 0};
      poll(&readable, 1, 100);
    }
    return false;
  }

  Display* mDisplay;
};

}  // namespace vpl::test
