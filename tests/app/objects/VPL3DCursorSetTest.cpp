/*
 * Tests a set that shows cursor models from the fixture's cursor table as an object in a scene.
 * While a model shows, the stage's own pointer is hidden and the object follows the pointer along
 * its view ray; busy begin/end calls are counted; destroying the set gives the stage its arrow
 * back. SetUp loads the table from the stage before any test shows a cursor, and TearDown clears
 * the global set and hides the cursor.
 */
#include "app/objects/VPL3DCursorSet.h"

#include "app/objects/VPLDisplayTreeVisitors.h"
#include "app/objects/VPLObjCursor.h"
#include "mm/stage/MMCursorController.h"
#include "mm/stage/MMStage.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace app_fixtures;

// Rows of the fixture's cursor table: two models and a row without one.
constexpr int32_t kQuadCursor = 0;
constexpr int32_t kTwoMeshCursor = 1;
constexpr int32_t kEmptyCursor = 2;
constexpr int32_t kBeyondTheTable = 3;
// Cursor ids of the stage itself, numbered apart from the table rows above.
constexpr int32_t kStageHiddenCursor = 3;
constexpr int32_t kStageArrowCursor = 0;
// Two pointer positions far apart, so a cursor that failed to follow would miss the second.
constexpr UUPoint kLeftPoint{100, 200};
constexpr UUPoint kRightPoint{500, 120};

class VPL3DCursorSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFiles.Ready());
    mCursors->Load(mStage.Stage());
    // Three rows give three models, the empty row included.
    ASSERT_EQ(mCursors->GetModelCount(), 3);
  }
  // A set leaves the cursor it shows to its scene: the scenes hide it
  // when they are deactivated, as the test does here.
  void TearDown() override {
    VPL3DCursorSet::SetGlobal(nullptr);
    if (mCursors) mCursors->Hide();
  }

  // The cursor the stage was last asked to show, compared by pointer with a stage cursor id.
  MMCursor* StageCursor() { return mStage.Stage()->GetCursorController()->GetRequestedCursor(); }
  MMCursor* StageCursor(int32_t id) { return mStage.Stage()->GetCursor(id); }

  AppFiles mFiles;
  InterfaceStage mStage;
  // Held by pointer so the last test can destroy the set midway; TearDown checks for null.
  std::unique_ptr<VPL3DCursorSet> mCursors = std::make_unique<VPL3DCursorSet>();
};

TEST_F(VPL3DCursorSetTest, ShowingACursorPutsItInTheSceneAndHidesTheStagePointer) {
  mCursors->ShowDefault(&mStage.Scene());
  EXPECT_EQ(mCursors->GetCurrentIndex(), kQuadCursor);
  ASSERT_NE(mCursors->GetCursorObject(), nullptr);
  EXPECT_TRUE(mStage.Scene().HasObject(mCursors->GetCursorObject()));
  EXPECT_EQ(mCursors->GetCursorObject()->GetVisibility(), kMMShown);
  // While a 3D cursor shows, the stage is asked for its hidden cursor.
  EXPECT_EQ(StageCursor(), StageCursor(kStageHiddenCursor));
}

TEST_F(VPL3DCursorSetTest, SelectingNoneTheShownOneOrOneBeyondTheTableChangesNothing) {
  mCursors->ShowDefault(&mStage.Scene());
  VPLObjCursor* shown = mCursors->GetCursorObject();
  // kNoCursor, the row already shown, a row past the table and -1 each leave the index and the
  // very same object in place; ShowDefault with the default already shown keeps it too.
  for (int32_t n : {VPL3DCursorSet::kNoCursor, kQuadCursor, kBeyondTheTable, -1}) {
    mCursors->Select(&mStage.Scene(), n);
    EXPECT_EQ(mCursors->GetCurrentIndex(), kQuadCursor);
    EXPECT_EQ(mCursors->GetCursorObject(), shown);
  }
  mCursors->ShowDefault(&mStage.Scene());
  EXPECT_EQ(mCursors->GetCursorObject(), shown);
}

TEST_F(VPL3DCursorSetTest, SelectingAnotherCursorReplacesTheObject) {
  mCursors->ShowDefault(&mStage.Scene());
  mCursors->Select(&mStage.Scene(), kTwoMeshCursor);
  EXPECT_EQ(mCursors->GetCurrentIndex(), kTwoMeshCursor);
  ASSERT_NE(mCursors->GetCursorObject(), nullptr);
  // The two-mesh row builds an object with two meshes under its display tree.
  EXPECT_EQ(VPLFindMeshes(mCursors->GetCursorObject()->GetDisplayTreeRoot()).Count(), 2);
  mCursors->ShowDefault(&mStage.Scene());
  EXPECT_EQ(mCursors->GetCurrentIndex(), kQuadCursor);
}

