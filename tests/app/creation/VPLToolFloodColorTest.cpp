/*
 * Tests the flood-colour tool on two blue blocks at x = -2 and x = 2. The area's materializer is
 * set to a constant red with its layers cleared, so the material given out is plain red. A click
 * paints the block under it. Once both blocks are grouped, the colour goes to the member under the
 * release rather than the press. A release over the gap between the members colours nothing yet
 * still marks the creation modified.
 */
#include "app/creation/VPLToolFloodColor.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationGroup.h"
#include "app/objects/VPLMaterializer.h"
#include "tests/app/creation/ToolSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace creation_support;

const MM3DVector kFloodLeft(-2.0f, 0.0f, 0.0f, 1.0f);
const MM3DVector kFloodRight(2.0f, 0.0f, 0.0f, 1.0f);
// Inside the box around both blocks, on neither.
const MM3DVector kBetween(0.0f, 0.0f, 0.0f, 1.0f);
constexpr MM3DColor kFloodRed{1.0f, 0.0f, 0.0f, 0.0f};
constexpr MM3DColor kFloodBlue{0.0f, 0.0f, 1.0f, 0.0f};

class VPLToolFloodColorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mStage.Ready());
    mLeft = mStage.AddBlock(kFloodLeft);
    mRight = mStage.AddBlock(kFloodRight);
    // Both blocks start blue, so a red result shows exactly which one took the material.
    for (VPLObjCreation* object : {mLeft, mRight}) object->SetColor(kFloodBlue);
    mStage.Area().GetMaterializer()->SetKind(kVPLConstantMaterial);
    mStage.Area().GetMaterializer()->SetColor(kFloodRed);
    // With no layers the material is just the constant red set above, which the colour comparisons
    // below expect.
    mStage.Area().GetMaterializer()->ClearLayers();
    mTool = mStage.Make(kVPLToolFloodColor);
    ASSERT_NE(mTool, nullptr);
  }
  void Click(const MM3DVector& at) { mStage.Drag(*mTool, {at, at}); }
  // Builds a group of both blocks: each is detached from the creation and then made a child, and
  // only the group is added back as a top-level object; the left block's model is passed to the
  // group.
  VPLObjCreationGroup* GroupBoth() {
    auto* group = new VPLObjCreationGroup(&mStage.Area(), mLeft->GetModel(), &mStage.Creation());
    for (VPLObjCreation* member : {mLeft, mRight}) {
      mStage.Creation().DetachObject(member);
      group->AddChild(member, false);
    }
    mStage.Creation().AddObject(group);
    return group;
  }

  ToolStage mStage;
  VPLObjCreation* mLeft = nullptr;
  VPLObjCreation* mRight = nullptr;
  std::unique_ptr<VPLTool> mTool;
};

TEST_F(VPLToolFloodColorTest, AClickGivesTheCurrentMaterialToTheObject) {
  Click(kFloodLeft);
  EXPECT_TRUE(mLeft->GetColor() == kFloodRed);
  EXPECT_TRUE(mRight->GetColor() == kFloodBlue);
  EXPECT_FALSE(mStage.Area().IsUntouched());
}

TEST_F(VPLToolFloodColorTest, OnAGroupTheMemberUnderTheReleaseTakesIt) {
  GroupBoth();
  mStage.Send(*mTool, kFloodLeft, kVPLPress | kVPLHeld);
  mStage.Send(*mTool, kFloodRight, kVPLRelease);
  // The press was over the left member but the release over the right, and only the right one
  // turns red.
  EXPECT_TRUE(mLeft->GetColor() == kFloodBlue);
  EXPECT_TRUE(mRight->GetColor() == kFloodRed);
}

TEST_F(VPLToolFloodColorTest, AGroupReleaseOnNoMemberIsACheckpointThatColoursNothing) {
  GroupBoth();
  mStage.Creation().SetModified(false);
  mStage.Send(*mTool, kFloodLeft, kVPLPress | kVPLHeld);
  // kBetween lies in the box around both members but on neither, so no member is found under the
  // release.
  mStage.Send(*mTool, kBetween, kVPLRelease);
  EXPECT_TRUE(mLeft->GetColor() == kFloodBlue);
  EXPECT_TRUE(mRight->GetColor() == kFloodBlue);
  EXPECT_TRUE(mStage.Creation().IsModified());
  EXPECT_FALSE(mStage.Area().IsUntouched());
}

}  // namespace
