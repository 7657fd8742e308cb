/*
 * Checks the masked blit, which draws an indexed image through a palette onto 32-bit offscreen
 * surfaces, against MMCopyMirrored of the same picture already in colour. It also checks
 * quarter-turn copies of bitmaps and of whole surfaces. The helpers build a 3 x 2 index image
 * holding 1 to 6 and its colours through a ramp palette, so every pixel differs. SurfacePixels
 * reads a surface back row by row for comparison.
 */
#include "app/shell/MMImageCopies.h"
#include "app/shell/MMMaskedBlit.h"

#include "tests/mm/drawing/PixelImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Not square, so a quarter turn changes the size and a target of the unturned size is refused.
constexpr int32_t kCopiesWidth = 3;
constexpr int32_t kCopiesHeight = 2;

// Index i shows blue 10 i, green 20 i, red 30 i.
MMPalette Ramp() {
  MMPalette palette;
  // The casts wrap above 25, but only indexes 1 to 6 are used: index 6 gives 60, 120, 180.
  for (int i = 0; i < 256; ++i) {
    palette.mEntries[i] = MMPaletteEntry{static_cast<uint8_t>(10 * i), static_cast<uint8_t>(20 * i),
                                         static_cast<uint8_t>(30 * i), 0};
  }
  return palette;
}

PixelImage Indexes() {
  PixelImage image(kCopiesWidth, kCopiesHeight, 8);
  for (size_t i = 0; i < image.mPixels.size(); ++i) image.mPixels[i] = static_cast<uint8_t>(i + 1);
  return image;
}

// The indexes as 32-bit colours through the ramp.
PixelImage Colours(const PixelImage& indexes) {
  // Each pixel takes bytes blue, green, red in that order. The fourth byte is not written here.
  PixelImage image(kCopiesWidth, kCopiesHeight, 32);
  const MMPalette ramp = Ramp();
  for (size_t i = 0; i < indexes.mPixels.size(); ++i) {
    const MMPaletteEntry& e = ramp.mEntries[indexes.mPixels[i]];
    image.mPixels[4 * i] = e.mBlue;
    image.mPixels[4 * i + 1] = e.mGreen;
    image.mPixels[4 * i + 2] = e.mRed;
  }
  return image;
}

// Copies 4 * width bytes from each row's address, dropping anything past a row's pixels, so the
// result compares with a packed image's bytes.
std::vector<uint8_t> SurfacePixels(MMSurface& surface) {
  MMBitmap bitmap;
  EXPECT_TRUE(surface.GetImageDescription(bitmap));
  std::vector<uint8_t> pixels;
  for (int32_t y = bitmap.mRect.mTop; y < bitmap.mRect.mBottom; ++y) {
    const uint8_t* row = bitmap.GetPixelAddress(bitmap.mRect.mLeft, y);
    pixels.insert(pixels.end(), row, row + 4 * bitmap.GetWidth());
  }
  return pixels;
}

std::unique_ptr<WinMMOffscreenSurface> Surface(int32_t width, int32_t height) {
  return std::unique_ptr<WinMMOffscreenSurface>(
      WinMMCreateOffscreenSurface(32, UURect(0, 0, width, height), AFPalette()));
}

TEST(MMMaskedBlitTest, EveryMirrorVariantMatchesTheMirroredCopy) {
  const PixelImage indexes = Indexes();
  const PixelImage colours = Colours(indexes);
  // An all-clear mask, unlike the all-255 mask below, lets every source pixel through.
  const PixelImage clear(kCopiesWidth, kCopiesHeight, 8);
  for (bool mirrorX : {false, true}) {
    for (bool mirrorY : {false, true}) {
      // A fresh colour copy each time, since MMCopyMirrored writes into it; with no mirroring it
      // stays as the plain colours.
      PixelImage expected = Colours(indexes);
      if (mirrorX || mirrorY) {
        ASSERT_TRUE(MMCopyMirrored(colours.mBitmap, expected.mBitmap, mirrorX, mirrorY));
      }
      auto surface = Surface(kCopiesWidth, kCopiesHeight);
      ASSERT_TRUE(surface);
      MMMaskedBlit blit(indexes.mBitmap, Ramp(), clear.mBitmap, mirrorX, mirrorY);
      ASSERT_TRUE(blit.Draw(*surface, UURect(0, 0, kCopiesWidth, kCopiesHeight)));
      EXPECT_EQ(SurfacePixels(*surface), expected.mPixels) << mirrorX << mirrorY;
    }
  }
}

