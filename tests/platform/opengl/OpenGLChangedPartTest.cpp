#include "platform/opengl/OpenGLChangedPart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using vpl::platform::ChangedPart;
using vpl::platform::PixelRect;

namespace {

constexpr PixelRect kPart{10, 20, 5, 4};
constexpr uint32_t kPlain = 0x00336699u;
constexpr uint32_t kTurned = 0x00FF8800u;

struct Pixel {
  int x = 0;
  int y = 0;
};

// The part's picture, plain but for the pixels given (within the part).
std::vector<uint32_t> Picture(std::initializer_list<Pixel> turned) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kPart.w) * kPart.h, kPlain);
  for (const Pixel& pixel : turned)
    pixels[static_cast<size_t>(pixel.y * kPart.w + pixel.x)] = kTurned;
  return pixels;
}

::testing::AssertionResult SameRect(const PixelRect& found, const PixelRect& expected) {
  if (found == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "found {" << found.x << ", " << found.y << ", " << found.w << ", " << found.h
         << "}, expected {" << expected.x << ", " << expected.y << ", " << expected.w << ", "
         << expected.h << "}";
}

struct Step {
  const char* mName;
  std::vector<uint32_t> mPicture;
  PixelRect mChanged;
};

class OpenGLChangedPartTest : public ::testing::TestWithParam<Step> {};

// After a plain picture of the part, the next picture changes only the
// rectangle that holds every pixel that differs, in the framebuffer's
// pixels, and nothing else.
TEST_P(OpenGLChangedPartTest, NamesTheSmallestRectangleHoldingEveryChange) {
  ChangedPart changed;
  std::vector<uint32_t> first = Picture({});
  ASSERT_TRUE(SameRect(changed.Of(kPart, first), kPart));
  std::vector<uint32_t> next = GetParam().mPicture;
  EXPECT_TRUE(SameRect(changed.Of(kPart, next), GetParam().mChanged));
}

const Step kSteps[] = {
    {"Unchanged", Picture({}), {kPart.x, kPart.y, 0, 0}},
    {"FirstPixel", Picture({{0, 0}}), {kPart.x, kPart.y, 1, 1}},
    {"LastPixel", Picture({{4, 3}}), {kPart.x + 4, kPart.y + 3, 1, 1}},
    {"TwoCorners", Picture({{4, 0}, {0, 3}}), kPart},
    {"AShapeInside", Picture({{1, 1}, {3, 1}, {2, 2}}), {kPart.x + 1, kPart.y + 1, 3, 2}},
    {"ARowsEnds", Picture({{0, 2}, {4, 2}}), {kPart.x, kPart.y + 2, 5, 1}},
};

INSTANTIATE_TEST_SUITE_P(OpenGLChangedPartTest, OpenGLChangedPartTest, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.mName); });

// What the screen showed since is not known: another part, a whole frame
// (forgotten) and a part of another size each show the whole part next.
TEST(OpenGLChangedPartShowsWholeTest, AfterAnythingButThePartWasShown) {
  constexpr PixelRect kMoved{kPart.x + 1, kPart.y, kPart.w, kPart.h};
  constexpr PixelRect kNarrower{kPart.x, kPart.y, kPart.w - 1, kPart.h};
  ChangedPart changed;
  std::vector<uint32_t> pixels = Picture({});
  changed.Of(kPart, pixels);
  pixels = Picture({});
  EXPECT_TRUE(SameRect(changed.Of(kMoved, pixels), kMoved));
  pixels = Picture({});
  changed.Of(kPart, pixels);
  changed.Forget();
  pixels = Picture({});
  EXPECT_TRUE(SameRect(changed.Of(kPart, pixels), kPart));
  pixels.assign(static_cast<size_t>(kNarrower.w) * kNarrower.h, kPlain);
  EXPECT_TRUE(SameRect(changed.Of(kNarrower, pixels), kNarrower));
}

}  // namespace
