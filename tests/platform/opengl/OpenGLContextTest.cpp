#include "platform/opengl/opengl.h"
#include "tests/platform/opengl/GLPixelFormat.h"

#include "platform/opengl/OpenGLTargets.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/XConnectionLock.h"
#include "platform/win32/testhooks.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include "tests/support/BoundedWait.h"
#include "tests/support/DesktopTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

using vpl::test::kGLPixelFlags;

namespace {

constexpr char kGLWindowClass[] = "OpenGLContextTestWindow";
constexpr int kSize = 24;
constexpr COLORREF kClearedRed = RGB(255, 0, 0);
constexpr COLORREF kClearedBlue = RGB(0, 0, 255);
constexpr uint32_t kGreenPixel = 0x0000FF00;

using ClearColor = void (*)(GLclampf, GLclampf, GLclampf, GLclampf);
using Clear = void (*)(GLbitfield);

template <typename Function>
Function LookUp(const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(LoadLibraryA("OPENGL32.DLL"), name));
}

void ClearTo(float red, float green, float blue) {
  LookUp<ClearColor>("glClearColor")(red, green, blue, 1.0f);
  LookUp<Clear>("glClear")(GL_COLOR_BUFFER_BIT);
}

int FormatFor(HDC dc, DWORD flags, BYTE colorBits, BYTE depthBits) {
  const PIXELFORMATDESCRIPTOR wanted{.nSize = sizeof(PIXELFORMATDESCRIPTOR),
                                     .nVersion = 1,
                                     .dwFlags = flags,
                                     .iPixelType = PFD_TYPE_RGBA,
                                     .cColorBits = colorBits,
                                     .cDepthBits = depthBits};
  return ChoosePixelFormat(dc, &wanted);
}

constexpr DWORD kBitmapFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;

class OpenGLContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = kGLWindowClass;
    RegisterClassA(&windowClass);
    mWindow = CreateWindowExA(0, kGLWindowClass, "GL", WS_POPUP | WS_VISIBLE, 0, 0, kSize, kSize,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mWindow, nullptr);
    mDC = GetDC(mWindow);
    vpl::test::DrainMessages();
  }

  void TearDown() override {
    ReleaseDC(mWindow, mDC);
    DestroyWindow(mWindow);
    vpl::test::DrainMessages();
  }

  void Fill(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    const RECT all{0, 0, kSize, kSize};
    FillRect(mDC, &all, brush);
    DeleteObject(brush);
    vpl::test::DrainMessages();
  }

  bool ShownThroughOpenGL() { return vpl::platform::IsShownThroughOpenGL(mWindow); }

  // What the X server shows at the window's centre; 0 without one.
  uint32_t OnScreen() {
    vpl::test::ScreenOnX screen;
    if (!screen.Capture(mWindow)) return 0;
    return screen.At(screen.Width() / 2, screen.Height() / 2);
  }

  // A 2D frame, a 3D frame and a 2D frame again; shown is asked after each,
  // and between the 2D frame and the first 3D one.
  template <typename Check>
  void TwoDThreeDTwoD(Check shown) {
    Fill(kClearedRed);
    EXPECT_FALSE(ShownThroughOpenGL());
    shown(0x00FF0000u);

    ASSERT_TRUE(SetPixelFormat(mDC, FormatFor(mDC, kGLPixelFlags, 24, 16), nullptr));
    HGLRC context = wglCreateContext(mDC);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(ShownThroughOpenGL());
    // Until the first 3D frame, the last 2D one stays on the screen.
    shown(0x00FF0000u);
    ASSERT_TRUE(wglMakeCurrent(mDC, context));
    ClearTo(0, 1, 0);
    EXPECT_TRUE(SwapBuffers(mDC));
    shown(kGreenPixel);

    ASSERT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(GetPixelFormat(mDC), 0);
    Fill(kClearedBlue);
    EXPECT_FALSE(ShownThroughOpenGL());
    shown(0x000000FFu);
  }

  HWND mWindow = nullptr;
  HDC mDC = nullptr;
};

