// The stage's 3D device on a screen made smaller than the program's own
// size just as the first act that draws in 3D begins (as the intro ends):
// the act draws, its picture scaled to the screen, as a later act on that
// screen does; the box that says 3D cannot draw is for a machine without
// it. Under scripts/test's X display only.

#include "foundation/uu/UUDisplayMode.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/ProgramStage.h"
#include "tests/app/shell/XDesktopActions.h"

#include <gtest/gtest.h>

namespace {

using shell_test::kSmallerSize;
using shell_test::kStageSize;
using vpl::test::PumpUntil;
using vpl::test::ScreenOnX;

constexpr int32_t kScreenBits = 16;
// The maker's act that draws the creation in 3D.
constexpr int32_t kCreationAct = 1;
// Lit on the creation screen once it shows.
constexpr POINT kLitOnCreation{400, 300};

// The program's size recorded for its run, as its start records it, and
// given back at the end.
class ProgramMode {
 public:
  ProgramMode()
      : mApplied(UUDisplayMode(UUPoint{kStageSize.cx, kStageSize.cy}, kScreenBits, true).Apply()) {}
  ~ProgramMode() { UUDisplayMode::Restore(); }
  ProgramMode(const ProgramMode&) = delete;
  ProgramMode& operator=(const ProgramMode&) = delete;
  bool Applied() const { return mApplied; }

 private:
  bool mApplied;
};

bool ScreenIs(SIZE size) {
  return GetSystemMetrics(SM_CXSCREEN) == size.cx && GetSystemMetrics(SM_CYSCREEN) == size.cy;
}

TEST(VPLStageDisplayTest, TheFirst3DActOnAScreenMadeSmallerDrawsScaledOnXDisplay) {
  if (!ScreenOnX::Available()) GTEST_SKIP() << "needs scripts/test's X display";
  const app_fixtures::ProgramDataFiles files;
  ASSERT_TRUE(files.Ready());
  shell_test::XDesktopActions x;
  ASSERT_TRUE(x.IsOpen());
  for (const uint8_t openGLFirst : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(openGLFirst != 0 ? "OpenGL" : "Direct3D 7");
    VPLOpenGLFirst = openGLFirst;
    const ProgramMode mode;
    ASSERT_TRUE(mode.Applied());
    shell_test::CreationActMaker maker;
    shell_test::ProgramStage stage(&maker, shell_test::ProgramStage::kFirstAct);
    ASSERT_TRUE(x.ResizeScreen(kSmallerSize.cx, kSmallerSize.cy));
    ASSERT_TRUE(PumpUntil([] { return ScreenIs(kSmallerSize); }));
    const int boxes = vpl::platform::MessageBoxCount();
    stage.Stage().RequestAct(kCreationAct);
    stage.RunFrame();
    EXPECT_EQ(vpl::platform::MessageBoxCount(), boxes) << vpl::platform::LastMessageBoxText();
    EXPECT_TRUE(stage.Stage().GetDriver());
    const HWND window = stage.Stage().GetWindow()->GetHandle();
    EXPECT_TRUE(stage.RunFramesUntil([&] {
      ScreenOnX now;
      return now.Capture(window) && now.At(kLitOnCreation.x, kLitOnCreation.y) != 0 &&
             now.At(kLitOnCreation.x, kLitOnCreation.y) != ScreenOnX::kOutside;
    }));
    x.RestoreScreen();
    EXPECT_TRUE(PumpUntil([] { return ScreenIs(kStageSize); }));
  }
  VPLOpenGLFirst = 0;
}

}  // namespace
