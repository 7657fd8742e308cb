/*
 * Checks the bounding-volume geometry against hand-placed points: segment hits on a unit box, a
 * zero-height box and a plane, the box's corner accessors, the two-dimensional range test and the
 * face-crossing test that reports its hit point. The table-driven tests tag each failure with the
 * case's label or point, so a failing row can be told apart from the others.
 */
#include "app/objects/VPLBoundingVolume.h"

#include "tests/app/objects/ScenePoint.h"

#include <gtest/gtest.h>

namespace {

using vpl::test::ScenePoint;

// Two cases pin the ends of the segment: one that stops at z = -1, short of the z = 0 face,
// misses, while one that starts inside the box and leaves through y = 1 still counts as a hit.
TEST(VPLBoundingVolumeTest, ASegmentMeetsAUnitBoxOnlyWhereItCrossesAFace) {
  const VPLBoundingBox box(0, 0, 0, 1, 1, 1);
  struct Case {
    const char* what;
    MM3DVector start;
    MM3DVector end;
    bool hits;
  };
  const Case cases[] = {
      {"through", ScenePoint(0.5f, 0.5f, -1), ScenePoint(0.5f, 0.5f, 2), true},
      {"beside", ScenePoint(2, 2, -1), ScenePoint(2, 2, 2), false},
      {"ends before the box", ScenePoint(0.5f, 0.5f, -3), ScenePoint(0.5f, 0.5f, -1), false},
      {"leaves from inside", ScenePoint(0.5f, 0.5f, 0.5f), ScenePoint(0.5f, 2, 0.5f), true},
      {"along x", ScenePoint(-1, 0.5f, 0.5f), ScenePoint(2, 0.5f, 0.5f), true},
  };
  // Streaming c.what onto the expectation names the failing row in the output.
  for (const Case& c : cases) EXPECT_EQ(box.IntersectsSegment(c.start, c.end), c.hits) << c.what;
}

TEST(VPLBoundingVolumeTest, AFlatBoxIsNeverHitButAFlatPlaneIs) {
  // Its y range is 0 to 0, so the box has no height, yet a segment running straight through y = 0
  // is expected to miss it.
  const VPLBoundingBox flatBox(0, 0, 0, 1, 0, 1);
  EXPECT_FALSE(flatBox.IntersectsSegment(ScenePoint(0.5f, -1, 0.5f), ScenePoint(0.5f, 1, 0.5f)));
  // Both z arguments are 2, so this spans x and y from 0 to 1 at the single depth z = 2.
  const VPLBoundingXYPlane plane(0, 0, 2, 1, 1, 2);
  EXPECT_TRUE(plane.IntersectsSegment(ScenePoint(0.5f, 0.5f, 0), ScenePoint(0.5f, 0.5f, 5)));
  // x = 1.5 lies outside the plane's 0 to 1 range in x, so crossing z = 2 there is not a hit.
  EXPECT_FALSE(plane.IntersectsSegment(ScenePoint(1.5f, 0.5f, 0), ScenePoint(1.5f, 0.5f, 5)));
  // This segment stops at z = 1 and never reaches the plane at z = 2.
  EXPECT_FALSE(plane.IntersectsSegment(ScenePoint(0.5f, 0.5f, 0), ScenePoint(0.5f, 0.5f, 1)));
}

TEST(VPLBoundingVolumeTest, CornersAreTheMinimumAndMaximumAsPoints) {
  const VPLBoundingBox box(1, 2, 3, 4, 6, 8);
  EXPECT_TRUE(box.GetMin().Equals(ScenePoint(1, 2, 3)));
  EXPECT_TRUE(box.GetMax().Equals(ScenePoint(4, 6, 8)));
}

// The second row swaps both pairs of bounds and still finds the middle point; the fourth row
// expects a point sitting on the lower corner to count as inside.
TEST(VPLBoundingVolumeTest, RangesTakeTheirBoundsInEitherOrder) {
  struct Case {
    float a1, b1, a2, b2, pa, pb;
    bool in;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 0.5f, 0.5f, true},  {1, 1, 0, 0, 0.5f, 0.5f, true},
      {0, 0, 1, 1, 1.5f, 0.5f, false}, {0, 0, 1, 1, 0, 0, true},
      {1, 0, 0, 1, 1, 0.5f, false},  // on a1 only when a1 <= a2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VPLBoundingVolume::InRange2D(c.a1, c.b1, c.a2, c.b2, c.pa, c.pb), c.in)
        << c.pa << " " << c.pb;
  }
}

TEST(VPLBoundingVolumeTest, AFaceIsMetBetweenTheSegmentsEndsOnly) {
  // Output argument that the face test fills with the point where the segment crosses.
  MM3DVector hit(0, 0, 0, 0);
  // The three points lie in the plane z = 1, and the segment from the origin ends exactly on that
  // plane, so an end touching the face counts and the hit is that end.
  EXPECT_TRUE(VPLBoundingVolume::IntersectsFace(ScenePoint(0, 0, 1), ScenePoint(0, 1, 1),
                                                ScenePoint(1, 0, 1), ScenePoint(0, 0, 0),
                                                ScenePoint(0, 0, 1), hit));
  EXPECT_TRUE(hit.Equals(ScenePoint(0, 0, 1)));
  // The same segment cut off at z = 0.5 never reaches the face.
  EXPECT_FALSE(VPLBoundingVolume::IntersectsFace(ScenePoint(0, 0, 1), ScenePoint(0, 1, 1),
                                                 ScenePoint(1, 0, 1), ScenePoint(0, 0, 0),
                                                 ScenePoint(0, 0, 0.5f), hit));
  // Lying in the face's plane.
  EXPECT_FALSE(VPLBoundingVolume::IntersectsFace(ScenePoint(0, 0, 1), ScenePoint(0, 1, 1),
                                                 ScenePoint(1, 0, 1), ScenePoint(-1, 0, 1),
                                                 ScenePoint(2, 0, 1), hit));
}

}  // namespace
