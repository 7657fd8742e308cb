/*
 * Drives an X display from tests the way a user and the desktop would: it opens its own
 * connection, covers an area with a plain window, resizes, hides and shows windows, moves the
 * pointer, fakes motion and clicks through XTest, reads screen pixels back and changes the
 * screen's size through RandR. ResizeScreen saves the first crtc's setting in mSavedScreen and
 * adds a mode for the new size. RestoreScreen puts the saved size and mode back and removes that
 * mode, and the destructor uncovers and restores before closing the connection. Most actions end
 * with XSync so that the server has handled them before the test looks.
 */
#include "tests/app/shell/XDesktopActions.h"

#include "platform/win32/Desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

#include <string>
#include <vector>

namespace shell_test {

// What RestoreScreen gives back: the screen's size, its first crtc's place,
// mode, turn and outputs, and the mode made for ResizeScreen.
struct XDesktopActions::ScreenSetting {
  int mWidth = 0;
  int mHeight = 0;
  // The physical size is kept so that ResizeScreen can scale it and RestoreScreen can give it back
  // unchanged.
  int mWidthMillimetres = 0;
  int mHeightMillimetres = 0;
  RRCrtc mCrtc = 0;
  int mX = 0;
  int mY = 0;
  RRMode mMode = 0;
  Rotation mRotation = RR_Rotate_0;
  std::vector<RROutput> mOutputs;
  // Zero until ResizeScreen creates the mode; RestoreScreen deletes it from the output and
  // destroys it.
  RRMode mAddedMode = 0;
};

namespace {

// The screen as it is set; null when it has no crtc showing an output.
std::unique_ptr<XDesktopActions::ScreenSetting> ReadScreen(Display* display) {
  // Only the first crtc is read, and a crtc showing no output gives null, since ResizeScreen adds
  // its mode to the first of mOutputs.
  XRRScreenResources* resources = XRRGetScreenResources(display, DefaultRootWindow(display));
  if (resources == nullptr) return nullptr;
  XRRCrtcInfo* crtc =
      resources->ncrtc > 0 ? XRRGetCrtcInfo(display, resources, resources->crtcs[0]) : nullptr;
  std::unique_ptr<XDesktopActions::ScreenSetting> setting;
  if (crtc != nullptr && crtc->noutput > 0) {
    const int screen = DefaultScreen(display);
    setting = std::make_unique<XDesktopActions::ScreenSetting>(XDesktopActions::ScreenSetting{
        .mWidth = DisplayWidth(display, screen),
        .mHeight = DisplayHeight(display, screen),
        .mWidthMillimetres = DisplayWidthMM(display, screen),
        .mHeightMillimetres = DisplayHeightMM(display, screen),
        .mCrtc = resources->crtcs[0],
        .mX = crtc->x,
        .mY = crtc->y,
        .mMode = crtc->mode,
        .mRotation = crtc->rotation,
        .mOutputs = std::vector<RROutput>(crtc->outputs, crtc->outputs + crtc->noutput)});
  }
  // Both infos are freed whether or not a setting was made; the setting holds its own copy of the
  // outputs.
  if (crtc != nullptr) XRRFreeCrtcInfo(crtc);
  XRRFreeScreenResources(resources);
  return setting;
}

// A mode of the size for the crtc's first output, as a display's
// resolution is chosen.
RRMode AddMode(Display* display, RROutput output, int width, int height) {
  std::string name = std::to_string(width) + "x" + std::to_string(height);
  XRRModeInfo mode{};
  mode.width = static_cast<unsigned>(width);
  mode.height = static_cast<unsigned>(height);
  mode.hTotal = mode.width;
  mode.vTotal = mode.height;
  // hTotal and vTotal equal the visible size, so this clock gives 60 refreshes a second: 640x480
  // gives 18,432,000.
  mode.dotClock = static_cast<unsigned long>(width) * static_cast<unsigned long>(height) * 60;
  // The name points into the local string, which lives past the XRRCreateMode call that reads it.
  mode.name = name.data();
  mode.nameLength = static_cast<unsigned>(name.size());
  const RRMode made = XRRCreateMode(display, DefaultRootWindow(display), &mode);
  // The mode is added to the output so that the crtc can show it there.
  XRRAddOutputMode(display, output, made);
  return made;
}

// The crtc of the setting shows its outputs in the mode at the place.
bool ShowMode(Display* display, XDesktopActions::ScreenSetting& setting, RRMode mode, int x, int y,
              Rotation rotation) {
  // Fresh resources are read for each change, and only RRSetConfigSuccess counts as shown.
  XRRScreenResources* resources = XRRGetScreenResources(display, DefaultRootWindow(display));
  if (resources == nullptr) return false;
  const bool shown =
      XRRSetCrtcConfig(display, resources, setting.mCrtc, CurrentTime, x, y, mode, rotation,
                       setting.mOutputs.data(),
                       static_cast<int>(setting.mOutputs.size())) == RRSetConfigSuccess;
  XRRFreeScreenResources(resources);
  return shown;
}

}  // namespace

// Syncs the program's own desktop connection, not this one, so its requests reach the server, then
// pumps so the program handles what came back.
void LetTheProgramHear() {
  XSync(vpl::platform::DesktopXDisplay(), False);
  vpl::platform::PumpDesktop();
}

XDesktopActions::XDesktopActions() : mDisplay(XOpenDisplay(nullptr)) {}

// A connection that could not be opened leaves nothing to undo.
XDesktopActions::~XDesktopActions() {
  if (mDisplay == nullptr) return;
  Uncover();
  RestoreScreen();
  XCloseDisplay(mDisplay);
}

void XDesktopActions::Cover(const RECT& area, uint32_t colour) {
  // An earlier cover goes first, so mCover names at most one window.
  Uncover();
  XSetWindowAttributes attributes{};
  attributes.background_pixel = colour;
  // Placed where asked, whatever window manager there is.
  attributes.override_redirect = True;
  const int screen = DefaultScreen(mDisplay);
  mCover = XCreateWindow(
      mDisplay, RootWindow(mDisplay, screen), area.left, area.top,
      static_cast<unsigned>(area.right - area.left), static_cast<unsigned>(area.bottom - area.top),
      0, DefaultDepth(mDisplay, screen), InputOutput, DefaultVisual(mDisplay, screen),
      CWBackPixel | CWOverrideRedirect, &attributes);
  // Raised above the other windows, and synced so the cover is on the screen when the call
  // returns.
  XMapRaised(mDisplay, mCover);
  XSync(mDisplay, False);
}

void XDesktopActions::Uncover() {
  if (mCover == 0) return;
  XDestroyWindow(mDisplay, mCover);
  mCover = 0;
  XSync(mDisplay, False);
}

void XDesktopActions::Resize(unsigned long window, int width, int height) {
  XResizeWindow(mDisplay, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(mDisplay, False);
}

bool XDesktopActions::HideAndShow(unsigned long window) {
  // Synced before the query so that the state read is the one after the unmap; the result is
  // whether the window was seen unmapped before it is shown again.
  XUnmapWindow(mDisplay, window);
  XSync(mDisplay, False);
  XWindowAttributes attributes{};
  const bool hidden =
      XGetWindowAttributes(mDisplay, window, &attributes) && attributes.map_state == IsUnmapped;
  XMapWindow(mDisplay, window);
  XSync(mDisplay, False);
  return hidden;
}

SIZE XDesktopActions::SizeOf(unsigned long window) {
  XWindowAttributes attributes{};
  // Zero size when the window's attributes cannot be read.
  if (!XGetWindowAttributes(mDisplay, window, &attributes)) return SIZE{0, 0};
  return SIZE{attributes.width, attributes.height};
}

void XDesktopActions::MovePointer(POINT to) {
  XWarpPointer(mDisplay, None, DefaultRootWindow(mDisplay), 0, 0, 0, 0, to.x, to.y);
  XSync(mDisplay, False);
}

POINT XDesktopActions::OriginOf(unsigned long window) {
  int x = 0;
  int y = 0;
  Window child = None;
  // The window's origin in root coordinates, which FakeMotion adds to points given inside the
  // window.
  XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
  return POINT{x, y};
}

void XDesktopActions::FakeMotion(POINT origin, POINT to) {
  // XTest moves in screen coordinates: origin (10, 20) and point (5, 5) move the pointer to (15,
  // 25).
  XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), origin.x + to.x, origin.y + to.y,
                       CurrentTime);
}