TEST_F(OpenGLContextTest, WindowSwitchesToOpenGLAndBack) {
  TwoDThreeDTwoD([](uint32_t) {});
}

TEST_F(OpenGLContextTest, TwoDThreeDTwoDReachTheScreenOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  TwoDThreeDTwoD([this](uint32_t expected) { EXPECT_EQ(OnScreen(), expected); });
}

// A window of the screen's size in a full-screen mode of that size, drawn
// through OpenGL, which counts the times it was asked to paint.
class FullScreenWindow {
 public:
  static constexpr SIZE kSize{800, 600};
  static constexpr SIZE kSmaller{640, 480};

  FullScreenWindow() {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = kSize.cx;
    mode.dmPelsHeight = kSize.cy;
    mode.dmBitsPerPel = 32;
    ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CountPaints;
    windowClass.lpszClassName = "OpenGLContextTestFullScreen";
    RegisterClassA(&windowClass);
    window = CreateWindowExA(0, windowClass.lpszClassName, "GL", WS_POPUP | WS_VISIBLE, 0, 0,
                             kSize.cx, kSize.cy, nullptr, nullptr, nullptr, nullptr);
    dc = GetDC(window);
    if (SetPixelFormat(dc, FormatFor(dc, kGLPixelFlags, 24, 16), nullptr)) {
      context = wglCreateContext(dc);
    }
  }
  ~FullScreenWindow() {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    ChangeDisplaySettingsA(nullptr, 0);
    vpl::test::DrainMessages();
  }
  FullScreenWindow(const FullScreenWindow&) = delete;
  FullScreenWindow& operator=(const FullScreenWindow&) = delete;

  static int Paints() { return sPaints; }

  bool MakeCurrent() const { return context != nullptr && wglMakeCurrent(dc, context); }

  // Green frames for as long as the window asks for them (at most a few);
  // whether it stopped asking.
  bool DrawWhileAsked() const {
    for (int frame = 0; frame < 10 && GetUpdateRect(window, nullptr, FALSE); ++frame) {
      ValidateRect(window, nullptr);
      ClearTo(0, 1, 0);
      SwapBuffers(dc);
    }
    return !GetUpdateRect(window, nullptr, FALSE);
  }

  // Another client of the X server gives the window the size, which the
  // server has once this returns; the program hears of it at its next pump.
  void SizeByServer(SIZE size) const {
    _XDisplay* display = vpl::platform::DesktopXDisplay();
    XResizeWindow(display, vpl::platform::DesktopXWindow(window), static_cast<unsigned>(size.cx),
                  static_cast<unsigned>(size.cy));
    XSync(display, False);
  }

  // Pumps until the window was asked to paint, which the frame being
  // drawn takes.
  bool TakePaint() const {
    const int paints = sPaints;
    if (!vpl::test::PumpUntil([&] { return sPaints > paints; })) return false;
    return ValidateRect(window, nullptr) != FALSE;
  }

  // The screen shows green in the window's corners and centre.
  void ExpectGreenWhole() const {
    vpl::test::ScreenOnX screen;
    ASSERT_TRUE(screen.Capture(window));
    for (const auto& [x, y] :
         {std::pair{2, 2}, {kSize.cx / 2, kSize.cy / 2}, {kSize.cx - 3, kSize.cy - 3}}) {
      EXPECT_EQ(screen.At(x, y), kGreenPixel) << x << ", " << y;
    }
  }

  HWND window = nullptr;
  HDC dc = nullptr;
  HGLRC context = nullptr;

 private:
  static LRESULT CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++sPaints;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  static inline int sPaints = 0;
};

// The window's first green frames, until they show.
void ShowFirstFrames(const FullScreenWindow& full) {
  InvalidateRect(full.window, nullptr, FALSE);
  ASSERT_TRUE(full.DrawWhileAsked());
  vpl::test::ScreenOnX screen;
  ASSERT_TRUE(screen.CaptureUntil(full.window, FullScreenWindow::kSize.cx / 2,
                                  FullScreenWindow::kSize.cy / 2, kGreenPixel));
}

