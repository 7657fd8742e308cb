/*
 * Tests the scale-rotate-translate node types: scale and rotate pivots, pivot translations, change
 * detection in the setters, propagation of a change to a child, a joint's compensation of its
 * parent's scale, a joint's transform order, and reading a joint back from its record. Place maps
 * a point through a node's world matrix. Counting wraps a node type and counts local-matrix
 * builds. The counts show that setters only mark the matrix dirty and that it is rebuilt once, on
 * the next GetWorldMatrix call. Each test builds its own nodes; children are handed to parents as
 * UUOwned and reached through a kept raw pointer.
 */
#include "mm3d/MM3DDisplayTreeNodeSRTBase.h"

#include "mm3d/MM3DDisplayTreeNodeJoint.h"
#include "mm3d/MM3DDisplayTreeNodeSRTTransform.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "tests/mm3d/MM3DDisplayTreeSupport.h"
#include "tests/mm3d/MM3DVectorNear.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDisplayTreeNodeSRTBaseTolerance = 1e-5f;
constexpr float kDisplayTreeNodeSRTBaseQuarterTurn = 1.5707964f;

// Maps the point through the node's world matrix, so the result includes every ancestor's
// transform as well as the node's own.
MM3DVector Place(MM3DDisplayTreeNode& node, const MM3DVector& point) {
  MM3DMatrix world;
  node.GetWorldMatrix(world);
  MM3DVector out;
  world.TransformPoint(out, point);
  return out;
}

// Counts how often its local matrix is built.
template <typename Base>
class Counting : public Base {
 public:
  // Counts, then builds through the base, so the matrix stays correct and the count only shows how
  // often a rebuild happened.
  void BuildLocalMatrix(MM3DMatrix& out) override {
    ++mBuilds;
    Base::BuildLocalMatrix(out);
  }

  int mBuilds = 0;
};

TEST(MM3DDisplayTreeNodeSRTBaseTest, ScalingHappensAboutTheScalePivot) {
  MM3DDisplayTreeNodeSRTTransform node;
  node.SetScalePivot(MM3DVector(1, 0, 0, 1));
  node.SetScaleX(2);
  node.SetScaleY(2);
  node.SetScaleZ(2);
  // Scaling by 2 about pivot x = 1 leaves the pivot in place, and the origin, 1 to its left, ends
  // 2 to its left, at x = -1.
  ExpectXyzNear(Place(node, {1, 0, 0, 1}), {1, 0, 0, 1}, kDisplayTreeNodeSRTBaseTolerance);
  ExpectXyzNear(Place(node, {0, 0, 0, 1}), {-1, 0, 0, 1}, kDisplayTreeNodeSRTBaseTolerance);
}

TEST(MM3DDisplayTreeNodeSRTBaseTest, RotationHappensAboutTheRotatePivot) {
  MM3DDisplayTreeNodeSRTTransform node;
  node.SetRotatePivotX(1);
  node.SetRotationZ(kDisplayTreeNodeSRTBaseQuarterTurn);
  ExpectXyzNear(Place(node, {1, 0, 0, 1}), {1, 0, 0, 1}, kDisplayTreeNodeSRTBaseTolerance);
  // A quarter turn about z around pivot (1, 0, 0): the origin's offset (-1, 0, 0) from the pivot
  // turns to (0, -1, 0), placing it at (1, -1, 0).
  ExpectXyzNear(Place(node, {0, 0, 0, 1}), {1, -1, 0, 1}, kDisplayTreeNodeSRTBaseTolerance);
}

TEST(MM3DDisplayTreeNodeSRTBaseTest, PivotTranslationsAndTheTranslationAddUp) {
  MM3DDisplayTreeNodeSRTTransform node;
  // Pivot translations are offsets with w 0, while the translation has w 1; with no scale or
  // rotation, the three offsets simply sum to (1, 2, 3).
  node.SetScalePivotTranslation(MM3DVector(1, 0, 0, 0));
  node.SetRotatePivotTranslation(MM3DVector(0, 2, 0, 0));
  node.SetTranslation(MM3DVector(0, 0, 3, 1));
  ExpectXyzNear(Place(node, {0, 0, 0, 1}), {1, 2, 3, 1}, kDisplayTreeNodeSRTBaseTolerance);
}

TEST(MM3DDisplayTreeNodeSRTBaseTest, ASetterGivenTheCurrentValueChangesNothing) {
  Counting<MM3DDisplayTreeNodeSRTTransform> node;
  MM3DMatrix world;
  node.GetWorldMatrix(world);
  // The first GetWorldMatrix call builds the local matrix once, which is the baseline for the
  // counts below.
  ASSERT_EQ(node.mBuilds, 1);
  // Each setter below is given the value the node already has (scale 1, zero rotation, translation
  // and pivot), so none of them may mark the matrix dirty.
  node.SetScaleX(1);
  node.SetRotationY(0);
  node.SetTranslationZ(0);
  node.SetRotatePivotX(0);
  node.GetWorldMatrix(world);
  EXPECT_EQ(node.mBuilds, 1);
  node.SetTranslationZ(4);
  node.SetTranslationX(4);  // one rebuild for any number of changes
  node.GetWorldMatrix(world);
  EXPECT_EQ(node.mBuilds, 2);
  // Row 3 holds the translation in this matrix layout, so [3][2] is the z translation of 4 set
  // above.
  EXPECT_FLOAT_EQ(world.mElement[3][2], 4);
}

