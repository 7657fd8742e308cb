// The freehand shape's construction from outlines drawn on the plane that
// faces a camera behind the origin (yaw 0: the plane is z = 0 and its
// cells are the world's half units).
#include "app/creation/VPLToolShapeFreehand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The eye sits behind the origin on -z and is raised, so FacingPlane yields the plane z = 0.
const MM3DVector kBehindEye{0.0f, 5.0f, -10.0f, 1.0f};
const MM3DVector kBuildOrigin{0.0f, 0.0f, 0.0f, 1.0f};
// A direction along +z, with w set to 0, used as the raise direction, the flat offset and the test
// normals.
const MM3DVector kBuildUp{0.0f, 0.0f, 1.0f, 0.0f};
constexpr float kBuildNear = 1e-5f;

VPLDrawingPlane FacingPlane() {
  VPLDrawingPlane plane;
  // EXPECT rather than ASSERT: a failed Face is recorded, but the plane is still returned and
  // used.
  EXPECT_TRUE(plane.Face(kBehindEye));
  return plane;
}

MM3DVector At(float x, float y) { return {x, y, 0.0f, 1.0f}; }

// The grid points of straight runs from corner to corner, each corner
// once, the last corner's run stopping one cell before the first: the way
// the tool leaves a closed stroke.
std::vector<MM3DVector> Outline(const std::vector<std::pair<float, float>>& corners) {
  std::vector<MM3DVector> points;
  for (size_t c = 0; c < corners.size(); ++c) {
    const auto [x0, y0] = corners[c];
    const auto [x1, y1] = corners[(c + 1) % corners.size()];
    // The step count is twice the longer span, rounded, so points fall every half unit along the
    // longer axis. For example, a 2 by 2 square gives four runs of 4, which is 16 points. Because
    // s < steps, each run leaves its end corner to the next run.
    const int steps =
        static_cast<int>(std::round(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2));
    for (int s = 0; s < steps; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(steps);
      points.push_back(At(x0 + t * (x1 - x0), y0 + t * (y1 - y0)));
    }
  }
  return points;
}

struct Fill {
  std::unique_ptr<VPLFreehandGrid> mGrid;
  // Starts at -1; BuildFillGrid takes it by reference, and the tests read whatever it leaves
  // there.
  float mDepth = -1.0f;
};

Fill FillOutline(const std::vector<MM3DVector>& points) {
  Fill fill;
  fill.mGrid = VPLToolShapeFreehand::BuildFillGrid(
      FacingPlane(), points.data(), static_cast<int16_t>(points.size()), fill.mDepth);
  return fill;
}

int32_t FilledCount(const VPLFreehandGrid& grid) {
  int32_t filled = 0;
  // The comparison adds 1 for each cell flagged kFilled and 0 otherwise.
  for (int32_t flag : grid.mFlag) filled += flag == VPLFreehandGrid::kFilled;
  return filled;
}

TEST(VPLToolShapeFreehandBuildTest, SnapRoundsToTheNearestHalfUnitHalvesAwayFromZero) {
  // The ties 0.25 and -0.25 go to 0.5 and -0.5, away from zero. Testing with a step of 0.5 and of
  // -0.5 shows the step's sign makes no difference.
  const std::pair<float, float> cases[] = {{0.24f, 0.0f}, {0.25f, 0.5f}, {-0.25f, -0.5f},
                                           {0.74f, 0.5f}, {0.75f, 1.0f}, {-1.1f, -1.0f}};
  for (const auto& [v, snapped] : cases) {
    EXPECT_EQ(VPLToolShapeFreehand::Snap(v, 0.5f), snapped) << v;
    EXPECT_EQ(VPLToolShapeFreehand::Snap(v, -0.5f), snapped) << v;
  }
}

