/*
 * Tests the onscreen GL driver on a WindowDriverFixture window beside the fixture's offscreen
 * driver: naming, suspend and resume, quiet failure for libraries that do not load, pixel formats
 * by hardware flag, and onscreen pixels matching offscreen ones. DrawOnscreen returns its driver
 * still alive so the window keeps the frame. The dispatch and driver list tests need no window.
 */
#include "mm3d/drivers/win/WinMM3DGLDriverAdapter.h"

#include "platform/win32/testhooks.h"
#include "tests/mm3d/drivers/DriverFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the primary driver's info and swaps in another library name; snprintf cuts the name to
// the field's size and always ends it with a terminator.
WinMM3DGLDriverInfo Driver(const char* library) {
  WinMM3DGLDriverInfo info = kPrimaryDriver;
  std::snprintf(info.mLibrary, sizeof info.mLibrary, "%s", library);
  return info;
}

// The frame of every driver's test, with the bottom right quad's texture
// bilinear-filtered.
void DrawBilinearScene(MM3DDriver& driver, MM3DTriangleBuffer& buffer) {
  // Only the bottom right quad, x 0 to 1 and y -1 to 0, is given here, with an ARGB8888 bilinear
  // texture format; the rest of the scene is DrawWindowDriverScene's.
  DrawWindowDriverScene(driver, buffer,
                        {{{kMM3DTextureArgb8888, kMM3DFilterBilinear, 1},
                          {200, 100, 0},
                          {0, 100, 200},
                          Quad{.mLeft = 0, .mBottom = -1, .mRight = 1, .mTop = 0}}});
}

class WinMM3DGLDriverAdapterTest : public WindowDriverFixture {
 protected:
  // An onscreen driver on the window that has drawn the bilinear scene and
  // ended its frame, its back buffer read first when asked; empty when none
  // could be made. The window shows the frame while the driver lives.
  UURefCount<MM3DDriver> DrawOnscreen(std::vector<Rgb>* backBuffer = nullptr) {
    UURefCount<MM3DDriver> driver =
        WinMM3DGLCreateDriver(kPrimaryDriver, WindowMode(1), mWindow, mWindow);
    if (driver.IsEmpty()) return driver;
    MM3DTriangleBuffer* buffer = driver->CreateTriangleBuffer(16, 2);
    DrawBilinearScene(*driver, *buffer);
    if (backBuffer != nullptr) *backBuffer = ReadBackBuffer();
    driver->EndFrame();
    driver->DestroyTriangleBuffer(buffer);
    return driver;
  }
};

TEST_F(WinMM3DGLDriverAdapterTest, NamesTheApiAndTheDevice) {
  UURefCount<MM3DDriver> driver =
      WinMM3DGLCreateDriver(kPrimaryDriver, WindowMode(1), mWindow, mWindow);
  ASSERT_FALSE(driver.IsEmpty());
  EXPECT_EQ(driver->GetApiName(), "OpenGL 1.1");
  // Only the separator is checked, so the test holds whatever device the machine reports.
  EXPECT_NE(driver->GetDescription().find(" by "), std::string::npos);
  EXPECT_TRUE(driver->MakeCurrent());
}

TEST_F(WinMM3DGLDriverAdapterTest, SuspendMinimizesTheFocusWindowAndResumeRestoresIt) {
  UURefCount<MM3DDriver> driver =
      WinMM3DGLCreateDriver(kPrimaryDriver, WindowMode(1), mWindow, mWindow);
  ASSERT_FALSE(driver.IsEmpty());
  EXPECT_TRUE(driver->Suspend());
  // The minimize and restore arrive as window messages, so they are drained before mActive and
  // IsIconic are checked.
  vpl::test::DrainMessages();
  EXPECT_FALSE(driver->mActive);
  EXPECT_TRUE(IsIconic(mWindow));
  driver->Resume();
  vpl::test::DrainMessages();
  EXPECT_TRUE(driver->mActive);
  EXPECT_FALSE(IsIconic(mWindow));
}

TEST_F(WinMM3DGLDriverAdapterTest, MissingLibraryGivesEmptyHandleQuietly) {
  // A failed load must show no message box: the count before and after must match.
  const int boxes = vpl::platform::MessageBoxCount();
  EXPECT_TRUE(
      WinMM3DGLCreateDriver(Driver("OPENGL.DLL"), WindowMode(1), mWindow, mWindow).IsEmpty());
  EXPECT_TRUE(
      WinMM3DGLCreateDriver(Driver("3DFXVGL.DLL"), WindowMode(1), mWindow, mWindow).IsEmpty());
  EXPECT_EQ(vpl::platform::MessageBoxCount(), boxes);
}

TEST_F(WinMM3DGLDriverAdapterTest, ThirtyTwoBitDepthIsServed) {
  EXPECT_FALSE(WinMM3DGLCreateDriver(kPrimaryDriver, WindowMode(1, 2), mWindow, mWindow).IsEmpty());
}

