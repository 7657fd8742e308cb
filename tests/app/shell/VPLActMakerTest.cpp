// The program's act maker on the program's stage: the stage's frame-rate
// monitor reaches the creation screen's slow-machine notice through it.

#include "app/shell/VPLActMaker.h"

#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/ProgramStage.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using shell_test::ProgramDataFiles;
using shell_test::ProgramStage;

// Longer than the monitor's reading: one frame in it is a slow reading.
constexpr DWORD kReadingWindow = 3000;
// The monitor shows the notice after so many slow readings in a row.
constexpr int kSlowReadings = 4;
constexpr int32_t kMakerPictureSize = 16;

// The program's acts with the notice forwarded as the program forwards it,
// where the shell tests' own maker keeps it off.
class NoticeForwardingMaker : public shell_test::CreationActMaker {
 public:
  void ShowSlowMachineNotice(MMAct* act, bool shown) override {
    VPLGetProgramActMaker().ShowSlowMachineNotice(act, shown);
  }
};

// The creation screen shows, then the clock stands still and moves only as
// the test moves it, so that the frames are as slow as the test makes them.
class VPLActMakerTest : public ::testing::Test {
 protected:
  // The clock stands before the stage's first frame is counted.
  VPLActMakerTest() {
    vpl::platform::FreezeClock();
    mStage = std::make_unique<ProgramStage>(&mMaker, 1);
  }
  ~VPLActMakerTest() override {
    mStage.reset();
    VPLSceneCreationUI::ResetQuittingForTest();
    vpl::platform::ThawClock();
  }

  VPLSceneCreationUI& Screen() {
    return *static_cast<VPLActCreation*>(mStage->Act())->GetInterface();
  }
  void SlowFrame() {
    vpl::platform::AdvanceFrozenClock(kReadingWindow);
    mStage->Stage().Notify(true);
  }

  ProgramDataFiles mFiles;
  NoticeForwardingMaker mMaker;
  std::unique_ptr<ProgramStage> mStage;
};

TEST_F(VPLActMakerTest, SlowFramesShowTheNoticeOnTheCreationScreenAndAPictureTakesItAway) {
  ASSERT_TRUE(mFiles.Ready());
  for (int reading = 1; reading < kSlowReadings; ++reading) SlowFrame();
  EXPECT_EQ(Screen().GetSlowMachineNotice(), nullptr);
  SlowFrame();
  ASSERT_NE(Screen().GetSlowMachineNotice(), nullptr);
  EXPECT_EQ(Screen().GetSlowMachineNotice()->GetVisibility(), kMMShown);
  UUOwned<MMSurface> picture = shell_test::PatternSurface(kMakerPictureSize, kMakerPictureSize, 1);
  mStage->Stage().RenderToSurface(*picture, kVPLNow, false);
  EXPECT_EQ(Screen().GetSlowMachineNotice(), nullptr);
}

}  // namespace
