/*
 * Tests VPLPomblePlayer playing frame ranges of the Pomble fixture's animation clip on an
 * interface stage. PlayFrames takes a start frame, an end frame and whether to loop. Frame
 * advances the stage by a number of milliseconds, and ClipMs reads the clip's time rounded to
 * whole milliseconds. A non-looping play that reaches its end calls the completion callback at
 * once and posts the completion task to the scene's task client, which runs it on a later stage
 * run. The player is declared after the stage and the model, so both exist when it is built.
 */
#include "app/creation/VPLPomblePlayer.h"

#include "foundation/uu/UUCallback.h"
#include "mm/tasks/MMTaskManager.h"
#include "tests/app/creation/PombleSupport.h"
#include "tests/app/support/InterfaceStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

namespace {

using namespace pomble_support;

// Adapts a std::function to UUCallback, so the tests can count completions with lambdas.
class ActionCallback : public UUCallback {
 public:
  explicit ActionCallback(std::function<void()> action) : mAction(std::move(action)) {}
  void Invoke() override { mAction(); }

 private:
  std::function<void()> mAction;
};

class VPLPomblePlayerTest : public ::testing::Test {
 protected:
  // The clip time, in whole milliseconds.
  int32_t ClipMs() const { return static_cast<int32_t>(std::lround(ClipTime(*mModel) * 1000)); }
  void Frame(int32_t milliseconds) { Advance(mStage.Stage(), milliseconds, milliseconds); }
  // The completion task counts its runs, the base callback its calls.
  void CountCompletions() {
    mPlayer.SetCompletionTask(
        MMTaskCallback(mStage.Scene().GetTaskClient(), new ActionCallback([this] { ++mTasks; })));
    mPlayer.SetCompletionCallback(new ActionCallback([this] { ++mCallbacks; }));
  }

  InterfaceStage mStage;
  UURefCount<MM3DModel> mModel = MakePombleFixture();
  VPLPomblePlayer mPlayer{&mStage.Scene(), mModel->GetAnimationClip(), nullptr};
  int mTasks = 0;
  int mCallbacks = 0;
};

TEST_F(VPLPomblePlayerTest, FramesCountThirtyASecondEitherWay) {
  // Frames convert at thirty a second, truncated: 1 frame is 33.3 ms → 33, and 5000 frames are
  // 166666.7 ms → 166666.
  EXPECT_EQ(VPLPomblePlayer::FrameToMilliseconds(1), 33);
  EXPECT_EQ(VPLPomblePlayer::FrameToMilliseconds(30), 1000);
  EXPECT_EQ(VPLPomblePlayer::FrameToMilliseconds(5000), 166666);
  mPlayer.PlayFrames(0, 1, false);
  Frame(40);
  EXPECT_EQ(ClipMs(), 33);
  EXPECT_FALSE(mPlayer.IsPlaying());
  // A start after the end plays backwards, from 1000 ms down: 250 ms later the clip is at 750, and
  // 800 ms more stop it at 0 rather than below.
  mPlayer.PlayFrames(30, 0, false);
  Frame(250);
  EXPECT_EQ(ClipMs(), 750);
  Frame(800);
  EXPECT_EQ(ClipMs(), 0);
}

TEST_F(VPLPomblePlayerTest, TheEndPostsTheTaskOnceAndCallsTheCallbackOnce) {
  CountCompletions();
  mPlayer.PlayFrames(0, 90, false);
  Frame(3000);
  EXPECT_TRUE(mPlayer.IsPlaying());
  // 90 frames are 3000 ms. At exactly the end the player still counts as playing, and it finishes
  // on the next millisecond.
  EXPECT_EQ(ClipMs(), 3000);
  Frame(1);
  EXPECT_FALSE(mPlayer.IsPlaying());
  // Posted, not run: the task runs at the manager's next run.
  EXPECT_EQ(mTasks, 0);
  EXPECT_EQ(mCallbacks, 1);
  // Two later frames give the task manager a run, in which the posted task runs once and the
  // callback is not repeated.
  Frame(100);
  Frame(100);
  EXPECT_EQ(mTasks, 1);
  EXPECT_EQ(mCallbacks, 1);
}

TEST_F(VPLPomblePlayerTest, ALoopOrAStopCompletesNothing) {
  CountCompletions();
  mPlayer.PlayFrames(0, 30, true);
  Frame(2500);
  // A loop of 1000 ms played for 2500 ms shows 2500 mod 1000 = 500.
  EXPECT_EQ(ClipMs(), 500);
  mPlayer.Stop();
  Frame(100);
  EXPECT_EQ(mTasks, 0);
  EXPECT_EQ(mCallbacks, 0);
  // After a stop there is nothing to resume, so Resume answers false.
  EXPECT_FALSE(mPlayer.Resume());
}

// A loop of no length shows its start instead of dividing by zero.
TEST_F(VPLPomblePlayerTest, ALoopOfNoLengthShowsItsStart) {
  mPlayer.PlayFrames(60, 60, true);
  Frame(500);
  // Frames 60 to 60 are the point 2000 ms, which the clip keeps while still counting as playing.
  EXPECT_EQ(ClipMs(), 2000);
  EXPECT_TRUE(mPlayer.IsPlaying());
}

TEST_F(VPLPomblePlayerTest, APlayStartedWhilePlayingPulsesOncePerFrame) {
  mPlayer.PlayFrames(0, 300, false);
  // A second PlayFrames over the first must not double the advance: 500 ms of frames still move
  // the clip 500 ms.
  mPlayer.PlayFrames(0, 300, false);
  Frame(500);
  EXPECT_EQ(ClipMs(), 500);
  mPlayer.Stop();
  Frame(100);
  // After Stop, later frames leave the clip where it stopped.
  EXPECT_EQ(ClipMs(), 500);
}

}  // namespace