// A full-screen window that another client of the X server gives a smaller
// size shows its picture scaled to fill that size, once it drew the frames
// it was asked for. The frame begun before the size came is dropped; the
// next, drawn with nothing but the server's notice between, may come from
// a back buffer of the old size.
TEST_F(OpenGLContextTest, AFullScreenPictureFillsTheSizeTheServerGaveTheWindowOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  FullScreenWindow full;
  ASSERT_TRUE(full.MakeCurrent());
  ShowFirstFrames(full);

  ClearTo(0, 1, 0);
  full.SizeByServer(FullScreenWindow::kSmaller);
  ASSERT_TRUE(full.TakePaint());
  ASSERT_TRUE(SwapBuffers(full.dc));
  ASSERT_TRUE(full.DrawWhileAsked());
  full.ExpectGreenWhole();
}

// A frame begun while another client had given the window a smaller size,
// which gave it its own size back before the frame was shown, comes from a
// back buffer of the smaller size though the window has one size at both
// ends of the frame; the window asks for another, which shows whole.
TEST_F(OpenGLContextTest, AFrameBegunBetweenTwoSizesIsFollowedByAWholeOneOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  FullScreenWindow full;
  ASSERT_TRUE(full.MakeCurrent());
  ShowFirstFrames(full);

  full.SizeByServer(FullScreenWindow::kSmaller);
  ClearTo(0, 1, 0);
  full.SizeByServer(FullScreenWindow::kSize);
  ASSERT_TRUE(full.TakePaint());
  ASSERT_TRUE(SwapBuffers(full.dc));
  ASSERT_TRUE(full.DrawWhileAsked());
  full.ExpectGreenWhole();
}

// A part is shown again whole, though its pixels are those it showed last,
// once another context of the window showed a frame of its own since: the
// screen holds that frame's pixels there now.
TEST_F(OpenGLContextTest, APartShowsAgainAfterAnotherContextsFrameOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  constexpr int kPartSide = kSize / 2;
  constexpr int kPartCorner = kSize / 4;
  ASSERT_TRUE(SetPixelFormat(mDC, FormatFor(mDC, kGLPixelFlags, 24, 16), nullptr));
  HGLRC red = wglCreateContext(mDC);
  HGLRC green = wglCreateContext(mDC);
  ASSERT_NE(red, nullptr);
  ASSERT_NE(green, nullptr);
  const auto showPart = [&] {
    glAddSwapHintRectWIN(kPartCorner, kPartCorner, kPartSide, kPartSide);
    return SwapBuffers(mDC);
  };
  ASSERT_TRUE(wglMakeCurrent(mDC, red));
  ClearTo(1, 0, 0);
  ASSERT_TRUE(SwapBuffers(mDC));
  ASSERT_TRUE(showPart());
  ASSERT_TRUE(wglMakeCurrent(mDC, green));
  ClearTo(0, 1, 0);
  ASSERT_TRUE(SwapBuffers(mDC));
  ASSERT_EQ(OnScreen(), kGreenPixel);

  ASSERT_TRUE(wglMakeCurrent(mDC, red));
  ASSERT_TRUE(showPart());
  EXPECT_EQ(OnScreen(), 0x00FF0000u);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(green);
  wglDeleteContext(red);
}

