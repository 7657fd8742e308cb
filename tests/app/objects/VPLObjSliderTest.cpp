/*
 * Checks sliders whose knob follows presses and drags along a track mesh. The tests cover clamping
 * at the ends, returning when a drag leaves the track, knob animation ranges, which triangles
 * count as track, and percentage sliders that map the knob's place to a value and write it into a
 * VPLMaterializer. Place positions a slider, resets its knob and adds it to the stage; Click
 * presses and releases at one point. Value callbacks queue and fire only when a frame runs. The
 * last test draws real frames and checks the knob's pixels where a drag leaves it.
 */
#include "app/objects/VPLObjSlider.h"

#include "app/objects/VPLMaterializer.h"
#include "app/objects/VPLPercentageSlider.h"
#include "foundation/al/ALAllocator.h"
#include "mm3d/MM3DMathFunctions.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace app_fixtures;

constexpr MMResourceId kKnob = kFirstFreeEntry;  // the quad, a press range 2-4
const ExtraTables kKnobTables = {{kKnob, {{0, kQuadModel}, {13, 2}, {14, 4}}}};

// A track four wide whose ends, vertices 0 and 2, lie at x = -1 and 1: the
// pointer can be on it beyond either end.
UURefCount<MM3DModel> WideTrack() {
  // The first triangle reaches out to x = -2 at the top and the second to x = 2 at the bottom.
  // Points at x = ±1.5 with y of 0.8 and -0.8 therefore lie on the track, past its ends.
  return MakeMeshesModel(
      {{{-1, -1, 0, 1}, {-2, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, 1, 0, 1}, {2, -1, 0, 1}}});
}

// A slider that records the frame ranges it plays.
template <typename Slider>
class RecordedSlider : public Slider {
 public:
  using Slider::Slider;
  // Records each range before passing it on, so the slider still plays it.
  void PlayAnimation(int32_t start, int32_t end, bool loop) override {
    mRanges.emplace_back(start, end);
    Slider::PlayAnimation(start, end, loop);
  }
  std::vector<std::pair<int32_t, int32_t>> mRanges;
};

class VPLObjSliderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()); }

  MMTaskCallback Counting() {
    return MMTaskCallback(mStage.Scene().GetTaskClient(),
                          new (ALGlobalAllocator) StageLogCallback(mFired, "value"));
  }
  // In front of the camera, among the scene's controls, its knob reset.
  template <typename Slider>
  Slider* Place(Slider* slider, const MM3DVector& at = kControlCentre) {
    slider->SetPosition(at);
    // ResetKnob runs before the slider joins the stage; the opacity and intensity tests rely on it
    // to read the materializer's current values.
    slider->ResetKnob();
    mStage.Plain().AppendInterfaceObject(slider);
    return slider;
  }
  void Click(const MM3DVector& at) {
    mStage.Press(mStage.ScreenPointOf(at));
    mStage.Release(mStage.ScreenPointOf(at));
  }
  float KnobX(const VPLObjSlider& slider) const { return slider.GetKnob().GetWorldPosition().mX; }

  AppFiles mFiles{kKnobTables};
  InterfaceStage mStage;
  StageLog mFired;
  VPLMaterializer mMaterializer{nullptr};
};

TEST_F(VPLObjSliderTest, TheKnobStartsAtTheTracksMinimumInFrontOfIt) {
  VPLObjSlider slider(&mStage.Scene(), MakeQuad(), kKnob, {});
  // The track spans the quad's x extent, and the knob starts at its minimum end, at kKnobDepth.
  EXPECT_EQ(slider.GetTrackMin().mX, -kQuadHalfSide);
  EXPECT_EQ(slider.GetTrackMax().mX, kQuadHalfSide);
  EXPECT_EQ(KnobX(slider), -kQuadHalfSide);
  EXPECT_EQ(slider.GetKnob().GetWorldPosition().mZ, VPLObjSlider::kKnobDepth);
}

TEST_F(VPLObjSliderTest, APressBeyondAnEndPutsTheKnobExactlyAtThatEnd) {
  auto* slider = Place(new VPLObjSlider(&mStage.Scene(), WideTrack(), kKnob, {}));
  struct Case {
    MM3DVector pointer;
    float knobX;
  };
  for (const Case& c :
       {Case{AtControlDepth(-1.5f, 0.8f), -1.0f}, Case{AtControlDepth(1.5f, -0.8f), 1.0f}}) {
    Click(c.pointer);
    // Points past either end pin the knob exactly to that end's x, -1 or 1.
    EXPECT_EQ(KnobX(*slider), c.knobX);
    EXPECT_EQ(slider->GetKnobPosition().mZ, VPLObjSlider::kKnobDepth);
  }
  Click(AtControlDepth(0.25f, 0.0f));
  // A point inside the track puts the knob close to its own x.
  EXPECT_NEAR(KnobX(*slider), 0.25f, 0.05f);
}

