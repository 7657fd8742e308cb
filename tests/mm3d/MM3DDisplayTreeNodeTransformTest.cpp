/*
 * Tests how plain transform nodes combine their local matrix with their parent's world matrix and
 * cache the result. CountingTransform counts every GetWorldMatrix call. A dirty child asks its
 * parent for the parent's world matrix, so the counts show which nodes recomputed after a change.
 * The fixture puts a visibility node between the top node and mB, so tests can check that
 * invalidation and placement pass through a node that holds no matrix. Other tests cover moving a
 * node to a new parent, drawing under an invisible node, and the node record.
 */
#include "mm3d/MM3DDisplayTreeNodeTransform.h"

#include "mm3d/MM3DDisplayTreeNodeWithVisibility.h"
#include "tests/mm3d/MM3DDisplayTreeSupport.h"
#include "tests/mm3d/MM3DVectorNear.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDisplayTreeNodeTransformTolerance = 1e-5f;

// Counts how often its world matrix is asked for: by the test, and by each
// dirty child that recomputes its own.
class CountingTransform : public MM3DDisplayTreeNodeTransform {
 public:
  using MM3DDisplayTreeNodeTransform::MM3DDisplayTreeNodeTransform;

  void GetWorldMatrix(MM3DMatrix& out) override {
    ++mAsked;
    MM3DDisplayTreeNodeTransform::GetWorldMatrix(out);
  }

  int mAsked = 0;
};

CountingTransform* AddCounting(MM3DDisplayTreeNodeWithChildren& parent, const MM3DMatrix& local) {
  // The parent receives the node as UUOwned, and the test keeps the raw pointer to reach the node
  // afterwards.
  auto* node = new CountingTransform(local);
  parent.AddChild(UUOwned<MM3DDisplayTreeNode>(node));
  return node;
}

class MM3DDisplayTreeNodeTransformTest : public ::testing::Test {
 protected:
  // top (translate y 2): a (x 1): a1 (z 3); b (x 5, under a visibility node)
  MM3DDisplayTreeNodeTransformTest() : mTop(Translation(0, 2, 0)) {
    mA = AddCounting(mTop, Translation(1, 0, 0));
    mA1 = AddCounting(*mA, Translation(0, 0, 3));
    auto* group = new MM3DDisplayTreeNodeWithVisibility;
    mTop.AddChild(UUOwned<MM3DDisplayTreeNode>(group));
    mB = AddCounting(*group, Translation(5, 0, 0));
  }

  // Asks every node once, after clearing the counts.
  void AskAll() {
    // Every count is cleared before any node is asked, so asks made on a parent by its recomputing
    // children all land in this round's counts.
    for (CountingTransform* node : {&mTop, mA, mA1, mB}) node->mAsked = 0;
    for (CountingTransform* node : {&mTop, mA, mA1, mB}) WorldTranslation(*node);
  }

  CountingTransform mTop;
  CountingTransform* mA;
  CountingTransform* mA1;
  CountingTransform* mB;
};

TEST_F(MM3DDisplayTreeNodeTransformTest, AWorldMatrixIsTheLocalTimesTheParents) {
  // mA's x of 1 is added to the top's y of 2; mB gets the top's y through the visibility node,
  // which adds no offset of its own.
  ExpectXyzNear(WorldTranslation(*mA), {1, 2, 0, 1}, kDisplayTreeNodeTransformTolerance);
  ExpectXyzNear(WorldTranslation(*mA1), {1, 2, 3, 1}, kDisplayTreeNodeTransformTolerance);
  ExpectXyzNear(WorldTranslation(*mB), {5, 2, 0, 1}, kDisplayTreeNodeTransformTolerance);
}

TEST_F(MM3DDisplayTreeNodeTransformTest, AChangeInvalidatesExactlyTheSubtree) {
  AskAll();
  // Changing mA must dirty mA and its child mA1, but not the top node or mB.
  mA->SetMatrix(Translation(10, 0, 0));
  AskAll();
  EXPECT_EQ(mTop.mAsked, 2);  // the test, and mA recomputing; mB stayed valid
  EXPECT_EQ(mA->mAsked, 2);   // the test, and mA1 recomputing
  EXPECT_EQ(mA1->mAsked, 1);
  EXPECT_EQ(mB->mAsked, 1);
  ExpectXyzNear(WorldTranslation(*mA1), {10, 2, 3, 1}, kDisplayTreeNodeTransformTolerance);
  ExpectXyzNear(WorldTranslation(*mB), {5, 2, 0, 1}, kDisplayTreeNodeTransformTolerance);
}

