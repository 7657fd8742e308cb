/*
 * Tests the camera pads. After the pointer has rested on a pad for kArmDelay, the pointer's place
 * relative to the pad's centre picks a direction. That direction drives camera moves: raise, lower
 * and orbit for the rotate pad, zoom in and out for the zoom pad. It also tilts the pad by a rate
 * and plays direction sounds and hover animations. CameraLog records each move and its amount, and
 * Heard records sounds and animation ranges and lets the test decide when a sound has finished.
 * Wait advances the stage's task clock.
 */
#include "app/objects/VPLObjEventCamera.h"

#include "app/objects/VPLCameraMoves.h"
#include "mm/stage/MMStage.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace app_fixtures;

// Tags 11 and 12 hold the rest range, and both tables use the quad model.
constexpr MMResourceId kOneFramePad = kFirstFreeEntry;     // rest frames 5 to 5
constexpr MMResourceId kLoopingPad = kFirstFreeEntry + 1;  // rest frames 3 to 6
const ExtraTables kPadTables = {{kOneFramePad, {{0, kQuadModel}, {9, 1}, {11, 5}, {12, 5}}},
                                {kLoopingPad, {{0, kQuadModel}, {9, 1}, {11, 3}, {12, 6}}}};

// The quad's half height as the pads measure it: half its side and a half.
constexpr float kHalfHeight = kQuadHalfSide + 0.5f;

// Only the ray is filled in; the rest of the event keeps its default values.
VPLPickEvent Through(const MM3DVector& from, const MM3DVector& to) {
  VPLPickEvent event;
  event.mRay = VPLSegment{from, to};
  return event;
}
VPLPickEvent Straight(float x, float y) {
  return Through(MM3DVector(x, y, 0, 1), MM3DVector(x, y, 2 * kControlCentre.mZ, 1));
}

// Logs each camera move with its amount.
class CameraLog : public VPLCameraMoves {
 public:
  void RaiseCamera(float angle) override { Log("raise", angle); }
  void LowerCamera(float angle) override { Log("lower", angle); }
  void OrbitCameraPositive(float angle) override { Log("orbit+", angle); }
  void OrbitCameraNegative(float angle) override { Log("orbit-", angle); }
  void ZoomCameraIn(float distance) override { Log("in", distance); }
  void ZoomCameraOut(float distance) override { Log("out", distance); }

  std::vector<std::string> mMoves;
  float mLast = 0.0f;

 private:
  // Only the most recent amount is kept; mMoves keeps the whole sequence.
  void Log(const char* move, float amount) {
    mMoves.emplace_back(move);
    mLast = amount;
  }
};

// A pad whose step sounds and frame ranges are logged; a sound plays until
// the test ends it.
template <typename Pad>
class Heard : public Pad {
 public:
  using Pad::Pad;
  // Logs the sound id, with " loop" when it repeats. It counts as playing until StopSound runs or
  // the test clears mPlaying.
  void PlaySound(MMResourceId sound, bool loop) override {
    mSounds.push_back(std::to_string(sound) + (loop ? " loop" : ""));
    mPlaying = true;
  }
  void StopSound() override {
    mSounds.emplace_back("stop");
    mPlaying = false;
  }
  bool IsSoundPlaying() const override { return mPlaying; }
  // Only records the range, without calling the base, so nothing actually animates.
  void PlayAnimation(int32_t start, int32_t end, bool loop) override {
    mRanges.emplace_back(start, end, loop);
  }

  std::vector<std::string> mSounds;
  std::vector<std::tuple<int32_t, int32_t, bool>> mRanges;
  bool mPlaying = false;
};

class VPLObjEventCameraTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()); }

  template <typename Pad>
  Heard<Pad>* Place(MMResourceId definition = kMMNoResource) {
    auto* pad = new Heard<Pad>(&mStage.Scene(), MakeQuad());
    pad->SetScriptId(definition);
    pad->SetPosition(kControlCentre);
    pad->ComputeCentre();
    pad->SetCameraMoves(&mCamera);
    mStage.Plain().AppendInterfaceObject(pad);
    return pad;
  }
  // Runs the stage's tasks until the clock has moved on by ms.
  void Wait(int32_t ms) {
    MMTaskManager& tasks = *mStage.Stage()->GetTaskManager();
    tasks.RunUntil(tasks.GetNow() + ms);
  }
  void MoveTo(const MM3DVector& at) { mStage.Move(mStage.ScreenPointOf(at)); }
  // The pad's tilt about x, in radians.
  static float TiltOf(const VPLObj& pad) {
    // For a rotation about x, row 1 holds (0, cos, ±sin); taking the absolute sine gives the
    // tilt's size whichever way it leans, and 0 for an upright pad.
    const MM3DMatrix& m = pad.GetRotationNode()->GetMatrix();
    return std::atan2(std::fabs(m.mElement[1][2]), m.mElement[1][1]);
  }

  AppFiles mFiles{kPadTables};
  InterfaceStage mStage;
  CameraLog mCamera;
};

