// The tube tool in the creation area, on the plane z = 0.
#include "app/creation/VPLToolTubeDraw.h"

#include "app/creation/VPLObjCreationUser.h"
#include "app/objects/VPLFirstBlock.h"
#include "mm/stage/MMEnclosure.h"
#include "tests/app/creation/DrawingToolSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace tool_support;

// UseRow splits row 2 into option 0 and size 2. The constructor draws with this row unless a test
// picks another.
constexpr int16_t kSquareRow = 2;
constexpr int32_t kSquareVertices = 4;
constexpr int32_t kSquareIndices = 6;
// Four points with three slots each. The smooth test reads point 1's slots at offsets 3 to 5 of
// the newest ring.
constexpr int32_t kSquareSlots = 12;
constexpr float kTubeNear = 1e-4f;

class VPLToolTubeDrawTest : public ::testing::Test {
 protected:
  VPLToolTubeDrawTest()
      : mTool(std::make_unique<VPLToolTubeDraw>(mWorld.Area().GetView(), &mWorld.Creation(),
                                                &mWorld.Area(), 493)),
        mSound(mWorld.RecordSounds(*mTool)) {
    UseRow(kSquareRow);
  }

  void UseRow(int16_t row) {
    // Row = option * kSizesPerOption + size, so the option is the quotient and the size the
    // remainder.
    mWorld.Area().SetToolOption(static_cast<int16_t>(row / VPLToolTubeDraw::kSizesPerOption));
    mWorld.Area().SetDrawSize(static_cast<int16_t>(row % VPLToolTubeDraw::kSizesPerOption));
  }
  // Presses at the origin and drags along x through every place given.
  void DragAlongX(std::initializer_list<float> xs) {
    mTool->Begin(Through(0, 0), false);
    for (const float x : xs) mTool->Drag(Through(x, 0), false);
  }
  // The first mesh block of the tube being drawn; usable only while GetTube is non-null.
  MM3DIndexedMeshVertexData& TubeBlock() { return *VPLFirstBlock(*mTool->GetTube()).Block(); }
  size_t Objects() { return mWorld.Creation().GetUserObjects().size(); }

  ToolWorld mWorld;
  std::unique_ptr<VPLToolTubeDraw> mTool;
  LoggingDrawSound& mSound;
};

TEST_F(VPLToolTubeDrawTest, TheOptionAndSizeChooseTheProfileRow) {
  mWorld.Area().SetToolOption(1);
  mWorld.Area().SetDrawSize(3);
  // Option 1 and size 3 give row 8, since each option spans kSizesPerOption rows.
  EXPECT_EQ(mTool->ProfileRow(), 8);
}

TEST_F(VPLToolTubeDrawTest, APressWithoutASweepableProfileMakesNothing) {
  // For each of these rows the press makes no tube, and the drag and release that follow add no
  // object.
  for (const int16_t row : {kProfileRows, kMeshlessRow, kIslandsRow}) {
    UseRow(row);
    mTool->Begin(Through(0, 0), false);
    EXPECT_EQ(mTool->GetTube(), nullptr) << row;
    mTool->Drag(Through(3, 0), false);
    mTool->End(Through(3, 0), false);
  }
  EXPECT_EQ(Objects(), 0u);
}

TEST_F(VPLToolTubeDrawTest, ADragWithinOneUnitIsDiscardedWithoutAChange) {
  // Released on the plane, and off it: a tube without rings is nothing.
  const VPLSegment releases[] = {Through(0.9f, 0), {{0, 0, 1, 1}, {5, 0, 1, 1}}};
  for (const VPLSegment& release : releases) {
    // Neither point is a unit from the start, so no ring is laid and the first ring stays pending.
    DragAlongX({0.5f, 0.9f});
    ASSERT_NE(mTool->GetTube(), nullptr);
    EXPECT_TRUE(mTool->IsFirstRingPending());
    mTool->End(release, false);
    EXPECT_EQ(Objects(), 0u);
    EXPECT_FALSE(mWorld.Creation().IsModified());
    EXPECT_EQ(mTool->GetTube(), nullptr);
  }
}

TEST_F(VPLToolTubeDrawTest, AFourPointProfileConesOverItsFirstThreePoints) {
  DragAlongX({1.5f});
  EXPECT_FALSE(mTool->IsFirstRingPending());
  EXPECT_EQ(mTool->GetSlotCount(), kSquareSlots);
  const MM3DIndexedMeshVertexData& block = TubeBlock();
  // The profile's own two triangles, then a fan of three.
  ASSERT_EQ(block.mIndices.Count(), kSquareIndices + 9);
  // The four profile points plus the cone's tip, which is vertex 4.
  EXPECT_EQ(block.GetVertexCount(), kSquareVertices + 1);
  // The fan joins points 0 to 2 to the tip and never uses point 3.
  for (int32_t i = kSquareIndices; i < block.mIndices.Count(); ++i) {
    EXPECT_NE(block.mIndices[i], 3);
  }
  // The tip at the start, the ring turned to face along x.
  EXPECT_EQ(block.mPositions[kSquareVertices].mX, 0.0f);
  EXPECT_NEAR(block.mPositions[0].mX, 1.5f, kTubeNear);
}