TEST(MM3DDisplayTreeNodeSRTBaseTest, AComponentChangeReachesTheSubtree) {
  MM3DDisplayTreeNodeSRTTransform top;
  auto* child = new MM3DDisplayTreeNodeTransform(Translation(1, 0, 0));
  top.AddChild(UUOwned<MM3DDisplayTreeNode>(child));
  // The child sits 1 along x under an identity parent; after the parent's quarter turn about z,
  // the same offset lands on +y, so the setter must have invalidated the child's cached world
  // matrix.
  ExpectXyzNear(WorldTranslation(*child), {1, 0, 0, 1}, kDisplayTreeNodeSRTBaseTolerance);
  top.SetRotationZ(kDisplayTreeNodeSRTBaseQuarterTurn);
  ExpectXyzNear(WorldTranslation(*child), {0, 1, 0, 1}, kDisplayTreeNodeSRTBaseTolerance);
}

TEST(MM3DDisplayTreeNodeSRTBaseTest, AJointScaleBecomesItsChildJointsParentScale) {
  MM3DDisplayTreeNodeJoint parent;
  auto* child = new MM3DDisplayTreeNodeJoint;
  parent.AddChild(UUOwned<MM3DDisplayTreeNode>(child));
  child->SetTranslationX(1);
  parent.SetScaleX(2);
  // Setting the parent joint's scale pushes it to the child joint as its parent scale, with the
  // reciprocal stored beside it.
  EXPECT_FLOAT_EQ(child->GetParentScale().mX, 2);
  EXPECT_FLOAT_EQ(child->GetParentScaleInverse().mX, 0.5f);
  // The child cancels the parent's scale: its world matrix has none.
  MM3DMatrix world;
  child->GetWorldMatrix(world);
  // A value of 1 here means the parent's x scale of 2 and the child's inverse of 0.5 cancel each
  // other.
  EXPECT_NEAR(world.mElement[0][0], 1, kDisplayTreeNodeSRTBaseTolerance);
  ExpectXyzNear(Place(*child, {1, 0, 0, 1}), {3, 0, 0, 1},
                kDisplayTreeNodeSRTBaseTolerance);  // translation (1) scaled, then 1
}

TEST(MM3DDisplayTreeNodeSRTBaseTest, AJointAppliesScaleRotationThenOrientation) {
  MM3DDisplayTreeNodeJoint joint;
  joint.SetScaleY(3);
  joint.SetRotationZ(kDisplayTreeNodeSRTBaseQuarterTurn);
  joint.SetOrientX(kDisplayTreeNodeSRTBaseQuarterTurn);
  joint.SetTranslationZ(1);
  // (0, 1, 0) scales to (0, 3, 0), turns about z to (-3, 0, 0), about x
  // stays, then moves by z 1.
  ExpectXyzNear(Place(joint, {0, 1, 0, 1}), {-3, 0, 1, 1}, kDisplayTreeNodeSRTBaseTolerance);
}

TEST(MM3DDisplayTreeNodeSRTBaseTest, AZeroParentScaleLeavesThatAxisAlone) {
  MM3DDisplayTreeNodeJoint joint;
  // A parent scale of 0 has no reciprocal, so the joint keeps 1 for that axis, and the point
  // passes through unchanged.
  joint.SetParentScaleY(0);
  EXPECT_FLOAT_EQ(joint.GetParentScaleInverse().mY, 1);
  ExpectXyzNear(Place(joint, {1, 1, 1, 1}), {1, 1, 1, 1}, kDisplayTreeNodeSRTBaseTolerance);
}

TEST(MM3DDisplayTreeNodeSRTBaseTest, ReadingAppliesTheValuesThroughTheSetters) {
  MM3DModDatabase database;
  MM3DDisplayTreeNodeJoint joint;
  joint.SetScaleZ(2);
  joint.SetOrientY(0.5f);
  joint.SetParentScaleZ(4);
  // The record is written to and read from the same database; the copy is then checked both by its
  // stored components and by its world matrix.
  UUOwned<MM3DDisplayTreeNode> read = ReadNodeRecord(WriteNodeRecord(joint, database), database);
  ASSERT_FALSE(read.IsEmpty());
  auto& copy = static_cast<MM3DDisplayTreeNodeJoint&>(*read);
  EXPECT_FLOAT_EQ(copy.GetScale().mZ, 2);
  EXPECT_FLOAT_EQ(copy.GetOrient().mY, 0.5f);
  // A parent scale of 4 gives an inverse of 0.25, which shows that reading set the parent scale
  // through the setter that derives it.
  EXPECT_FLOAT_EQ(copy.GetParentScaleInverse().mZ, 0.25f);
  MM3DMatrix expected;
  MM3DMatrix actual;
  joint.GetWorldMatrix(expected);
  copy.GetWorldMatrix(actual);
  EXPECT_TRUE(actual.ApproxEquals(expected));
}

}  // namespace