// One millisecond short of kArmDelay, nothing moves. Once armed, a pointer 0.1 above the centre
// raises the camera at rate (h - 0.1) / h, where h is kHalfHeight, and scales both the raise step
// and the tilt by that rate. A pointer below the centre lowers the camera.
TEST_F(VPLObjEventCameraTest, RestingAboveTheCentreRaisesTheCameraAfterHalfASecond) {
  auto* pad = Place<VPLObjEventCameraRotate>();
  MoveTo(AtControlDepth(0.0f, 0.1f));
  Wait(VPLObjEventCamera::kArmDelay - 1);
  MoveTo(AtControlDepth(0.0f, 0.1f));
  EXPECT_TRUE(mCamera.mMoves.empty());
  Wait(1);
  MoveTo(AtControlDepth(0.0f, 0.1f));
  ASSERT_EQ(mCamera.mMoves, std::vector<std::string>{"raise"});
  EXPECT_NEAR(pad->GetRate(), (kHalfHeight - 0.1f) / kHalfHeight, 0.03f);
  EXPECT_FLOAT_EQ(mCamera.mLast, pad->GetRate() * VPLObjEventCameraRotate::kRaiseStep);
  EXPECT_NEAR(TiltOf(*pad), pad->GetRate() * VPLObjEventCamera::kTilt, 1e-5f);
  MoveTo(AtControlDepth(0.0f, 0.98f));
  EXPECT_NEAR(pad->GetRate(), (kHalfHeight - 0.98f) / kHalfHeight, 0.03f);
  MoveTo(AtControlDepth(0.0f, -0.5f));
  EXPECT_EQ(mCamera.mMoves.back(), "lower");
}

// The expectations give the sound ids per direction. A new direction stops the current sound first
// and plays its start sound. The loop sound follows only once the start sound has ended.
TEST_F(VPLObjEventCameraTest, ANewDirectionStopsTheSoundAndPlaysItsStartThenItsLoop) {
  auto* pad = Place<VPLObjEventCameraRotate>();
  MoveTo(AtControlDepth(0.0f, 0.3f));
  Wait(VPLObjEventCamera::kArmDelay);
  MoveTo(AtControlDepth(0.0f, 0.3f));
  MoveTo(AtControlDepth(0.0f, 0.3f));
  EXPECT_EQ(pad->mSounds, (std::vector<std::string>{"stop", "52"}));
  pad->mSounds.clear();
  MoveTo(AtControlDepth(0.6f, 0.0f));
  MoveTo(AtControlDepth(0.6f, 0.0f));
  // Marks the start sound as finished, so the next step can go on to the loop.
  pad->mPlaying = false;
  MoveTo(AtControlDepth(0.6f, 0.0f));
  MoveTo(AtControlDepth(0.6f, 0.0f));
  EXPECT_EQ(pad->mSounds, (std::vector<std::string>{"stop", "48", "49 loop"}));
  EXPECT_EQ(mCamera.mMoves.back(), "orbit+");
  MoveTo(AtControlDepth(-0.6f, 0.0f));
  EXPECT_EQ(mCamera.mMoves.back(), "orbit-");
  EXPECT_EQ(pad->mSounds.back(), "50");
}

// Leaving the pad disarms it and stands it upright again. Coming back must wait the full kArmDelay
// before it moves the camera.
TEST_F(VPLObjEventCameraTest, LeavingThePadStandsItUpAndStartsTheWaitAgain) {
  auto* pad = Place<VPLObjEventCameraRotate>();
  MoveTo(AtControlDepth(0.0f, 0.5f));
  Wait(VPLObjEventCamera::kArmDelay);
  MoveTo(AtControlDepth(0.0f, 0.5f));
  ASSERT_EQ(mCamera.mMoves.size(), 1u);
  MoveTo(AtControlDepth(5.0f, 5.0f));
  EXPECT_FALSE(pad->IsArmed());
  EXPECT_EQ(TiltOf(*pad), 0.0f);
  MoveTo(AtControlDepth(0.0f, 0.5f));
  MoveTo(AtControlDepth(0.0f, 0.5f));
  EXPECT_EQ(mCamera.mMoves.size(), 1u);
  Wait(VPLObjEventCamera::kArmDelay);
  MoveTo(AtControlDepth(0.0f, 0.5f));
  EXPECT_EQ(mCamera.mMoves.size(), 2u);
}

