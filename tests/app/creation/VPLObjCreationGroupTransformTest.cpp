/*
 * Tests how a group of creation objects moves, turns, scales, jiggles, spins and mirrors its
 * members. The fixture builds two quads 10 units apart along x, groups them and adds the group to
 * the creation, so the creation ticks it and decides whether it is queued. The helpers move the
 * stage clock forward, run a scale drag with frames 30 ms apart, and measure how far apart the
 * first two members swing while the creation ticks. Each transform runs in the order Begin, then
 * Drag, then End.
 */
#include "app/creation/VPLObjCreationGroup.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationUser.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "tests/app/creation/CreationFixture.h"
#include "tests/app/creation/CreationSupport.h"
#include "tests/app/support/InterfaceStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

using namespace app_fixtures;
using namespace creation_support;

// The first member stands here, and the group reports its first member's position as its own, as
// the move test checks.
const MM3DVector kTransformAnchor(2.0f, 1.0f, 3.0f, 1.0f);
// A direction (w is 0): the second quad stands this far along x from the anchor.
const MM3DVector kTransformOffset(10.0f, 0.0f, 0.0f, 0.0f);
constexpr float kTransformTolerance = 1e-4f;
// Milliseconds between the frames that Later steps through.
constexpr int32_t kTransformFrame = 30;
// Two whole jiggles between 1 and 2, at 0.07 a frame.
constexpr int32_t kTransformFrameCount = 60;

// Takes the square root of the squared length of the vector between the two world positions; the
// fixture's two quads start 10 apart.
float Distance(const VPLObj& a, const VPLObj& b) {
  return std::sqrt(a.GetWorldPosition().Direction(b.GetWorldPosition()).LengthSquared());
}

// Compares x, y and z only, so w is ignored when matching positions.
void ExpectNearWorld(const MM3DVector& actual, const MM3DVector& expected, const char* what) {
  EXPECT_NEAR(actual.mX, expected.mX, kTransformTolerance) << what;
  EXPECT_NEAR(actual.mY, expected.mY, kTransformTolerance) << what;
  EXPECT_NEAR(actual.mZ, expected.mZ, kTransformTolerance) << what;
}

// Element [0][0] of the scale node's matrix is the x factor of a pure scale, for example 2 after
// DragScale(2, 2, 2).
float ScaleX(const VPLObj& object) { return object.GetScaleNode()->GetMatrix().mElement[0][0]; }

class VPLObjCreationGroupTransformTest : public CreationFixture {
 protected:
  // The base setup must succeed before Quad and GroupOf use the creation.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CreationFixture::SetUp());
    mFirst = Quad(kTransformAnchor);
    mSecond = Quad(Plus(kTransformAnchor, kTransformOffset));
    mGroup = GroupOf({mFirst, mSecond}, &mCreation);
    mCreation.AddObject(mGroup);
  }

  // Sets the clock ms past the task manager's current time, so repeated calls keep moving forward.
  void Later(int32_t ms) { At(mStage.Stage()->GetTaskManager()->GetNow() + ms); }
  // A scale drag through the steps, one frame apart.
  void ScaleDrag(std::initializer_list<MM3DVector> steps) { ScaleDrag(*mGroup, steps); }
  // Starts at scale 1, and each step comes one frame later so the drag has elapsed time; the
  // jiggle test shows that whether the last step changed decides the jiggle.
  void ScaleDrag(VPLObjCreationGroup& group, std::initializer_list<MM3DVector> steps) {
    Later(kTransformFrame);
    group.BeginScale(1, 1, 1);
    for (const MM3DVector& step : steps) {
      Later(kTransformFrame);
      group.DragScale(step.mX, step.mY, step.mZ);
    }
    group.EndScale();
  }
  // The farthest apart the group's first two members swing over two whole
  // jiggles, the creation ticking.
  float FarthestReach(const VPLObjCreationGroup& group) {
    // Keeps the largest distance over 60 frames, ticking the creation at the stage's current time
    // each frame.
    float farthest = 0.0f;
    for (int32_t i = 0; i < kTransformFrameCount; ++i) {
      Later(kTransformFrame);
      mCreation.Tick(mStage.Stage()->GetTaskManager()->GetNow());
      farthest = std::max(farthest, Distance(*group.GetChild(0), *group.GetChild(1)));
    }
    return farthest;
  }

  VPLObjCreation* mFirst = nullptr;
  VPLObjCreation* mSecond = nullptr;
  VPLObjCreationGroup* mGroup = nullptr;
};

