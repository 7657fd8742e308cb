/*
 * Tests the rotate tool. Sideways travel in the plane facing the camera turns the object about the
 * vertical axis at 12 degrees per unit; with kVPLAlternate, vertical travel tips it about x or z
 * instead. EndRecordingBlock keeps the angles its EndRotate receives and then calls the base, so
 * the turn the release hands on can be checked. That turn is measured from the hit before the
 * last, which lets the tests tell a rest from a flick. For groups, a flick timed with the task
 * manager leaves the group spinning.
 */
#include "app/creation/VPLToolRotate.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationGroup.h"
#include "app/creation/VPLObjCreationUser.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "tests/app/creation/ToolSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace creation_support;

// The plane's horizontal direction runs along -x for the tests' camera:
// travel that way turns the object +12 degrees a unit.
const MM3DVector kTwoUnitsAlong(-2.0f, 0.0f, 0.0f, 1.0f);
// 12 degrees in radians, about 0.2094; two units of travel give about 0.4189.
constexpr float kRadiansPerUnit = 12.0f * 3.14159265f / 180.0f;
constexpr float kRotateTolerance = 0.03f;
// How far the task manager's clock is advanced between flick steps.
constexpr int32_t kFrame = 30;

// Notes the angles the release hands on.
class EndRecordingBlock : public VPLObjCreationUser {
 public:
  using VPLObjCreationUser::VPLObjCreationUser;
  void EndRotate(float ax, float ay, float az) override {
    mEnd = MM3DVector(ax, ay, az, 0.0f);
    // Calls through so the object still does its own end-of-rotate work.
    VPLObjCreationUser::EndRotate(ax, ay, az);
  }
  MM3DVector mEnd{0.0f, 0.0f, 0.0f, 0.0f};
};

class VPLToolRotateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mStage.Ready());
    mTool = mStage.Make(kVPLToolRotate);
    ASSERT_NE(mTool, nullptr);
  }
  EndRecordingBlock* AddRecordingBlock() {
    auto* object = new EndRecordingBlock(&mStage.Area(), MakeBlock(), &mStage.Creation());
    mStage.Creation().AddObjectAt(object, kOrigin);
    return object;
  }
  // Reads the turn about y from row 0 of the rotation matrix, whose x and z entries are the cosine
  // and, up to sign, the sine of the angle; callers take fabs because the sign depends on that
  // order.
  static float YawOf(const VPLObj& object) {
    const MM3DMatrix& m = object.GetRotationNode()->GetMatrix();
    return std::atan2(m.mElement[0][2], m.mElement[0][0]);
  }

  ToolStage mStage;
  std::unique_ptr<VPLTool> mTool;
};

TEST_F(VPLToolRotateTest, SidewaysTravelTurnsTwelveDegreesAUnitAboutTheVerticalAxis) {
  VPLObjCreation* object = mStage.AddBlock(kOrigin);
  mStage.Send(*mTool, kOrigin, kVPLPress | kVPLHeld);
  mStage.Send(*mTool, MM3DVector(-1.0f, 0.0f, 0.0f, 1.0f), kVPLHeld);
  mStage.Send(*mTool, kTwoUnitsAlong, kVPLHeld);
  // From 0 through -1 to -2 along x is two units, so the yaw's size should be about 2·0.2094 ≈
  // 0.419 rad.
  EXPECT_NEAR(std::fabs(YawOf(*object)), 2.0f * kRadiansPerUnit, 2.0f * kRotateTolerance);
}

// The release measures from the hit before the last: after a rest it hands
// on no turn (a group stops), after a flick it does (a group spins on).
TEST_F(VPLToolRotateTest, TheReleaseHandsOnTheLastStepsTurnOnlyAfterAMovement) {
  EndRecordingBlock* object = AddRecordingBlock();
  mStage.Send(*mTool, kOrigin, kVPLPress | kVPLHeld);
  // Two held events at one point and a release there: the hit before the last equals the last, so
  // a zero turn is handed on.
  mStage.Send(*mTool, kTwoUnitsAlong, kVPLHeld);
  mStage.Send(*mTool, kTwoUnitsAlong, kVPLHeld);
  mStage.Send(*mTool, kTwoUnitsAlong, kVPLRelease);
  EXPECT_TRUE(object->mEnd.Equals(MM3DVector(0.0f, 0.0f, 0.0f, 0.0f)));

  mStage.Send(*mTool, kOrigin, kVPLPress | kVPLHeld);
  // Straight from press to release: the hit before the last is the press, so the full two-unit
  // turn, about 0.419 rad about y, is handed on.
  mStage.Send(*mTool, kTwoUnitsAlong, kVPLRelease);
  EXPECT_NEAR(object->mEnd.mY, 2.0f * kRadiansPerUnit, 2.0f * kRotateTolerance);
}

