/*
 * Checks MMResampleArea32, which reduces a 32-bit image by averaging the source area under each
 * destination pixel. The checks cover exact halving with its rounding and fractional boxes against
 * a double-precision reference. They also cover how the source's fourth byte mixes it with what
 * the destination held, refusal of empty or too-tall images without writing, and the tolerance of
 * MMCeil16.
 */
#include "app/shell/MMResampleArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A 32-bit image over its own pixels, rows top-down.
struct AreaImage {
  AreaImage(int32_t width, int32_t height, uint8_t fourth = 0, uint32_t seed = 1)
      : mPixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    std::mt19937 random(seed);
    for (size_t i = 0; i < mPixels.size(); ++i) {
      // The low byte of each draw fills colour bytes. Every fourth byte takes the given value, so
      // the same seed always gives the same picture.
      mPixels[i] = i % 4 == 3 ? fourth : static_cast<uint8_t>(random());
    }
    mBitmap.mBitsPerPixel = 32;
    mBitmap.mBytesPerPixel = 4;
    mBitmap.mFormat = kMMFormat32;
    mBitmap.mRect = UURect(0, 0, width, height);
    mBitmap.mPixels = mPixels.data();
    mBitmap.mPitch = width * 4;
  }
  const uint8_t* At(int32_t x, int32_t y) const { return mBitmap.GetPixelAddress(x, y); }

  std::vector<uint8_t> mPixels;
  MMBitmap mBitmap;
};

// The exact area average of the source box over [x0, x1) x [y0, y1).
double BoxReference(const AreaImage& source, double x0, double x1, double y0, double y1, int c) {
  double sum = 0;
  for (int32_t y = static_cast<int32_t>(y0); y < std::ceil(y1); ++y) {
    const double h = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
    for (int32_t x = static_cast<int32_t>(x0); x < std::ceil(x1); ++x) {
      const double w = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
      sum += w * h * source.At(x, y)[c];
    }
  }
  return sum / ((x1 - x0) * (y1 - y0));
}

TEST(MMResampleAreaTest, HalvingAveragesExactTwoByTwoBlocks) {
  const AreaImage source(512, 256);
  AreaImage destination(256, 128);
  ASSERT_TRUE(MMResampleArea32(source.mBitmap, destination.mBitmap));
  for (int32_t y = 0; y < 128; ++y) {
    for (int32_t x = 0; x < 256; ++x) {
      for (int c = 0; c < 4; ++c) {
        const int sum = source.At(2 * x, 2 * y)[c] + source.At(2 * x + 1, 2 * y)[c] +
                        source.At(2 * x, 2 * y + 1)[c] + source.At(2 * x + 1, 2 * y + 1)[c];
        // Adding 2 before dividing rounds halves up: a block sum of 6 gives 2.
        ASSERT_EQ(destination.At(x, y)[c], (sum + 2) / 4) << x << "," << y << " channel " << c;
      }
    }
  }
}

TEST(MMResampleAreaTest, FractionalBoxesWeighTheirEdgePixelsByCoverage) {
  const AreaImage source(300, 600);
  AreaImage destination(128, 256);
  ASSERT_TRUE(MMResampleArea32(source.mBitmap, destination.mBitmap));
  // 300 / 128 and 600 / 256 are both 2.34375, so boxes are square.
  const double step = 300.0 / 128;  // 2.34375 both ways
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 128; ++x) {
      // Only the colour bytes: the source's fourth bytes are all 0 and do not take part here.
      for (int c = 0; c < 3; ++c) {
        const double expected =
            BoxReference(source, x * step, (x + 1) * step, y * step, (y + 1) * step, c);
        // A tolerance of one level allows for rounding inside the resampler.
        ASSERT_NEAR(destination.At(x, y)[c], expected, 1.0) << x << "," << y << " channel " << c;
      }
    }
  }
}

TEST(MMResampleAreaTest, TheFourthByteComposesOverTheDestination) {
  struct Case {
    uint8_t fourth;
    uint8_t expectedBlue;  // source blue 200, destination blue 100
  };
  // At 51, the source weighs 204 of 255 and the destination 51: (40800 + 5100) / 255 = 180.
  const Case cases[] = {{0, 200}, {255, 100}, {51, (200 * 204 + 100 * 51) / 255}};
  for (const Case& c : cases) {
    AreaImage source(2, 2, c.fourth);
    for (size_t i = 0; i < source.mPixels.size(); i += 4) source.mPixels[i] = 200;
    AreaImage destination(1, 1, 7);
    destination.mPixels[0] = 100;
    ASSERT_TRUE(MMResampleArea32(source.mBitmap, destination.mBitmap));
    EXPECT_EQ(destination.mPixels[0], c.expectedBlue) << int{c.fourth};
    // The destination's 7 gives way to the averaged fourth byte.
    EXPECT_EQ(destination.mPixels[3], c.fourth) << int{c.fourth};
  }
}

TEST(MMResampleAreaTest, EmptyImagesAndRowsBeyondSixteenBitsAreRefused) {
  AreaImage source(4, 4);
  AreaImage destination(2, 2);
  const std::vector<uint8_t> before = destination.mPixels;
  MMBitmap empty = source.mBitmap;
  empty.mRect = UURect(0, 0, 0, 4);
  MMBitmap tall = destination.mBitmap;
  // Rows 32767 and 32768; the latter is past the largest signed 16-bit value.
  tall.mRect = UURect(0, 32767, 2, 32769);
  EXPECT_FALSE(MMResampleArea32(empty, destination.mBitmap));
  EXPECT_FALSE(MMResampleArea32(source.mBitmap, empty));
  EXPECT_FALSE(MMResampleArea32(source.mBitmap, tall));
  // No refusal wrote anything.
  EXPECT_EQ(destination.mPixels, before);
}

TEST(MMResampleAreaTest, CeilingForgivesLessThanOneSixtyFiveThousandth) {
  EXPECT_EQ(MMCeil16(3.0), 3);
  EXPECT_EQ(MMCeil16(3.0 + 1e-7), 3);
  // 1e-7 is below 1 / 65536 (about 0.0000153) and is forgiven; 0.0001 is above it.
  EXPECT_EQ(MMCeil16(3.0001), 4);
  EXPECT_EQ(MMCeil16(2.34375), 3);
}

}  // namespace