TEST_F(VPLObjCreationGroupTransformTest, AMovedGroupKeepsItsOffsetsAndStandsAtItsAnchor) {
  // With the anchor at place, the second member should land at (5, 2, 7).
  const MM3DVector place(-5.0f, 2.0f, 7.0f, 1.0f);
  // The position comes from EndMove; the group stays inside the world, so it is not queued.
  mGroup->BeginMove();
  mGroup->DragMove(1, 1, 1);
  mGroup->EndMove(place.mX, place.mY, place.mZ);
  ExpectNearWorld(mFirst->GetWorldPosition(), place, "anchor");
  ExpectNearWorld(mSecond->GetWorldPosition(), Plus(place, kTransformOffset), "member");
  EXPECT_TRUE(mGroup->GetWorldPosition().Equals(mFirst->GetWorldPosition()));
  EXPECT_FALSE(mCreation.IsQueued(mGroup));
}

// A quarter turn about y: the offset turns with it, the anchor stays, the members stay 10 apart,
// and each member's own rotation becomes that same matrix.
TEST_F(VPLObjCreationGroupTransformTest, TurningCarriesTheOffsetAndTurnsEachMemberInPlace) {
  mGroup->BeginRotate(0, 0, 0);
  mGroup->DragRotate(0, kQuarterTurn, 0);
  MM3DMatrix turn;
  MM3DMatrixRotationXYZ(turn, 0, kQuarterTurn, 0);
  MM3DVector turned;
  turn.TransformDirection(turned, kTransformOffset);
  ExpectNearWorld(mFirst->GetWorldPosition(), kTransformAnchor, "anchor stays");
  ExpectNearWorld(mSecond->GetWorldPosition(), Plus(kTransformAnchor, turned), "offset turned");
  EXPECT_NEAR(Distance(*mFirst, *mSecond), 10.0f, kTransformTolerance);
  EXPECT_TRUE(mFirst->GetRotationNode()->GetMatrix() == mSecond->GetRotationNode()->GetMatrix());
  EXPECT_TRUE(mSecond->GetRotationNode()->GetMatrix() == turn);
}

TEST_F(VPLObjCreationGroupTransformTest, ScalingDoublesMembersAndOffsetsAndRefusesTheLeastStep) {
  // Absolute times 30 ms apart give each scale step its own frame.
  At(1000);
  mGroup->BeginScale(1, 1, 1);
  At(1030);
  // Doubling also doubles the offset, to 20, so the second member goes to (22, 1, 3).
  mGroup->DragScale(2, 2, 2);
  EXPECT_FLOAT_EQ(ScaleX(*mFirst), 2.0f);
  EXPECT_FLOAT_EQ(ScaleX(*mSecond), 2.0f);
  ExpectNearWorld(mSecond->GetWorldPosition(), Plus(kTransformAnchor, MM3DVector(20, 0, 0, 0)),
                  "offset");
  At(1060);
  // A step with kLeastScaleStep on y is refused as a whole, so neither the scale nor the position
  // changes.
  mGroup->DragScale(2, VPLObjCreation::kLeastScaleStep, 2);
  EXPECT_FLOAT_EQ(ScaleX(*mSecond), 2.0f);
  ExpectNearWorld(mSecond->GetWorldPosition(), Plus(kTransformAnchor, MM3DVector(20, 0, 0, 0)),
                  "refused");
}

TEST_F(VPLObjCreationGroupTransformTest, JiggleFollowsOnlyALastStepThatChanged) {
  struct Case {
    const char* mName;
    MM3DVector mLast;
    bool mJiggling;
  };
  // The same group runs both cases one after the other. The first ends on a step that differs from
  // the one before (y 2 to 1); the second repeats its step.
  const Case cases[] = {
      {"changed on one axis", MM3DVector(2, 1, 2, 0), true},
      {"held still", MM3DVector(2, 2, 2, 0), false},
  };
  for (const Case& c : cases) {
    ScaleDrag({MM3DVector(2, 2, 2, 0), c.mLast});
    EXPECT_EQ(mGroup->IsJiggling(), c.mJiggling) << c.mName;
  }
}