TEST_F(WinMM3DGLDriverAdapterTest, PixelFormatAccelerationFollowsTheHardwareFlag) {
  // 0 asks for a software format and 1 for an accelerated one.
  for (const uint8_t hardware : {uint8_t{0}, uint8_t{1}}) {
    UURefCount<MM3DDriver> driver =
        WinMM3DGLCreateDriver(kPrimaryDriver, WindowMode(hardware), mWindow, mWindow);
    ASSERT_FALSE(driver.IsEmpty());
    HDC dc = GetDC(mWindow);
    PIXELFORMATDESCRIPTOR format{};
    ASSERT_NE(DescribePixelFormat(dc, GetPixelFormat(dc), sizeof format, &format), 0);
    ReleaseDC(mWindow, dc);
    // PFD_GENERIC_FORMAT clear means a non-generic, accelerated format, which is expected exactly
    // when the flag is 1.
    EXPECT_EQ((format.dwFlags & PFD_GENERIC_FORMAT) == 0, hardware == 1);
    EXPECT_EQ(format.cColorBits, 32);
    EXPECT_EQ(format.cDepthBits, 16);
  }
}

TEST_F(WinMM3DGLDriverAdapterTest, OnscreenAndOffscreenGiveTheSamePixels) {
  DrawBilinearScene(*mDriver, *mBuffer);
  const std::vector<Rgb> offscreen = EndFrame();
  std::vector<Rgb> onscreen;
  const UURefCount<MM3DDriver> driver = DrawOnscreen(&onscreen);
  ASSERT_FALSE(driver.IsEmpty());

  int differing = 0;
  // Every pixel is compared within 1 per channel and the misses are counted, so a failure reports
  // how many differ rather than only the first.
  for (size_t i = 0; i < onscreen.size(); ++i) differing += !Near(onscreen[i], offscreen[i], 1);
  EXPECT_EQ(differing, 0);
  // Indices are row times kSize plus column: row 4, column 4 must be red and row kSize - 4, column
  // 4 blue.
  EXPECT_EQ(offscreen[4 * kSize + 4], kRed);
  EXPECT_EQ(offscreen[(kSize - 4) * kSize + 4], kBlue);
}

// The frame shown on the X server is the frame the offscreen driver draws.
TEST_F(WinMM3DGLDriverAdapterTest, TheFrameReachesTheScreenOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  DrawBilinearScene(*mDriver, *mBuffer);
  const std::vector<Rgb> offscreen = EndFrame();
  const UURefCount<MM3DDriver> driver = DrawOnscreen();
  ASSERT_FALSE(driver.IsEmpty());
  vpl::test::DrainMessages();

  EXPECT_EQ(PixelsDifferingOnScreen(mWindow, offscreen, kSize, 1), 0);
}

TEST(WinMM3DGLDispatchTest, SystemLibraryTakesPixelFormatsFromGdi) {
  const WinMM3DGLDispatch system("OPENGL32.DLL");
  ASSERT_TRUE(system.IsLoaded());
  // For the uppercase system name the dispatch holds GDI's own ChoosePixelFormat and SwapBuffers
  // rather than the library's exports.
  EXPECT_EQ(system.ChoosePixelFormat, &ChoosePixelFormat);
  EXPECT_EQ(system.SwapBuffers, &SwapBuffers);
  // Another spelling is another library to the driver: it brings its own.
  const WinMM3DGLDispatch lower("opengl32.dll");
  ASSERT_TRUE(lower.IsLoaded());
  // A handle to the already loaded library, to compare against its own wglChoosePixelFormat
  // export.
  HMODULE module = LoadLibraryA("opengl32.dll");
  EXPECT_EQ(reinterpret_cast<FARPROC>(lower.ChoosePixelFormat),
            GetProcAddress(module, "wglChoosePixelFormat"));
  EXPECT_NE(lower.ChoosePixelFormat, &ChoosePixelFormat);
  EXPECT_FALSE(WinMM3DGLDispatch("PVRGL.DLL").IsLoaded());
}

TEST(WinMM3DGLDriverListTest, HoldsThePrimaryDriverOfTheSystemLibrary) {
  WinMM3DGLDriverList list;
  WinMM3DGLDriverAdapter::ListDrivers(list);
  ASSERT_EQ(list.mCount, 1);
  EXPECT_STREQ(list.mEntries[0].mName, "Primary Display Driver");
  EXPECT_STREQ(list.mEntries[0].mLibrary, "OPENGL32.DLL");
  EXPECT_STREQ(list.mEntries[1].mName, "Unknown");
}

TEST(WinMM3DGLDriverListTest, HoldsAtMostEightDrivers) {
  WinMM3DGLDriverList list;
  // Add succeeds until kWinMM3DGLMaxDrivers entries, then refuses and leaves mCount at the limit.
  for (int i = 0; i < kWinMM3DGLMaxDrivers; ++i) EXPECT_TRUE(list.Add("Driver", "OPENGL32.DLL"));
  EXPECT_FALSE(list.Add("Driver", "OPENGL32.DLL"));
  EXPECT_EQ(list.mCount, kWinMM3DGLMaxDrivers);
}

}  // namespace
