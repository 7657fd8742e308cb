#include "app/shell/VPLExifOrientation.h"

#include "tests/app/shell/JpegTestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Payload = std::vector<JOCTET>;

constexpr int kUpright = 1;
constexpr int kTurnedRight = 6;
// Offsets in the test files' payload: the byte order, the first
// directory's offset, the tag's type, its count and its value.
constexpr size_t kByteOrder = 6;
constexpr size_t kDirectoryOffset = 10;
constexpr size_t kType = 18;
constexpr size_t kCount = 20;
constexpr size_t kValue = 24;

int Read(const Payload& payload) { return VPLReadExifOrientation(payload.data(), payload.size()); }

// The same tag in Motorola byte order.
Payload BigEndian(int orientation) {
  return {'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
          8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, static_cast<JOCTET>(orientation),
          0,   0,   0,   0,    0,    0};
}

TEST(VPLExifOrientationTest, EveryOrientationIsReadInEitherByteOrder) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    EXPECT_EQ(Read(jpeg_test::ExifOrientation(orientation)), orientation);
    EXPECT_EQ(Read(BigEndian(orientation)), orientation);
  }
}

// Whatever is wrong with the tag or the bytes around it, the picture is
// shown as it is stored, and nothing is read outside the payload.
TEST(VPLExifOrientationTest, ADamagedOrMissingTagLeavesThePictureAsStored) {
  const Payload good = jpeg_test::ExifOrientation(kTurnedRight);
  const auto changed = [&](size_t at, JOCTET value) {
    Payload payload = good;
    payload[at] = value;
    return payload;
  };
  const struct {
    std::string what;
    Payload payload;
  } cases[] = {{"no orientation", changed(kValue, 0)},
               {"past the last orientation", changed(kValue, 9)},
               {"not a short", changed(kType, 4)},
               {"two values", changed(kCount, 2)},
               {"another byte order", changed(kByteOrder, 'X')},
               {"a directory past the end", changed(kDirectoryOffset, 0xF0)},
               {"another segment", changed(0, 'J')},
               {"cut inside the entry", Payload(good.begin(), good.begin() + kValue)},
               {"cut inside the header", Payload(good.begin(), good.begin() + kByteOrder + 2)},
               {"empty", Payload()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.payload), kUpright);
  }
}

}  // namespace