// A member taken out of a jiggling group, or out of the group around it,
// leaves the others swinging as far apart as before: the members stand
// scaled when the group forgets where they stood at rest.
TEST_F(VPLObjCreationGroupTransformTest, AMemberTakenOutLeavesAJiggleAsFarApart) {
  // These sit along z, away from the fixture's group at the anchor.
  const MM3DVector apart(0.0f, 0.0f, 40.0f, 1.0f);
  const MM3DVector holderAnchor(0.0f, 0.0f, 60.0f, 1.0f);
  for (const bool around : {false, true}) {
    SCOPED_TRACE(around ? "out of the group around it" : "out of the jiggling group");
    VPLObjCreationGroup* jiggling =
        GroupOf({Quad(apart), Quad(Plus(apart, kTransformOffset))}, &mCreation);
    // Twenty units along x from apart, two offsets beyond the first member.
    VPLObjCreation* leaving = Quad(Plus(apart, Plus(kTransformOffset, kTransformOffset)));
    VPLObjCreationGroup* holder = jiggling;
    if (around) {
      // In the nested case, the jiggling group is the second member of a group anchored further
      // along z.
      holder = GroupOf({Quad(holderAnchor), jiggling}, &mCreation);
      mCreation.AddObject(holder);
    } else {
      mCreation.AddObject(jiggling);
    }
    holder->AddChild(leaving, false);
    ScaleDrag(*jiggling, {MM3DVector(2, 2, 2, 0), MM3DVector(2.5f, 2.5f, 2.5f, 0)});
    ASSERT_TRUE(jiggling->IsJiggling());
    const float before = FarthestReach(*jiggling);
    // The swing reaches twice the 10-unit offset, 20.
    EXPECT_NEAR(before, 2.0f * std::sqrt(kTransformOffset.LengthSquared()), kTransformTolerance);
    holder->RemoveChild(leaving, false);
    mCreation.AddObject(leaving);
    EXPECT_NEAR(FarthestReach(*jiggling), before, kTransformTolerance);
  }
}

// Only a box wholly beyond the world's radius leaves; a group made very
// small stays.
TEST_F(VPLObjCreationGroupTransformTest, OnlyAGroupMovedOutOfTheWorldIsQueued) {
  // Scaling down to 0.16 keeps the group in the world.
  ScaleDrag({MM3DVector(0.2f, 0.2f, 0.2f, 0), MM3DVector(0.16f, 0.16f, 0.16f, 0)});
  EXPECT_FALSE(mCreation.IsQueued(mGroup));
  mGroup->BeginMove();
  // The group is not queued at x 230 and is queued at x 240.
  mGroup->EndMove(230, 0, 0);
  EXPECT_FALSE(mCreation.IsQueued(mGroup));
  mGroup->BeginMove();
  mGroup->EndMove(240, 0, 0);
  EXPECT_TRUE(mCreation.IsQueued(mGroup));
}

TEST_F(VPLObjCreationGroupTransformTest, ARotateReleasedAtRestLeavesTheGroupStill) {
  At(1000);
  mGroup->BeginRotate(0, 0, 0);
  At(1030);
  mGroup->DragRotate(0, 0.1f, 0);
  // Releasing with a zero step means the group has nothing to spin with.
  mGroup->EndRotate(0, 0, 0);
  EXPECT_FALSE(mGroup->IsSpinning());
  EXPECT_EQ(mGroup->GetSpinChannel(), nullptr);
}

// A starved program may take a quick flick's last steps at one moment.
TEST_F(VPLObjCreationGroupTransformTest, AFlickWhoseStepsCameAtOneMomentLeavesTheGroupStill) {
  At(1000);
  mGroup->BeginRotate(0, 0, 0);
  At(1030);
  // The two steps and the release all come at 1030.
  mGroup->DragRotate(0, 0.05f, 0);
  mGroup->DragRotate(0, 0.1f, 0);
  mGroup->EndRotate(0, 0.1f, 0);
  EXPECT_FALSE(mGroup->IsSpinning());
  EXPECT_EQ(mGroup->GetSpinChannel(), nullptr);
}

TEST_F(VPLObjCreationGroupTransformTest, AReleasedSpinTurnsTheMembersByElapsedTime) {
  At(1000);
  mGroup->BeginRotate(0, 0, 0);
  At(1030);
  mGroup->DragRotate(0, 0.1f, 0);
  // The drag took 30 ms, so ticking at 1090 is two such periods after 1030.
  mGroup->EndRotate(0, 0.1f, 0);
  ASSERT_TRUE(mGroup->IsSpinning());
  mGroup->Tick(1030);
  mGroup->Tick(1090);
  MM3DMatrix turn;
  // The drag's step and two periods after it.
  MM3DMatrixRotationXYZ(turn, 0, 0.3f, 0);
  MM3DVector turned;
  turn.TransformDirection(turned, kTransformOffset);
  ExpectNearWorld(mSecond->GetWorldPosition(), Plus(kTransformAnchor, turned), "two periods");
}

