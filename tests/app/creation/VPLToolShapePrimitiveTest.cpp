/*
 * Drives the primitive-shape tool through a ToolStage, using scene points and mouse flags, and
 * checks what the tool leaves in the creation. A press makes a hidden object of the selected
 * library model. A held drag shows the object and sizes it, and the release places it, marks the
 * creation modified and takes the checkpoint; a click on one spot discards it instead. With the
 * alternate flag, the release leaves the tool engaged in a depth phase, where a move reshapes only
 * z until the next press places the object. Each test starts on a fresh stage with model row 0
 * selected and the modified flag cleared.
 */
#include "app/creation/VPLToolShapePrimitive.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationUser.h"
#include "tests/app/creation/ToolSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace creation_support;

// The press point for the drags. kThreeDown lies three units lower in y, and kDownAside lies three
// lower and three along x.
const MM3DVector kStart(0.0f, 3.0f, 0.0f, 1.0f);
// Three units down: a third of that is the size.
const MM3DVector kThreeDown(0.0f, 0.0f, 0.0f, 1.0f);
// In the depth phase, a move to this point is expected to add three to the z extent reached at
// kDownAside.
const MM3DVector kDeeper(0.0f, -3.0f, 0.0f, 1.0f);
// Three down and three aside: with Shift every extent is 1.
const MM3DVector kDownAside(3.0f, 0.0f, 0.0f, 1.0f);
constexpr float kPrimitiveTolerance = 0.05f;

class VPLToolShapePrimitiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mStage.Ready());
    // Row 0 of the library list is the model the press loads. The last test picks other rows and
    // lists so that the load fails.
    mStage.Area().SetSelectedModel(0);
    mTool = mStage.Make(kVPLToolShapePrimitive);
    ASSERT_NE(mTool, nullptr);
    // Record puts a recorder in as the tool's sound, so tests can count press and release sounds
    // through mSound.
    mSound = &mStage.Record(*mTool);
    // Cleared after the tool is made, so a later IsModified reflects only what the tool does.
    mStage.Creation().SetModified(false);
  }
  VPLToolShapePrimitive& Tool() { return static_cast<VPLToolShapePrimitive&>(*mTool); }
  size_t Count() { return mStage.Creation().GetUserObjects().size(); }
  // Reads the diagonal of the object's scale matrix as the extents along x, y and z, with w set to
  // 0.
  static MM3DVector Scale(const VPLObj& object) {
    const MM3DMatrix m = object.GetScaleMatrix();
    return MM3DVector(m.mElement[0][0], m.mElement[1][1], m.mElement[2][2], 0.0f);
  }

  ToolStage mStage;
  std::unique_ptr<VPLTool> mTool;
  RecordingSound* mSound = nullptr;
};

TEST_F(VPLToolShapePrimitiveTest, ADragDrawsOutTheChosenModelAndTheReleasePlacesIt) {
  mStage.Send(*mTool, kStart, kVPLPress | kVPLHeld);
  ASSERT_NE(Tool().GetNewObject(), nullptr);
  // The object stays hidden until a drag gives it a size, so a press alone shows nothing.
  EXPECT_EQ(Tool().GetNewObject()->GetVisibility(), kMMHidden);
  mStage.Send(*mTool, kThreeDown, kVPLHeld);
  EXPECT_EQ(Tool().GetNewObject()->GetVisibility(), kMMShown);
  EXPECT_NEAR(Scale(*Tool().GetNewObject()).mX, 1.0f, kPrimitiveTolerance);
  // The checkpoint comes only with the placing.
  EXPECT_TRUE(mStage.Area().IsUntouched());
  // Releasing at the same point places the object: it joins the user objects, and the tool lets go
  // of it and returns to idle.
  mStage.Send(*mTool, kThreeDown, kVPLRelease);
  ASSERT_EQ(Count(), 1u);
  EXPECT_EQ(Tool().GetNewObject(), nullptr);
  EXPECT_EQ(Tool().GetPhase(), VPLToolShapePrimitive::kIdle);
  EXPECT_TRUE(mStage.Creation().IsModified());
  EXPECT_FALSE(mStage.Area().IsUntouched());
}