TEST_F(MM3DDisplayTreeNodeTransformTest, AChangeAtTheTopReachesThroughPlainNodes) {
  AskAll();
  // mB is reached only through the visibility node, so this checks that invalidation passes
  // through a node without a matrix.
  mTop.SetMatrix(Translation(0, -1, 0));
  ExpectXyzNear(WorldTranslation(*mB), {5, -1, 0, 1}, kDisplayTreeNodeTransformTolerance);
  ExpectXyzNear(WorldTranslation(*mA1), {1, -1, 3, 1}, kDisplayTreeNodeTransformTolerance);
}

TEST_F(MM3DDisplayTreeNodeTransformTest, AnUnchangedTreeAsksNoParent) {
  AskAll();
  AskAll();
  // With nothing dirty, each node answers from its cache, so only the test's own ask is counted
  // and no child asks its parent.
  for (CountingTransform* node : {&mTop, mA, mA1, mB}) EXPECT_EQ(node->mAsked, 1);
}

TEST_F(MM3DDisplayTreeNodeTransformTest, MovingANodeGivesItTheNewParentsPlace) {
  AskAll();
  // Once removed, mA1 has no parent, so its world position is just its local z of 3; after joining
  // mB, it gains mB's (5, 2, 0).
  UUOwned<MM3DDisplayTreeNode> a1 = mA->RemoveChild(mA1);
  ExpectXyzNear(WorldTranslation(*mA1), {0, 0, 3, 1}, kDisplayTreeNodeTransformTolerance);
  mB->AddChild(std::move(a1));
  ExpectXyzNear(WorldTranslation(*mA1), {5, 2, 3, 1}, kDisplayTreeNodeTransformTolerance);
}

TEST_F(MM3DDisplayTreeNodeTransformTest, AnInvisibleNodeDrawsNothingButStillPlacesItsChildren) {
  // Visibility 0 keeps the subtree from being drawn, yet the probe's world position still passes
  // through it: (1, 2, 3) from the top node, mA and mA1.
  auto* hidden = new MM3DDisplayTreeNodeWithVisibility(0);
  mA1->AddChild(UUOwned<MM3DDisplayTreeNode>(hidden));
  auto* probe = new ProbeNode;
  hidden->AddChild(UUOwned<MM3DDisplayTreeNode>(probe));
  RenderBench bench;
  bench.Render(mTop);
  EXPECT_TRUE(probe->mSightings.empty());
  ExpectXyzNear(probe->GetWorldPosition(), {1, 2, 3, 1}, kDisplayTreeNodeTransformTolerance);
  // A fractional value of 0.5 makes the node visible, so the next render sights the probe once.
  hidden->SetVisibilityFromValue(0.5f);
  bench.Render(mTop);
  EXPECT_EQ(probe->mSightings.size(), 1u);
}

TEST_F(MM3DDisplayTreeNodeTransformTest, TheRecordIsTheMatrixTheFlagAndTheChildren) {
  MM3DModDatabase database;
  // mA1 is hidden before writing, so the read copy shows whether the visibility flag is stored in
  // the record.
  mA1->ChangeVisibility(0);
  UUOwned<MM3DDisplayTreeNode> read = ReadNodeRecord(WriteNodeRecord(*mA, database), database);
  ASSERT_FALSE(read.IsEmpty());
  auto& a = static_cast<MM3DDisplayTreeNodeTransform&>(*read);
  ASSERT_EQ(a.GetChildCount(), 1);
  auto& a1 = static_cast<MM3DDisplayTreeNodeTransform&>(*a.GetChild(0));
  EXPECT_FALSE(a1.IsVisible());
  // The written subtree starts at mA, so the copy has no top node: mA1 sits at mA's x of 1 plus
  // its own z of 3, without the top node's y of 2.
  ExpectXyzNear(WorldTranslation(a1), {1, 0, 3, 1}, kDisplayTreeNodeTransformTolerance);
}

}  // namespace