// A creation file may hold any finite step: ticks many periods apart turn
// by a multiple of it that no float holds, and the members must still
// stand where a turn can put them.
TEST_F(VPLObjCreationGroupTransformTest, AHugeSpinStepKeepsTheMembersInTheWorld) {
  // Close to the largest finite float.
  constexpr float kHugeStep = 3e38f;
  At(1000);
  mGroup->BeginRotate(0, 0, 0);
  At(1001);
  mGroup->DragRotate(0, kHugeStep, 0);
  mGroup->EndRotate(0, kHugeStep, 0);
  mGroup->Tick(1001);
  mGroup->Tick(1001 + kTransformFrame);
  const MM3DVector second = mSecond->GetWorldPosition();
  for (float coordinate : {second.mX, second.mY, second.mZ}) {
    EXPECT_TRUE(std::isfinite(coordinate));
  }
  // However far it turns, the second member stays 10 from the first.
  EXPECT_NEAR(Distance(*mFirst, *mSecond), kTransformOffset.mX, kTransformTolerance);
}

// Seen along +z, and from straight above (no horizontal direction), a
// left-right mirror flips each offset's x.
TEST_F(VPLObjCreationGroupTransformTest, MirroringFlipsTheOffsetsAcrossTheView) {
  // The anchor with the offset's x negated: (-8, 1, 3).
  const MM3DVector flipped = Plus(kTransformAnchor, MM3DVector(-10, 0, 0, 0));
  // The eye at z -40 looks at the origin, along +z.
  mGroup->MirrorLeftRight(MM3DVector(0, 0, -40, 1), kOrigin);
  ExpectNearWorld(mSecond->GetWorldPosition(), flipped, "along +z");
  // This second mirror flips x again, so the offset comes back to +10.
  mGroup->MirrorLeftRight(kOrigin, kOrigin);
  ExpectNearWorld(mSecond->GetWorldPosition(), Plus(kTransformAnchor, kTransformOffset),
                  "from above");
  // The offset has no y, so an up-down mirror leaves it unchanged.
  mGroup->MirrorUpDown(MM3DVector(0, 0, -40, 1), kOrigin);
  ExpectNearWorld(mSecond->GetWorldPosition(), Plus(kTransformAnchor, kTransformOffset),
                  "up-down keeps a level offset");
}

TEST_F(VPLObjCreationGroupTransformTest, ANestedGroupKeepsItsMembersOrientation) {
  // Five units along z from the first member.
  VPLObjCreation* inside = Quad(Plus(kTransformAnchor, MM3DVector(0, 0, 5, 0)));
  VPLObjCreationGroup* nested = GroupOf({inside}, &mCreation);
  mGroup->AddChild(nested, false);
  // Turning the outer group must move the nested member around the anchor without changing its own
  // rotation.
  const MM3DMatrix before = inside->GetRotationNode()->GetMatrix();
  mGroup->BeginRotate(0, 0, 0);
  mGroup->DragRotate(0, kQuarterTurn, 0);
  EXPECT_TRUE(inside->GetRotationNode()->GetMatrix() == before);
  // The turn keeps its distance from the anchor at 5 but moves its position.
  EXPECT_NEAR(Distance(*mFirst, *inside), 5.0f, kTransformTolerance);
  EXPECT_FALSE(inside->GetWorldPosition().Equals(Plus(kTransformAnchor, MM3DVector(0, 0, 5, 0))));
}

TEST_F(VPLObjCreationGroupTransformTest, AnEmptyGroupMovesTurnsAndScalesNothing) {
  // Built with an empty model reference and never added to the creation; the unique_ptr owns it.
  std::unique_ptr<VPLObjCreationGroup> empty(
      new VPLObjCreationGroup(&mStage.Scene(), UURefCount<MM3DModel>(), &mCreation));
  empty->BeginMove();
  empty->EndMove(300, 0, 0);
  empty->BeginRotate(0, 0.1f, 0);
  empty->DragRotate(0, 0.1f, 0);
  empty->EndRotate(0, 0.1f, 0);
  empty->BeginScale(1, 1, 1);
  empty->DragScale(2, 2, 2);
  empty->EndScale();
  empty->MirrorLeftRight(kCreationEye, kOrigin);
  empty->Tick(5000);
  // After every operation it is still at the origin.
  EXPECT_TRUE(empty->GetWorldPosition().Equals(kOrigin));
}

}  // namespace
