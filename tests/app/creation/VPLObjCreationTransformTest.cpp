/*
 * Tests how a VPLObjCreation in a CreationFixture answers scale, rotate, move and mirror gestures.
 * Objects built from the quad model are added to mCreation at a place. The fixture's At sets the
 * time the following Begin, Drag and End calls see, so the steps in a gesture are timed by where
 * At is called between them. Releases can leave a jiggle or a spin that later Tick calls play. A
 * move that ends outside the world queues the object, and the creation's Tick removes it.
 */
#include "app/creation/VPLObjCreation.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/objects/VPLDisplayTreeVisitors.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "mm3d/MM3DIndexedMeshVertexData.h"
#include "tests/app/creation/CreationFixture.h"
#include "tests/app/creation/CreationSupport.h"
#include "tests/app/support/InterfaceStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace app_fixtures;
using namespace creation_support;

// Steps in these tests are spaced by this many milliseconds.
constexpr int32_t kTransformTestFrame = 30;

class VPLObjCreationTransformTest : public CreationFixture {
 protected:
  // The object goes to mCreation at the given place; the test keeps only the raw pointer.
  VPLObjCreation* Add(const MM3DVector& place = kCreationInterest) {
    auto* object = new VPLObjCreationUser(&mStage.Scene(), MakeQuad(), nullptr);
    mCreation.AddObjectAt(object, place);
    return object;
  }
  // Element [0][0] of the scale node's matrix, read as the x factor.
  static float ScaleX(const VPLObj& object) {
    return object.GetScaleNode()->GetMatrix().mElement[0][0];
  }
  // Collects the positions of block 0 of part 0 of every mesh, in walk order, so the mirror tests
  // can compare vertex by vertex.
  static std::vector<MM3DVector> Positions(const VPLObj& object) {
    std::vector<MM3DVector> positions;
    const UUGrowableArray<MM3DDisplayTreeNode*> meshes = VPLFindMeshes(object.GetDisplayTreeRoot());
    for (int32_t m = 0; m < meshes.Count(); ++m) {
      const auto* mesh = static_cast<MM3DDisplayTreeNodeIndexedMesh*>(meshes[m]);
      const MM3DIndexedMeshVertexData& block = *mesh->GetPart(0).mBlocks[0];
      for (int32_t i = 0; i < block.mPositions.Count(); ++i)
        positions.push_back(block.mPositions[i]);
    }
    return positions;
  }
};

TEST_F(VPLObjCreationTransformTest, AScaleStepAtTheLeastFactorIsRefused) {
  VPLObjCreation* object = Add();
  At(1000);
  object->BeginScale(1, 1, 1);
  // A drag to exactly 0.15 leaves the factor at 1, while 0.1501 just above it is taken.
  object->DragScale(0.15f, 1, 1);
  EXPECT_FLOAT_EQ(ScaleX(*object), 1.0f);
  object->DragScale(0.1501f, 1, 1);
  EXPECT_FLOAT_EQ(ScaleX(*object), 0.1501f);
}

TEST_F(VPLObjCreationTransformTest, ReleasingAfterHoldingStillLeavesNoJiggle) {
  VPLObjCreation* object = Add();
  At(1000);
  object->BeginScale(1, 1, 1);
  At(1030);
  object->DragScale(2, 2, 2);
  At(1060);
  // The last two steps share the factor 2, so the release has no swing to carry on and no jiggle
  // starts.
  object->DragScale(2, 2, 2);
  object->EndScale();
  EXPECT_FALSE(object->IsJiggling());
}

// From factor 1 with the next-to-last step at 2: the jiggle starts at 2
// and shrinks first, 0.07 a frame, never more however long the frame.
TEST_F(VPLObjCreationTransformTest, AJiggleSwingsBetweenTheLastFactorsAFrameStepAtATime) {
  VPLObjCreation* object = Add();
  At(1000);
  object->BeginScale(1, 1, 1);
  At(1000 + kTransformTestFrame);
  object->DragScale(2, 2, 2);
  At(1000 + 2 * kTransformTestFrame);
  object->DragScale(1.5f, 1.5f, 1.5f);
  object->EndScale();
  ASSERT_TRUE(object->IsJiggling());
  // The node shows the factors reached by the step before.
  int32_t now = 2000;
  object->Tick(now);
  EXPECT_FLOAT_EQ(ScaleX(*object), 2.0f);
  object->Tick(now += kTransformTestFrame);
  EXPECT_NEAR(ScaleX(*object), 2.0f - 0.07f, 1e-5f);
  object->Tick(now += 10 * kTransformTestFrame);
  object->Tick(now += kTransformTestFrame);
  EXPECT_NEAR(ScaleX(*object), 2.0f - 3 * 0.07f, 1e-5f);
}

TEST_F(VPLObjCreationTransformTest, OnlyABoxWhollyOutsideTheWorldIsRemoved) {
  const float radius = VPLObjCreation::kWorldRadius;
  VPLObjCreation* straddling = Add();
  straddling->BeginMove();
  straddling->EndMove(radius, 0, 0);  // its box runs from radius - 1 to radius + 1
  VPLObjCreation* outside = Add();
  outside->BeginMove();
  outside->EndMove(radius + 2, 0, 0);
  // The box that straddles the world's edge is not queued. The one wholly outside is queued until
  // the creation's next tick.
  EXPECT_FALSE(mCreation.IsQueued(straddling));
  EXPECT_TRUE(mCreation.IsQueued(outside));
  // The tick drops the queued object, leaving only the straddling one among the user objects.
  mCreation.Tick(100);
  ASSERT_EQ(mCreation.GetUserObjects().size(), 1u);
  EXPECT_EQ(mCreation.GetUserObjects().front(), straddling);
}