TEST(MMMaskedBlitTest, AFullMaskKeepsTheDestinationAndScalingRepeatsPixels) {
  const PixelImage indexes = Indexes();
  PixelImage opaque(kCopiesWidth, kCopiesHeight, 8);
  std::fill(opaque.mPixels.begin(), opaque.mPixels.end(), uint8_t{255});
  auto kept = Surface(kCopiesWidth, kCopiesHeight);
  // A fill the ramp never produces, so any drawn pixel would change the bytes read back.
  kept->FillRect(UURect(0, 0, kCopiesWidth, kCopiesHeight), AFColor(AFRGB{1, 2, 3}));
  const std::vector<uint8_t> before = SurfacePixels(*kept);
  ASSERT_TRUE(MMMaskedBlit(indexes.mBitmap, Ramp(), opaque.mBitmap, false, false)
                  .Draw(*kept, UURect(0, 0, kCopiesWidth, kCopiesHeight)));
  EXPECT_EQ(SurfacePixels(*kept), before);

  const PixelImage clear(kCopiesWidth, kCopiesHeight, 8);
  auto doubled = Surface(2 * kCopiesWidth, 2 * kCopiesHeight);
  ASSERT_TRUE(MMMaskedBlit(indexes.mBitmap, Ramp(), clear.mBitmap, false, false)
                  .Draw(*doubled, UURect(0, 0, 2 * kCopiesWidth, 2 * kCopiesHeight)));
  const std::vector<uint8_t> big = SurfacePixels(*doubled);
  const PixelImage colours = Colours(indexes);
  // Drawn at twice the size, pixel (x, y) must repeat source pixel (x / 2, y / 2). For example,
  // (5, 3) reads colours pixel (2, 1), starting at byte 4 * (1 * 3 + 2) = 20.
  for (int32_t y = 0; y < 2 * kCopiesHeight; ++y) {
    for (int32_t x = 0; x < 2 * kCopiesWidth; ++x) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(big[static_cast<size_t>(4 * (y * 2 * kCopiesWidth + x) + c)],
                  colours.mPixels[static_cast<size_t>(4 * (y / 2 * kCopiesWidth + x / 2) + c)]);
      }
    }
  }
  // Left and right are both 2, a rectangle of zero width, which Draw refuses.
  EXPECT_FALSE(MMMaskedBlit(indexes.mBitmap, Ramp(), clear.mBitmap, false, false)
                   .Draw(*doubled, UURect(2, 2, 2, 5)));
}

TEST(MMImageCopiesTest, QuarterTurnsExchangeTheSizeAndUndoEachOther) {
  const PixelImage indexes = Indexes();
  // Width 2 and height 3: the turned size of the 3 x 2 source.
  PixelImage turned(kCopiesHeight, kCopiesWidth, 8);
  ASSERT_TRUE(MMRotatedCopyClockwise(indexes.mBitmap, turned.mBitmap));
  // Clockwise, the bottom left pixel comes to the top left.
  EXPECT_EQ(turned.mPixels[0], indexes.mPixels[kCopiesWidth]);
  PixelImage back(kCopiesWidth, kCopiesHeight, 8);
  ASSERT_TRUE(MMRotatedCopyAnticlockwise(turned.mBitmap, back.mBitmap));
  EXPECT_EQ(back.mPixels, indexes.mPixels);
  // back is 3 x 2, not the 2 x 3 a clockwise copy of a 3 x 2 image needs.
  EXPECT_FALSE(MMRotatedCopyClockwise(indexes.mBitmap, back.mBitmap));

  auto surface = Surface(kCopiesWidth, kCopiesHeight);
  const PixelImage colours = Colours(indexes);
  MMBitmap target;
  ASSERT_TRUE(surface->GetImageDescription(target));
  // Written row by row through the surface's own pixel addresses, as its rows may lie apart
  // differently from the packed colours.
  for (int32_t y = 0; y < kCopiesHeight; ++y) {
    std::copy_n(colours.mBitmap.GetPixelAddress(0, y), 4 * kCopiesWidth,
                target.GetPixelAddress(0, y));
  }
  const std::vector<uint8_t> start = SurfacePixels(*surface);
  ASSERT_TRUE(MMRotateSurfaceClockwise(surface));
  EXPECT_EQ(surface->GetRect(), UURect(0, 0, kCopiesHeight, kCopiesWidth));
  ASSERT_TRUE(MMRotateSurfaceAnticlockwise(surface));
  EXPECT_EQ(SurfacePixels(*surface), start);
}

}  // namespace
