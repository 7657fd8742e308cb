/*
 * Tests RU3DPolyLineVisual, a line drawn as a band of fixed width. The tests check where each
 * point's left and right edges fall, the refusal of a repeated point and of one past kMaxPoints,
 * how GetPoints copies, and that Draw submits a single red quad with culling off. CornerRenderer
 * records the corners and colours of each submitted triangle so that Draw's output can be
 * compared.
 */
#include "app/creation/RU3DPolyLineVisual.h"

#include "foundation/uu/UURefCount.h"
#include "mm/stage/MMDrawContext.h"
#include "mm3d/MM3DIndexedMeshVertexData.h"
#include "mm3d/MM3DRenderer.h"
#include "tests/mm3d/MM3DDisplayTreeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Alpha is 0; the draw test expects the packed alpha to stay 0.
const MM3DColor kLineRed{1.0f, 0.0f, 0.0f, 0.0f};
constexpr float kWidth = 0.2f;
// Half of kWidth: each edge sits this far from the line.
constexpr float kHalf = 0.1f;

MM3DVector Point(float x, float y, float z = 0.0f) { return {x, y, z, 1.0f}; }

// Keeps the corners of every triangle submitted, with their colours.
class CornerRenderer : public MM3DRenderer {
 public:
  std::vector<MM3DVector> mCorners;
  std::vector<MM3DPackedColor> mColors;

 protected:
  // No state, sorting or flushing is needed; only the submitted triangles are kept.
  void RegisterState() override {}
  void DrawSorted() override {}
  void Flush() override {}
  void SubmitTriangles(const MM3DVertexArrays& arrays, int32_t first, int32_t count) override {
    // first and count are in triangles, so the index range runs from 3·first to 3·(first + count).
    // For first = 0 and count = 2, that reads indices 0 to 5.
    for (int32_t i = 3 * first; i < 3 * (first + count); ++i) {
      mCorners.push_back(arrays.mPositions[arrays.mIndices[i]]);
      mColors.push_back(arrays.mColors[arrays.mIndices[i]]);
    }
  }
};

void ExpectNearPoint(const MM3DVector& actual, const MM3DVector& expected) {
  // Only x, y and z are compared, within 1e-6; the draw test checks w on its own.
  EXPECT_NEAR(actual.mX, expected.mX, 1e-6f);
  EXPECT_NEAR(actual.mY, expected.mY, 1e-6f);
  EXPECT_NEAR(actual.mZ, expected.mZ, 1e-6f);
}

TEST(RU3DPolyLineVisualTest, TwoPointsLieAcrossTheirSegment) {
  // For a segment along +x, the left edge lies on +y: point (0, 0) gets left (0, 0.1) and right
  // (0, -0.1).
  const RU3DPolyLineVisual line(Point(0, 0), Point(1, 0), kLineRed, kWidth, 0);
  EXPECT_EQ(line.GetCount(), 2);
  for (int16_t i = 0; i < 2; ++i) {
    ExpectNearPoint(line.GetLeftEdge(i), Point(i, kHalf));
    ExpectNearPoint(line.GetRightEdge(i), Point(i, -kHalf));
  }
}

TEST(RU3DPolyLineVisualTest, ANewPointTakesTheOffsetsOfItsOwnSegmentOnly) {
  RU3DPolyLineVisual line(Point(0, 0), Point(1, 0), kLineRed, kWidth, 0);
  // The new segment from (1, 0) to (1, 1) runs along +y, so its left edge is on -x: (0.9, 1) and
  // (1.1, 1). Point 1 keeps (1, 0.1) from the first segment.
  ASSERT_TRUE(line.AddPoint(Point(1, 1)));
  ExpectNearPoint(line.GetLeftEdge(1), Point(1, kHalf));
  ExpectNearPoint(line.GetLeftEdge(2), Point(1 - kHalf, 1));
  ExpectNearPoint(line.GetRightEdge(2), Point(1 + kHalf, 1));
}

