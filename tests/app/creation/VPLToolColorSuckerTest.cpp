/*
 * Tests the colour sucker, the tool the area routes Ctrl-held mouse events to. Events are sent
 * either straight to the area's OnMouse or through the stage's pointer input. The fixture puts a
 * red block on the left and a blue one on the right, then clears the modified flag. It installs a
 * preview counter as the area's UI hooks and records the sound of the area's own sucker; TearDown
 * hands the hooks back to the world's screen. The tests check which material is copied, how many
 * preview refreshes are asked for, that the creation stays unmodified, and how engagement outlasts
 * a release without Ctrl.
 */
#include "app/creation/VPLToolColorSucker.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLCreationUIHooks.h"
#include "app/creation/VPLObjCreation.h"
#include "app/objects/VPLMaterializer.h"
#include "tests/app/creation/ToolSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace creation_support;

const MM3DVector kSuckerLeft(-3.0f, 0.0f, 0.0f, 1.0f);
const MM3DVector kSuckerRight(3.0f, 0.0f, 0.0f, 1.0f);
const MM3DVector kSuckerEmpty(0.0f, 6.0f, 0.0f, 1.0f);
constexpr MM3DColor kSuckerRed{1.0f, 0.0f, 0.0f, 0.0f};
constexpr MM3DColor kSuckerBlue{0.0f, 0.0f, 1.0f, 0.0f};
// The flag bit added to press, hold and release flags so the area sends the event to the sucker
// instead of the current tool.
constexpr int32_t kCtrl = kVPLColorSucker;

// The creation screen's part the sucker calls: it counts the refreshes.
class PreviewCounter : public VPLCreationUIHooks {
 public:
  void AskUser(int32_t /*kind*/) override {}
  void RefreshPombleTool() override {}
  void SetCurrentToolButton(VPLObjButtonTool* /*button*/) override {}
  VPLObjButtonTool* GetCurrentToolButton() const override { return nullptr; }
  void RefreshAfterUndo() override {}
  bool IsPombleToolCurrent() const override { return false; }
  VPLSceneUIBase* GetCursorScene() override { return nullptr; }
  // The only hook the tests read: each call is one refresh, and it happens once per material
  // copied, so two blocks give 2 and one block gives 1.
  void UpdateToolPreview() override { ++mRefreshes; }
  int32_t mRefreshes = 0;
};

class VPLToolColorSuckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mStage.Ready());
    mStage.AddBlock(kSuckerLeft)->SetColor(kSuckerRed);
    mStage.AddBlock(kSuckerRight)->SetColor(kSuckerBlue);
    mStage.Creation().SetModified(false);
    mStage.Area().SetUIHooks(&mPreview);
    ASSERT_NE(mStage.Area().GetColorSucker(), nullptr);
    // The sound is taken from the area's own sucker, since that is the instance the area's routing
    // reaches.
    mSound = &mStage.Record(*mStage.Area().GetColorSucker());
  }
  // SetUIHooks was given mPreview's address, so the screen is put back before the fixture and its
  // counter are destroyed.
  void TearDown() override { mStage.Area().SetUIHooks(&mStage.World().Screen()); }
  // Through the area, which routes by Ctrl.
  void Send(const MM3DVector& at, int32_t flags) {
    const UUPoint pixel = mStage.PixelOf(at);
    mStage.Area().OnMouse(MMMouseEvent{.mX = pixel.mX, .mY = pixel.mY, .mFlags = flags});
  }
  const MM3DColor& Material() { return mStage.Area().GetMaterializer()->GetColor(); }

  ToolStage mStage;
  PreviewCounter mPreview;
  RecordingSound* mSound = nullptr;
};

TEST_F(VPLToolColorSuckerTest, ACtrlDragCopiesEachMaterialInTurnAndTheLastWins) {
  // A press over the red block copies red at once, before any release.
  Send(kSuckerLeft, kVPLPress | kVPLHeld | kCtrl);
  EXPECT_TRUE(Material() == kSuckerRed);
  // A held step over empty space copies nothing and red stays; the release over the blue block
  // copies again, so blue wins with two refreshes in all.
  Send(kSuckerEmpty, kVPLHeld | kCtrl);
  Send(kSuckerRight, kVPLRelease | kCtrl);
  EXPECT_TRUE(Material() == kSuckerBlue);
  EXPECT_EQ(mPreview.mRefreshes, 2);
  // The sucker changes only the current material.
  EXPECT_FALSE(mStage.Creation().IsModified());
  EXPECT_TRUE(mStage.Area().IsUntouched());
}

TEST_F(VPLToolColorSuckerTest, LettingGoOfCtrlFirstLeavesItEngagedSoTheNextPressIsADragStep) {
  // A Ctrl press over empty space engages the sucker without copying anything.
  Send(kSuckerEmpty, kVPLPress | kVPLHeld | kCtrl);
  EXPECT_TRUE(mStage.Area().GetColorSucker()->IsEngaged());
  // This release carries no Ctrl bit, and the sucker stays engaged after it.
  Send(kSuckerEmpty, kVPLRelease);
  Send(kSuckerLeft, kVPLPress | kVPLHeld | kCtrl);
  EXPECT_TRUE(Material() == kSuckerRed);
  // Because the sucker was still engaged, the second press plays as a drag step: no press sound,
  // one drag sound.
  EXPECT_EQ(mSound->mCounts[RecordingSound::kPress], 0);
  EXPECT_EQ(mSound->mCounts[RecordingSound::kDrag], 1);
}

// The child's way: Ctrl held on the stage reaches the sucker through the
// area, whatever the current tool is.
TEST_F(VPLToolColorSuckerTest, ACtrlDragOnTheStageCopiesTheMaterialAndRefreshesThePreview) {
  InterfaceStage& stage = mStage.Stage();
  // MK_CONTROL, the Windows mouse key-state bit for Ctrl, goes with each of the three pointer
  // events so the area routes them to the sucker.
  stage.Press(mStage.PixelOf(kSuckerRight), MK_CONTROL);
  stage.Drag(mStage.PixelOf(kSuckerEmpty), MK_CONTROL);
  stage.Release(mStage.PixelOf(kSuckerEmpty), MK_CONTROL);
  EXPECT_TRUE(Material() == kSuckerBlue);
  EXPECT_EQ(mPreview.mRefreshes, 1);
  // Afterwards neither the sucker nor the area's current tool is left mid-gesture.
  EXPECT_FALSE(mStage.Area().GetColorSucker()->IsEngaged());
  EXPECT_FALSE(mStage.Area().GetCurrentTool()->IsEngaged());
}

}  // namespace
