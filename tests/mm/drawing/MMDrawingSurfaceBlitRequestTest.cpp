/*
 * Checks a blit request that draws an 8-bit bitmap through a palette onto an offscreen surface.
 * Prepare or PrepareRect fixes the source, the destination and the clip, then Execute draws. The
 * three pixels 1, 2 and 3 map to blue 10, 20 and 30 on a black surface spanning x 10 to 20. Row
 * reads back the blue byte of each of the row's ten columns.
 */
#include "mm/drawing/MMDrawingSurfaceBlitRequest.h"

#include "tests/mm/drawing/OffscreenSurface.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct MMDrawingSurfaceBlitRequestTest : ::testing::Test {
  void SetUp() override {
    mImage.reset(MMBitmapWithPixels::Create(UURect(0, 0, 3, 1), kMMFormat8, nullptr));
    for (int i = 0; i < 3; ++i) mImage->mPixels[i] = static_cast<uint8_t>(i + 1);
    // The first field of an entry is blue, so index i shows as blue i * 10.
    for (int i = 0; i < 4; ++i) mPalette.mEntries[i] = {static_cast<uint8_t>(i * 10), 0, 0, 0};
  }
  std::vector<int> Row(int32_t y) { return vpl::test::BlueBytesOfRow(*mSurface, y); }
  vpl::test::OffscreenSurface mSurface = vpl::test::BlackOffscreenSurface(UURect(10, 10, 20, 14));
  std::unique_ptr<MMBitmapWithPixels> mImage;
  MMPalette mPalette{};
};

TEST_F(MMDrawingSurfaceBlitRequestTest, DrawsStretchedAndClippedToTheSurface) {
  MMDrawingSurfaceBlitRequest request;
  request.mPalette = &mPalette;
  // Three source pixels stretch over six destination pixels, doubling each: 1 1 2 2 3 3 from x 8,
  // of which x 8 and 9 lie off the surface.
  ASSERT_TRUE(request.Prepare(mImage.get(), mSurface.get(), UURect(8, 11, 14, 12)));
  ASSERT_TRUE(request.Execute());
  EXPECT_EQ(Row(11), (std::vector<int>{20, 20, 30, 30, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Row(10), std::vector<int>(10, 0));
}

TEST_F(MMDrawingSurfaceBlitRequestTest, NothingIsDrawnOutsideTheClip) {
  mSurface->SetClipRect(UURect(12, 10, 14, 14));
  MMDrawingSurfaceBlitRequest request;
  request.mPalette = &mPalette;
  // A source rectangle whose left is past its right draws the bitmap mirrored into x 11 to 13; the
  // clip keeps only x 12 and 13.
  ASSERT_TRUE(request.PrepareRect(mImage.get(), mSurface.get(), UURect(3, 0, 0, 1),
                                  UURect(11, 12, 14, 13)));
  ASSERT_TRUE(request.Execute());
  EXPECT_EQ(Row(12),
            (std::vector<int>{0, 0, 20, 10, 0, 0, 0, 0, 0, 0}));  // mirrored: 3 2 1, first cut
}

TEST_F(MMDrawingSurfaceBlitRequestTest, ABlitOutsideTheSurfaceOrClipDrawsNothing) {
  MMDrawingSurfaceBlitRequest outside;
  outside.mPalette = &mPalette;
  // A destination wholly off the surface fails Prepare, and Execute after that draws nothing.
  EXPECT_FALSE(outside.Prepare(mImage.get(), mSurface.get(), UURect(30, 30, 33, 31)));
  EXPECT_FALSE(outside.Execute());
  mSurface->SetClipRect(UURect(18, 10, 20, 14));
  MMDrawingSurfaceBlitRequest clipped;
  clipped.mPalette = &mPalette;
  ASSERT_TRUE(clipped.Prepare(mImage.get(), mSurface.get(), UURect(10, 10, 13, 11)));
  // Prepare succeeds against the surface, but the clip at x 18 to 20 misses x 10 to 13, so Execute
  // reports nothing drawn.
  EXPECT_FALSE(clipped.Execute());
  EXPECT_EQ(Row(10), std::vector<int>(10, 0));
}

}  // namespace