TEST_F(VPLObjSliderTest, ADragOffTheTrackPutsTheKnobBackWhereItWasAtThePress) {
  auto* slider = Place(new VPLObjSlider(&mStage.Scene(), MakeQuad(), kKnob, {}));
  Click(AtControlDepth(0.5f, 0.0f));
  const float before = KnobX(*slider);
  mStage.Press(mStage.ScreenPointOf(AtControlDepth(-0.5f, 0.0f)));
  mStage.Drag(mStage.ScreenPointOf(AtControlDepth(-0.3f, 0.0f)));
  EXPECT_NEAR(KnobX(*slider), -0.3f, 0.05f);
  // The drag leaves the track, so the knob goes back to where it was before this press, not to
  // -0.3.
  mStage.Drag(mStage.ScreenPointOf(AtControlDepth(4.0f, 3.0f)));
  EXPECT_EQ(KnobX(*slider), before);
}

TEST_F(VPLObjSliderTest, WithoutAKnobTableTheKnobMovesButNothingPlays) {
  auto* silent = Place(new RecordedSlider<VPLObjSlider>(&mStage.Scene(), MakeQuad(), kMMNoResource,
                                                        MMTaskCallback()));
  Click(AtControlDepth(0.5f, 0.0f));
  // With no knob table the knob still moves, but no animation range is played.
  EXPECT_NEAR(silent->GetKnobPosition().mX, 0.5f, 0.05f);
  EXPECT_TRUE(silent->mRanges.empty());
  // Placed at y 3 so its clicks do not touch the first slider.
  auto* playing = Place(new RecordedSlider<VPLObjSlider>(&mStage.Scene(), MakeQuad(), kKnob, {}),
                        AtControlDepth(0.0f, 3.0f));
  Click(AtControlDepth(0.5f, 3.0f));
  // The first range played after the press on the slider that has kKnob's table.
  EXPECT_EQ(playing->mRanges.front(), (std::pair<int32_t, int32_t>{66, 133}));
}

TEST_F(VPLObjSliderTest, ThePickedTriangleMustBelongToTheTracksFirstBlock) {
  // The track is one triangle; the second mesh's second triangle is index 1.
  const UURefCount<MM3DModel> model = MakeMeshesModel(
      {{{-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}},
       {{2, -1, 0, 1}, {4, -1, 0, 1}, {4, 1, 0, 1}, {2, -1, 0, 1}, {4, 1, 0, 1}, {2, 1, 0, 1}}});
  auto* slider = Place(new VPLObjSlider(&mStage.Scene(), model, kKnob, {}));
  const VPLSegment through{MM3DVector(2.5f, 0.5f, 0, 1), MM3DVector(2.5f, 0.5f, 20, 1)};
  // The ray hits the second mesh's triangle, index 1 across the model, which the first block does
  // not contain, so the block's own pick gives -1.
  ASSERT_EQ(VPLPickTriangleIndex(*slider, through.mStart, through.mEnd), 1);
  EXPECT_EQ(VPLFirstBlock(*slider).PickTriangle(*slider, through), -1);
  const float before = KnobX(*slider);
  Click(AtControlDepth(2.5f, 0.5f));
  // The click therefore leaves the knob where it was.
  EXPECT_EQ(KnobX(*slider), before);
}

TEST_F(VPLObjSliderTest, TheValueCallbackRunsAfterTheTasks) {
  auto* slider = Place(new VPLPercentageSlider(&mStage.Scene(), MakeQuad(), kKnob, Counting()));
  mStage.Press(mStage.ScreenPointOf(AtControlDepth(0.5f, 0.0f)));
  // The callback has not run yet; it waits for the frame.
  EXPECT_TRUE(mFired.empty());
  // A press at x 0.5 on a track from -1 to 1 gives (0.5 + 1) / 2 = 0.75.
  EXPECT_NEAR(slider->GetValue(), 0.75f, 0.03f);
  mStage.RunFrame();
  EXPECT_EQ(mFired, StageLog{"value"});
  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
  // Setting a value moves the knob along x only; its y stays at 0.
  EXPECT_FLOAT_EQ(slider->GetKnob().GetWorldPosition().mY, 0.0f);
}

TEST_F(VPLObjSliderTest, ATrackWithoutWidthHasTheValueZero) {
  const UURefCount<MM3DModel> edgeOn =
      MakeMeshesModel({{{0, -1, 0, 1}, {0, 1, 0, 1}, {0, 1, 1, 1}}});
  VPLPercentageSlider slider(&mStage.Scene(), edgeOn, kKnob, {});
  slider.SetValue(0.5f);
  // The track has no extent in x, so the value reads back as 0.
  EXPECT_EQ(slider.GetValue(), 0.0f);
}