// The stage's 3D driver draws and shows its frames through the device
// context of a CS_OWNDC window inside the top-level one, taken once. The
// desktop gives the top-level window a smaller size and its own back, as a
// window manager does, and the window paints at each: the frames go on
// showing through the context taken first.
TEST_F(OpenGLContextTest, FramesShowThroughTheOwnDeviceContextWhateverSizeTheDesktopGave) {
  WNDCLASSA ownClass{};
  ownClass.style = CS_OWNDC;
  ownClass.lpfnWndProc = DefWindowProcA;
  ownClass.lpszClassName = "OpenGLContextTestOwnDC";
  ASSERT_NE(RegisterClassA(&ownClass), 0);
  HWND control = CreateWindowExA(0, ownClass.lpszClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, kSize,
                                 kSize, mWindow, nullptr, nullptr, nullptr);
  HDC dc = GetDC(control);
  ASSERT_TRUE(SetPixelFormat(dc, FormatFor(dc, kGLPixelFlags, 24, 16), nullptr));
  HGLRC context = wglCreateContext(dc);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  for (const int height : {kSize / 4, kSize}) {
    vpl::platform::InjectDesktopEvent(mWindow, vpl::platform::DesktopEvent::Resized, kSize, height);
    ASSERT_TRUE(vpl::test::PumpUntil([&] {
      RECT client{};
      return GetClientRect(mWindow, &client) && client.bottom == height;
    }));
    InvalidateRect(control, nullptr, FALSE);
    UpdateWindow(control);
    ClearTo(0, 1, 0);
    EXPECT_TRUE(SwapBuffers(dc)) << height;
  }
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  DestroyWindow(control);
  vpl::test::DrainMessages();
  EXPECT_TRUE(UnregisterClassA(ownClass.lpszClassName, nullptr));
}

TEST_F(OpenGLContextTest, FormatsMatchTheirTarget) {
  const int window = FormatFor(mDC, kGLPixelFlags, 16, 16);
  PIXELFORMATDESCRIPTOR format{};
  ASSERT_NE(DescribePixelFormat(mDC, window, sizeof format, &format), 0);
  EXPECT_EQ(format.dwFlags & kGLPixelFlags, kGLPixelFlags);
  EXPECT_EQ(format.dwFlags & PFD_GENERIC_FORMAT, 0u);
  EXPECT_GE(format.cColorBits, 16);
  EXPECT_GE(format.cDepthBits, 16);
  const int bitmap = FormatFor(mDC, kBitmapFlags, 32, 0);
  EXPECT_FALSE(SetPixelFormat(mDC, bitmap, nullptr));
  EXPECT_EQ(DescribePixelFormat(mDC, 0, sizeof format, &format), 0);
  EXPECT_EQ(wglCreateContext(mDC), nullptr);  // no format set yet
  ASSERT_TRUE(SetPixelFormat(mDC, window, nullptr));
  EXPECT_TRUE(SetPixelFormat(mDC, window, nullptr));
  EXPECT_FALSE(SetPixelFormat(mDC, window + 1, nullptr));
  HGLRC context = wglCreateContext(mDC);
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(wglDeleteContext(context));
  EXPECT_FALSE(wglDeleteContext(context));
}

// A bitmap of 24 or 32 bits, selected into a memory device context.
struct MemoryBitmap {
  explicit MemoryBitmap(WORD bits) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSize;
    info.bmiHeader.biHeight = kSize;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    previous = SelectObject(dc, bitmap);
    bytesPerPixel = bits / 8;
  }
  ~MemoryBitmap() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Blue, green and red bytes of the pixel x, y from the top left.
  const uint8_t* At(int x, int y) const {
    const ptrdiff_t stride = (ptrdiff_t{kSize} * bytesPerPixel + 3) & ~ptrdiff_t{3};
    return static_cast<const uint8_t*>(pixels) + (kSize - 1 - y) * stride + x * bytesPerPixel;
  }

  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  void* pixels = nullptr;
  int bytesPerPixel;
};

TEST_F(OpenGLContextTest, BitmapContextsCopyTheirPictureIntoTheBitmap) {
  for (const WORD bits : {WORD{24}, WORD{32}}) {
    MemoryBitmap memory(bits);
    ASSERT_TRUE(SetPixelFormat(memory.dc, FormatFor(memory.dc, kBitmapFlags, 24, 16), nullptr));
    HGLRC context = wglCreateContext(memory.dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(memory.dc, context));
    EXPECT_EQ(wglGetCurrentContext(), context);
    EXPECT_EQ(wglGetCurrentDC(), memory.dc);
    ClearTo(1.0f, 0.5f, 0.0f);
    EXPECT_TRUE(SwapBuffers(memory.dc));
    for (const auto& [x, y] : {std::pair{0, 0}, {kSize - 1, kSize - 1}, {3, 17}}) {
      const uint8_t* pixel = memory.At(x, y);
      EXPECT_EQ(pixel[2], 255) << bits;
      EXPECT_NEAR(pixel[1], 128, 1) << bits;
      EXPECT_EQ(pixel[0], 0) << bits;
    }
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_FALSE(SwapBuffers(memory.dc));  // no context of its own is current
    EXPECT_TRUE(wglDeleteContext(context));
    // The format went with the context: another one can be set.
    EXPECT_EQ(GetPixelFormat(memory.dc), 0);
    EXPECT_TRUE(SetPixelFormat(memory.dc, FormatFor(memory.dc, kBitmapFlags, 32, 32), nullptr));
  }
}

