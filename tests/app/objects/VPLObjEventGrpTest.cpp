/*
 * Checks event groups, which build one child per layout row tagged 9, and the controller that
 * routes pointer input among those children. A row whose definition lacks tag 0, such as kNoModel,
 * produces no child. TwoCells places two cells at z 10 on a frame scaled four times at z 12, so a
 * point at kGroupOnly hits the frame but neither cell. The group logs "group" and each cell logs
 * "cell" through StageLog callbacks, which show up in the log only after the stage runs a frame.
 */
#include "app/objects/VPLObjEventGrp.h"

#include "app/objects/VPLToggleButtonObject.h"
#include "foundation/al/ALAllocator.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"

#include <gtest/gtest.h>

namespace {

using namespace app_fixtures;

constexpr MMResourceId kPlainCell = kFirstFreeEntry;     // the quad
constexpr MMResourceId kToggle = kFirstFreeEntry + 2;    // other look: kPlainCell
constexpr MMResourceId kNoModel = kFirstFreeEntry + 3;   // a definition without tag 0
constexpr MMResourceId kLayout = kFirstFreeEntry + 4;    // kPlainCell, kToggle, kNoModel, kPlaced
constexpr MMResourceId kTwoCells = kFirstFreeEntry + 5;  // kPlainCell, kRight

const ExtraTables kGroupTables = {
    {kPlainCell, {{0, kQuadModel}}},
    {kToggle, {{0, kQuadModel}, {8, EntryReference(kPlainCell)}}},
    {kNoModel, {{26, 30}}},
    {kLayout,
     {{9, EntryReference(kPlainCell)},
      {9, EntryReference(kToggle)},
      {9, EntryReference(kNoModel)},
      {9, EntryReference(kPlacedButton)}}},
    {kTwoCells, {{9, EntryReference(kPlainCell)}, {9, EntryReference(kPlainCell)}}},
};

// Both cell centres lie at depth 10, in front of the group's frame at 12; kGroupOnly sits on the
// frame, above the cells.
const MM3DVector kLeftCell(-1.5f, 0, 10, 1);
const MM3DVector kRightCell(1.5f, 0, 10, 1);
const MM3DVector kGroupOnly(0, 3, 12, 1);

class VPLObjEventGrpTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()); }

  MMTaskCallback Logging(const std::string& entry) {
    return MMTaskCallback(mStage.Scene().GetTaskClient(),
                          new (ALGlobalAllocator) StageLogCallback(mLog, entry));
  }
  // A controller over two cells side by side on a large frame behind them.
  VPLObjEventGrpCtrl* TwoCells() {
    auto* group = new VPLObjEventGrpCtrl(&mStage.Scene(), MakeQuad(), kTwoCells, Logging("group"));
    group->Build(Logging("cell"));
    group->SetScale(4, 4, 1);
    group->SetPosition(0, 0, 12);
    group->GetChild(0)->SetPosition(kLeftCell);
    group->GetChild(1)->SetPosition(kRightCell);
    mStage.Plain().AppendInterfaceObject(group);
    return group;
  }
  UUPoint At(const MM3DVector& world) { return mStage.ScreenPointOf(world); }

  AppFiles mFiles{kGroupTables};
  InterfaceStage mStage;
  StageLog mLog;
};

TEST_F(VPLObjEventGrpTest, ALayoutBuildsOneChildPerRowWithAModel) {
  VPLObjEventGrp group(&mStage.Scene(), MakeQuad(), kLayout);
  group.Build();
  // Four rows give only three children because kNoModel has no model row, so the fourth row
  // becomes child 2.
  ASSERT_EQ(group.GetChildCount(), 3);
  EXPECT_NE(dynamic_cast<VPLOnUpButtonObject*>(group.GetChild(0)), nullptr);
  EXPECT_NE(dynamic_cast<VPLToggleButtonObject*>(group.GetChild(1)), nullptr);
  EXPECT_EQ(static_cast<VPLObjButton*>(group.GetChild(2))->GetDefinition(), kPlacedButton);
  // Indices outside 0..2 yield null rather than a child.
  EXPECT_EQ(group.GetChild(3), nullptr);
  EXPECT_EQ(group.GetChild(-1), nullptr);
}

