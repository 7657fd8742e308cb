// Every screen of the program is drawn again, at once and whole, when what
// the X server showed of it is gone: a window of another program covered
// it and went, the window was given another size, the screen took another
// size. At another size the picture shows scaled to it and the pointer
// lands where the picture shows it; back at its own size the picture is
// the one it was.
// Another client of the X server acts on the window; the stage's clock
// stands still meanwhile, so that the picture before is the one to come
// back. Under scripts/test's X display only.

#include "app/objects/VPL3DCallbackDialog.h"
#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/ProgramStage.h"
#include "tests/app/shell/XDesktopActions.h"
#include "tests/app/support/DialogData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using shell_test::kSmallerSize;
using shell_test::kStageSize;
using shell_test::XDesktopActions;
using vpl::test::PumpUntil;
using vpl::test::ScreenOnX;

// The program's stage, and the size the window and the screen are given.
// A message box of another program over the middle of the screen.
constexpr RECT kCoverArea{250, 200, 550, 400};
constexpr uint32_t kCoverColour = 0x00D0A040;
constexpr POINT kCoverMiddle{400, 300};
// Where the pointer rests on every screen: away from its controls.
constexpr UUPoint kPointerRest{790, 590};
// Lit on every screen once it shows.
constexpr UUPoint kLitOnEveryScreen{400, 300};
// The stage's clock moves by this much a frame while a screen settles.
constexpr int32_t kSettlingStep = 100;
// A picture shown scaled and read back at the stage's size differs from
// the one drawn at it only along edges: this share of its pixels stays
// within the distance of the original's (any colour channel).
constexpr int32_t kScaledDistance = 48;
constexpr double kScaledAlike = 0.9;

bool IsLit(uint32_t pixel) { return pixel != 0 && pixel != ScreenOnX::kOutside; }

int32_t ChannelDistance(uint32_t a, uint32_t b) {
  int32_t distance = 0;
  for (const int shift : {0, 8, 16}) {
    distance = std::max(distance, std::abs(static_cast<int32_t>(a >> shift & 0xFF) -
                                           static_cast<int32_t>(b >> shift & 0xFF)));
  }
  return distance;
}

// The share of the pictures' pixels within kScaledDistance of each other.
double AlikeShare(const ScreenOnX& a, const ScreenOnX& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 0.0;
  int64_t alike = 0;
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      alike += ChannelDistance(a.At(x, y), b.At(x, y)) <= kScaledDistance ? 1 : 0;
    }
  }
  return static_cast<double>(alike) / (static_cast<double>(a.Width()) * a.Height());
}

// The program's acts with the file screen. The test's frames come only as
// fast as it reads the screen back: the notice of a slow machine stays
// away, as it would change the picture the test waits for.
class UnhurriedActMaker : public shell_test::FileScreenActMaker {
 public:
  void ShowSlowMachineNotice(MMAct*, bool) override {}
};

class VPLScreensDrawnAgainOnXTest : public shell_test::ProgramStageOnXTest<UnhurriedActMaker> {
 public:
  using ProgramStageOnXTest::Act;
  using ProgramStageOnXTest::mStage;

  // The dialogs' and the credits' texts and pictures, and preferences of
  // the test's own.
  void SetUp() override {
    ProgramStageOnXTest::SetUp();
    if (mStage) {
      mServices = std::make_unique<dialog_data::DialogServices>(mStage->Stage().GetTextureMap());
    }
  }
  void TearDown() override {
    mServices.reset();
    ProgramStageOnXTest::TearDown();
  }

  HWND Window() const { return mStage->Stage().GetWindow()->GetHandle(); }
  unsigned long XWindow() const { return vpl::platform::DesktopXWindow(Window()); }

  // The pointer on the stage point, through the X server, where the
  // window shows the stage at the size it has. It comes from beside the
  // point, so that the server reports a move even when it rested there;
  // the stage takes that move before the last is sent, as the queue keeps
  // only the newest of the moves that wait in it.
  void MovePointerTo(UUPoint onStage, SIZE shown) {
    const POINT to{onStage.mX * shown.cx / kStageSize.cx, onStage.mY * shown.cy / kStageSize.cy};
    const MMMouseEvent before = mStage->Stage().GetLastMouseEvent();
    mX.MovePointer(POINT{to.x - 1, to.y});
    PumpUntil([&] {
      mStage->RunFrame();
      return !(mStage->Stage().GetLastMouseEvent() == before);
    });
    mX.MovePointer(to);
  }
  bool PointerReachedStageAt(UUPoint onStage) {
    const MMMouseEvent& last = mStage->Stage().GetLastMouseEvent();
    return last.mX == onStage.mX && last.mY == onStage.mY;
  }

  // The screen at rest with the pointer resting on it: its clock moves on
  // until a frame changes nothing on the X server's picture, which is kept.
  bool Settle() {
    MovePointerTo(kPointerRest, kStageSize);
    return PumpUntil([&] {
      mStage->RunFrameAt(mStage->Now() + kSettlingStep);
      ScreenOnX now;
      const bool settled = now.Capture(Window()) &&
                           IsLit(now.At(kLitOnEveryScreen.mX, kLitOnEveryScreen.mY)) &&
                           PointerReachedStageAt(kPointerRest) && now == mBefore;
      mBefore = now;
      return settled;
    });
  }