TEST_F(VPLObjCreationTransformTest, ARotateDragSpinsOnWithItsLastStep) {
  VPLObjCreation* still = Add();
  At(1000);
  still->BeginRotate(0, 0, 0);
  // The last step returns to 0, so the release has no motion to keep and the object does not spin.
  still->DragRotate(0, 0.1f, 0);
  still->DragRotate(0, 0, 0);
  still->EndRotate(0, 1, 0);
  EXPECT_FALSE(still->IsSpinning());

  // Steps taken at one moment, as a starved program takes a quick flick.
  VPLObjCreation* flickedAtOnce = Add();
  flickedAtOnce->BeginRotate(0, 0, 0);
  At(1050);
  flickedAtOnce->DragRotate(0, 0.05f, 0);
  flickedAtOnce->DragRotate(0, 0.1f, 0);
  // Both steps came at the same moment, so there is no time to measure a speed over. No spin
  // starts and no spin channel is made.
  flickedAtOnce->EndRotate(0, 0, 0);
  EXPECT_FALSE(flickedAtOnce->IsSpinning());
  EXPECT_EQ(flickedAtOnce->GetSpinChannel(), nullptr);

  VPLObjCreation* spinning = Add();
  spinning->BeginRotate(0, 0, 0);
  At(1100);
  spinning->DragRotate(0, 0.05f, 0);
  At(1100 + kTransformTestFrame);
  spinning->DragRotate(0, 0.1f, 0);
  // Only the last step, 0.05 over one frame, sets the spin. The long wait before the release does
  // not change it.
  At(5000);  // a rest before the release changes nothing
  spinning->EndRotate(0, 0, 0);
  ASSERT_TRUE(spinning->IsSpinning());
  // The bake left the rotation node at rest; the spin turns 0.1 a period.
  spinning->Tick(6000);
  spinning->Tick(6000 + kTransformTestFrame);
  spinning->Tick(6000 + kTransformTestFrame + kTransformTestFrame / 2);
  MM3DMatrix expected;
  MM3DMatrixRotationY(expected, 0.25f);
  EXPECT_TRUE(spinning->GetRotationNode()->GetMatrix().ApproxEquals(expected));
}

TEST_F(VPLObjCreationTransformTest, MirroringTwiceGivesTheMeshBack) {
  VPLObjCreation* object = Add();
  object->BeginRotate(0, 0, 0);
  object->DragRotate(0.3f, 0.2f, 0.1f);
  object->EndRotate(0, 0, 0);
  const std::vector<MM3DVector> before = Positions(*object);
  const MM3DVector eye(10.0f, 20.0f, 30.0f, 1.0f);
  object->MirrorLeftRight(eye, kCreationInterest);
  // The first mirror must really move vertex 0's x, so that getting it back below is not trivial.
  EXPECT_NE(Positions(*object)[0].mX, before[0].mX);
  object->MirrorLeftRight(eye, kCreationInterest);
  const std::vector<MM3DVector> after = Positions(*object);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    // Two mirrors from the same eye and interest point give back every vertex within 1e-4.
    EXPECT_NEAR(after[i].mX, before[i].mX, 1e-4f);
    EXPECT_NEAR(after[i].mY, before[i].mY, 1e-4f);
    EXPECT_NEAR(after[i].mZ, before[i].mZ, 1e-4f);
  }
}

// A camera glide can bring the eye straight above the interest point: the
// view then has no horizontal direction and mirrors as seen along +z.
TEST_F(VPLObjCreationTransformTest, AMirrorFromStraightAboveIsTheMirrorSeenAlongZ) {
  VPLObjCreation* above = Add();
  VPLObjCreation* alongZ = Add();
  for (VPLObjCreation* object : {above, alongZ}) {
    object->BeginRotate(0, 0, 0);
    object->DragRotate(0.3f, 0.2f, 0.1f);
    object->EndRotate(0, 0, 0);
  }
  // The eye straight above has no horizontal direction to mirror across. Its result is compared
  // with an eye placed back along z.
  above->MirrorLeftRight(MM3DVector(0.0f, 30.0f, 0.0f, 1.0f), kCreationInterest);
  alongZ->MirrorLeftRight(MM3DVector(0.0f, 0.0f, -30.0f, 1.0f), kCreationInterest);
  const std::vector<MM3DVector> expected = Positions(*alongZ);
  const std::vector<MM3DVector> actual = Positions(*above);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    // Only x and z are compared, and x must be finite, which a division by a zero horizontal
    // length would not give.
    EXPECT_TRUE(std::isfinite(actual[i].mX));
    EXPECT_NEAR(actual[i].mX, expected[i].mX, 1e-5f);
    EXPECT_NEAR(actual[i].mZ, expected[i].mZ, 1e-5f);
  }
}

}  // namespace