TEST_F(VPL3DCursorSetTest, ARowWithoutAModelHidesTheCursorShown) {
  mCursors->ShowDefault(&mStage.Scene());
  // A row without a model keeps the object in the scene but hidden, rather than removing it.
  mCursors->Select(&mStage.Scene(), kEmptyCursor);
  ASSERT_NE(mCursors->GetCursorObject(), nullptr);
  EXPECT_EQ(mCursors->GetCursorObject()->GetVisibility(), kMMHidden);
  EXPECT_TRUE(mStage.Scene().HasObject(mCursors->GetCursorObject()));
}

TEST_F(VPL3DCursorSetTest, HidingTwiceDeletesTheCursorOnce) {
  mCursors->ShowDefault(&mStage.Scene());
  VPLObjCursor* shown = mCursors->GetCursorObject();
  mCursors->Hide();
  EXPECT_FALSE(mStage.Scene().HasObject(shown));
  EXPECT_EQ(mCursors->GetCursorObject(), nullptr);
  EXPECT_EQ(mCursors->GetCurrentIndex(), VPL3DCursorSet::kNoCursor);
  // The second Hide finds no object and must not delete again; the frame then runs with the object
  // gone.
  mCursors->Hide();
  EXPECT_EQ(mCursors->GetCurrentIndex(), VPL3DCursorSet::kNoCursor);
  mStage.RunFrame();
}

TEST_F(VPL3DCursorSetTest, TheBusyCountEndsInTheCurrentIndex) {
  // With no cursor shown, EndBusy returns kNoCursor, and a begin before any scene is only counted.
  // After two begins, the first end returns 1 and the last returns the current index, kQuadCursor.
  EXPECT_EQ(mCursors->EndBusy(), VPL3DCursorSet::kNoCursor);
  mCursors->BeginBusy();  // no scene yet: only counted
  EXPECT_EQ(mCursors->EndBusy(), VPL3DCursorSet::kNoCursor);
  mCursors->ShowDefault(&mStage.Scene());
  mCursors->BeginBusy();
  mCursors->BeginBusy();
  EXPECT_EQ(mCursors->EndBusy(), 1);
  EXPECT_EQ(mCursors->EndBusy(), kQuadCursor);
}

TEST_F(VPL3DCursorSetTest, TheCursorFollowsThePointerJustInFrontOfItsRay) {
  mCursors->ShowDefault(&mStage.Scene());
  for (UUPoint at : {kLeftPoint, kRightPoint}) {
    mStage.Move(at);
    mStage.RunFrame();
    // The cursor is expected at the ray's start, pushed back by kDepthOffset along z.
    const VPLSegment ray = mStage.Scene().MakeViewRay(at.mX, at.mY);
    const MM3DVector expected(ray.mStart.mX, ray.mStart.mY,
                              ray.mStart.mZ - VPLObjCursor::kDepthOffset, 1.0f);
    EXPECT_TRUE(mCursors->GetCursorObject()->GetWorldPosition().Equals(expected));
  }
}

TEST_F(VPL3DCursorSetTest, InterfaceScenesShowTheDefaultWhileActive) {
  // With the set made global, an interface scene shows the default on activation and hides it on
  // deactivation.
  VPL3DCursorSet::SetGlobal(mCursors.get());
  mStage.Scene().Activate();
  EXPECT_EQ(mCursors->GetCurrentIndex(), kQuadCursor);
  mStage.Scene().Deactivate();
  EXPECT_EQ(mCursors->GetCursorObject(), nullptr);
}

TEST_F(VPL3DCursorSetTest, TheSetGivesTheStageItsArrowBackWhenItGoes) {
  mCursors->Select(&mStage.Scene(), kTwoMeshCursor);
  // The set shows this object without ShowDefault; the test's own pointer deletes it, and
  // destroying the set must still restore the stage's arrow.
  const std::unique_ptr<VPLObjCursor> shown(mCursors->GetCursorObject());
  mCursors.reset();
  EXPECT_EQ(StageCursor(), StageCursor(kStageArrowCursor));
}

}  // namespace