// HandleEvent returns false even when it zooms. A press on the centre line zooms in by kZoomStep,
// and one below it zooms out; each step stops the sound and plays sound 54 again.
TEST_F(VPLObjEventCameraTest, TheZoomPadZoomsInOnItsCentreLineAndOutBelowIt) {
  auto* pad = Place<VPLObjEventCameraZoom>();
  pad->OnHoverOn();
  Wait(VPLObjEventCamera::kArmDelay);
  EXPECT_FALSE(pad->HandleEvent(Straight(0.0f, 0.0f)));
  EXPECT_EQ(mCamera.mMoves, std::vector<std::string>{"in"});
  EXPECT_EQ(mCamera.mLast, VPLObjEventCameraZoom::kZoomStep);
  pad->HandleEvent(Straight(0.3f, -0.5f));
  EXPECT_EQ(mCamera.mMoves.back(), "out");
  EXPECT_EQ(pad->mSounds, (std::vector<std::string>{"stop", "54", "stop", "54"}));
}

TEST_F(VPLObjEventCameraTest, ARayThatMissesThePadsPlaneTakesNoStep) {
  auto* pad = Place<VPLObjEventCameraRotate>();
  // The first ray runs sideways at the control depth, never crossing the pad's plane; the second
  // runs along z from 0 to 5. Both are expected to give no direction.
  const VPLPickEvent misses[] = {Through(AtControlDepth(-5.0f, 0.5f), AtControlDepth(5.0f, 0.5f)),
                                 Through(MM3DVector(0, 0.5f, 0, 1), MM3DVector(0, 0.5f, 5, 1))};
  for (const VPLPickEvent& event : misses) {
    EXPECT_EQ(pad->Direction(event), VPLObjEventCamera::kNoDirection);
    pad->Step(event);
  }
  EXPECT_TRUE(mCamera.mMoves.empty());
}

TEST_F(VPLObjEventCameraTest, APadWithoutWidthTakesNoSidewaysStep) {
  // All three points have x = 0, so the pad has no width, and a press one unit to the side must
  // not orbit.
  const UURefCount<MM3DModel> edgeOn =
      MakeMeshesModel({{{0, -1, 0, 1}, {0, 1, 0, 1}, {0, 1, 1, 1}}});
  VPLObjEventCameraRotate pad(&mStage.Scene(), edgeOn);
  pad.SetCameraMoves(&mCamera);
  EXPECT_EQ(pad.GetHalfWidth(), 0.0f);
  const MM3DVector c = pad.GetCentre();
  pad.Step(
      Through(MM3DVector(c.mX + 1, c.mY, c.mZ - 5, 1), MM3DVector(c.mX + 1, c.mY, c.mZ + 5, 1)));
  EXPECT_TRUE(mCamera.mMoves.empty());
}

// Rest frames 3 to 6 at 30 fps loop from 100 to 200 ms. The single frame 5 gives 166 to 166
// without looping. Hover off plays the same range once, without looping.
TEST_F(VPLObjEventCameraTest, HoveringLoopsTheRestFramesAndAOneFrameRangeShowsItsFrame) {
  struct Case {
    MMResourceId definition;
    std::tuple<int32_t, int32_t, bool> onHover;
  };
  for (const Case& c :
       {Case{kLoopingPad, {100, 200, true}}, Case{kOneFramePad, {166, 166, false}}}) {
    Heard<VPLObjEventCameraRotate> pad(&mStage.Scene(), MakeQuad());
    pad.SetScriptId(c.definition);
    pad.OnHoverOn();
    pad.OnHoverOff();
    ASSERT_EQ(pad.mRanges.size(), 2u) << c.definition;
    EXPECT_EQ(pad.mRanges[0], c.onHover) << c.definition;
    EXPECT_EQ(pad.mRanges[1],
              std::make_tuple(std::get<0>(c.onHover), std::get<1>(c.onHover), false))
        << c.definition;
  }
}

}  // namespace
