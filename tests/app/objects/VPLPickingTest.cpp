/*
 * Tests of the free picking helpers. They cover segment–triangle intersection inside, outside, on
 * edges, at corners, at the segment's end and for a degenerate triangle, and segment–plane
 * intersection. They also check segment length, stepping along a line, and duplicating a vertex
 * across every array of an indexed mesh block. Crosses runs the triangle test against the fixed
 * triangle kT0, kT1, kT2 in the plane z = 1.
 */
#include "app/objects/VPLPicking.h"

#include "tests/app/objects/ScenePoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vpl::test::ScenePoint;

// The triangle in the plane z = 1 with corners (0, 0), (2, 0), (0, 2).
const MM3DVector kT0 = ScenePoint(0, 0, 1);
const MM3DVector kT1 = ScenePoint(2, 0, 1);
const MM3DVector kT2 = ScenePoint(0, 2, 1);

bool Crosses(const MM3DVector& start, const MM3DVector& end, MM3DVector* out = nullptr) {
  MM3DVector hit(0, 0, 0, 0);
  const bool crosses = VPLIntersectSegmentTriangle(start, end, kT0, kT1, kT2, hit);
  // out receives hit even when nothing is crossed, so callers read it only after a true result.
  if (out != nullptr) *out = hit;
  return crosses;
}

TEST(VPLPickingTest, ASegmentCrossesATriangleInsideOnAnEdgeAndAtItsEnd) {
  struct Case {
    const char* what;
    MM3DVector start;
    MM3DVector end;
    bool crosses;
  };
  const Case cases[] = {
      {"inside", ScenePoint(0.5f, 0.5f, 0), ScenePoint(0.5f, 0.5f, 2), true},
      {"outside", ScenePoint(1.5f, 1.5f, 0), ScenePoint(1.5f, 1.5f, 2), false},
      {"on an edge", ScenePoint(1, 0, 0), ScenePoint(1, 0, 2), true},
      {"ending on the plane (t = 1)", ScenePoint(0.5f, 0.5f, 0), ScenePoint(0.5f, 0.5f, 1), true},
      {"ending before the plane", ScenePoint(0.5f, 0.5f, 0), ScenePoint(0.5f, 0.5f, 0.5f), false},
      {"parallel", ScenePoint(0, 0, 0), ScenePoint(1, 1, 0), false},
  };
  // Each case is named so a failure says which one broke.
  for (const Case& c : cases) EXPECT_EQ(Crosses(c.start, c.end), c.crosses) << c.what;
}

TEST(VPLPickingTest, ASegmentThroughACornerCrossesTheTriangle) {
  MM3DVector hit(0, 0, 0, 0);
  for (const MM3DVector& corner : {kT0, kT1, kT2}) {
    EXPECT_TRUE(
        Crosses(ScenePoint(corner.mX, corner.mY, 0), ScenePoint(corner.mX, corner.mY, 2), &hit));
    // A segment through a corner must return that corner exactly as the hit point.
    EXPECT_TRUE(hit.Equals(corner));
  }
}

TEST(VPLPickingTest, ATriangleWithTwoEqualCornersIsNeverCrossed) {
  MM3DVector hit(0, 0, 0, 0);
  EXPECT_FALSE(
      VPLIntersectSegmentTriangle(ScenePoint(0, 0, 0), ScenePoint(0, 0, 2), kT0, kT0, kT2, hit));
}

// The plane test uses only the triangle's plane, not its edges.
TEST(VPLPickingTest, APlaneIsMetWithinTheSegmentButNotAlongIt) {
  MM3DVector hit(0, 0, 0, 0);
  const VPLSegment toPlane{ScenePoint(5, 5, 0), ScenePoint(5, 5, 1)};
  // The point (5, 5) lies outside the triangle, but the segment ends on z = 1 and so meets the
  // plane at (5, 5, 1).
  ASSERT_TRUE(VPLIntersectSegmentPlane(toPlane, kT0, kT1, kT2, hit));
  EXPECT_TRUE(hit.Equals(ScenePoint(5, 5, 1)));
  const VPLSegment inPlane{ScenePoint(0, 0, 1), ScenePoint(3, 3, 1)};
  // A segment lying in the plane has no single meeting point and gives false.
  EXPECT_FALSE(VPLIntersectSegmentPlane(inPlane, kT0, kT1, kT2, hit));
  EXPECT_FALSE(VPLIntersectSegmentPlane(toPlane, kT0, ScenePoint(1, 0, 1), kT1, hit));  // one line
}

TEST(VPLPickingTest, LineHelpersMeasureAndStepAlongTheLine) {
  // The length is the square root of 3² + 4² + 0², which is 5.
  EXPECT_FLOAT_EQ(VPLSegmentLength(VPLSegment{ScenePoint(1, 1, 1), ScenePoint(4, 5, 1)}), 5.0f);
  const MM3DVector stepped =
      VPLPointToLineVector(VPLSegment{ScenePoint(1, 0, 0), ScenePoint(0, 0, 4)}, 2.0f);
  EXPECT_TRUE(stepped.Equals(ScenePoint(1, 0, 2)));
}

TEST(VPLPickingTest, ADuplicatedVertexCopiesEveryArrayOfIt) {
  MM3DIndexedMeshVertexData block;
  block.mPositions.Append(ScenePoint(1, 2, 3));
  block.mNormals.Append(MM3DVector(0, 1, 0, 0));
  block.mColors.Append(MM3DPackedColor{1, 2, 3, 4});
  block.mTextureCoordinates[1].Append(MM3DTextureCoordinate{0.25f, 0.5f});
  int32_t copy = -1;
  // Vertex 0 is copied to the end of each array that holds it, so copy becomes 1. That covers
  // positions, normals, colours and texture coordinate set 1, while the empty set 0 stays empty.
  ASSERT_TRUE(VPLDuplicateVertex(0, block, copy, 1));
  EXPECT_EQ(copy, 1);
  EXPECT_TRUE(block.mPositions[1].Equals(ScenePoint(1, 2, 3)));
  EXPECT_EQ(block.mNormals.Count(), 2);
  EXPECT_EQ(block.mColors[1].mA, 4);
  EXPECT_FLOAT_EQ(block.mTextureCoordinates[1][1].mV, 0.5f);
  EXPECT_EQ(block.mTextureCoordinates[0].Count(), 0);
  // Index 5 is past the block's one or two vertices, so the copy fails.
  EXPECT_FALSE(VPLDuplicateVertex(5, block, copy, 0));
}

}  // namespace
