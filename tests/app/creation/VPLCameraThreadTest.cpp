/*
 * Drives a camera thread that glides a creation camera's gaze between its saved interest and a
 * locator's point, one step per tick of the stage clock. The fixture sets up counting arrival and
 * return tasks and the locator before any test starts the thread, and terminates the thread after
 * each test. The tests cover the halfway point, arrival, holding on a moving target, a return
 * glide, a jump to holding, stopping and a missing target.
 */
#include "app/creation/VPLCameraThread.h"

#include "app/creation/VPLCreationCamera.h"
#include "foundation/uu/UUCallback.h"
#include "foundation/uu/UUOwned.h"
#include "mm3d/MM3DDisplayTreeDataNodes.h"
#include "tests/app/creation/PombleSupport.h"
#include "tests/app/support/InterfaceStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

namespace {

using namespace pomble_support;

const MM3DVector kThreadEye(0.0f, 30.0f, -60.0f, 1.0f);
const MM3DVector kSaved(0.0f, 4.0f, 0.0f, 1.0f);
// 10 units from the saved gaze.
const MM3DVector kThreadTarget(6.0f, 12.0f, 0.0f, 1.0f);

// Straight-line distance over x, y and z only, so w plays no part.
float Distance(const MM3DVector& a, const MM3DVector& b) {
  return std::sqrt((a.mX - b.mX) * (a.mX - b.mX) + (a.mY - b.mY) * (a.mY - b.mY) +
                   (a.mZ - b.mZ) * (a.mZ - b.mZ));
}

class VPLCameraThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each task counts its posts into its own field, so a test can tell how often an arrival or a
    // return was posted.
    mThread.SetArrivalTask(MMTaskCallback(Client(), new CountingCallback(mArrivals)));
    mThread.SetReturnTask(MMTaskCallback(Client(), new CountingCallback(mReturns)));
    mThread.SetTarget(&mLocator);
  }
  void TearDown() override { mThread.Terminate(); }
  MMTaskClient* Client() { return mStage.Scene().GetTaskClient(); }
  void Begin(int32_t kind) {
    mThread.Start(kind);
    // If Start leaves the thread stopped, its start callback is posted, so the glide begins either
    // way.
    if (mThread.GetState() == MMAbstractThread::kStopped) mThread.MakeStartCallback().Post();
  }
  // Runs the clock until the thread has taken that many steps of its glide.
  void RunToStep(int16_t steps) {
    // The guard caps the wait at 2000 ticks, so a step count that is never reached fails the test
    // instead of hanging it.
    for (int32_t guard = 0; mThread.GetStepCount() != steps && guard < 2000; ++guard) {
      Advance(mStage.Stage(), 1);
    }
  }
  MM3DVector Interest() const { return mCamera.GetInterest(); }

  // Members are built in declared order, and mThread's initializer calls Client(), which reads the
  // stage, so mStage must stay first.
  InterfaceStage mStage;
  VPLCreationCamera mCamera{
      nullptr, UURefCount<MM3DCamera>(
                   new MM3DCamera(kThreadEye, UUOwned<MM3DVector>(new MM3DVector(kSaved)), 0.0f))};
  MM3DDisplayTreeNodeLocator mLocator{kThreadTarget};
  VPLCameraThread mThread{Client(), &mCamera, nullptr};
  int mArrivals = 0;
  int mReturns = 0;
};

TEST_F(VPLCameraThreadTest, AnApproachGlidesInFiveHundredStepsAndArrivesAtTheNext) {
  Begin(VPLCameraThread::kApproach);
  RunToStep(250);
  // kThreadTarget lies 10 from kSaved (6, 8, 0 apart), so being 5 from kSaved at step 250 puts the
  // gaze halfway along the glide.
  EXPECT_NEAR(Distance(Interest(), kSaved), 5.0f, 1e-4f);
  RunToStep(VPLCameraThread::kGlideSteps);
  EXPECT_NEAR(Distance(Interest(), kThreadTarget), 0.0f, 1e-4f);
  Advance(mStage.Stage(), 1);
  // The glide turns to holding one tick after its last step, and the arrival is counted only a
  // tick after that.
  EXPECT_EQ(mThread.GetGlide(), VPLCameraThread::kHold);
  Advance(mStage.Stage(), 1);
  EXPECT_EQ(mArrivals, 1);
  // Holding, the gaze follows the target.
  const MM3DVector moved(-3.0f, 2.0f, 1.0f, 1.0f);
  mLocator.SetPoint(moved);
  Advance(mStage.Stage(), 5);
  EXPECT_TRUE(Interest().Equals(moved));
  EXPECT_EQ(mArrivals, 1);
}

TEST_F(VPLCameraThreadTest, AReturnGlidesBackAndPostsItsTask) {
  Begin(VPLCameraThread::kReturn);
  RunToStep(250);
  // A return starts from the target, so at step 250 the gaze is 5 from it.
  EXPECT_NEAR(Distance(Interest(), kThreadTarget), 5.0f, 1e-4f);
  RunToStep(0);
  Advance(mStage.Stage(), 3);
  EXPECT_TRUE(Interest().Equals(kSaved));
  EXPECT_EQ(mReturns, 1);
  EXPECT_EQ(mThread.GetGlide(), VPLCameraThread::kIdle);
}

TEST_F(VPLCameraThreadTest, AHoldDuringTheApproachGoesToTheTargetWithoutArriving) {
  Begin(VPLCameraThread::kApproach);
  RunToStep(100);
  // Starting hold in the middle of the glide snaps the gaze onto the target, and no arrival is
  // ever counted.
  mThread.Start(VPLCameraThread::kHold);
  Advance(mStage.Stage(), 1);
  EXPECT_TRUE(Interest().Equals(kThreadTarget));
  Advance(mStage.Stage(), 600, 10);
  EXPECT_EQ(mArrivals, 0);
}

TEST_F(VPLCameraThreadTest, StoppingPutsBackTheGazeSavedAtTheStart) {
  // Stop does not bring back the interest set here; it brings back kSaved, the interest the camera
  // was built with.
  mCamera.SetInterest(MM3DVector(1.0f, 1.0f, 1.0f, 1.0f));
  Begin(VPLCameraThread::kApproach);
  Advance(mStage.Stage(), 600, 10);
  ASSERT_EQ(mThread.GetGlide(), VPLCameraThread::kHold);
  mThread.Stop();
  Advance(mStage.Stage(), 1);
  EXPECT_TRUE(Interest().Equals(kSaved));
  EXPECT_EQ(mThread.GetState(), MMAbstractThread::kStopped);
}

// A model without the interest locator: the gaze stays, the show goes on.
TEST_F(VPLCameraThreadTest, WithoutATargetTheGazeStaysAndBothTasksArePosted) {
  mThread.SetTarget(nullptr);
  mCamera.SetInterest(kThreadTarget);
  Begin(VPLCameraThread::kApproach);
  Advance(mStage.Stage(), 600, 10);
  EXPECT_EQ(mArrivals, 1);
  mThread.Start(VPLCameraThread::kReturn);
  Advance(mStage.Stage(), 600, 10);
  EXPECT_EQ(mReturns, 1);
  EXPECT_TRUE(Interest().Equals(kThreadTarget));
}

}  // namespace