TEST_F(VPLObjEventGrpTest, TheGroupTakesThePlacementOfItsLastChild) {
  VPLObjEventGrp group(&mStage.Scene(), MakeQuad(), kLayout);
  group.Build();
  // kPlacedButton is the last child built, and the group adopts its script id and world position.
  EXPECT_EQ(group.GetScriptId(), kPlacedButton);
  EXPECT_TRUE(group.GetWorldPosition().Equals(MM3DVector(1, 2, 3, 1)));
}

TEST_F(VPLObjEventGrpTest, HoverChildrenGlowOrange) {
  VPLObjEventGrp group(&mStage.Scene(), MakeQuad(), kTwoCells);
  group.SetHoverChildren(true);
  group.Build();
  group.GetChild(0)->OnHoverOn();
  // With hover children on, hovering a child stores the group's kHoverGlow colour in that child.
  EXPECT_EQ(group.GetChild(0)->GetStoredColor(), VPLObjEventGrp::kHoverGlow);
}

TEST_F(VPLObjEventGrpTest, HidingTheGroupHidesItsChildren) {
  VPLObjEventGrp group(&mStage.Scene(), MakeQuad(), kTwoCells);
  group.Build();
  group.SetVisibility(kMMHidden);
  EXPECT_EQ(group.GetChild(1)->GetVisibility(), kMMHidden);
}

TEST_F(VPLObjEventGrpTest, HoverMovesFromChildToChildAndAPressStaysWithItsChild) {
  VPLObjEventGrpCtrl* group = TwoCells();
  mStage.Move(At(kLeftCell));
  EXPECT_EQ(group->GetCurrentChild(), group->GetChild(0));
  mStage.Move(At(kRightCell));
  EXPECT_EQ(group->GetCurrentChild(), group->GetChild(1));
  // A press captures the pointer for the child under it. Dragging onto the other cell keeps the
  // pressed child current, and the release away from it fires no callback, even after the frame
  // runs.
  mStage.Press(At(kRightCell));
  mStage.Drag(At(kLeftCell));
  EXPECT_EQ(group->GetCurrentChild(), group->GetChild(1));
  EXPECT_TRUE(group->IsCaptured());
  mStage.Release(At(kLeftCell));
  mStage.RunFrame();
  EXPECT_TRUE(mLog.empty());
}

TEST_F(VPLObjEventGrpTest, AClickOnAChildFiresItsCallbackAndOnTheFrameTheGroups) {
  TwoCells();
  mStage.Press(At(kRightCell));
  mStage.Release(At(kRightCell));
  mStage.Press(At(kGroupOnly));
  mStage.Release(At(kGroupOnly));
  mStage.RunFrame();
  // Each click is queued and fired on the frame, child first, in the order clicked.
  EXPECT_EQ(mLog, (StageLog{"cell", "group"}));
}

TEST_F(VPLObjEventGrpTest, RemovingTheCurrentChildFreesTheMouse) {
  VPLObjEventGrpCtrl* group = TwoCells();
  mStage.Press(At(kLeftCell));
  ASSERT_TRUE(group->IsCaptured());
  // Removing the captured child must drop both the current child and the capture, so the later
  // release finds no stale child.
  group->RemoveChild(group->GetChild(0));
  EXPECT_EQ(group->GetCurrentChild(), nullptr);
  EXPECT_FALSE(group->IsCaptured());
  mStage.Release(At(kLeftCell));
  EXPECT_EQ(group->GetChildCount(), 1);
}

TEST_F(VPLObjEventGrpTest, ARadioSetSelectsTheClickedChildOnTheNextRun) {
  auto* radio = new VPLObjEventGrpCtrlNonScroll(&mStage.Scene(), MakeQuad(), kTwoCells);
  radio->Build();
  radio->GetChild(0)->SetPosition(kLeftCell);
  radio->GetChild(1)->SetPosition(kRightCell);
  mStage.Plain().AppendInterfaceObject(radio);
  mStage.Press(At(kRightCell));
  mStage.Release(At(kRightCell));
  // The click's selection is applied only when the frame runs.
  EXPECT_EQ(radio->GetSelected(), 0);
  mStage.RunFrame();
  EXPECT_EQ(radio->GetSelected(), 1);
  // Seven is beyond the two children, so the selection stays at 1.
  radio->Select(7);
  EXPECT_EQ(radio->GetSelected(), 1);
}

}  // namespace
