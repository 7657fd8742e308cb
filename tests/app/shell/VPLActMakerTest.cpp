// The program's act maker on the program's stage: the stage's frame-rate
// monitor reaches the creation screen's slow-machine notice through it.

#include "app/shell/VPLActMaker.h"

#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "foundation/al/ALMilliseconds.h"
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
// A place on the meadow, off every object and control.
const UUPoint kMeadow{450, 300};
// The frozen clock moves by a display's frame between passes.
constexpr DWORD kDisplaysPace = 16;
// More idle passes than a still stage needs before it rests.
constexpr int kPassesToRest = 200;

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

// A resting stage passes slowly on purpose: its passes are no reading of
// how fast the machine draws.
TEST_F(VPLActMakerTest, ARestingStagesSlowPassesShowNoNotice) {
  ASSERT_TRUE(mFiles.Ready());
  // The select tool turns no preview; the pointer rests on the meadow.
  mStage->Move(shell_test::kSelectButtonOnStage);
  mStage->Press(shell_test::kSelectButtonOnStage);
  mStage->Release(shell_test::kSelectButtonOnStage);
  mStage->Move(kMeadow);
  MMStage& stage = mStage->Stage();
  for (int pass = 0; pass < kPassesToRest && !stage.IsResting(); ++pass) {
    vpl::platform::AdvanceFrozenClock(kDisplaysPace);
    stage.RunIdlePass(static_cast<uint32_t>(ALMilliseconds()));
  }
  ASSERT_TRUE(stage.IsResting());
  // One more than the notice needs: the first ends the reading the quick
  // passes before the rest began.
  for (int reading = 0; reading <= kSlowReadings; ++reading) SlowFrame();
  EXPECT_EQ(Screen().GetSlowMachineNotice(), nullptr);
}

}  // namespace