TEST(VPLToolShapeFreehandBuildTest, AFourByTwoOutlineFillsEveryCellAndIsHalfAUnitDeep) {
  const Fill fill = FillOutline(Outline({{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
  ASSERT_TRUE(fill.mGrid);
  // The cells are half units on the inclusive spans: x from 0 to 4 gives 9 columns, y from 0 to 2
  // gives 5 rows, and all 45 are filled, the outline's own cells included.
  EXPECT_EQ(fill.mGrid->mWidth, 9);
  EXPECT_EQ(fill.mGrid->mHeight, 5);
  EXPECT_FLOAT_EQ(fill.mDepth, 0.5f);
  EXPECT_EQ(FilledCount(*fill.mGrid), 45);
  // GetPosition takes (row, column): row 2 and column 3 map to y 1.0 and x 1.5, and column 8 is x
  // 4.
  const MM3DVector inside = fill.mGrid->GetPosition(2, 3);
  EXPECT_NEAR(inside.mX, 1.5f, kBuildNear);
  EXPECT_NEAR(inside.mY, 1.0f, kBuildNear);
  const MM3DVector corner = fill.mGrid->GetPosition(0, 8);
  EXPECT_NEAR(corner.mX, 4.0f, kBuildNear);
  EXPECT_NEAR(corner.mY, 0.0f, kBuildNear);
}

// Twice the signed area of (a, b, p): positive with p left of a to b.
float Side(const std::pair<float, float>& a, const std::pair<float, float>& b, float x, float y) {
  return (b.first - a.first) * (y - a.second) - (b.second - a.second) * (x - a.first);
}

TEST(VPLToolShapeFreehandBuildTest, ACellIsFilledExactlyWhenItsOwnPointLiesInsideTheOutline) {
  // Counter-clockwise convex outlines on the grid with edges every way:
  // along it, slanting up and slanting down.
  const std::vector<std::pair<float, float>> outlines[] = {
      {{0, 0}, {4, 0}, {0, 4}},
      {{2, 0}, {4, 2}, {2, 4}, {0, 2}},
      {{1, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 1}},
  };
  for (const auto& corners : outlines) {
    const Fill fill = FillOutline(Outline(corners));
    ASSERT_TRUE(fill.mGrid);
    for (int32_t i = 0; i < fill.mGrid->mHeight; ++i) {
      for (int32_t j = 0; j < fill.mGrid->mWidth; ++j) {
        // The cell (i, j) sits at x = 0.5 j and y = 0.5 i, the same mapping GetPosition shows
        // above.
        const float x = 0.5f * static_cast<float>(j), y = 0.5f * static_cast<float>(i);
        // The smallest Side over all edges is positive only when the point is strictly left of
        // every edge, which is inside for these counter-clockwise convex outlines.
        float least = 1e9f;
        for (size_t c = 0; c < corners.size(); ++c) {
          least = std::min(least, Side(corners[c], corners[(c + 1) % corners.size()], x, y));
        }
        // Points on an edge are the outline's own cells.
        if (least == 0.0f) continue;
        // A cell must be filled when it is strictly inside and empty when it is strictly outside.
        EXPECT_EQ(fill.mGrid->GetFlag(i, j) == VPLFreehandGrid::kFilled, least > 0.0f)
            << "cell " << i << ", " << j << " of an outline of " << corners.size() << " corners";
      }
    }
  }
}

TEST(VPLToolShapeFreehandBuildTest, AFigureEightFillsBothLoopsAndNotTheGapBetween) {
  // The edges cross at (2, 2), forming a left loop and a right loop.
  const Fill fill = FillOutline(Outline({{0, 0}, {4, 4}, {4, 0}, {0, 4}}));
  ASSERT_TRUE(fill.mGrid);
  // Rows are y and columns are x, so (4, 2) is (1, 2) in the left loop and (4, 6) is (3, 2) in the
  // right loop. The cells (1, 4) and (7, 4) are x 2 at y 0.5 and y 3.5, above and below the
  // crossing, outside both loops.
  EXPECT_EQ(fill.mGrid->GetFlag(4, 2), VPLFreehandGrid::kFilled);
  EXPECT_EQ(fill.mGrid->GetFlag(4, 6), VPLFreehandGrid::kFilled);
  EXPECT_EQ(fill.mGrid->GetFlag(1, 4), VPLFreehandGrid::kEmpty);
  EXPECT_EQ(fill.mGrid->GetFlag(7, 4), VPLFreehandGrid::kEmpty);
}

TEST(VPLToolShapeFreehandBuildTest, AThinStrokeFillsItsOwnCellsOnly) {
  // This outline gives 4 + 1 + 4 + 1 = 10 points, exactly the 5 by 2 cells of its grid, so nothing
  // lies inside and the filled count equals the point count.
  const std::vector<MM3DVector> points = Outline({{0, 0}, {2, 0}, {2, 0.5f}, {0, 0.5f}});
  const Fill fill = FillOutline(points);
  ASSERT_TRUE(fill.mGrid);
  EXPECT_EQ(FilledCount(*fill.mGrid), static_cast<int32_t>(points.size()));
}

TEST(VPLToolShapeFreehandBuildTest, AnOutlineFillingTooManyCellsOrTooLargeToHoldMakesNoGrid) {
  // A 50-unit square would fill 101 × 101 = 10201 cells and is refused, while a 40-unit square
  // fills 81 × 81 = 6561 and is accepted. The four bare corners a million units apart are refused
  // as too large.
  EXPECT_FALSE(FillOutline(Outline({{0, 0}, {50, 0}, {50, 50}, {0, 50}})).mGrid);
  EXPECT_TRUE(FillOutline(Outline({{0, 0}, {40, 0}, {40, 40}, {0, 40}})).mGrid);
  EXPECT_FALSE(FillOutline({At(0, 0), At(1e6f, 0), At(1e6f, 1e6f), At(0, 1e6f)}).mGrid);
}

// Cells of a W x H block, all filled, at their places on the plane.
std::unique_ptr<VPLFreehandGrid> Block(int32_t width, int32_t height) {
  // Create's result is used without a check, and each cell is placed at the half-unit position its
  // row and column stand for.
  std::unique_ptr<VPLFreehandGrid> grid = VPLFreehandGrid::Create(width, height);
  for (int32_t i = 0; i < height; ++i) {
    for (int32_t j = 0; j < width; ++j) {
      grid->Set(i, j, At(0.5f * static_cast<float>(j), 0.5f * static_cast<float>(i)),
                VPLFreehandGrid::kFilled);
    }
  }
  return grid;
}

float Lift(const MM3DIndexedMeshVertexData& block, const VPLFreehandIndexGrid& index, int32_t row,
           int32_t column) {
  // Assumes the cell has a vertex in the index grid; the z value is the lift along kBuildUp from
  // the z = 0 cells.
  return block.mPositions[index.GetVertex(row, column)].mZ;
}

TEST(VPLToolShapeFreehandBuildTest, RoundedCellsRiseByTheirDepthInBothRunsWhileRunEndsStayFlat) {
  const std::unique_ptr<VPLFreehandGrid> grid = Block(5, 3);
  MM3DIndexedMeshVertexData block;
  // A 5 by 3 block gives one vertex per cell (15), rounded in its rows of five and its columns of
  // three.
  const auto index = VPLToolShapeFreehand::RaiseSurface(*grid, kBuildUp, kBuildOrigin, block);
  ASSERT_TRUE(index);
  EXPECT_EQ(block.GetVertexCount(), 15);
  const float w1 = 1.0f - std::sin(3.14159265f / 4.0f);  // 0.2929
  const float w2 = 1.0f - std::sin(3.14159265f / 5.0f);  // 0.4122
  // Each lift is the sum of one weight from the cell's row and one from its column. For example,
  // (1, 2) takes w2 from the middle of its row of five and w1 from its column of three.
  EXPECT_NEAR(Lift(block, *index, 1, 1), 2 * w1, kBuildNear);
  EXPECT_NEAR(Lift(block, *index, 1, 2), w2 + w1, kBuildNear);
  EXPECT_NEAR(Lift(block, *index, 1, 3), 2 * w1, kBuildNear);
  // Cells at the end of either run (an edge row or column) stay at 0.
  for (const auto& [row, column] : {std::pair{0, 2}, {1, 0}, {2, 4}}) {
    EXPECT_EQ(Lift(block, *index, row, column), 0.0f);
  }
  // In a 2 by 2 block every cell ends both of its runs, so every z stays 0.
  const std::unique_ptr<VPLFreehandGrid> small = Block(2, 2);
  MM3DIndexedMeshVertexData flat;
  VPLToolShapeFreehand::RaiseSurface(*small, kBuildUp, kBuildOrigin, flat);
  for (const MM3DVector& p : flat.mPositions) EXPECT_EQ(p.mZ, 0.0f);
}

TEST(VPLToolShapeFreehandBuildTest, AFlatSurfaceLiesAtItsOffsetFromTheCells) {
  const std::unique_ptr<VPLFreehandGrid> grid = Block(2, 1);
  MM3DIndexedMeshVertexData block;
  const MM3DVector offset{1.0f, 0.0f, -0.5f, 0.0f};
  // The cells at x 0 and 0.5 are shifted by (1, 0, -0.5), so cell (0, 1) lands at x 1.5 and z
  // -0.5.
  const auto index = VPLToolShapeFreehand::BuildFlatSurface(*grid, offset, block);
  ASSERT_TRUE(index);
  const MM3DVector& p = block.mPositions[index->GetVertex(0, 1)];
  EXPECT_FLOAT_EQ(p.mX, 1.5f);
  EXPECT_FLOAT_EQ(p.mZ, -0.5f);
  // Normals, colors and the first texture coordinate set each get one entry per vertex.
  EXPECT_EQ(block.mNormals.Count(), 2);
  EXPECT_EQ(block.mColors.Count(), 2);
  EXPECT_EQ(block.mTextureCoordinates[0].Count(), 2);
}

struct SquareCase {
  int32_t mMask;
  // The expected index list for face 0, then for face 1; face 1 is the same triangles in reversed
  // winding.
  std::vector<uint16_t> mFront;
  std::vector<uint16_t> mBack;
};

// The corners l (0, 0), a (0, 1), u (1, 0) and d (1, 1) are vertices 0, 1, 2
// and 3 wherever the mask has them.
TEST(VPLToolShapeFreehandBuildTest, TriangulationFollowsTheCornerTable) {
  const SquareCase cases[] = {
      {7, {1, 3, 2}, {2, 3, 1}},
      {11, {1, 3, 0}, {0, 3, 1}},
      {13, {3, 2, 0}, {0, 2, 3}},
      {14, {1, 2, 0}, {0, 2, 1}},
      {15, {3, 2, 0, 1, 3, 0}, {0, 2, 3, 0, 3, 1}},
      {6, {}, {}},
      {9, {}, {}},
  };
  const int32_t rows[4] = {0, 0, 1, 1};
  const int32_t columns[4] = {0, 1, 0, 1};
  // Vertex v sits at rows[v] and columns[v], and the mask bit for it is bits[v]. For example, mask
  // 7 = 4 + 2 + 1 has vertices 2, 1 and 3, so the expected triangle is 1, 3, 2. Masks 6 and 9 hold
  // two diagonal corners and give no triangle.
  const int32_t bits[4] = {8, 2, 4, 1};
  for (const SquareCase& square : cases) {
    for (int32_t face = 0; face < 2; ++face) {
      MM3DIndexedMeshVertexData block;
      const auto index = VPLFreehandIndexGrid::Create(2, 2);
      for (int32_t v = 0; v < 4; ++v) {
        const MM3DVector p = At(static_cast<float>(columns[v]), static_cast<float>(rows[v]));
        // A position and a normal are appended for all four corners, so a vertex's index always
        // equals v whether or not its corner is in the mask.
        block.mPositions.Append(p);
        block.mNormals.Append(kBuildUp);
        // Only corners in the mask get a vertex in the index grid.
        if ((square.mMask & bits[v]) != 0) index->SetVertex(rows[v], columns[v], v);
      }
      VPLToolShapeFreehand::Triangulate(*index, face, block);
      const std::vector<uint16_t> indices(block.mIndices.begin(), block.mIndices.end());
      EXPECT_EQ(indices, face == 0 ? square.mFront : square.mBack) << square.mMask;
    }
  }
}

TEST(VPLToolShapeFreehandBuildTest, ADegenerateTriangleIsLeftOut) {
  MM3DIndexedMeshVertexData block;
  for (const MM3DVector& p : {At(0, 0), At(1, 1), At(2, 2), At(1, 0)}) {
    block.mPositions.Append(p);
    block.mNormals.Append(kBuildUp);
  }
  // (0,0), (1,1) and (2,2) are collinear, and index 9 has no vertex; both are refused without
  // adding any index.
  EXPECT_FALSE(VPLToolShapeFreehand::AddTriangle(block, 0, 1, 2));
  EXPECT_FALSE(VPLToolShapeFreehand::AddTriangle(block, 0, 1, 9));
  EXPECT_EQ(block.mIndices.Count(), 0);
  ASSERT_TRUE(VPLToolShapeFreehand::AddTriangle(block, 0, 1, 3));
  // After the accepted triangle, vertex 3's normal must still be a unit direction along z with w
  // set to 0.
  EXPECT_NEAR(std::fabs(block.mNormals[3].mZ), 1.0f, kBuildNear);
  EXPECT_EQ(block.mNormals[3].mW, 0.0f);
}

// A flat slab of the outline: front and back surfaces, their triangles
// and the walls.
MM3DIndexedMeshVertexData FlatSlab(const Fill& fill) {
  MM3DIndexedMeshVertexData block;
  // The front lies at +depth and is triangulated as face 0; the back lies at -depth and is
  // triangulated as face 1, giving opposite windings. BuildWalls joins the two index grids, and
  // both are dereferenced without a check.
  const MM3DVector v{0.0f, 0.0f, fill.mDepth, 0.0f};
  const auto front = VPLToolShapeFreehand::BuildFlatSurface(*fill.mGrid, v, block);
  const auto back =
      VPLToolShapeFreehand::BuildFlatSurface(*fill.mGrid, {0.0f, 0.0f, -fill.mDepth, 0.0f}, block);
  VPLToolShapeFreehand::Triangulate(*front, 0, block);
  VPLToolShapeFreehand::Triangulate(*back, 1, block);
  VPLToolShapeFreehand::BuildWalls(*front, *back, block);
  return block;
}

TEST(VPLToolShapeFreehandBuildTest, WallsRunAlongEveryRimEdgeOfTheFaces) {
  const std::vector<MM3DVector> points = Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  ASSERT_EQ(points.size(), 16u);
  const Fill fill = FillOutline(points);
  ASSERT_TRUE(fill.mGrid);
  const MM3DIndexedMeshVertexData block = FlatSlab(fill);
  // 25 cells a face, 16 squares of two triangles; a wall of two triangles
  // on four copied corners at each of the 16 rim edges, the last point's
  // two included.
  constexpr int32_t kSurfaceTriangles = 2 * 16 * 2;
  constexpr int32_t kWalls = 16;
  // That is 50 + 64 = 114 vertices, and 3 × (64 + 32) = 288 indices.
  EXPECT_EQ(block.GetVertexCount(), 2 * 25 + 4 * kWalls);
  EXPECT_EQ(block.mIndices.Count(), 3 * (kSurfaceTriangles + 2 * kWalls));
}

TEST(VPLToolShapeFreehandBuildTest, AWallAtACellWithoutAVertexIsSkipped) {
  const std::vector<MM3DVector> points = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const Fill fill = FillOutline(points);
  ASSERT_TRUE(fill.mGrid);
  MM3DIndexedMeshVertexData block;
  // The 1 by 1 outline gives a 3 by 3 surface, here lifted by kBuildUp. The other index grid is
  // created with the same size but no vertices set.
  const auto front = VPLToolShapeFreehand::BuildFlatSurface(*fill.mGrid, kBuildUp, block);
  const auto empty = VPLFreehandIndexGrid::Create(front->mWidth, front->mHeight);
  const int32_t before = block.mIndices.Count();
  VPLToolShapeFreehand::BuildWalls(*front, *empty, block);
  // Each wall needs a vertex on both grids, so no index and no copied corner is added.
  EXPECT_EQ(block.mIndices.Count(), before);
  EXPECT_EQ(block.GetVertexCount(), front->mWidth * front->mHeight);
}

// Whatever the child draws, the grid is refused or the mesh is whole.
struct StrokeCase {
  const char* mName;
  std::vector<MM3DVector> mPoints;
};

class VPLToolShapeFreehandStrokeTest : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(VPLToolShapeFreehandStrokeTest, GivesNoGridOrAWholeMesh) {
  // Refusing the grid is allowed. When a grid is built, both a rounded front raised by half the
  // depth from the first point and the full flat slab must pass every check below.
  const std::vector<MM3DVector>& points = GetParam().mPoints;
  const Fill fill = FillOutline(points);
  if (!fill.mGrid) return;
  MM3DIndexedMeshVertexData rounded;
  const MM3DVector v{0.0f, 0.0f, fill.mDepth / 2, 0.0f};
  const auto front = VPLToolShapeFreehand::RaiseSurface(*fill.mGrid, v, points[0], rounded);
  ASSERT_TRUE(front);
  VPLToolShapeFreehand::Triangulate(*front, 0, rounded);
  MM3DIndexedMeshVertexData flat = FlatSlab(fill);
  for (const MM3DIndexedMeshVertexData* block : {&rounded, &flat}) {
    const int32_t count = block->GetVertexCount();
    EXPECT_EQ(block->mNormals.Count(), count);
    EXPECT_EQ(block->mTextureCoordinates[0].Count(), count);
    EXPECT_EQ(block->mIndices.Count() % 3, 0);
    for (const uint16_t i : block->mIndices) EXPECT_LT(i, count);
    // A NaN or infinity in any component makes the sum non-finite.
    for (const MM3DVector& n : block->mNormals) EXPECT_TRUE(std::isfinite(n.mX + n.mY + n.mZ));
  }
}

const float kBuildNaN = std::numeric_limits<float>::quiet_NaN();

// The strokes cover one repeated point, a line out and back, self-crossings, huge and NaN
// coordinates, and a plain square. Each mName becomes the test name, so it must use only
// characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(
    Strokes, VPLToolShapeFreehandStrokeTest,
    ::testing::Values(StrokeCase{"OnePointFourTimes", {At(1, 1), At(1, 1), At(1, 1), At(1, 1)}},
                      StrokeCase{"OutAndBack", Outline({{0, 0}, {3, 0}})},
                      StrokeCase{"FigureEight", Outline({{0, 0}, {2, 2}, {2, 0}, {0, 2}})},
                      StrokeCase{"Crossing", Outline({{0, 0}, {3, 3}, {3, 0}, {1, 2}, {0, 3}})},
                      StrokeCase{"Huge", {At(0, 0), At(9e30f, 0), At(9e30f, 9e30f), At(0, 1)}},
                      StrokeCase{"NotANumber", {At(0, 0), At(kBuildNaN, 0), At(1, 1), At(0, 1)}},
                      StrokeCase{"Square", Outline({{0, 0}, {5, 0}, {5, 5}, {0, 5}})}),
    [](const ::testing::TestParamInfo<StrokeCase>& info) { return info.param.mName; });

}  // namespace
