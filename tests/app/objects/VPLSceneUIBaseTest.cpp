/*
 * Tests how the scene routes pointer and key events to its interface controls: hover, press, drag,
 * release inside and outside, double click, depth order, key handler priority, removal of a
 * control during its own events or callbacks, and drawing. Each RecordingControl appends its
 * events to the shared mLog under its name. Add puts a quad control at a world position, and At
 * turns that position into the screen point the stage's pointer calls take. Callbacks built by
 * Logging run on the scene's task client, so they run at RunFrame rather than during the event.
 */
#include "app/objects/VPLSceneUIBase.h"

#include "foundation/al/ALAllocator.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/app/support/RecordingControl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace app_fixtures;

// Controls stand in front of the interface camera, which looks along +z.
const MM3DVector kRightOfCentre(3, 0, 10, 1);
// It sits on the same line of sight as kControlCentre, so the tests can set a nearer control in
// front of it.
const MM3DVector kNearerCentre(0, 0, 5, 1);
// This point lies far from every control, so the pointer there is over nothing.
const MM3DVector kNowhere(20, 20, 10, 1);

class VPLSceneUIBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()); }

  // A control added to the scene's interface objects at the position.
  RecordingControl* Add(const std::string& name, const MM3DVector& at,
                        const MMTaskCallback& callback = MMTaskCallback()) {
    auto* control = new RecordingControl(&mStage.Scene(), MakeQuad(), mLog, name, callback);
    control->SetPosition(at);
    mStage.Plain().AppendInterfaceObject(control);
    return control;
  }
  // A callback on the scene's task client that logs its entry.
  MMTaskCallback Logging(const std::string& entry, std::function<void()> action = {}) {
    // The callback object is made on ALGlobalAllocator. When the task client runs it, it logs
    // entry and then runs action if one is given.
    return MMTaskCallback(mStage.Scene().GetTaskClient(),
                          new (ALGlobalAllocator) StageLogCallback(mLog, entry, std::move(action)));
  }
  UUPoint At(const MM3DVector& world) { return mStage.ScreenPointOf(world); }
  // Taking the log empties it, so each check sees only the events since the previous take.
  ControlLog TakeLog() { return std::exchange(mLog, {}); }

  AppFiles mFiles;
  InterfaceStage mStage;
  ControlLog mLog;
};

TEST_F(VPLSceneUIBaseTest, HoverFollowsThePointerOnAndOffEachControl) {
  Add("a", kControlCentre);
  Add("b", kRightOfCentre);
  mStage.Move(At(kControlCentre));
  mStage.Move(At(kNowhere));
  mStage.Move(At(kRightOfCentre));
  mStage.Move(At(kControlCentre));
  // Each move off a control gives it hover-off before the next control gets hover-on.
  EXPECT_EQ(mLog,
            (ControlLog{"a hover-on", "a hover-off", "b hover-on", "b hover-off", "a hover-on"}));
}

TEST_F(VPLSceneUIBaseTest, ADragKeepsTheMouseUntilTheReleaseOutside) {
  Add("a", kControlCentre);
  Add("b", kRightOfCentre);
  mStage.Press(At(kControlCentre));
  EXPECT_TRUE(mStage.Scene().IsMouseHeld());
  // While the button is down, a stays the control in charge even with the pointer over b, and b
  // gets no hover.
  mStage.Drag(At(kRightOfCentre));
  mStage.Release(At(kRightOfCentre));
  EXPECT_FALSE(mStage.Scene().IsMouseHeld());
  // Releasing away from the pressed control gives release-outside, not release, and frees the
  // mouse.
  EXPECT_EQ(TakeLog(), (ControlLog{"a hover-on", "a press", "a drag", "a release-outside"}));
  // The pointer is over b now: the next move hands the hover over.
  mStage.Move(At(kRightOfCentre));
  EXPECT_EQ(TakeLog(), (ControlLog{"a hover-off", "b hover-on"}));
}

TEST_F(VPLSceneUIBaseTest, AClickFiresTheCallbackAtTheNextFrame) {
  Add("a", kControlCentre, Logging("clicked"));
  mStage.Press(At(kControlCentre));
  mStage.Release(At(kControlCentre));
  // The click fires no callback during the release; it only frees the mouse.
  EXPECT_FALSE(mStage.Scene().IsMouseHeld());
  EXPECT_EQ(TakeLog(), (ControlLog{"a hover-on", "a press", "a release"}));
  mStage.RunFrame();
  // The queued callback runs when the frame runs.
  EXPECT_EQ(TakeLog(), ControlLog{"clicked"});
}

TEST_F(VPLSceneUIBaseTest, ADoubleClickThenTheButtonUpIsOneDoubleClick) {
  Add("a", kControlCentre);
  mStage.Press(At(kControlCentre));
  mStage.Release(At(kControlCentre));
  // The second press arrives as a double click, and its following release adds no further release
  // entry.
  mStage.DoubleClick(At(kControlCentre));
  mStage.Release(At(kControlCentre));
  EXPECT_EQ(mLog, (ControlLog{"a hover-on", "a press", "a release", "a double-click"}));
}

TEST_F(VPLSceneUIBaseTest, OfOverlappingControlsTheNearestTakesTheMouse) {
  Add("far", kControlCentre);
  Add("near", kNearerCentre);
  mStage.Move(At(kControlCentre));
  // The control nearer the camera hides the one behind, so only it gets the hover.
  EXPECT_EQ(mLog, ControlLog{"near hover-on"});
}