// Frees the sanitizer's quarantine, where it has one, so that the next
// block of a size may be one just freed, as a busy run's churn makes it.
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

// A memory device context made where a deleted one was (its handle the
// same) holds no format of the deleted one's, and takes any.
TEST_F(OpenGLContextTest, AMemoryDeviceContextHoldsNoFormatOfOneDeletedBeforeIt) {
  HDC deleted = nullptr;
  {
    MemoryBitmap memory(32);
    ASSERT_TRUE(SetPixelFormat(memory.dc, FormatFor(memory.dc, kBitmapFlags, 32, 32), nullptr));
    deleted = memory.dc;
  }
  constexpr int kTries = 1000;
  for (int i = 0; i < kTries; ++i) {
    if (__sanitizer_purge_allocator != nullptr) __sanitizer_purge_allocator();
    MemoryBitmap memory(32);
    if (memory.dc != deleted) continue;
    EXPECT_EQ(GetPixelFormat(memory.dc), 0);
    EXPECT_TRUE(SetPixelFormat(memory.dc, FormatFor(memory.dc, kBitmapFlags, 24, 0), nullptr));
    return;
  }
  ADD_FAILURE() << "no device context took the deleted one's handle in " << kTries << " tries";
}

// A thread switches between a window's context and a bitmap's, which
// belong to different GL libraries underneath.
TEST_F(OpenGLContextTest, ThreadSwitchesBetweenWindowAndBitmapContexts) {
  ASSERT_TRUE(SetPixelFormat(mDC, FormatFor(mDC, kGLPixelFlags, 24, 16), nullptr));
  HGLRC windowContext = wglCreateContext(mDC);
  MemoryBitmap memory(32);
  ASSERT_TRUE(SetPixelFormat(memory.dc, FormatFor(memory.dc, kBitmapFlags, 24, 0), nullptr));
  HGLRC bitmapContext = wglCreateContext(memory.dc);
  ASSERT_NE(windowContext, nullptr);
  ASSERT_NE(bitmapContext, nullptr);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(wglMakeCurrent(mDC, windowContext));
    ClearTo(0, 1, 0);
    EXPECT_TRUE(SwapBuffers(mDC));
    ASSERT_TRUE(wglMakeCurrent(memory.dc, bitmapContext));
    ClearTo(0, 0, static_cast<float>(round));
    ASSERT_TRUE(SwapBuffers(memory.dc));
    EXPECT_EQ(memory.At(5, 5)[0], round * 255);
  }
  EXPECT_FALSE(wglMakeCurrent(memory.dc, windowContext));
  EXPECT_TRUE(wglDeleteContext(bitmapContext));
  EXPECT_TRUE(wglDeleteContext(windowContext));
}

// The stage thread owns the drivers: it makes and uses a window's context
// while the main thread, which owns the desktop, runs its message loop.
struct StageWork {
  HWND window;
  bool drawn = false;
};

DWORD DrawOnStageThread(LPVOID parameter) {
  auto* work = static_cast<StageWork*>(parameter);
  HDC dc = GetDC(work->window);
  if (SetPixelFormat(dc, FormatFor(dc, kGLPixelFlags, 24, 16), nullptr)) {
    HGLRC context = wglCreateContext(dc);
    if (context != nullptr && wglMakeCurrent(dc, context)) {
      ClearTo(0, 1, 0);
      work->drawn = SwapBuffers(dc) != FALSE;
    }
    if (context != nullptr) wglDeleteContext(context);
  }
  ReleaseDC(work->window, dc);
  return 0;
}

