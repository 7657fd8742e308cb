/*
 * Checks the base press, drag, release and double-click handling of a control through
 * RecordingControl, which logs each event it receives under its name. Event builds a pick event
 * whose ray runs along z, either through the centre of the quad at depth 10 or through (5, 5),
 * past its edge. HandleEvent answers true while a press is held and the control keeps the pointer.
 * It answers false once the press ends or when the event is ignored.
 */
#include "app/objects/VPLObjEvent.h"

#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/app/support/RecordingControl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace app_fixtures;

constexpr float kControlDepth = 10.0f;
constexpr float kBesideX = 3.0f;

// The control is a quad at depth 10; the events' rays run along z.
class VPLObjEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFiles.Ready());
    mControl->SetPosition(0, 0, kControlDepth);
  }

  // Rays over the control pass through x = y = 0, inside the quad's -1..1 square; rays outside
  // pass through 5 and miss it.
  static VPLPickEvent Event(int32_t flags, bool over) {
    VPLPickEvent event(0, 0, 0, flags);
    const float at = over ? 0.0f : 5.0f;
    event.mRay = VPLSegment{{at, at, 0, 1}, {at, at, 20, 1}};
    return event;
  }
  bool Handle(int32_t flags, bool over) { return mControl->HandleEvent(Event(flags, over)); }
  // The same for a second control beside the first, its ray through it.
  bool HandleBeside(RecordingControl& beside, int32_t flags) {
    VPLPickEvent event(0, 0, 0, flags);
    event.mRay = VPLSegment{{kBesideX, 0, 0, 1}, {kBesideX, 0, 20, 1}};
    return beside.HandleEvent(event);
  }

  AppFiles mFiles;
  InterfaceStage mStage;
  ControlLog mLog;
  std::unique_ptr<RecordingControl> mControl =
      std::make_unique<RecordingControl>(&mStage.Scene(), MakeQuad(), mLog, "c");
};

constexpr bool kOver = true;
constexpr bool kOutside = false;
// A press arrives with the held bit as well, a drag with the held bit alone, and a double-click
// with both press and held.
constexpr int32_t kPress = kVPLPress | kVPLHeld;
constexpr int32_t kDragMove = kVPLHeld;
constexpr int32_t kDoubleClick = kVPLDoubleClick | kVPLPress | kVPLHeld;

TEST_F(VPLObjEventTest, PressDragOutsideAndReleaseOutside) {
  EXPECT_TRUE(Handle(kPress, kOver));
  EXPECT_TRUE(Handle(kDragMove, kOver));
  // Once the control is pressed, drags off it still belong to it and answer true.
  EXPECT_TRUE(Handle(kDragMove, kOutside));
  // A release away from the control ends the press as release-outside and answers false.
  EXPECT_FALSE(Handle(kVPLRelease, kOutside));
  EXPECT_EQ(mLog, (ControlLog{"c press", "c drag", "c drag", "c release-outside"}));
}

TEST_F(VPLObjEventTest, PressAndReleaseOverTheObjectIsAClick) {
  EXPECT_TRUE(Handle(kPress, kOver));
  EXPECT_TRUE(mControl->IsPressed());
  EXPECT_FALSE(Handle(kVPLRelease, kOver));
  EXPECT_FALSE(mControl->IsPressed());
  EXPECT_EQ(mLog, (ControlLog{"c press", "c release"}));
}

TEST_F(VPLObjEventTest, ADoubleClickOnAnIdleObjectIsOnlyADoubleClick) {
  // With no earlier press the double-click is logged alone, and the release that follows is
  // ignored.
  EXPECT_FALSE(Handle(kDoubleClick, kOver));
  EXPECT_FALSE(Handle(kVPLRelease, kOver));
  EXPECT_EQ(mLog, ControlLog{"c double-click"});
}

TEST_F(VPLObjEventTest, APressThenADoubleClickOnTheSameObjectIsItsDoubleClick) {
  EXPECT_TRUE(Handle(kPress, kOver));
  EXPECT_FALSE(Handle(kVPLRelease, kOver));
  // After a click on the same control the double-click is logged as such, not as a second press.
  EXPECT_FALSE(Handle(kDoubleClick, kOver));
  EXPECT_FALSE(Handle(kVPLRelease, kOver));
  EXPECT_EQ(mLog, (ControlLog{"c press", "c release", "c double-click"}));
}

// Two presses the system paired, the second on the object beside the first.
TEST_F(VPLObjEventTest, ADoubleClickOnTheObjectBesideTheOnePressedIsItsPressAndClick) {
  RecordingControl beside(&mStage.Scene(), MakeQuad(), mLog, "d");
  beside.SetPosition(kBesideX, 0, kControlDepth);
  EXPECT_TRUE(Handle(kPress, kOver));
  EXPECT_FALSE(Handle(kVPLRelease, kOver));
  // Control d never saw the first press, so the paired message counts as its press, and the
  // release completes its click.
  EXPECT_TRUE(HandleBeside(beside, kDoubleClick));
  EXPECT_FALSE(HandleBeside(beside, kVPLRelease));
  EXPECT_EQ(mLog, (ControlLog{"c press", "c release", "d press", "d release"}));
}

TEST_F(VPLObjEventTest, MovesWithoutAPressAndEventsAwayFromItDoNothing) {
  // Flags 0 is a move with nothing held.
  EXPECT_FALSE(Handle(0, kOver));
  EXPECT_FALSE(Handle(kPress, kOutside));
  EXPECT_FALSE(Handle(kVPLRelease, kOutside));
  EXPECT_TRUE(mLog.empty());
}

TEST_F(VPLObjEventTest, TheHitShapeIsAFlatRectangleThatFollowsTheObject) {
  const VPLBoundingVolume& shape = mControl->GetBoundingVolume();
  EXPECT_NE(dynamic_cast<const VPLBoundingXYPlane*>(&shape), nullptr);
  // The plane's minimum follows the position: the quad's -1 corner at the control's depth of 10.
  EXPECT_TRUE(shape.GetMin().Equals(MM3DVector(-1, -1, kControlDepth, 1)));
  EXPECT_EQ(mControl->FindTarget(Event(0, kOver)), mControl.get());
  // Hidden controls are never picked.
  mControl->SetVisibility(kMMHidden);
  EXPECT_EQ(mControl->FindTarget(Event(0, kOver)), nullptr);
}

TEST_F(VPLObjEventTest, AnObjectWithoutMeshesIsNeverHit) {
  RecordingControl empty(&mStage.Scene(), UURefCount<MM3DModel>(), mLog, "e");
  // With no model the box collapses to the origin.
  EXPECT_TRUE(empty.GetBoundingVolume().GetMax().Equals(MM3DVector(0, 0, 0, 1)));
  EXPECT_EQ(empty.FindTarget(Event(0, kOver)), nullptr);
}

TEST_F(VPLObjEventTest, TheBaseTransparencyIsAppliedAtOnce) {
  mControl->SetBaseAlpha(0.5f);
  EXPECT_FLOAT_EQ(mControl->GetAlpha(), 0.5f);
}

}  // namespace
