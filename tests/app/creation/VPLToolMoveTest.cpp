/*
 * Tests the move tool. A drag carries the block with the pointer in the plane facing the camera.
 * With kVPLAlternate, movement up the screen becomes distance from the camera along the ground at
 * constant height. Positions are compared within kMoveTolerance, since world points go through
 * pixels. Further tests check that a click leaves the block's own position, that repeated held
 * events at one point move nothing, and that the same drag through the stage's pointer input moves
 * the block where the next rendered frame shows it.
 */
#include "app/creation/VPLToolMove.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreation.h"
#include "tests/app/creation/ToolSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace creation_support;

// A pixel is about this much of the world at the block's distance.
constexpr float kMoveTolerance = 0.15f;
constexpr MM3DColor kMoveRed{1.0f, 0.0f, 0.0f, 0.0f};
// kMoveRed as an 8-bit RGB pixel, the value the frame checks look for.
const Rgb kRedPixel{255, 0, 0};

class VPLToolMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mStage.Ready());
    mObject = mStage.AddBlock(kOrigin);
    mTool = mStage.Make(kVPLToolMove);
    ASSERT_NE(mTool, nullptr);
  }

  ToolStage mStage;
  VPLObjCreation* mObject = nullptr;
  std::unique_ptr<VPLTool> mTool;
};

TEST_F(VPLToolMoveTest, TheObjectFollowsThePointerInThePlaneFacingTheCamera) {
  const MM3DVector to(3.0f, 2.0f, 0.0f, 1.0f);
  // The drag passes (1,1,0) before ending at (3,2,0), so the steps must add up to the whole
  // travel.
  mStage.Drag(*mTool, {kOrigin, MM3DVector(1.0f, 1.0f, 0.0f, 1.0f), to});
  const MM3DVector at = mObject->GetWorldPosition();
  EXPECT_NEAR(at.mX, to.mX, kMoveTolerance);
  EXPECT_NEAR(at.mY, to.mY, kMoveTolerance);
  EXPECT_NEAR(at.mZ, to.mZ, kMoveTolerance);
  EXPECT_FALSE(mTool->IsEngaged());
}

TEST_F(VPLToolMoveTest, WithShiftUpTheScreenGoesAwayFromTheCameraAtTheSameHeight) {
  mStage.Drag(*mTool, {kOrigin, MM3DVector(0.0f, 3.0f, 0.0f, 1.0f)}, kVPLAlternate);
  const MM3DVector at = mObject->GetWorldPosition();
  // Exact zero: the alternate move never changes height.
  EXPECT_EQ(at.mY, 0.0f);
  EXPECT_NEAR(at.mX, 0.0f, kMoveTolerance);
  // The camera stands on -z.
  EXPECT_NEAR(at.mZ, 3.0f, kMoveTolerance);
}

// Wherever the camera stands around the axis, up the screen is away from
// it along the ground.
TEST_F(VPLToolMoveTest, WithShiftTheWayAwayFollowsTheCameraRoundTheAxis) {
  // Three eyes: on +x, on the diagonal (-21,0,21), and raised to y = 10, the last showing that eye
  // height plays no part in the ground direction.
  for (const MM3DVector& eye :
       {MM3DVector(30.0f, 0.0f, 0.0f, 1.0f), MM3DVector(-21.0f, 0.0f, 21.0f, 1.0f),
        MM3DVector(12.0f, 10.0f, -16.0f, 1.0f)}) {
    mObject->SetLocation(kOrigin);
    mStage.Creation().GetCamera().SetEye(eye);
    mStage.Drag(*mTool, {kOrigin, MM3DVector(0.0f, 3.0f, 0.0f, 1.0f)}, kVPLAlternate);
    // Only the eye's ground components set the direction: for (30,0,0) horizontal is 30, so three
    // units up the screen should put the block at x = -3·30/30 = -3, z = 0, away from the eye.
    const float horizontal = std::sqrt(eye.mX * eye.mX + eye.mZ * eye.mZ);
    const MM3DVector at = mObject->GetWorldPosition();
    EXPECT_EQ(at.mY, 0.0f) << eye.mX;
    EXPECT_NEAR(at.mX, -3.0f * eye.mX / horizontal, kMoveTolerance) << eye.mX;
    EXPECT_NEAR(at.mZ, -3.0f * eye.mZ / horizontal, kMoveTolerance) << eye.mX;
  }
}

TEST_F(VPLToolMoveTest, AClickEndsWithTheObjectsOwnPosition) {
  const MM3DVector place(0.4f, -0.3f, 0.2f, 1.0f);
  mObject->SetLocation(place);
  // Tried once without and once with kVPLAlternate; both must keep the object's offset place
  // rather than snapping it to the pressed point.
  for (int32_t flags : {0, static_cast<int32_t>(kVPLAlternate)}) {
    mStage.Send(*mTool, kOrigin, kVPLPress | kVPLHeld | flags);
    mStage.Send(*mTool, kOrigin, kVPLRelease | flags);
    EXPECT_TRUE(mObject->GetWorldPosition().Equals(place)) << flags;
  }
}

TEST_F(VPLToolMoveTest, TheIdleRepetitionOfTheLastEventMovesNothing) {
  const MM3DVector to(2.0f, 1.0f, 0.0f, 1.0f);
  mStage.Send(*mTool, kOrigin, kVPLPress | kVPLHeld);
  mStage.Send(*mTool, to, kVPLHeld);
  const MM3DVector moved = mObject->GetWorldPosition();
  // Resending the same held point must not add the movement again; the block stays where the first
  // held event put it.
  mStage.Send(*mTool, to, kVPLHeld);
  mStage.Send(*mTool, to, kVPLHeld);
  EXPECT_TRUE(mObject->GetWorldPosition().Equals(moved));
}

// The child's way: the stage's input reaches the area, which hands it to
// its current tool, and the next frame shows the block where it was let go.
TEST_F(VPLToolMoveTest, APressDragAndReleaseOnTheStageMovesTheBlockUnderThePointer) {
  const MM3DVector to(4.0f, -2.0f, 0.0f, 1.0f);
  mObject->SetColor(kMoveRed);
  InterfaceStage& stage = mStage.Stage();
  stage.RunFrame();
  // Before the move, the pixel under the origin is red, which shows the frame draws the block
  // there.
  ASSERT_TRUE(Near(stage.PixelAt(mStage.PixelOf(kOrigin)), kRedPixel));
  // Stage input goes through the area's current tool, so the move tool is selected first.
  mStage.Area().SetTool(kVPLToolMove);
  stage.Press(mStage.PixelOf(kOrigin));
  stage.Drag(mStage.PixelOf(MM3DVector(2.0f, -1.0f, 0.0f, 1.0f)));
  stage.Release(mStage.PixelOf(to));
  stage.RunFrame();
  EXPECT_NEAR(mObject->GetWorldPosition().mX, to.mX, kMoveTolerance);
  EXPECT_NEAR(mObject->GetWorldPosition().mY, to.mY, kMoveTolerance);
  EXPECT_TRUE(Near(stage.PixelAt(mStage.PixelOf(to)), kRedPixel));
  // The old spot no longer shows red.
  EXPECT_FALSE(Near(stage.PixelAt(mStage.PixelOf(kOrigin)), kRedPixel));
}

}  // namespace