TEST_F(OpenGLContextTest, AnotherThreadDrawsIntoTheWindow) {
  StageWork work{mWindow};
  HANDLE stage = CreateThread(nullptr, 0, &DrawOnStageThread, &work, 0, nullptr);
  ASSERT_NE(stage, nullptr);
  // The main thread handles what the stage's thread asks of the window
  // until that thread has drawn and ended.
  vpl::test::EndUnless(vpl::test::PumpUntilSet(stage), "the stage's thread to draw and end");
  CloseHandle(stage);
  EXPECT_TRUE(work.drawn);
  EXPECT_FALSE(ShownThroughOpenGL());
}

// A thread that ends with a context current lets go of it: another thread
// can make it current, and its deletion frees it. The GL library frees a
// context only once no thread has it current, and a thread that ended can
// no longer let go of anything.
struct LeftCurrent {
  HDC dc;
  HGLRC context;
  bool made = false;
};

DWORD EndWithTheContextCurrent(LPVOID parameter) {
  auto* work = static_cast<LeftCurrent*>(parameter);
  work->made = wglMakeCurrent(work->dc, work->context) != FALSE;
  return 0;
}

TEST_F(OpenGLContextTest, AContextLeftCurrentByAnEndedThreadIsFreeForAnother) {
  MemoryBitmap memory(32);
  ASSERT_TRUE(SetPixelFormat(mDC, FormatFor(mDC, kGLPixelFlags, 24, 16), nullptr));
  ASSERT_TRUE(SetPixelFormat(memory.dc, FormatFor(memory.dc, kBitmapFlags, 24, 0), nullptr));
  for (const HDC dc : {mDC, memory.dc}) {
    SCOPED_TRACE(dc == mDC ? "window" : "bitmap");
    LeftCurrent work{dc, wglCreateContext(dc)};
    ASSERT_NE(work.context, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, &EndWithTheContextCurrent, &work, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    vpl::test::EndUnless(WaitForSingleObject(thread, vpl::test::kWaitBoundMs) == WAIT_OBJECT_0,
                         "the thread that made the context current");
    CloseHandle(thread);
    EXPECT_TRUE(work.made);
    EXPECT_TRUE(wglMakeCurrent(dc, work.context));
    EXPECT_TRUE(wglDeleteContext(work.context));
  }
}

// The stage's own bounded wait for the desktop, then its switch.
constexpr DWORD kStageBoundMs = 2 * vpl::test::kWaitBoundMs;

// Which thread is to hold the X connection until the other waits for it.
enum class Holder { kNone, kDesktop, kStage };
std::atomic<Holder> gHolder = Holder::kNone;
std::atomic<bool> gHolding = false;
std::atomic<bool> gOtherDone = false;
std::atomic<bool> gOtherDoneWhileHeld = false;
std::atomic<bool> gOtherWaited = false;

void HoldUntilTheOtherWaits() {
  Holder me = vpl::platform::IsMainThread() ? Holder::kDesktop : Holder::kStage;
  if (!gHolder.compare_exchange_strong(me, Holder::kNone)) return;
  gHolding = true;
  gOtherWaited = vpl::test::WaitUntil(
      [] { return vpl::platform::XConnectionWaitersForTest() > 0 || gOtherDone; });
  gOtherDoneWhileHeld = gOtherDone.load();
}

// The stage makes the window's context current and lets it go, after the
// desktop when the desktop holds the connection first.
struct Switching {
  HDC dc;
  HGLRC context;
  Holder first;
  bool heldFirst = true;
  bool switched = false;
};

DWORD SwitchOnStageThread(LPVOID parameter) {
  auto* work = static_cast<Switching*>(parameter);
  if (work->first == Holder::kDesktop) {
    work->heldFirst = vpl::test::WaitUntil([] { return gHolding.load(); });
  }
  work->switched = wglMakeCurrent(work->dc, work->context) && wglMakeCurrent(nullptr, nullptr);
  if (work->first == Holder::kDesktop) gOtherDone = true;
  return 0;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

XErrorHandler CurrentXErrorHandler() {
  const XErrorHandler current = XSetErrorHandler(IgnoreXError);
  XSetErrorHandler(current);
  return current;
}

// SDL and the GL library set X error handlers of their own around the
// stage's context switch and the desktop's window moves, and put back the
// one they found: whichever thread holds the connection first, the other
// waits until it is done, so that neither puts back the other's handler.
TEST_F(OpenGLContextTest, StageAndDesktopTakeTurnsWithTheConnectionOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  ASSERT_TRUE(SetPixelFormat(mDC, FormatFor(mDC, kGLPixelFlags, 24, 16), nullptr));
  HGLRC context = wglCreateContext(mDC);
  ASSERT_NE(context, nullptr);
  vpl::test::DrainMessages();
  const XErrorHandler before = CurrentXErrorHandler();
  int place = 0;
  for (const Holder first : {Holder::kDesktop, Holder::kStage}) {
    SCOPED_TRACE(first == Holder::kDesktop ? "desktop first" : "stage first");
    gHolding = false;
    gOtherDone = false;
    gOtherDoneWhileHeld = false;
    gOtherWaited = false;
    gHolder = first;
    vpl::platform::SetXConnectionHeldHookForTest(HoldUntilTheOtherWaits);
    Switching switching{mDC, context, first};
    HANDLE stage = CreateThread(nullptr, 0, &SwitchOnStageThread, &switching, 0, nullptr);
    ASSERT_NE(stage, nullptr);
    const bool stageHeldFirst =
        first != Holder::kStage || vpl::test::WaitUntil([] { return gHolding.load(); });
    place += 8;
    SetWindowPos(mWindow, nullptr, place, place, kSize + place, kSize + place,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    vpl::platform::PumpDesktop();
    if (first == Holder::kStage) gOtherDone = true;
    vpl::test::EndUnless(WaitForSingleObject(stage, kStageBoundMs) == WAIT_OBJECT_0,
                         "the stage's context switch");
    CloseHandle(stage);
    vpl::platform::SetXConnectionHeldHookForTest(nullptr);
    EXPECT_TRUE(stageHeldFirst && switching.heldFirst)
        << "the first thread never held the connection";
    EXPECT_TRUE(gOtherWaited) << "the other thread never waited for the connection";
    EXPECT_TRUE(gHolding);
    EXPECT_TRUE(switching.switched);
    EXPECT_FALSE(gOtherDoneWhileHeld);
    EXPECT_EQ(CurrentXErrorHandler(), before);
  }
  EXPECT_TRUE(wglDeleteContext(context));
}

TEST(OpenGLModuleTest, SystemLibraryIsTheOnlyOpenGLModule) {
  HMODULE module = LoadLibraryA("OPENGL32.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(LoadLibraryA("opengl32.dll"), module);
  EXPECT_NE(GetProcAddress(module, "glDrawArrays"), nullptr);
  EXPECT_NE(GetProcAddress(module, "wglMakeCurrent"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "glNoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(module, "CreateWindowExA"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
  for (const char* missing : {"OPENGL.DLL", "3DFXVGL.DLL", "PVRGL.DLL"}) {
    EXPECT_EQ(LoadLibraryA(missing), nullptr) << missing;
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  }
}

TEST(OpenGLModuleTest, ModulesNamedMissingAnswerAsMissing) {
  setenv("VPL3D_MISSING_MODULES", "dsound.dll;opengl32.dll", 1);
  EXPECT_EQ(LoadLibraryA("OPENGL32.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryA("DSOUND.DLL"), nullptr);
  EXPECT_NE(LoadLibraryA("DDRAW.DLL"), nullptr);
  setenv("VPL3D_MISSING_MODULES", "OPENGL32", 1);
  EXPECT_NE(LoadLibraryA("OPENGL32.DLL"), nullptr);
  unsetenv("VPL3D_MISSING_MODULES");
}

}  // namespace
