/*
 * Tests the button objects: conversion of frames to milliseconds, the frame shown at rest, the
 * click animation, and the callback that fires one frame after the input. It also covers the press
 * and double-click variants, hover highlighting, and toggles that swap between two definitions.
 * RecordedButton wraps any button type to log the ranges passed to PlayAnimation while still
 * playing them. The fixture places each button at the control centre, where Click presses and
 * releases the pointer, and Counting makes a callback that logs "fired" into mFired.
 */
#include "app/objects/VPLObjButton.h"

#include "app/objects/VPLDisplayTreeVisitors.h"
#include "app/objects/VPLToggleButtonObject.h"
#include "app/objects/VPLUpAlphaHiliteObject.h"
#include "foundation/al/ALAllocator.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace app_fixtures;

// Button definitions of the test's script file.
constexpr MMResourceId kRestAndClick = kFirstFreeEntry;   // rest 3-6, click 0-15 at 15 fps
constexpr MMResourceId kClickOnly = kFirstFreeEntry + 1;  // click 17-18 at 30 fps
constexpr MMResourceId kModelOnly = kFirstFreeEntry + 2;  // a model only
constexpr MMResourceId kToggleOff = kFirstFreeEntry + 3;  // the other look: kToggleOn
constexpr MMResourceId kToggleOn = kFirstFreeEntry + 4;   // the two-mesh model
// The two-mesh item's model id, cast so it fits a table value.
constexpr uint32_t kTwoMeshes = static_cast<uint32_t>(ModelId(kTwoMeshItem));

// In kRestAndClick, tags 11 and 12 hold the rest range, tags 17 and 18 the click range and tag 26
// the rate. So rest ends at frame 6 at 15 fps, which is 400 ms, and the click spans frames 0 to
// 15, which is 0 to 1000 ms. kClickOnly has no rate tag, and its end at frame 18 becomes 600 ms at
// 30 fps.
const ExtraTables kDefinitions = {
    {kRestAndClick, {{0, kQuadModel}, {11, 3}, {12, 6}, {17, 0}, {18, 15}, {26, 15}}},
    {kClickOnly, {{0, kQuadModel}, {17, 17}, {18, 18}}},
    {kModelOnly, {{0, kQuadModel}}},
    {kToggleOff, {{0, kQuadModel}, {8, EntryReference(kToggleOn)}, {15, 0}, {16, 3}}},
    {kToggleOn, {{0, kTwoMeshes}}},
};

const MM3DColor kNoColor{0, 0, 0, 0};
const MM3DColor kGlow{0.96f, 0.47f, 0.03f, 0.0f};

using Range = std::pair<int32_t, int32_t>;

// A button that records the frame ranges it plays.
template <typename Button>
class RecordedButton : public Button {
 public:
  using Button::Button;
  using Button::ShowRestFrame;
  // Records the range, then forwards it so the real animation still plays.
  void PlayAnimation(int32_t start, int32_t end, bool loop) override {
    mRanges.emplace_back(start, end);
    Button::PlayAnimation(start, end, loop);
  }
  std::vector<Range> mRanges;
};

class VPLObjButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()); }

  // Each time the callback fires, a StageLog callback created in the global allocator appends
  // "fired" to mFired.
  MMTaskCallback Counting() {
    return MMTaskCallback(mStage.Scene().GetTaskClient(),
                          new (ALGlobalAllocator) StageLogCallback(mFired, "fired"));
  }
  // Puts the button among the scene's controls, in front of the camera.
  template <typename Button>
  Button* Place(Button* button) {
    button->SetPosition(kControlCentre);
    mStage.Plain().AppendInterfaceObject(button);
    return button;
  }
  // Press and release at the same screen point, over the placed button.
  void Click() {
    const UUPoint at = mStage.ScreenPointOf(kControlCentre);
    mStage.Press(at);
    mStage.Release(at);
  }

  AppFiles mFiles{kDefinitions};
  InterfaceStage mStage;
  StageLog mFired;
};