TEST_F(VPLToolShapePrimitiveTest, AClickDiscardsTheObjectWithTheReleaseSound) {
  // Press and release on one spot with no drag between. The tool drops the object rather than
  // placing it, leaves the creation unmodified and still plays the release sound once.
  mStage.Drag(*mTool, {kStart, kStart});
  EXPECT_EQ(Count(), 0u);
  EXPECT_EQ(Tool().GetNewObject(), nullptr);
  EXPECT_FALSE(mTool->IsEngaged());
  EXPECT_FALSE(mStage.Creation().IsModified());
  EXPECT_EQ(mSound->mCounts[RecordingSound::kRelease], 1);
}

TEST_F(VPLToolShapePrimitiveTest, AShiftReleaseLetsThePointerShapeOnlyTheDepthUntilThePress) {
  // Every event carries kVPLAlternate, including the release, and that is what sends the tool into
  // the depth phase instead of placing.
  mStage.Send(*mTool, kStart, kVPLPress | kVPLHeld | kVPLAlternate);
  mStage.Send(*mTool, kDownAside, kVPLHeld | kVPLAlternate);
  mStage.Send(*mTool, kDownAside, kVPLRelease | kVPLAlternate);
  EXPECT_EQ(Tool().GetPhase(), VPLToolShapePrimitive::kShapingDepth);
  EXPECT_TRUE(mTool->IsEngaged());
  const MM3DVector sized = Scale(*Tool().GetNewObject());
  EXPECT_NEAR(sized.mZ, 1.0f, kPrimitiveTolerance);
  // Flags 0 is a move with no button held. In the depth phase it still reshapes the object,
  // changing only z, so x and y compare exactly equal.
  mStage.Send(*mTool, kDeeper, 0);
  const MM3DVector shaped = Scale(*Tool().GetNewObject());
  EXPECT_EQ(shaped.mX, sized.mX);
  EXPECT_EQ(shaped.mY, sized.mY);
  EXPECT_NEAR(shaped.mZ, sized.mZ + 3.0f, kPrimitiveTolerance);
  EXPECT_EQ(Count(), 0u);
  // This press ends the depth phase: it places the object and disengages the tool rather than
  // starting a new object.
  mStage.Send(*mTool, kDeeper, kVPLPress | kVPLHeld);
  EXPECT_EQ(Count(), 1u);
  EXPECT_FALSE(mTool->IsEngaged());
}

// A row outside the list or a model that does not load would make an
// object of no model: the press makes nothing.
TEST_F(VPLToolShapePrimitiveTest, APressWithoutALoadableModelMakesNothing) {
  // Rows -1 and 2 of the model library, and row 0 of kMissingModelLibrary.
  struct Case {
    MMResourceId mList;
    int16_t mRow;
  };
  for (const Case& c :
       {Case{VPLSceneCreationArea::kModelLibrary, -1}, Case{VPLSceneCreationArea::kModelLibrary, 2},
        Case{kMissingModelLibrary, 0}}) {
    mStage.Area().SetLibraryList(c.mList);
    mStage.Area().SetSelectedModel(c.mRow);
    // Send answers whether the tool engaged, so false means the press was refused.
    EXPECT_FALSE(mStage.Send(*mTool, kStart, kVPLPress | kVPLHeld)) << c.mRow;
    // The release that follows a refused press must not place anything, and no press sound may
    // have played.
    mStage.Send(*mTool, kThreeDown, kVPLRelease);
    EXPECT_EQ(Count(), 0u) << c.mRow;
    EXPECT_EQ(mSound->mCounts[RecordingSound::kPress], 0) << c.mRow;
  }
}

// The tool may be replaced in the middle of a drag: the object it was
// making goes with it instead of staying in the scene, unplaced.
TEST_F(VPLToolShapePrimitiveTest, ReplacedMidDragTheUnplacedObjectGoesWithTheTool) {
  // Here the area owns the tool and the stage sends pixel events, so SetTool can swap tools while
  // the button is still down.
  mStage.Area().SetTool(kVPLToolShapePrimitive);
  mStage.Stage().Press(mStage.PixelOf(kStart));
  mStage.Stage().Drag(mStage.PixelOf(kThreeDown));
  auto* current = static_cast<VPLToolShapePrimitive*>(mStage.Area().GetCurrentTool());
  ASSERT_NE(current->GetNewObject(), nullptr);
  // Swapping tools mid-drag destroys the primitive tool together with its unplaced object.
  mStage.Area().SetTool(kVPLToolMove);
  // The release goes to the new tool, not the primitive one, so nothing places the dropped object.
  mStage.Stage().Release(mStage.PixelOf(kThreeDown));
  mStage.Stage().RunFrame();
  EXPECT_EQ(Count(), 0u);
}

}  // namespace