void XDesktopActions::Stroke(unsigned long window, const std::vector<POINT>& points) {
  const POINT origin = OriginOf(window);
  // Each point is sent as its own motion event, with one sync after all of them.
  for (const POINT& point : points) FakeMotion(origin, point);
  XSync(mDisplay, False);
}

void XDesktopActions::Click(unsigned long window, POINT at) {
  FakeMotion(OriginOf(window), at);
  // A press then a release of button 1 at the point, with no motion between them.
  XTestFakeButtonEvent(mDisplay, Button1, True, CurrentTime);
  XTestFakeButtonEvent(mDisplay, Button1, False, CurrentTime);
  XSync(mDisplay, False);
}

uint32_t XDesktopActions::ScreenPixel(POINT at) {
  const std::vector<uint32_t> pixels = ScreenPixels(at, 1, 1);
  // Zero when the pixel could not be read.
  return pixels.empty() ? 0 : pixels.front();
}

std::vector<uint32_t> XDesktopActions::ScreenPicture() {
  // Syncs the program's connection first so that its drawing is done before this connection reads
  // the root window.
  XSync(vpl::platform::DesktopXDisplay(), False);
  const int screen = DefaultScreen(mDisplay);
  return ScreenPixels(POINT{0, 0}, DisplayWidth(mDisplay, screen), DisplayHeight(mDisplay, screen));
}

