/*
 * Tests the align tool on two blocks, one on the left and one higher on the right. A press on a
 * point of one block and a release on another point moves the pressed block so that the two points
 * meet. With the alternate flag the released-on block moves instead, and a release on the same
 * block moves it by the offset between the points. A release over nothing moves nothing, leaves
 * the area untouched and only sounds the action at the pressed block.
 */
#include "app/creation/VPLToolAlign.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreation.h"
#include "tests/app/creation/ToolSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace creation_support;

const MM3DVector kAlignLeft(-3.0f, 0.0f, 0.0f, 1.0f);
const MM3DVector kAlignRight(3.0f, 1.0f, 0.0f, 1.0f);
// A point where no block lies, used for the release over nothing.
const MM3DVector kAlignEmpty(0.0f, 6.0f, 0.0f, 1.0f);
// The middles of the blocks' faces toward the camera.
const MM3DVector kAlignLeftFace(-3.0f, 0.0f, -kBlockHalfSide, 1.0f);
const MM3DVector kAlignRightFace(3.0f, 1.0f, -kBlockHalfSide, 1.0f);
// Positions reached by picking are compared within this margin; unmoved positions are compared
// exactly.
constexpr float kAlignTolerance = 0.15f;

void ExpectNearPlace(const MM3DVector& at, const MM3DVector& expected) {
  EXPECT_NEAR(at.mX, expected.mX, kAlignTolerance);
  EXPECT_NEAR(at.mY, expected.mY, kAlignTolerance);
  EXPECT_NEAR(at.mZ, expected.mZ, kAlignTolerance);
}

class VPLToolAlignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test needs a ready stage before blocks are added.
    ASSERT_TRUE(mStage.Ready());
    mFirst = mStage.AddBlock(kAlignLeft);
    mSecond = mStage.AddBlock(kAlignRight);
    mTool = mStage.Make(kVPLToolAlign);
    ASSERT_NE(mTool, nullptr);
    // Records the tool's sounds, so that the sound count and place can be checked.
    mSound = &mStage.Record(*mTool);
  }

  ToolStage mStage;
  VPLObjCreation* mFirst = nullptr;
  VPLObjCreation* mSecond = nullptr;
  std::unique_ptr<VPLTool> mTool;
  RecordingSound* mSound = nullptr;
};

// Pressed and released at the middles of the faces, so that the pressed
// point lands on the released-on point: the blocks coincide.
TEST_F(VPLToolAlignTest, ThePressedObjectJoinsTheOneReleasedOn) {
  mStage.Drag(*mTool, {kAlignLeftFace, kAlignRightFace});
  ExpectNearPlace(mFirst->GetWorldPosition(), kAlignRight);
  // The block released on stays exactly where it was.
  EXPECT_TRUE(mSecond->GetWorldPosition().Equals(kAlignRight));
  EXPECT_FALSE(mStage.Area().IsUntouched());
}

TEST_F(VPLToolAlignTest, WithShiftTheObjectReleasedOnMovesInstead) {
  mStage.Drag(*mTool, {kAlignLeftFace, kAlignRightFace}, kVPLAlternate);
  ExpectNearPlace(mSecond->GetWorldPosition(), kAlignLeft);
  EXPECT_TRUE(mFirst->GetWorldPosition().Equals(kAlignLeft));
}

TEST_F(VPLToolAlignTest, ReleasedOnTheSameObjectItMovesByTheWayBetweenThePoints) {
  // A point 0.5 to the right and 0.5 up on the same face.
  const MM3DVector inside(kAlignLeftFace.mX + 0.5f, kAlignLeftFace.mY + 0.5f, kAlignLeftFace.mZ,
                          1.0f);
  mStage.Drag(*mTool, {kAlignLeftFace, inside});
  // The block moves by (0.5, 0.5) in x and y and keeps its z: from (-3, 0, 0) to (-2.5, 0.5, 0).
  ExpectNearPlace(mFirst->GetWorldPosition(),
                  MM3DVector(inside.mX, inside.mY, kAlignLeft.mZ, 1.0f));
}

TEST_F(VPLToolAlignTest, AReleaseOverNothingOnlySoundsTheActionAtThePressedObject) {
  mStage.Drag(*mTool, {kAlignLeft, kAlignEmpty});
  EXPECT_TRUE(mFirst->GetWorldPosition().Equals(kAlignLeft));
  // Nothing moved, so the area stays untouched, and one action sound plays at the pressed block.
  EXPECT_TRUE(mStage.Area().IsUntouched());
  EXPECT_EQ(mSound->mCounts[RecordingSound::kAction], 1);
  EXPECT_TRUE(mSound->mLastAt.Equals(kAlignLeft));
}

}  // namespace
