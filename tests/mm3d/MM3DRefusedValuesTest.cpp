/*
 * Tests how MM3DDatabase::ReadFiniteFloats treats NaN and infinite floats. With no
 * MM3DRefusedValues alive, such a float fails the read and leaves an error on the reader. While a
 * tally is alive, it counts each such float, the float is stored as zero, and reading goes on. The
 * tally is never passed to the read; it takes effect by being in scope, and when tallies nest,
 * only the innermost one counts.
 */
#include "mm3d/MM3DRefusedValues.h"

#include "mm3d/MM3DDatabase.h"
#include "tests/mm3d/MM3DStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinite = std::numeric_limits<float>::infinity();
// A value placed after the floats under test, to show where the reader stands.
constexpr float kAfter = 2.5f;

// The floats as a record holds them.
ByteReader ReaderOf(const std::vector<float>& values) {
  // The floats are copied in the host's own byte order.
  std::vector<uint8_t> bytes(values.size() * sizeof(float));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return ByteReader(bytes);
}

TEST(MM3DRefusedValuesTest, WithoutATallyARefusedFloatFailsTheRead) {
  ByteReader reader = ReaderOf({1.0f, kNaN, kAfter});
  float values[2] = {};
  EXPECT_FALSE(MM3DDatabase::ReadFiniteFloats(reader, values, 2));
  EXPECT_NE(reader.GetError(), kUUNoError);
}

TEST(MM3DRefusedValuesTest, UnderATallyEachRefusedFloatIsCountedReadAsZeroAndTheReadGoesOn) {
  ByteReader reader = ReaderOf({kNaN, 1.0f, -kInfinite, kAfter});
  const MM3DRefusedValues refused;
  float values[3] = {};
  ASSERT_TRUE(MM3DDatabase::ReadFiniteFloats(reader, values, 3));
  // NaN and minus infinity are refused and 1.0 is kept; the fourth float, read next, comes through
  // unchanged.
  EXPECT_EQ(refused.Count(), 2);
  EXPECT_EQ(values[0], 0.0f);
  EXPECT_EQ(values[1], 1.0f);
  EXPECT_EQ(values[2], 0.0f);
  float after = 0.0f;
  ASSERT_TRUE(MM3DDatabase::ReadFiniteFloats(reader, &after, 1));
  EXPECT_EQ(after, kAfter);
}

// A member's tally inside its group's: each counts only what was refused
// while it was the innermost.
TEST(MM3DRefusedValuesTest, TheInnermostTallyCountsAndTheOuterCountsAgainOnceItEnds) {
  ByteReader reader = ReaderOf({kNaN, kNaN, kNaN});
  float value = 0.0f;
  const MM3DRefusedValues outer;
  {
    const MM3DRefusedValues inner;
    ASSERT_TRUE(MM3DDatabase::ReadFiniteFloats(reader, &value, 1));
    ASSERT_TRUE(MM3DDatabase::ReadFiniteFloats(reader, &value, 1));
    EXPECT_EQ(inner.Count(), 2);
    // While inner lives, outer has counted nothing.
    EXPECT_FALSE(outer.Any());
  }
  // With inner gone, the third NaN is counted by outer.
  ASSERT_TRUE(MM3DDatabase::ReadFiniteFloats(reader, &value, 1));
  EXPECT_EQ(outer.Count(), 1);
}

}  // namespace