TEST_F(VPLSceneUIBaseTest, OfOverlappingControlsAtOneDepthTheFirstListedTakesTheMouse) {
  Add("first", kControlCentre);
  Add("second", kControlCentre);
  mStage.Move(At(kControlCentre));
  // At equal depth the control added first wins, and the second gets nothing.
  EXPECT_EQ(mLog, ControlLog{"first hover-on"});
}

TEST_F(VPLSceneUIBaseTest, KeysGoToTheHighestPriorityHandlerFirstAndNewestAmongEquals) {
  RecordingControl* low = Add("low", kNowhere);
  RecordingControl* older = Add("older", kNowhere);
  RecordingControl* newer = Add("newer", kNowhere);
  // Only older consumes keys, so the key stops at it and never reaches the lower-priority handler.
  older->mTakesKeys = true;
  VPLSceneUIBase& scene = mStage.Scene();
  scene.AddKeyHandler(low, 1);
  scene.AddKeyHandler(older, 5);
  scene.AddKeyHandler(newer, 5);
  mStage.Type('x');
  // Priority 5 comes before 1, and of the two at 5 the one added later is asked first.
  EXPECT_EQ(TakeLog(), (ControlLog{"newer key", "older key"}));
  scene.RemoveKeyHandler(older);
  mStage.Type('x');
  // With older gone, the key passes newer and reaches low.
  EXPECT_EQ(TakeLog(), (ControlLog{"newer key", "low key"}));
}

TEST_F(VPLSceneUIBaseTest, AControlRemovedByItsOwnCallbackFreesTheMouse) {
  RecordingControl* a = Add("a", kControlCentre);
  a->SetCallback(Logging("closing", [&] { mStage.Scene().RemoveObject(a); }));
  mStage.Press(At(kControlCentre));
  mStage.Release(At(kControlCentre));
  // The callback removes its own control during the frame. The scene must then drop its pointer to
  // the control, leaving no active control.
  mStage.RunFrame();
  EXPECT_EQ(mStage.Scene().GetInterfaceObjectCount(), 0);
  EXPECT_EQ(mStage.Scene().GetActiveControl(), nullptr);
  TakeLog();
  mStage.Move(At(kControlCentre));
  mStage.Press(At(kControlCentre));
  // Later moves and presses at the old spot reach nothing and hold nothing.
  EXPECT_TRUE(mLog.empty());
  EXPECT_FALSE(mStage.Scene().IsMouseHeld());
}

TEST_F(VPLSceneUIBaseTest, AControlRemovedWhileItHandlesAPressGoesAfterTheEvent) {
  RecordingControl* a = Add("a", kControlCentre);
  a->mAfterHook = [&](const std::string& hook) {
    // Removal is requested while the control is still handling the press. The checks show it gone
    // right after the event, with the mouse not held.
    if (hook == "press") mStage.Scene().RemoveObject(a);
  };
  mStage.Press(At(kControlCentre));
  EXPECT_EQ(mStage.Scene().GetInterfaceObjectCount(), 0);
  EXPECT_FALSE(mStage.Scene().IsMouseHeld());
  EXPECT_EQ(mLog, (ControlLog{"a hover-on", "a press"}));
}

TEST_F(VPLSceneUIBaseTest, TheCallbackOfAControlRemovedBeforeItRunsIsWithdrawn) {
  RecordingControl* a = Add("a", kControlCentre, Logging("clicked"));
  mStage.Press(At(kControlCentre));
  mStage.Release(At(kControlCentre));
  // Removing the control before the frame withdraws its queued callback, so "clicked" never
  // appears.
  mStage.Scene().RemoveObject(a);
  mStage.RunFrame();
  EXPECT_EQ(mLog, (ControlLog{"a hover-on", "a press", "a release"}));
}

TEST_F(VPLSceneUIBaseTest, ReleasingTheActiveControlEndsItsHover) {
  Add("a", kControlCentre);
  mStage.Move(At(kControlCentre));
  // Releasing the active control sends it hover-off even though the pointer has not moved.
  mStage.Scene().ReleaseActiveControl();
  EXPECT_EQ(mStage.Scene().GetActiveControl(), nullptr);
  EXPECT_EQ(mLog, (ControlLog{"a hover-on", "a hover-off"}));
}

TEST_F(VPLSceneUIBaseTest, TheBackdropComesFromItsTable) {
  ASSERT_NE(mStage.Scene().GetBackdrop(), nullptr);
  // The backdrop is built from its table with a display tree of its own.
  EXPECT_TRUE(mStage.Scene().GetBackdrop()->HasDisplayTree());
}

TEST_F(VPLSceneUIBaseTest, AGlowingControlIsDrawnInItsGlowUntilItIsHidden) {
  RecordingControl* a = Add("a", kControlCentre);
  const Rgb kRed{255, 0, 0};
  // The glow is the mesh colour, drawn as incandescence, so the control's centre pixel renders
  // near red.
  a->SetMeshColor(MM3DColor{1, 0, 0, 0});
  mStage.RunFrame();
  EXPECT_TRUE(Near(mStage.PixelAt(At(kControlCentre)), kRed)) << mStage.PixelAt(At(kControlCentre));
  // Once hidden, the control is no longer drawn, and the pixel loses the red.
  a->SetVisibility(kMMHidden);
  mStage.RunFrame();
  EXPECT_FALSE(Near(mStage.PixelAt(At(kControlCentre)), kRed))
      << mStage.PixelAt(At(kControlCentre));
}

}  // namespace
