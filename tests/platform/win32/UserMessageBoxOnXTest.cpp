// The desktop's message box on the test's X server: whatever its text, the
// whole box, its button too, lies on the screen, and a click on the button
// closes it with the button's answer.

#include "platform/win32/user.h"
#include "tests/platform/win32/BoxTextSupport.h"
#include "tests/support/BoundedWait.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Status) would rename what the others declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using vpl::test::Repeated;

// The grey the desktop's box paints its buttons with, 0xRRGGBB.
constexpr unsigned long kButtonFace = 0x696663;

// The test's own connection to the X server, watching top-level windows
// map and go from the moment it is made.
class BoxWatch {
 public:
  BoxWatch() : mDisplay(XOpenDisplay(nullptr)) {
    if (mDisplay == nullptr) return;
    XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
    XSync(mDisplay, False);
  }
  ~BoxWatch() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
  }
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }

  // The first window mapped with the title; 0 when none came in time.
  Window WaitForMap(const std::string& title) {
    Window mapped = 0;
    WaitForEvent([&](const XEvent& event) {
      if (event.type == MapNotify && TitleOf(event.xmap.window) == title)
        mapped = event.xmap.window;
      return mapped != 0;
    });
    return mapped;
  }

  // True when the window is taken off the screen in time.
  bool WaitUntilGone(Window window) {
    return WaitForEvent([window](const XEvent& event) {
      return (event.type == UnmapNotify && event.xunmap.window == window) ||
             (event.type == DestroyNotify && event.xdestroywindow.window == window);
    });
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

  // The middle of the button the box drew, on the screen, once it is drawn;
  // the box must lie on the screen, whose pixels are read.
  std::optional<XPoint> ButtonOf(const XRectangle& box) {
    std::optional<XPoint> button;
    vpl::test::WaitUntil([&] {
      button = FaceMiddle(box);
      return button.has_value();
    });
    return button;
  }

  // The left button pressed and released at the point of the screen, as a
  // mouse does.
  void Click(XPoint at) {
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(mDisplay, Button1, True, CurrentTime);
    XTestFakeButtonEvent(mDisplay, Button1, False, CurrentTime);
    XFlush(mDisplay);
  }

  // What a window manager sends when the person closes the window.
  void Close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    XSendEvent(mDisplay, window, False, NoEventMask, &event);
    XFlush(mDisplay);
  }

 private:
  // The window's name as its property holds it, in whatever encoding.
  std::string TitleOf(Window window) {
    XTextProperty name{};
    if (XGetWMName(mDisplay, window, &name) == 0 || name.value == nullptr) return "";
    std::string title(reinterpret_cast<const char*>(name.value), name.nitems);
    XFree(name.value);
    return title;
  }

  // Takes the server's events until one passes the test; false when none
  // did within the bound.
  template <typename Test>
  bool WaitForEvent(Test test) {
    const auto giveUp = std::chrono::steady_clock::now() + vpl::test::kWaitBound;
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

  // The middle of the screen's pixels of the button's face in the area.
  std::optional<XPoint> FaceMiddle(const XRectangle& area) {
    XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), area.x, area.y, area.width,
                              area.height, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    int left = area.width;
    int top = area.height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < area.height; ++y) {
      for (int x = 0; x < area.width; ++x) {
        if ((XGetPixel(image, x, y) & 0xFFFFFF) != kButtonFace) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    XDestroyImage(image);
    if (right < 0) return std::nullopt;
    return XPoint{static_cast<short>(area.x + (left + right) / 2),
                  static_cast<short>(area.y + (top + bottom) / 2)};
  }

  Display* mDisplay;
};

bool Holds(const XRectangle& outer, const XRectangle& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Shown outside the tests' headless switch, which answers every box at
// once, for as long as it lasts.
class ShownBoxes {
 public:
  ShownBoxes() {
    if (const char* headless = std::getenv("VPL3D_TEST")) mHeadless = headless;
    unsetenv("VPL3D_TEST");
  }
  ~ShownBoxes() {
    if (mHeadless) setenv("VPL3D_TEST", mHeadless->c_str(), 1);
  }
  ShownBoxes(const ShownBoxes&) = delete;
  ShownBoxes& operator=(const ShownBoxes&) = delete;

 private:
  std::optional<std::string> mHeadless;
};

struct BoxCase {
  const char* caption;
  std::string text;
};

// What the test's watch found of a box while it was up.
struct SeenBox {
  std::optional<XRectangle> area;
  std::optional<XPoint> button;
  bool gone = false;
};

// The box with the caption, once it maps: where it lies, and its button
// clicked where the whole box lies on the screen; a box the click leaves
// up, or one off the screen, is closed as a window manager closes it. A
// box that never maps or never closes ends the test program by name.
SeenBox ActOnBox(BoxWatch& x, const char* caption) {
  SeenBox seen;
  const Window box = x.WaitForMap(caption);
  vpl::test::EndUnless(box != 0, "the box to show");
  seen.area = x.AreaOf(box);
  if (seen.area && Holds(x.ScreenArea(), *seen.area)) seen.button = x.ButtonOf(*seen.area);
  if (seen.button) {
    x.Click(*seen.button);
    seen.gone = x.WaitUntilGone(box);
  }
  if (!seen.gone) {
    x.Close(box);
    vpl::test::EndUnless(x.WaitUntilGone(box), "the box to close");
  }
  return seen;
}

// A box of a short text, of a long path, of a path past the host's limit
// in Cyrillic (some 4,220 bytes) and of a hundred lines: each lies within
// the screen, and a click on its button closes it. The boxes show on the
// test's main thread, as the program's do, while another watches them.
TEST(UserMessageBoxOnXTest, EveryBoxLiesOnTheScreenAndItsButtonClosesItOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  const std::vector<BoxCase> cases = {
      {"A short text", "Not enough memory."},
      {"A long path", vpl::test::FolderBox("/home/abcdefghij/.local/share/vpl3d/" +
                                               Repeated("Sketchbook-copy/", 6) + "Library",
                                           "Access is denied.")},
      {"A text of 4,220 bytes", vpl::test::BoxOf4220Bytes()},
      {"Many lines", Repeated("A line of its own.\n", 100) + "The last line."},
  };
  BoxWatch x;
  ASSERT_TRUE(x.IsOpen());
  const ShownBoxes shown;
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.caption);
    SeenBox seen;
    vpl::test::BoundedThread watching([&] { seen = ActOnBox(x, c.caption); });
    const int answer = MessageBoxA(nullptr, c.text.c_str(), c.caption, MB_OK | MB_ICONHAND);
    watching.Join("the watch of the box");
    ASSERT_TRUE(seen.area.has_value());
    EXPECT_TRUE(Holds(x.ScreenArea(), *seen.area)) << seen.area->x << "," << seen.area->y << " "
                                                   << seen.area->width << "x" << seen.area->height;
    ASSERT_TRUE(seen.button.has_value());
    EXPECT_TRUE(seen.gone);
    EXPECT_EQ(answer, IDOK);
  }
}

}  // namespace
