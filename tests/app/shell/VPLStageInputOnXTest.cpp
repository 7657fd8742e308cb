// The program's stage taking a mouse through scripts/test's X server, on
// either 3D path: the stage takes one message and then draws a frame, and a
// mouse that reports far more often than that never leaves it behind the
// hand. Under the X display only.

#include "app/creation/VPLObjButtonTool.h"
#include "app/objects/VPLSceneBase.h"
#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/ProgramStage.h"
#include "tests/app/shell/XDesktopActions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A stroke of seconds at a fast mouse's rate.
constexpr int kMotions = 3000;
// The click's press and release, the stroke's last move and what else the
// stage was sent meanwhile: far fewer than the stroke's motions.
constexpr int kFewMessages = 8;
// Frames the stage's loop draws without a message before it takes that no
// more are coming.
constexpr int kQuietFrames = 8;
constexpr VPLSceneCreationUI::ToolButton kShapesTool{3};
// Where the stroke starts on the meadow, and the rows it sweeps there; a
// point beside the start, where the pointer comes from.
constexpr POINT kStrokeStart{300, 200};
constexpr POINT kBesideTheStart{290, 190};
constexpr int kStrokeWidth = 400;

// Every motion lands on a point of its own, row after row.
std::vector<POINT> Stroke() {
  std::vector<POINT> points;
  for (int motion = 1; motion <= kMotions; ++motion) {
    points.push_back(
        POINT{kStrokeStart.x + motion % kStrokeWidth, kStrokeStart.y + motion / kStrokeWidth});
  }
  return points;
}

class VPLStageInputOnXTest : public shell_test::ProgramStageOnXTest<shell_test::CreationActMaker>,
                             public ::testing::WithParamInterface<uint8_t> {
 protected:
  uint8_t OpenGLFirst() const override { return GetParam(); }
  VPLSceneCreationUI& Screen() { return *Act().GetInterface(); }
  HWND Window() const { return mStage->Stage().GetWindow()->GetHandle(); }

  // The stage's own loop, a message taken and then a frame, until the state
  // holds: the messages it took, or one more than the most it may take when
  // it took those and the state still does not hold, or when the messages
  // stopped coming first.
  int MessagesTakenUntil(const std::function<bool()>& done, int most) {
    int taken = 0;
    int quietFrames = 0;
    while (!done()) {
      if (mStage->Stage().TakeMessage()) {
        ++taken;
      } else {
        ++quietFrames;
      }
      if (taken > most || quietFrames > kQuietFrames) return most + 1;
      mStage->RunFrame();
    }
    return taken;
  }
  // The stage's loop until it has seen the pointer at the point.
  bool Sees(POINT at) {
    return MessagesTakenUntil(
               [&] {
                 const MMMouseEvent& seen = mStage->Stage().GetLastMouseEvent();
                 return seen.mX == at.x && seen.mY == at.y;
               },
               kMotions) <= kMotions;
  }
};

// A release of the left button waits in the stage thread's queue, behind
// everything the server sent before it.
bool ReleaseQueued() {
  return vpl::test::WaitUntil([] {
    MSG message;
    return PeekMessageA(&message, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) != FALSE;
  });
}

// A quick stroke over the meadow, thousands of motions sent before the
// stage takes one, then a click on a tool: the stage takes the click among
// its next few messages, not after every motion of the stroke.
TEST_P(VPLStageInputOnXTest, AClickAfterAQuickStrokeIsTakenWithinAFewMessagesOnXDisplay) {
  ASSERT_TRUE(mFiles.Ready());
  shell_test::XDesktopActions x;
  ASSERT_TRUE(x.IsOpen());
  const unsigned long xWindow = vpl::platform::DesktopXWindow(Window());
  ASSERT_NE(xWindow, 0u);
  VPLObjButtonTool* shapes = Screen().GetToolButton(kShapesTool);
  ASSERT_NE(shapes, nullptr);
  ASSERT_NE(Screen().GetCurrentToolButton(), shapes);
  x.Stroke(xWindow, {kBesideTheStart, kStrokeStart});
  ASSERT_TRUE(Sees(kStrokeStart));
  const UUPoint button =
      shell_test::PointOnStage(*Screen().GetView(), VPLSceneBase::ObjectCentre(*shapes));
  x.Stroke(xWindow, Stroke());
  x.Click(xWindow, POINT{button.mX, button.mY});
  ASSERT_TRUE(ReleaseQueued());
  EXPECT_LE(
      MessagesTakenUntil([&] { return Screen().GetCurrentToolButton() == shapes; }, kFewMessages),
      kFewMessages)
      << "the click waited behind the stroke's motions";
}

INSTANTIATE_TEST_SUITE_P(BothPaths, VPLStageInputOnXTest, ::testing::Values(uint8_t{1}, uint8_t{0}),
                         [](const ::testing::TestParamInfo<uint8_t>& path) {
                           return path.param != 0 ? "OpenGL" : "Direct3D";
                         });

}  // namespace