std::vector<uint32_t> XDesktopActions::ScreenPixels(POINT at, int width, int height) {
  XImage* image =
      XGetImage(mDisplay, DefaultRootWindow(mDisplay), at.x, at.y, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each pixel keeps only the bits of the visual's colour masks: with masks 0xFF0000, 0xFF00
      // and 0xFF, 0xAA123456 becomes 0x123456.
      const unsigned long pixel = XGetPixel(image, x, y);
      pixels.push_back(static_cast<uint32_t>((pixel & image->red_mask) >> 16 << 16 |
                                             (pixel & image->green_mask) >> 8 << 8 |
                                             (pixel & image->blue_mask)));
    }
  }
  XDestroyImage(image);
  return pixels;
}

bool XDesktopActions::ResizeScreen(int width, int height) {
  // One resize at a time: false while a saved setting stands, or when the screen has no crtc
  // showing an output.
  if (mSavedScreen != nullptr) return false;
  mSavedScreen = ReadScreen(mDisplay);
  if (mSavedScreen == nullptr) return false;
  ScreenSetting& saved = *mSavedScreen;
  saved.mAddedMode = AddMode(mDisplay, saved.mOutputs.front(), width, height);
  // The output shows the new mode before the screen shrinks to it.
  const bool shown = ShowMode(mDisplay, saved, saved.mAddedMode, 0, 0, RR_Rotate_0);
  // When the mode cannot be shown the size stays, but the saved setting and added mode remain, so
  // RestoreScreen still removes the mode.
  if (shown) {
    // The millimetres scale with the pixels, keeping dots per millimetre: 300 mm at 1920 wide
    // resized to 960 gives 150 mm.
    XRRSetScreenSize(mDisplay, DefaultRootWindow(mDisplay), width, height,
                     saved.mWidthMillimetres * width / saved.mWidth,
                     saved.mHeightMillimetres * height / saved.mHeight);
  }
  XSync(mDisplay, False);
  return shown;
}

void XDesktopActions::RestoreScreen() {
  if (mSavedScreen == nullptr) return;
  ScreenSetting& saved = *mSavedScreen;
  // The saved size comes back before the crtc's old mode, place and turn, and the added mode is
  // deleted only once it is no longer shown.
  XRRSetScreenSize(mDisplay, DefaultRootWindow(mDisplay), saved.mWidth, saved.mHeight,
                   saved.mWidthMillimetres, saved.mHeightMillimetres);
  ShowMode(mDisplay, saved, saved.mMode, saved.mX, saved.mY, saved.mRotation);
  XRRDeleteOutputMode(mDisplay, saved.mOutputs.front(), saved.mAddedMode);
  XRRDestroyMode(mDisplay, saved.mAddedMode);
  XSync(mDisplay, False);
  // Cleared so that a later ResizeScreen may save the screen again.
  mSavedScreen.reset();
}

}  // namespace shell_test