// A frame takes 1000 / rate ms, truncated: frame 1 at 30 fps gives 33 and frame -1 gives -33. A
// rate of 0 is treated as 30, so frame 7 gives 233.
TEST_F(VPLObjButtonTest, FramesBecomeMillisecondsAtTheTablesRate) {
  struct Case {
    int32_t frame;
    float rate;
    int32_t ms;
  };
  for (const Case& c : {Case{15, 15.0f, 1000}, Case{15, 30.0f, 500}, Case{1, 30.0f, 33},
                        Case{7, 0.0f, 233}, Case{-1, 30.0f, -33}}) {
    EXPECT_EQ(VPLObjButton::FrameTime(c.frame, c.rate), c.ms) << c.frame << " at " << c.rate;
  }
}

// Each shown range starts and ends at the same time, so a single frame is held. kModelOnly has no
// ranges and plays nothing.
TEST_F(VPLObjButtonTest, AtRestAButtonShowsTheEndOfItsRestRangeElseOfItsClickRange) {
  struct Case {
    MMResourceId definition;
    std::vector<Range> shown;
  };
  for (const Case& c :
       {Case{kRestAndClick, {{400, 400}}}, Case{kClickOnly, {{600, 600}}}, Case{kModelOnly, {}}}) {
    RecordedButton<VPLObjButton> button(&mStage.Scene(), MakeQuad(), MMTaskCallback(),
                                        c.definition);
    button.ShowRestFrame();
    EXPECT_EQ(button.mRanges, c.shown) << c.definition;
  }
}

// The click range plays at once, but the callback fires only once a frame has run, and a second
// frame does not fire it again.
TEST_F(VPLObjButtonTest, AClickPlaysTheClickRangeAndFiresOnceAfterTheInput) {
  auto* button = Place(new RecordedButton<VPLOnUpButtonObject>(&mStage.Scene(), MakeQuad(),
                                                               Counting(), kRestAndClick));
  Click();
  EXPECT_EQ(button->mRanges, (std::vector<Range>{{0, 1000}}));
  EXPECT_TRUE(mFired.empty());
  mStage.RunFrame();
  EXPECT_EQ(mFired, StageLog{"fired"});
  mStage.RunFrame();
  EXPECT_EQ(mFired.size(), 1u);
}

// This button fires on the press alone; the release that follows adds nothing.
TEST_F(VPLObjButtonTest, EachKindFiresOnItsOwnOutcome) {
  const UUPoint at = mStage.ScreenPointOf(kControlCentre);
  Place(new VPLOnDownButtonObject(&mStage.Scene(), MakeQuad(), Counting(), kModelOnly));
  mStage.Press(at);
  mStage.RunFrame();
  EXPECT_EQ(mFired.size(), 1u);
  mStage.Release(at);
  mStage.RunFrame();
  EXPECT_EQ(mFired.size(), 1u);
}

// A click followed by a double-click and a release must still log exactly one firing.
TEST_F(VPLObjButtonTest, ADoubleClickPostsOnce) {
  const UUPoint at = mStage.ScreenPointOf(kControlCentre);
  Place(new VPLOnDblClickButtonObject(&mStage.Scene(), MakeQuad(), Counting(), kModelOnly));
  Click();
  mStage.DoubleClick(at);
  mStage.Release(at);
  mStage.RunFrame();
  EXPECT_EQ(mFired, StageLog{"fired"});
}

// With a glow colour set, hovering raises the alpha to 0.5 and stores the glow colour, and leaving
// restores both. With no glow colour, the hover alpha applies but the stored colour stays the
// mesh's own colour.
TEST_F(VPLObjButtonTest, HoveringGlowsOnlyWhenAGlowColourIsSet) {
  auto* glowing = Place(new VPLUpAlphaHiliteObject(&mStage.Scene(), MakeQuad(), {}, kModelOnly));
  glowing->SetLooks(0.0f, 0.5f, kNoColor, kGlow);
  glowing->OnHoverOn();
  EXPECT_EQ(glowing->GetAlpha(), 0.5f);
  EXPECT_EQ(glowing->GetStoredColor(), kGlow);
  glowing->OnHoverOff();
  EXPECT_EQ(glowing->GetAlpha(), 0.0f);
  EXPECT_EQ(glowing->GetStoredColor(), kNoColor);

  VPLUpAlphaHiliteObject plain(&mStage.Scene(), MakeQuad(), {}, kModelOnly);
  plain.SetMeshColor(kGlow);
  plain.SetLooks(0.0f, 0.25f, kNoColor, kNoColor);
  plain.OnHoverOn();
  EXPECT_EQ(plain.GetAlpha(), 0.25f);
  EXPECT_EQ(plain.GetStoredColor(), kGlow);
}