// Wherever the camera stands, travel toward the plane's side point turns
// the object the positive way.
TEST_F(VPLToolRotateTest, TheTurnFollowsTheCameraRoundTheAxis) {
  EndRecordingBlock* object = AddRecordingBlock();
  for (const MM3DVector& eye :
       {MM3DVector(30.0f, 0.0f, 0.0f, 1.0f), MM3DVector(-21.0f, 5.0f, 21.0f, 1.0f)}) {
    mStage.Creation().GetCamera().SetEye(eye);
    // The ground part of the side point, normalised and scaled to length 2, is the travel, so
    // every eye should hand on about +0.419 rad about y.
    const MM3DVector side = VPLSideOf(eye);
    const float length = std::sqrt(side.mX * side.mX + side.mZ * side.mZ);
    const MM3DVector along(2.0f * side.mX / length, 0.0f, 2.0f * side.mZ / length, 1.0f);
    mStage.Drag(*mTool, {kOrigin, along});
    EXPECT_NEAR(object->mEnd.mY, 2.0f * kRadiansPerUnit, 2.0f * kRotateTolerance) << eye.mX;
  }
}

TEST_F(VPLToolRotateTest, AGroupReleasedAfterARestStopsAndAfterAFlickSpinsOn) {
  VPLObjCreation* left = mStage.AddBlock(MM3DVector(-1.5f, 0.0f, 0.0f, 1.0f));
  VPLObjCreation* right = mStage.AddBlock(MM3DVector(1.5f, 0.0f, 0.0f, 1.0f));
  // The members leave the creation before GroupOf joins them, and only the group is added back.
  for (VPLObjCreation* member : {left, right}) mStage.Creation().DetachObject(member);
  VPLObjCreationGroup* group = GroupOf({left, right}, &mStage.Creation());
  mStage.Creation().AddObject(group);
  // The press is on the near face of the left member (z = -kBlockHalfSide), so it hits the group
  // rather than the gap.
  const MM3DVector press(-1.5f, 0.0f, -kBlockHalfSide, 1.0f);
  const MM3DVector along(-3.0f, 0.0f, -kBlockHalfSide, 1.0f);
  // The last steps rest at one point before the release, so no turn is handed on and the group
  // must not spin.
  mStage.Drag(*mTool, {press, along, along, along});
  EXPECT_FALSE(group->IsSpinning());
  // A flick: each step a frame after the one before, the release at once.
  const MM3DVector further(-4.5f, 0.0f, -kBlockHalfSide, 1.0f);
  MMTaskManager* tasks = mStage.Stage().Stage()->GetTaskManager();
  mStage.Send(*mTool, press, kVPLPress | kVPLHeld);
  // Each held step comes a frame of task time after the one before, and the release follows with
  // no time passing: a flick.
  tasks->RunUntil(tasks->GetNow() + kFrame);
  mStage.Send(*mTool, along, kVPLHeld);
  tasks->RunUntil(tasks->GetNow() + kFrame);
  mStage.Send(*mTool, further, kVPLHeld);
  mStage.Send(*mTool, further, kVPLRelease);
  EXPECT_TRUE(group->IsSpinning());
}

TEST_F(VPLToolRotateTest, WithShiftVerticalTravelAlsoTipsTheObject) {
  EndRecordingBlock* object = AddRecordingBlock();
  // kVPLAlternate is on both the press and the release; the travel is two units straight up the
  // screen.
  mStage.Send(*mTool, kOrigin, kVPLPress | kVPLHeld | kVPLAlternate);
  mStage.Send(*mTool, MM3DVector(0.0f, 2.0f, 0.0f, 1.0f), kVPLRelease | kVPLAlternate);
  // The tip may land on x or z depending on the camera, so their sizes are summed; the turn about
  // y stays near zero.
  EXPECT_NEAR(std::fabs(object->mEnd.mX) + std::fabs(object->mEnd.mZ), 2.0f * kRadiansPerUnit,
              2.0f * kRotateTolerance);
  EXPECT_NEAR(object->mEnd.mY, 0.0f, kRotateTolerance);
}

}  // namespace
