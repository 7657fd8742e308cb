// The file screen on the program's stage over the program's own data
// files, as the X server shows it: everything on it stands inside the
// window. Under scripts/test's X display only; the picture is kept for a
// person to look at (VPL_SCREENSHOT_DIR).

#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLProgramValues.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "app/shell/VPLSceneFileIO.h"
#include "app/shell/VPLSketchButton.h"
#include "app/shell/VPLSketchGrp.h"
#include "tests/app/shell/ProgramStage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using vpl::test::ScreenOnX;

// The stage the program draws, whatever the window the test's X server shows.
constexpr int32_t kFileStageWidth = 800;
constexpr int32_t kStageHeight = 600;
// Inside the sketch grid, never black once the file screen shows.
constexpr UUPoint kSketchGridOnStage{300, 250};

class VPLFileScreenOnXTest
    : public shell_test::ProgramStageOnXTest<shell_test::FileScreenActMaker> {
 protected:
  // A click of the left button through the desktop, the press stamped with
  // the time, and the frame that follows it.
  void ClickOnDesktop(UUPoint at, uint32_t time) {
    const HWND window = mStage->Stage().GetWindow()->GetHandle();
    const POINT point{at.mX, at.mY};
    vpl::platform::InjectMouseMove(window, point);
    vpl::platform::InjectMouseButton(window, point, 1, true, time);
    vpl::platform::InjectMouseButton(window, point, 1, false, time);
    vpl::test::DrainMessages();
    mStage->RunFrame();
  }
};

// The title badge's every corner lies inside the stage, where its view
// draws it.
TEST_F(VPLFileScreenOnXTest, TheTitleBadgeStandsInsideTheWindowOnXDisplay) {
  ASSERT_TRUE(mFiles.Ready());
  ASSERT_TRUE(mMaker.Ready());
  shell_test::OpenFileScreen(*mStage, Act());
  ASSERT_EQ(Act().GetMode(), VPLActCreation::kFileScreenMode);
  ScreenOnX screen;
  ASSERT_TRUE(shell_test::CaptureShown(*mStage, screen, kSketchGridOnStage));
  shell_test::KeepScreenshot(screen, "file-screen");
  VPLSceneFileIO& files = *Act().GetFileScreen();
  ASSERT_NE(files.GetTitle(), nullptr);
  MM3DVector min(0.0f, 0.0f, 0.0f, 1.0f);
  MM3DVector max(0.0f, 0.0f, 0.0f, 1.0f);
  files.GetTitle()->GetBounds(min, max);
  for (const float x : {min.mX, max.mX}) {
    for (const float y : {min.mY, max.mY}) {
      for (const float z : {min.mZ, max.mZ}) {
        const UUPoint at = shell_test::PointOnStage(*files.GetView(), MM3DVector(x, y, z, 1.0f));
        EXPECT_GE(at.mX, 0) << x << ' ' << y;
        EXPECT_LT(at.mX, kFileStageWidth) << x << ' ' << y;
        EXPECT_GE(at.mY, 0) << x << ' ' << y;
        EXPECT_LT(at.mY, kStageHeight) << x << ' ' << y;
      }
    }
  }
}

// A child's hand moves a little between the presses of a double click;
// the screen's pixels count, and a few of them still open the sketch.
TEST_F(VPLFileScreenOnXTest, TwoQuickClicksAFewPixelsApartOpenASketchOnXDisplay) {
  ASSERT_TRUE(mFiles.Ready());
  ASSERT_TRUE(mMaker.Ready());
  struct Case {
    int32_t moved;
    bool opens;
  };
  constexpr uint32_t kSoon = 150;
  for (const Case& c : {Case{6, true}, Case{7, false}}) {
    SCOPED_TRACE(c.moved);
    shell_test::OpenFileScreen(*mStage, Act());
    ASSERT_EQ(Act().GetMode(), VPLActCreation::kFileScreenMode);
    VPLSceneFileIO& files = *Act().GetFileScreen();
    const UUPoint at = shell_test::PointOnStage(
        *files.GetView(), VPLSceneBase::ObjectCentre(*files.GetSketchGrid()->GetCell(1)));
    const uint32_t time = vpl::test::LonePressTime();
    ClickOnDesktop(at, time);
    ClickOnDesktop(UUPoint{at.mX + c.moved, at.mY}, time + kSoon);
    // The frame that runs what the clicks posted, then the change it began.
    mStage->RunFrame();
    shell_test::PlayChange(*mStage, Act());
    EXPECT_EQ(Act().GetMode() != VPLActCreation::kFileScreenMode, c.opens);
  }
}

}  // namespace
