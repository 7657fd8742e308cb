/*
 * Exercises the bitmap-backed GL driver through GLDriverFixture, which supplies the driver, frame
 * calls and pixel reads. The driver reports an empty API name and description while its window
 * calls still succeed, a clear colour reaches the surface once EndFrame has run, and a quad lands
 * on its quarter. A driver made on a 320 by 240 offscreen surface takes the whole surface as its
 * viewport.
 */
#include "mm3d/drivers/win/WinMM3DGLBitmapDriverAdapter.h"

#include "tests/mm3d/drivers/DriverFixture.h"

#include <gtest/gtest.h>

namespace {

using WinMM3DGLBitmapDriverAdapterTest = GLDriverFixture;

TEST_F(WinMM3DGLBitmapDriverAdapterTest, HasNoNameOrDescription) {
  EXPECT_EQ(mDriver->GetApiName(), "");
  EXPECT_EQ(mDriver->GetDescription(), "");
  EXPECT_TRUE(mDriver->MakeCurrent());
  EXPECT_TRUE(mDriver->Minimize());
  EXPECT_TRUE(mDriver->Restore());
}

TEST_F(WinMM3DGLBitmapDriverAdapterTest, ClearFillsTheSurfaceAfterEndFrame) {
  BeginFrame(kBlue);
  EndFrame();
  // Three corners and one inner point cover the surface; the streamed x,y names the point that
  // failed.
  for (const auto& [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {12, 20}}) {
    EXPECT_EQ(PixelAt(x, y), kBlue) << x << "," << y;
  }
}

TEST_F(WinMM3DGLBitmapDriverAdapterTest, QuadCoversTheSquare) {
  BeginFrame(kBlue);
  // x from -1 to 0 and y from 0 to 1 is the left and upper half of the view, which the pixel reads
  // place at small x and small y.
  Draw(Quad{.mLeft = -1, .mBottom = 0, .mRight = 0, .mTop = 1, .mColor = Corner(kRed)});
  EndFrame();
  EXPECT_EQ(PixelAt(4, 4), kRed);  // top-left quarter
  EXPECT_EQ(PixelAt(kSize - 4, 4), kBlue);
  EXPECT_EQ(PixelAt(4, kSize - 4), kBlue);
}

TEST(WinMM3DGLBitmapDriverAdapterSizeTest, ResetSetsViewportToWholeSurface) {
  std::unique_ptr<WinMMOffscreenSurface> surface(
      WinMMCreateOffscreenSurface(32, UURect(0, 0, 320, 240), AFPalette()));
  ASSERT_NE(surface, nullptr);
  UURefCount<MM3DDriver> driver =
      WinMM3DGLCreateBitmapDriver(kPrimaryDriver, OffscreenMode(320, 240), *surface);
  ASSERT_FALSE(driver.IsEmpty());
  EXPECT_EQ(driver->mViewport, UURect(0, 0, 320, 240));
}

}  // namespace
