/*
 * Checks indexed 8-bit reduction through an inverse palette that maps averaged colours back to
 * indexes, with separate transparent and hole indexes. A halving from 4 x 2 to 2 x 1 goes through
 * MMDownscaleIndexed, with and without mirroring. A 3 x 3 to 2 x 2 reduction goes straight to
 * MMResampleIndexedDither. A destination of zero width must be refused.
 */
#include "app/shell/MMDownscaleIndexed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int16_t kTransparent = 9;
constexpr int16_t kHole = 8;

// One byte per pixel, so the pitch equals the width and pixel (x, y) sits at mPixels[y * width +
// x].
struct IndexedImage {
  IndexedImage(int32_t width, int32_t height, uint8_t fill)
      : mPixels(static_cast<size_t>(width * height), fill) {
    mBitmap.mBitsPerPixel = 8;
    mBitmap.mBytesPerPixel = 1;
    mBitmap.mFormat = kMMFormat8;
    mBitmap.mRect = UURect(0, 0, width, height);
    mBitmap.mPixels = mPixels.data();
    mBitmap.mPitch = width;
  }
  std::vector<uint8_t> mPixels;
  MMBitmap mBitmap;
};

// Entries 1 and 2 black and white, 3 mid grey; 9 transparent.
MMPalette Greys() {
  MMPalette palette;
  palette.mEntries[2] = MMPaletteEntry{255, 255, 255, 0};
  palette.mEntries[3] = MMPaletteEntry{128, 128, 128, 0};
  palette.mEntries[kTransparent] = MMPaletteEntry{0, 255, 0, 255};
  return palette;
}

TEST(MMDownscaleIndexedTest, StrongReductionsAverageHolesAndTransparency) {
  const MMPalette palette = Greys();
  // With 0 and 1 excluded, the inverse palette cannot answer black, so an average must land on 2,
  // 3 or a later entry.
  const int16_t excluded[] = {0, 1};  // only 2, 3 and beyond answer
  MMInversePalette inverse(palette, kTransparent, excluded, 2);
  IndexedImage source(4, 2, 1);  // 1 has the colour of entry 0, black
  // Left 2 x 2 block: black and white, averaging grey; right: mostly transparent.
  source.mPixels = {1, 2, kTransparent, kTransparent, 2, 1, kTransparent, 2};
  // Row-major, the left block holds 1, 2, 2, 1: two blacks and two whites averaging about 127.5,
  // nearest entry 3. The right block holds 9, 9, 9, 2: three of its four pixels are transparent.
  IndexedImage destination(2, 1, 0);
  MMDownscaleIndexedRequest request{.mSource = source.mBitmap,
                                    .mDestination = destination.mBitmap,
                                    .mInverse = &inverse,
                                    .mTransparentIndex = kTransparent,
                                    .mHoleIndex = kHole};
  ASSERT_TRUE(MMDownscaleIndexed(request));
  EXPECT_EQ(destination.mPixels, (std::vector<uint8_t>{3, kTransparent}));
  source.mPixels[0] = kHole;
  // Mirrored, the right block lands on the left, giving transparent, and the left block with its
  // one hole lands on the right, giving the hole index.
  request.mMirror = true;
  ASSERT_TRUE(MMDownscaleIndexed(request));
  EXPECT_EQ(destination.mPixels, (std::vector<uint8_t>{kTransparent, kHole}));
}

TEST(MMDownscaleIndexedTest, MildReductionsResampleByAreaWithKeyAndTransparency) {
  const MMPalette palette = Greys();
  MMInversePalette inverse(palette, kTransparent, nullptr, 0);
  IndexedImage source(3, 3, 3);
  source.mPixels[8] = kTransparent;  // bottom right
  source.mPixels[0] = 0;             // top left is key
  // Filled with 7, which the source never uses, so a pixel left unwritten would show.
  IndexedImage destination(2, 2, 7);
  const MMDownscaleIndexedRequest request{.mSource = source.mBitmap,
                                          .mDestination = destination.mBitmap,
                                          .mInverse = &inverse,
                                          .mTransparentIndex = kTransparent};
  // Each destination box spans 1.5 source pixels each way, covering 2.25 pixels of area.
  ASSERT_TRUE(MMResampleIndexedDither(request));
  // Top left box: key weight 1 of 2.25; top right: grey; bottom right: touches the transparent
  // pixel.
  EXPECT_EQ(destination.mPixels[1], 3);
  EXPECT_EQ(destination.mPixels[3], kTransparent);
  EXPECT_EQ(destination.mPixels[0], 3);
  // Zero width, two rows: the copied request differs only in this destination.
  IndexedImage empty(0, 2, 0);
  MMDownscaleIndexedRequest emptyRequest = request;
  emptyRequest.mDestination = empty.mBitmap;
  EXPECT_FALSE(MMDownscaleIndexed(emptyRequest));
}

}  // namespace