TEST_F(VPLObjSliderTest, OpacityIsOpaqueInTheFirstTenthAndAtMostNineTenths) {
  // The second colour starts at alpha 0.5; its other channels must survive the slider's writes.
  mMaterializer.SetSecondColor(MM3DColor{0.2f, 0.3f, 0.4f, 0.5f});
  auto* slider =
      Place(new VPLOpacityPercentageSlider(&mStage.Scene(), MakeQuad(), kKnob, MMTaskCallback()));
  slider->SetMaterializer(&mMaterializer);
  struct Case {
    float share;
    float alpha;
    float tolerance;
  };
  for (const Case& c :
       {Case{0.05f, 0.0f, 0.0f}, Case{0.95f, 0.9f, 0.0f}, Case{0.5f, 0.5f, 0.03f}}) {
    // Maps a share of the track to x: share 0.5 gives x 0, and share 0.05 gives -0.9.
    Click(AtControlDepth(-1.0f + 2.0f * c.share, 0.0f));
    EXPECT_NEAR(mMaterializer.GetColor().mA, c.alpha, c.tolerance) << c.share;
    // The alpha of both colours moves together.
    EXPECT_EQ(mMaterializer.GetSecondColor().mA, mMaterializer.GetColor().mA) << c.share;
  }
  EXPECT_EQ(mMaterializer.GetSecondColor().mR, 0.2f);
  mMaterializer.SetColor(MM3DColor{1, 1, 1, 0.25f});
  // Resetting reads the materializer's alpha back into the knob, giving a value of 0.25.
  slider->ResetKnob();
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
}

TEST_F(VPLObjSliderTest, IntensityShowsAPowerAboveOneAtTheLeftAndSetsItToOne) {
  mMaterializer.SetSpecularPower(2.0f);
  auto* slider = new VPLIntensityPercentageSlider(&mStage.Scene(), MakeQuad(), kKnob, {});
  slider->SetMaterializer(&mMaterializer);
  Place(slider);
  // Placing the slider resets the knob. It finds a power above one, leaves the knob at the left
  // end and sets the power to 1.
  EXPECT_EQ(mMaterializer.GetSpecularPower(), 1.0f);
  EXPECT_EQ(KnobX(*slider), -kQuadHalfSide);
  Click(AtControlDepth(0.5f, 0.0f));
  // Both specular power and diffuse coefficient become 1 minus the value; a click at x 0.5 gives a
  // value of about 0.75, so both are about 0.25.
  EXPECT_FLOAT_EQ(mMaterializer.GetSpecularPower(), 1.0f - slider->GetValue());
  EXPECT_FLOAT_EQ(mMaterializer.GetDiffuseCoefficient(), 1.0f - slider->GetValue());
  EXPECT_NEAR(mMaterializer.GetSpecularPower(), 0.25f, 0.03f);
}

// The program's view: the default camera at the origin looking along -z,
// the track behind the knobs' depth.
TEST(VPLObjSliderOnScreenTest, TheKnobIsDrawnWhereADragLeavesIt) {
  AppFiles files(kKnobTables);
  ASSERT_TRUE(files.Ready());
  InterfaceStage stage([](MMSceneServices* host, MMEnclosure* enclosure, MMView* view) {
    // The scene uses kCameraLessRow, so rendering uses the default camera.
    return new PlainInterfaceScene(host, enclosure, view, kCameraLessRow);
  });
  auto* slider = new VPLObjSlider(&stage.Scene(), MakeQuad(), kKnob, {});
  slider->SetScale(10, 10, 10);
  // Scaled by ten at z -50, the track spans x -5 to 5 in front of the camera.
  slider->SetPosition(0, 0, -50);
  slider->ResetKnob();
  // The knob turned round to face this camera, and glowing orange.
  slider->GetKnob().SetRotation(0, kMM3DTwoPi / 2, 0);
  // Orange, with red far above blue, which the orange check below looks for.
  slider->GetKnob().SetMeshColor(MM3DColor{0.96f, 0.47f, 0.03f, 0.0f});
  stage.Plain().AppendInterfaceObject(slider);
  const auto orange = [&](const MM3DVector& at) {
    const Rgb pixel = stage.PixelAt(stage.ScreenPointOf(at));
    // A pixel counts as orange when red exceeds blue by more than 100.
    return pixel.mRed > pixel.mBlue + 100;
  };
  // The press at the left end, x -5, puts the knob there; the frame must run before the pixels
  // show it.
  stage.Press(stage.ScreenPointOf(MM3DVector(-5, 0, -50, 1)));
  stage.RunFrame();
  const MM3DVector pressed = slider->GetKnob().GetWorldPosition();
  EXPECT_TRUE(orange(pressed));
  stage.Drag(stage.ScreenPointOf(MM3DVector(5, 0, -50, 1)));
  stage.RunFrame();
  const MM3DVector dragged = slider->GetKnob().GetWorldPosition();
  EXPECT_NEAR(dragged.mX, 5.0f, 0.5f);
  EXPECT_TRUE(orange(dragged));
  // The old spot no longer shows orange after the knob moves away.
  EXPECT_FALSE(orange(pressed));
}

}  // namespace