TEST_F(VPLToolTubeDrawTest, RingsStopAtTheCapAndTheEndConeClosesTheLastRing) {
  mTool->Begin(Through(0, 0), false);
  // Drags ten rings past the cap at steps of 1.5, so the last ten drags must add no ring.
  for (int i = 1; i <= VPLToolTubeDraw::kMaxRings + 10; ++i) {
    mTool->Drag(Through(1.5f * static_cast<float>(i), 0), false);
  }
  EXPECT_EQ(mTool->GetRingCount(), VPLToolTubeDraw::kMaxRings);
  mTool->End(Through(1000, 0), false);
  ASSERT_EQ(Objects(), 1u);
  const MM3DIndexedMeshVertexData& block =
      *VPLFirstBlock(*mWorld.Creation().GetUserObjects()[0]).Block();
  // The first ring reuses the profile's own vertices. Each later ring adds two sets of slots, and
  // the end cone adds one set of slots plus its tip.
  const int32_t laterRings = VPLToolTubeDraw::kMaxRings - 1;
  EXPECT_EQ(block.GetVertexCount(),
            kSquareVertices + 1 + laterRings * 2 * kSquareSlots + kSquareSlots + 1);
  EXPECT_EQ(block.mIndices.Count(), kSquareIndices + 9 + laterRings * 18 + 9);
  // The end cone's tip (the last vertex) and the release sound sit at the last ring, 1.5 *
  // kMaxRings, not at the release point of 1000.
  const float lastRing = 1.5f * VPLToolTubeDraw::kMaxRings;
  EXPECT_FLOAT_EQ(block.mPositions[block.GetVertexCount() - 1].mX, lastRing);
  EXPECT_FLOAT_EQ(mSound.mReleasedAt.mX, lastRing);
}

TEST_F(VPLToolTubeDrawTest, SmoothRingsShareANormalPerPointAndFacetedOnesDoNot) {
  for (const int16_t row : {kSquareRow, kFacetedRow}) {
    UseRow(row);
    // Two rings, so the newest ring is a later one, with its own slots at the end of the block.
    DragAlongX({1.5f, 3.0f});
    const MM3DIndexedMeshVertexData& block = TubeBlock();
    // The newest ring's three slots of point 1.
    const int32_t first = block.GetVertexCount() - kSquareSlots + 3;
    // A smooth row gives point 1 one normal in all three slots; the faceted row does not.
    const bool shared = block.mNormals[first].Equals(block.mNormals[first + 1]) &&
                        block.mNormals[first].Equals(block.mNormals[first + 2]);
    EXPECT_EQ(shared, row == kSquareRow);
    EXPECT_EQ(mTool->IsSmooth(), row == kSquareRow);
    // Ends the stroke, so the next row starts a fresh tube.
    mTool->End(Through(3.0f, 0), false);
  }
}

TEST_F(VPLToolTubeDrawTest, AReleaseOffThePlaneKeepsTheLastRingAsTheEnd) {
  DragAlongX({1.5f, 3.0f});
  const int32_t vertices = TubeBlock().GetVertexCount();
  VPLObjCreationUser* tube = mTool->GetTube();
  // An off-plane release adds no ring or vertex. The tube already built becomes the creation's
  // only object.
  mTool->End({{0.0f, 0.0f, 1.0f, 1.0f}, {5.0f, 0.0f, 1.0f, 1.0f}}, false);
  ASSERT_EQ(Objects(), 1u);
  EXPECT_EQ(mWorld.Creation().GetUserObjects()[0], tube);
  EXPECT_EQ(VPLFirstBlock(*tube).Block()->GetVertexCount(), vertices);
  EXPECT_FLOAT_EQ(mSound.mReleasedAt.mX, 3.0f);
}

TEST_F(VPLToolTubeDrawTest, ARingThatWouldOverflowTheIndicesIsNotMade) {
  DragAlongX({1.5f, 3.0f});
  // A block this full has room for no further ring and its end cone.
  MM3DIndexedMeshVertexData& block = TubeBlock();
  // Copies of vertex 0 keep every attribute array the same length as the block grows toward
  // kMaxVertexCount - 30.
  while (block.GetVertexCount() < MM3DIndexedMeshVertexData::kMaxVertexCount - 30) {
    block.mPositions.Append(block.mPositions[0]);
    block.mNormals.Append(block.mNormals[0]);
    block.mColors.Append(block.mColors[0]);
    block.mTextureCoordinates[0].Append(block.mTextureCoordinates[0][0]);
  }
  const int32_t vertices = block.GetVertexCount();
  // This drag would lay a third ring; the tool skips it and leaves the vertex count unchanged.
  mTool->Drag(Through(4.5f, 0), false);
  EXPECT_EQ(block.GetVertexCount(), vertices);
  mTool->End(Through(9, 0), false);
  ASSERT_EQ(Objects(), 1u);
  // The end cone closes the ring at 3.0 instead, and every index stays below the vertex count.
  EXPECT_FLOAT_EQ(block.mPositions[block.GetVertexCount() - 1].mX, 3.0f);
  const int32_t count = block.GetVertexCount();
  EXPECT_TRUE(std::all_of(block.mIndices.begin(), block.mIndices.end(),
                          [count](uint16_t i) { return i < count; }));
}

TEST_F(VPLToolTubeDrawTest, AToolLeavingMidDragTakesItsTube) {
  MMEnclosure& enclosure = *mWorld.Area().GetEnclosure();
  const int32_t before = enclosure.GetVisuals().Count();
  DragAlongX({1.5f, 3.0f});
  // Destroying the tool mid-drag removes the tube's visual from the enclosure and adds no object.
  mTool.reset();
  EXPECT_EQ(enclosure.GetVisuals().Count(), before);
  EXPECT_EQ(Objects(), 0u);
}

}  // namespace