TEST(RU3DPolyLineVisualTest, EqualPointsGiveNoOffsetInsteadOfNotANumber) {
  // A zero-length segment has no direction, so both edges stay on the point.
  const RU3DPolyLineVisual line(Point(2, 3), Point(2, 3), kLineRed, kWidth, 0);
  ExpectNearPoint(line.GetLeftEdge(0), Point(2, 3));
  ExpectNearPoint(line.GetRightEdge(1), Point(2, 3));
}

TEST(RU3DPolyLineVisualTest, RefusesARepeatedPointAndTheOneAfterTheLast) {
  RU3DPolyLineVisual line(Point(0, 0), Point(1, 0), kLineRed, kWidth, 0);
  // A point equal to the last one is refused, and the count stays 2.
  EXPECT_FALSE(line.AddPoint(Point(1, 0)));
  EXPECT_EQ(line.GetCount(), 2);
  // Adds points 2 to kMaxPoints - 1, filling the line, so the next point must be refused.
  for (int16_t i = 2; i < RU3DPolyLineVisual::kMaxPoints; ++i) {
    ASSERT_TRUE(line.AddPoint(Point(i, 0)));
  }
  EXPECT_FALSE(line.AddPoint(Point(-1, -1)));
  EXPECT_EQ(line.GetCount(), RU3DPolyLineVisual::kMaxPoints);
}

TEST(RU3DPolyLineVisualTest, GetPointsCopiesNoMoreThanAsked) {
  RU3DPolyLineVisual line(Point(0, 0), Point(1, 0), kLineRed, kWidth, 0);
  line.AddPoint(Point(2, 0));
  // The (9, 9) filler shows which slots were left untouched.
  std::vector<MM3DVector> out(3, Point(9, 9));
  EXPECT_EQ(line.GetPoints(out.data(), 2), 2);
  ExpectNearPoint(out[1], Point(1, 0));
  ExpectNearPoint(out[2], Point(9, 9));
  EXPECT_EQ(line.GetPoints(out.data(), 0), 0);
  // Asking for 5 with 3 points held copies 3.
  EXPECT_EQ(line.GetPoints(out.data(), 5), 3);
}

TEST(RU3DPolyLineVisualTest, TwoPointsDrawOneUnculledPureRedQuad) {
  RU3DPolyLineVisual line(Point(0, 0), Point(1, 0), kLineRed, kWidth, 0);
  auto* renderer = new CornerRenderer;
  MMDrawContext context;
  context.mRenderer = UURefCount<MM3DRenderer>(renderer);
  context.mPipeline = UURefCount<MM3DPipeline>(new NullPipeline);
  // Culling is set to clockwise first, so the check after Draw shows that Draw switched it off.
  renderer->SetCullMode(kMM3DCullClockwise);
  line.Draw(context);
  EXPECT_EQ(renderer->GetCullMode(), kMM3DCullNone);
  ASSERT_EQ(renderer->mCorners.size(), 6u);
  // Two triangles: left0, right0, right1 and right1, left1, left0.
  const MM3DVector quad[6] = {line.GetLeftEdge(0),  line.GetRightEdge(0), line.GetRightEdge(1),
                              line.GetRightEdge(1), line.GetLeftEdge(1),  line.GetLeftEdge(0)};
  for (size_t i = 0; i < 6; ++i) {
    ExpectNearPoint(renderer->mCorners[i], quad[i]);
    EXPECT_EQ(renderer->mCorners[i].mW, 1.0f);
    const MM3DPackedColor& color = renderer->mColors[i];
    EXPECT_EQ(color.mR, 255);
    EXPECT_EQ(color.mG, 0);
    EXPECT_EQ(color.mB, 0);
    EXPECT_EQ(color.mA, 0);
  }
  // On the first texture stage, blending is off and the factors one and zero make the source
  // replace what lies beneath.
  const MM3DRenderStage& stage = renderer->GetTextureStages().mStages[0];
  EXPECT_EQ(stage.mOpaque, kMM3DBlendingOff);
  EXPECT_EQ(stage.mBlendFactors, MM3DBlendFactors(kMM3DBlendOne, kMM3DBlendZero));
}

}  // namespace