// The lit pixel must be clearly orange, with red above blue by more than 100 and above green.
// Moving the pointer away restores the exact pixel drawn before.
TEST_F(VPLObjButtonTest, HoveringTurnsTheButtonOrangeOnScreen) {
  auto* button = Place(new VPLUpAlphaHiliteObject(&mStage.Scene(), MakeQuad(), {}, kModelOnly));
  button->SetLooks(0.0f, 0.0f, kNoColor, kGlow);
  const UUPoint at = mStage.ScreenPointOf(kControlCentre);
  mStage.RunFrame();
  const Rgb before = mStage.PixelAt(at);
  mStage.Move(at);
  mStage.RunFrame();
  const Rgb lit = mStage.PixelAt(at);
  EXPECT_GT(lit.mRed, lit.mBlue + 100);
  EXPECT_GT(lit.mRed, lit.mGreen);
  mStage.Move(UUPoint{0, 0});
  mStage.RunFrame();
  EXPECT_EQ(mStage.PixelAt(at), before);
}

// A click switches to kToggleOn, so the button shows the two-mesh model, lifts by kOnLift and
// plays frames 0 to 3 of kToggleOff at the default 30 fps, which is 0 to 100 ms. SetState(true) a
// second time must not lift it again.
TEST_F(VPLObjButtonTest, AToggleFlipsItsLooksOnEachClick) {
  auto* toggle = Place(new RecordedButton<VPLToggleButtonObject>(
      &mStage.Scene(), MakeQuad(), kToggleOff, kToggleOn, Counting(), kToggleOff));
  const float restZ = toggle->GetWorldPosition().mZ;
  Click();
  EXPECT_TRUE(toggle->GetState());
  EXPECT_EQ(VPLFindMeshes(toggle->GetDisplayTreeRoot()).Count(), 2);
  EXPECT_FLOAT_EQ(toggle->GetWorldPosition().mZ, restZ + VPLToggleButtonObject::kOnLift);
  EXPECT_EQ(toggle->GetDefinition(), kToggleOn);
  EXPECT_EQ(toggle->mRanges.back(), (Range{0, 100}));
  mStage.RunFrame();
  EXPECT_EQ(mFired.size(), 1u);

  toggle->SetState(true);
  EXPECT_FLOAT_EQ(toggle->GetWorldPosition().mZ, restZ + VPLToggleButtonObject::kOnLift);
  toggle->SetState(false);
  EXPECT_EQ(VPLFindMeshes(toggle->GetDisplayTreeRoot()).Count(), 1);
  EXPECT_FLOAT_EQ(toggle->GetWorldPosition().mZ, restZ);
  EXPECT_EQ(toggle->GetDefinition(), kToggleOff);
}

// With no on definition, SetState(true) is expected to move the world position by minus kOnLift in
// z while the button keeps its single mesh.
TEST_F(VPLObjButtonTest, AToggleWithoutAnOnLookStaysOff) {
  VPLToggleButtonObject toggle(&mStage.Scene(), MakeQuad(), kModelOnly, kMMNoResource, {},
                               kModelOnly);
  const MM3DVector before = toggle.GetWorldPosition();
  toggle.SetState(true);
  EXPECT_TRUE(toggle.GetWorldPosition().Equals(
      MM3DVector(before.mX, before.mY, before.mZ - VPLToggleButtonObject::kOnLift, before.mW)));
  EXPECT_EQ(VPLFindMeshes(toggle.GetDisplayTreeRoot()).Count(), 1);
}

}  // namespace