  // Whether the X server shows the picture again, while the stage runs the
  // frames it is asked for; the clock stands.
  bool ShowsAgain(const std::function<bool(const ScreenOnX&)>& shown) {
    return PumpUntil([&] {
      mStage->RunFrame();
      ScreenOnX now;
      return now.Capture(Window()) && shown(now);
    });
  }
  bool ShowsThePictureBefore() {
    return ShowsAgain([this](const ScreenOnX& now) { return now == mBefore; });
  }
  // At another size: the picture before scaled to it, and the pointer
  // where the picture shows the stage point it rested on.
  bool ShowsThePictureScaledTo(SIZE size) {
    const bool sized = PumpUntil([&] {
      const SIZE shown = mX.SizeOf(XWindow());
      return shown.cx == size.cx && shown.cy == size.cy;
    });
    MovePointerTo(kPointerRest, size);
    return sized && ShowsAgain([&](const ScreenOnX& now) {
             return AlikeShare(now, mBefore) >= kScaledAlike && PointerReachedStageAt(kPointerRest);
           });
  }

  std::unique_ptr<dialog_data::DialogServices> mServices;
  XDesktopActions mX;
  ScreenOnX mBefore;
};

// One screen the child may be on.
struct ScreenToShow {
  const char* mName;
  void (*mShow)(VPLScreensDrawnAgainOnXTest&);
};

// Something that takes away what the X server showed of the window and
// gives the window back; false when it could not be done, or the window
// did not show the picture as it should on the way.
struct Disturbance {
  const char* mName;
  bool (*mMake)(VPLScreensDrawnAgainOnXTest&);
};

const ScreenToShow kScreens[] = {
    {"CreationScreen", [](VPLScreensDrawnAgainOnXTest&) {}},
    {"FileScreen",
     [](VPLScreensDrawnAgainOnXTest& t) { shell_test::OpenFileScreen(*t.mStage, t.Act()); }},
    {"Dialog",
     [](VPLScreensDrawnAgainOnXTest& t) { t.Act().GetInterface()->OpenPreferenceDialog(); }},
    {"Credits",
     [](VPLScreensDrawnAgainOnXTest& t) {
       VPLSceneCreationUI& screen = *t.Act().GetInterface();
       screen.AskToQuit();
       screen.DialogResult(screen.GetQuestionDialog(), VPLSceneCreationUI::kCreditsAnswer);
     }},
};

const Disturbance kDisturbances[] = {
    {"CoveredAndUncovered",
     [](VPLScreensDrawnAgainOnXTest& t) {
       t.mX.Cover(kCoverArea, kCoverColour);
       const bool shown = PumpUntil([&] { return t.mX.ScreenPixel(kCoverMiddle) == kCoverColour; });
       t.mX.Uncover();
       return shown;
     }},
    {"HiddenAndShown",
     [](VPLScreensDrawnAgainOnXTest& t) { return t.mX.HideAndShow(t.XWindow()); }},
    {"SizedSmallerAndBack",
     [](VPLScreensDrawnAgainOnXTest& t) {
       const unsigned long window = t.XWindow();
       t.mX.Resize(window, kSmallerSize.cx, kSmallerSize.cy);
       const bool scaled = t.ShowsThePictureScaledTo(kSmallerSize);
       t.mX.Resize(window, kStageSize.cx, kStageSize.cy);
       t.MovePointerTo(kPointerRest, kStageSize);
       return scaled;
     }},
    {"ScreenMadeSmallerAndBack",
     [](VPLScreensDrawnAgainOnXTest& t) {
       if (!t.mX.ResizeScreen(kSmallerSize.cx, kSmallerSize.cy)) return false;
       const bool scaled = t.ShowsThePictureScaledTo(kSmallerSize);
       t.mX.RestoreScreen();
       t.MovePointerTo(kPointerRest, kStageSize);
       return scaled;
     }},
};

class DrawnAgainTest : public VPLScreensDrawnAgainOnXTest,
                       public ::testing::WithParamInterface<std::pair<ScreenToShow, Disturbance>> {
};

TEST_P(DrawnAgainTest, ShowsItsPictureAgainOnXDisplay) {
  ASSERT_TRUE(mFiles.Ready());
  ASSERT_TRUE(mMaker.Ready());
  ASSERT_TRUE(mX.IsOpen());
  const auto& [screen, disturbance] = GetParam();
  screen.mShow(*this);
  ASSERT_TRUE(Settle());
  shell_test::KeepScreenshot(mBefore, std::string("drawn-again-") + screen.mName);
  ASSERT_TRUE(disturbance.mMake(*this));
  EXPECT_TRUE(ShowsThePictureBefore());
}

// Each screen, drawn by the same act, covered and uncovered; then the
// creation screen hidden and shown, sized and its screen sized, which
// leave the server's notices of the sizes going back behind them.
std::vector<std::pair<ScreenToShow, Disturbance>> Cases() {
  std::vector<std::pair<ScreenToShow, Disturbance>> cases;
  for (const ScreenToShow& screen : kScreens) cases.emplace_back(screen, kDisturbances[0]);
  for (const Disturbance& disturbance : std::span(kDisturbances).subspan(1)) {
    cases.emplace_back(kScreens[0], disturbance);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(VPLScreensDrawnAgainOnXTest, DrawnAgainTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                           return std::string(info.param.first.mName) + "_" +
                                  info.param.second.mName;
                         });

}  // namespace
