#include "platform/opengl/OpenGLScaledPart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using vpl::platform::PixelRun;
using vpl::platform::ShownRun;

namespace {

// The framebuffer pixels that a shown pixel's linear sample mixes, as a
// scaled blit takes them: the shown pixel's centre mapped into the
// framebuffer, the framebuffer pixels whose centres lie either side of it,
// each where its weight is not zero, clamped to the edge.
PixelRun MixedBy(int64_t shown, int64_t shownLength, int64_t length) {
  // The place less half a pixel, as a fraction over 2 × shownLength.
  const int64_t numerator = (2 * shown + 1) * length - shownLength;
  const int64_t denominator = 2 * shownLength;
  const int64_t below =
      numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
  const int64_t above = numerator % denominator != 0 ? below + 1 : below;
  const int64_t first = std::clamp<int64_t>(below, 0, length - 1);
  const int64_t last = std::clamp<int64_t>(above, 0, length - 1);
  return PixelRun{static_cast<int>(first), static_cast<int>(last - first + 1)};
}

struct Scaling {
  const char* mName;
  int mLength;
  PixelRun mArea;
  PixelRun mPart;
};

// The program's 800 × 600 picture shown on a family's screens (its
// proportions kept, centred between bars), at its own size and on a
// smaller window; a preview's part, and parts at the picture's edges.
const Scaling kScalings[] = {
    {"AtItsOwnSize", 800, {0, 800}, {15, 129}},
    {"OnAWideScreen", 800, {240, 1440}, {15, 129}},
    {"OnAWideScreenUpward", 600, {0, 1080}, {282, 101}},
    {"OnAVeryWideScreen", 800, {480, 2880}, {15, 129}},
    {"ByAThirdAndAHalf", 600, {0, 800}, {101, 45}},
    {"Whole", 800, {240, 1440}, {0, 800}},
    {"AtTheFarEdge", 600, {0, 2160}, {599, 1}},
    {"OnASmallerWindow", 800, {0, 400}, {15, 129}},
};

class OpenGLScaledPartTest : public ::testing::TestWithParam<Scaling> {};

// Every shown pixel whose sample takes any of the part's pixels is shown
// again, so that no trace of the part's last picture stays at its edges;
// and what is shown again stays within the area and near the part, so that
// its cost stays the part's.
TEST_P(OpenGLScaledPartTest, HoldsEveryPixelWhoseSampleTakesThePart) {
  const Scaling& scaling = GetParam();
  const PixelRun part = scaling.mPart;
  const PixelRun area = scaling.mArea;
  const PixelRun shown = ShownRun(part, scaling.mLength, area);
  for (int64_t at = 0; at < area.count; ++at) {
    const PixelRun mixed = MixedBy(at, area.count, scaling.mLength);
    const bool takesThePart =
        mixed.first < part.first + part.count && mixed.first + mixed.count > part.first;
    if (!takesThePart) continue;
    EXPECT_GE(area.first + at, shown.first) << "the pixel " << at << " of the area";
    EXPECT_LT(area.first + at, shown.first + shown.count) << "the pixel " << at << " of the area";
  }
  EXPECT_GE(shown.first, area.first);
  EXPECT_LE(shown.first + shown.count, area.first + area.count);
  // The part widened by two framebuffer pixels each way, scaled.
  EXPECT_LE(shown.count, (int64_t{part.count} + 4) * area.count / scaling.mLength + 1);
}

INSTANTIATE_TEST_SUITE_P(OpenGLScaledPartTest, OpenGLScaledPartTest, ::testing::ValuesIn(kScalings),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
