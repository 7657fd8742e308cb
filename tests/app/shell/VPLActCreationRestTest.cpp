// The creation screen draws a frame only when something on it changed: on
// the program's stage over the program's own data files, with a few blocks
// and Pomble standing on the meadow, each kind of motion has its next
// frames drawn and each kind of rest has none, its last frame showing the
// change's end. The file screen rests whatever the creation screen behind
// it held in motion. The stage's clock moves by hand, one idle pass of the
// program's loop at a time.

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjButtonTool.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/creation/VPLSceneCreationArea.h"
#include "app/objects/VPLPreviewSteps.h"
#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLProgramValues.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "mm3d/MM3DDriverTextureMap.h"
#include "mm3d/MM3DModelCollection.h"
#include "mm3d/MM3DRenderer.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/ProgramStage.h"
#include "tests/app/shell/XDesktopActions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using shell_test::ProgramDataFiles;
using shell_test::ProgramStage;

constexpr MMResourceId kRestCube = 80;
constexpr int32_t kRestBlocks = 3;
// One idle pass of the program's loop at 60 frames a second.
constexpr int32_t kPassStep = 17;
// Passes that let whatever the set-up started end (a highlight fading in,
// the first frames of a new screen).
constexpr int32_t kSettlingPasses = 40;
constexpr int32_t kWatchedPasses = 4;
// Places on the stage: the meadow, the select button and the buttons of
// the tools whose options spin a preview on the palette.
const UUPoint kRestMeadow{450, 300};
const UUPoint kOtherMeadow{520, 340};
const UUPoint kSelectButtonPoint = shell_test::kSelectButtonOnStage;
const UUPoint kPrimitiveTool{124, 84};
const UUPoint kTubeTool{45, 84};
const UUPoint kFillToolPoint{45, 133};
constexpr float kTurn = 0.2f;
constexpr int32_t kRestStageWidth = 800;
// The side of a square that holds any preview on the palette.
constexpr int32_t kPreviewSide = 160;
// A squared world distance: the magnet moves the block's corners within it.
constexpr float kMagnetReach = 16.0f;
constexpr float kGrowth = 1.3f;
// The fill tool's two colours of a pulse.
constexpr MM3DColor kBaseColour{.mR = 0.2f, .mG = 0.4f, .mB = 1.0f, .mA = 0.0f};
constexpr MM3DColor kSecondColour{.mR = 1.0f, .mG = 0.2f, .mB = 0.2f, .mA = 0.0f};

// The stage's display takes OpenGL first, or Direct3D first as the
// program does by default, when it is made.
struct DriverChoice {
  explicit DriverChoice(bool openGLFirst) { VPLOpenGLFirst = openGLFirst ? 1 : 0; }
  ~DriverChoice() { VPLOpenGLFirst = 0; }
  DriverChoice(const DriverChoice&) = delete;
  DriverChoice& operator=(const DriverChoice&) = delete;
};

class VPLActCreationRestTest : public ::testing::Test {
 public:
  explicit VPLActCreationRestTest(bool openGLFirst = true) : mDriverChoice(openGLFirst) {
    if (!mFiles.Ready()) return;
    for (int32_t i = 0; i < kRestBlocks; ++i) {
      auto* block = new VPLObjCreationUser(
          &Area(), MM3DGetModel(kRestCube, Stage().GetTextureMap()), Area().GetCreation());
      Area().GetCreation()->AddObjectAt(
          block, MM3DVector(static_cast<float>(i * 8 - 8), 0.0f, 0.0f, 1.0f));
      mBlocks.push_back(block);
    }
    Area().AddCharacter();
    mStage->Move(kRestMeadow);
    Passes(kSettlingPasses);
  }
  ~VPLActCreationRestTest() override { VPLSceneCreationUI::ResetQuittingForTest(); }

  VPLStage& Stage() { return mStage->Stage(); }
  HWND Window() { return Stage().GetWindow()->GetHandle(); }
  VPLActCreation& Act() { return *static_cast<VPLActCreation*>(mStage->Act()); }
  VPLSceneCreationArea& Area() { return *Act().GetCreationArea(); }
  int32_t Presented() { return Stage().GetRenderer()->GetStatistics().mFrames; }

  // Idle passes as the program's loop runs them: the last mouse event
  // again, then a frame, each a pass later; the frames presented meanwhile.
  int32_t Passes(int32_t count, const std::function<void()>& eachPass = {}) {
    const int32_t before = Presented();
    for (int32_t pass = 0; pass < count; ++pass) {
      if (eachPass) eachPass();
      mTime += kPassStep;
      Stage().StrategyIdleTick();
      mStage->RunFrameAt(mTime);
    }
    return Presented() - before;
  }

  // A new block on the meadow, in front of the others.
  void AddBlock() {
    auto* block = new VPLObjCreationUser(&Area(), MM3DGetModel(kRestCube, Stage().GetTextureMap()),
                                         Area().GetCreation());
    Area().GetCreation()->AddObjectAt(block, MM3DVector(0.0f, 0.0f, 8.0f, 1.0f));
  }
  // A drag of the rotate or scale tool as the tools make it: each step a
  // pass after the one before, so that the object goes on by itself.
  void Spin(VPLObjCreation& object) {
    object.BeginRotate(0.0f, 0.0f, 0.0f);
    for (int32_t step = 0; step < 2; ++step) {
      Passes(1);
      object.DragRotate(0.0f, kTurn, 0.0f);
    }
    object.EndRotate(0.0f, kTurn, 0.0f);
  }
  void Jiggle(VPLObjCreation& object) {
    object.BeginScale(1.0f, 1.0f, 1.0f);
    for (const float growth : {kGrowth, kGrowth * kGrowth}) {
      Passes(1);
      object.DragScale(growth, growth, growth);
    }
    object.EndScale();
  }
  void SendAlongThePath(VPLObjCreation& object) {
    object.SetPath(Area().GetPath(), Area().GetPathValue());
    object.PlayPath();
  }
  // One event of a magnet drag held on the middle of the object.
  void PullWithTheMagnet(VPLObjCreation& object) {
    MMView& view = *Area().GetView();
    const UUPoint middle = shell_test::PointOnStage(view, VPLSceneBase::ObjectCentre(object));
    const VPLSegment ray = VPLSceneBase::ScreenToWorldSegment(view, middle.mX, middle.mY);
    object.DragMagnetPull(ray.mStart, ray.mEnd, kMagnetReach);
  }
  // The pointer on the meadow, a little aside from where it was.
  void MovePointerAlong() {
    mPointer =
        UUPoint{mPointer.mX == kRestMeadow.mX ? kOtherMeadow.mX : kRestMeadow.mX, mPointer.mY};
    mStage->Move(mPointer);
  }
  void Click(UUPoint at) {
    mStage->Move(at);
    mStage->Press(at);
    mStage->Release(at);
  }
  // The file screen, its change played out; the passes go on from there.
  void OpenFileScreen() {
    shell_test::OpenFileScreen(*mStage, Act());
    mTime = mStage->Now();
  }
  // The picture the last frame drew.
  std::vector<uint32_t> LastFrame() {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(vpl::platform::ReadOpenGLWindowFrame(Window(), pixels, width, height));
    return pixels;
  }

  DriverChoice mDriverChoice;
  ProgramDataFiles mFiles;
  shell_test::FileScreenActMaker mMaker;
  std::unique_ptr<ProgramStage> mStage = std::make_unique<ProgramStage>(&mMaker, 1);
  int32_t mTime = mStage->Now();
  std::vector<VPLObjCreation*> mBlocks;
  UUPoint mPointer = kRestMeadow;
};

// One change of the screen, made on the fixture.
struct Change {
  const char* mName;
  void (*mMake)(VPLActCreationRestTest&);
};

std::string ChangeName(const ::testing::TestParamInfo<Change>& info) { return info.param.mName; }

// Each kind of motion shows in every frame while it lasts: started, or
// made again before every pass.
class MotionTest : public VPLActCreationRestTest,
                   public ::testing::WithParamInterface<std::pair<Change, bool>> {};

TEST_P(MotionTest, IsDrawnInEachOfItsFrames) {
  ASSERT_TRUE(mFiles.Ready());
  const Change& motion = GetParam().first;
  const bool eachPass = GetParam().second;
  if (!eachPass) motion.mMake(*this);
  Passes(1);
  EXPECT_EQ(Passes(kWatchedPasses,
                   [&] {
                     if (eachPass) motion.mMake(*this);
                   }),
            kWatchedPasses);
}

const std::pair<Change, bool> kMotions[] = {
    {{"SpinningBlock", [](VPLActCreationRestTest& t) { t.Spin(*t.mBlocks[0]); }}, false},
    {{"JigglingBlock", [](VPLActCreationRestTest& t) { t.Jiggle(*t.mBlocks[1]); }}, false},
    {{"PulsingBlock",
      [](VPLActCreationRestTest& t) { t.mBlocks[2]->SetColors(kBaseColour, kSecondColour); }},
     false},
    {{"BlockOnItsPath", [](VPLActCreationRestTest& t) { t.SendAlongThePath(*t.mBlocks[0]); }},
     false},
    {{"PomblePerformingAndTheCameraGliding",
      [](VPLActCreationRestTest& t) { t.Area().StartPerformance(); }},
     false},
    {{"BlockMovedByADrag",
      [](VPLActCreationRestTest& t) { t.mBlocks[1]->MoveBy(0.0f, 0.5f, 0.0f); }},
     true},
    {{"PointersCursorMoving", [](VPLActCreationRestTest& t) { t.MovePointerAlong(); }}, true},
    {{"MagnetPullingUnderARestingPointer",
      [](VPLActCreationRestTest& t) { t.PullWithTheMagnet(*t.mBlocks[1]); }},
     true},
};

INSTANTIATE_TEST_SUITE_P(VPLActCreationRestTest, MotionTest, ::testing::ValuesIn(kMotions),
                         [](const auto& info) { return std::string(info.param.first.mName); });

// A change that ends draws its frame, and then the screen rests again.
class OneChangeTest : public VPLActCreationRestTest,
                      public ::testing::WithParamInterface<Change> {};

TEST_P(OneChangeTest, IsDrawnAndThenTheScreenRests) {
  ASSERT_TRUE(mFiles.Ready());
  GetParam().mMake(*this);
  EXPECT_EQ(Passes(1), 1);
  Passes(kSettlingPasses);
  EXPECT_EQ(Passes(kWatchedPasses), 0);
  // The screen rests on the change's end: a frame drawn anew shows nothing
  // else, where a change that went on unseen would show how far it got.
  const std::vector<uint32_t> rested = LastFrame();
  Stage().GetAct()->Repaint();
  EXPECT_EQ(Passes(1), 1);
  EXPECT_TRUE(LastFrame() == rested);
}

const Change kOneChanges[] = {
    {"SystemAskedForAPaint", [](VPLActCreationRestTest& t) { t.Stage().GetAct()->Repaint(); }},
    {"PointerOverAButton", [](VPLActCreationRestTest& t) { t.mStage->Move(kSelectButtonPoint); }},
    {"QuestionOpened", [](VPLActCreationRestTest& t) { t.Act().GetInterface()->AskToQuit(); }},
    {"TexturesMadeAgain",
     [](VPLActCreationRestTest& t) { t.Stage().GetTextureMap()->ReleaseAll(); }},
    {"BlockMovedOnce", [](VPLActCreationRestTest& t) { t.mBlocks[1]->MoveBy(0.0f, 0.5f, 0.0f); }},
    {"BlockAdded", [](VPLActCreationRestTest& t) { t.AddBlock(); }},
    {"BlockRemoved",
     [](VPLActCreationRestTest& t) { t.Area().GetCreation()->RemoveObject(t.mBlocks[2]); }},
    {"MoveUndone",
     [](VPLActCreationRestTest& t) {
       t.Area().TakeSnapshot();
       t.mBlocks[1]->MoveBy(0.0f, 0.5f, 0.0f);
       t.Passes(kSettlingPasses);
       t.Area().Undo();
     }},
    {"LibraryModelAdded", [](VPLActCreationRestTest& t) { t.Area().AddLibraryModel(0); }},
    {"PombleTakenAway", [](VPLActCreationRestTest& t) { t.Area().RemoveCharacter(); }},
    {"CreationEmptied", [](VPLActCreationRestTest& t) { t.Area().ClearCreation(); }},
    {"NextBackground", [](VPLActCreationRestTest& t) { t.Area().NextBackground(); }},
    {"GroundToggled", [](VPLActCreationRestTest& t) { t.Area().ToggleGround(); }},
    {"CameraOrbited",
     [](VPLActCreationRestTest& t) { t.Area().GetCreation()->OrbitCameraQuarterPositive(); }},
    {"OtherToolChosen",
     [](VPLActCreationRestTest& t) {
       t.Click(kPrimitiveTool);
       t.Click(kSelectButtonPoint);
     }},
    {"SpinStopped",
     [](VPLActCreationRestTest& t) {
       t.Spin(*t.mBlocks[0]);
       t.mBlocks[0]->BeginRotate(0.0f, 0.0f, 0.0f);
       t.mBlocks[0]->EndRotate(0.0f, 0.0f, 0.0f);
     }},
};

INSTANTIATE_TEST_SUITE_P(VPLActCreationRestTest, OneChangeTest, ::testing::ValuesIn(kOneChanges),
                         ChangeName);

// With each tool chosen and nothing else moving, the screen draws no whole
// frame over seconds of the stage's time, on either driver. A tool whose
// options spin a preview draws the preview's part alone at the preview's
// own rate, and the rest of the picture stays as it was.
struct ToolAtRest {
  const char* mName;
  VPLSceneCreationUI::ToolButton mButton;
  bool mSpinsAPreview;
};

using ToolOnDriver = std::tuple<ToolAtRest, bool>;

class ToolAtRestTest : public VPLActCreationRestTest,
                       public ::testing::WithParamInterface<ToolOnDriver> {
 public:
  // A preview's step falls due at most this late within the passes.
  static constexpr int32_t kStepsLate = 1;

  ToolAtRestTest() : VPLActCreationRestTest(std::get<1>(GetParam())) {}

  static const ToolAtRest& Tool() { return std::get<0>(GetParam()); }
  void ChooseTool() {
    VPLObjButtonTool* button = Act().GetInterface()->GetToolButton(Tool().mButton);
    ASSERT_NE(button, nullptr);
    Click(shell_test::PointOnStage(*Act().GetInterface()->GetView(),
                                   VPLSceneBase::ObjectCentre(*button)));
    mStage->Move(kRestMeadow);
    Passes(kSettlingPasses);
  }
  const MM3DRenderStatistics& Statistics() { return Stage().GetRenderer()->GetStatistics(); }
};

TEST_P(ToolAtRestTest, DrawsNoWholeFrameAndOnlyItsPreviewsPartAtThePreviewsRate) {
  ASSERT_TRUE(mFiles.Ready());
  ChooseTool();
  const std::vector<uint32_t> before = LastFrame();
  const int32_t partsBefore = Statistics().mPartFrames;
  constexpr int32_t kSeconds = 2;
  const int32_t frames = Passes(kSeconds * 1000 / kPassStep);
  const int32_t parts = Statistics().mPartFrames - partsBefore;
  EXPECT_EQ(frames - parts, 0) << "whole frames drawn at rest";
  if (!Tool().mSpinsAPreview) {
    EXPECT_EQ(frames, 0);
    return;
  }
  EXPECT_GE(parts, kSeconds * VPLPreviewSteps::kStepsPerSecond - kStepsLate);
  EXPECT_LE(parts, kSeconds * VPLPreviewSteps::kStepsPerSecond + kStepsLate);
  // What changed in the picture lies within a preview's small part.
  const std::vector<uint32_t> after = LastFrame();
  ASSERT_EQ(after.size(), before.size());
  UURect changed;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    const auto x = static_cast<int32_t>(i % kRestStageWidth);
    const auto y = static_cast<int32_t>(i / kRestStageWidth);
    changed.Union(UURect(x, y, x + 1, y + 1));
  }
  EXPECT_FALSE(changed.IsEmpty());
  EXPECT_LE(changed.GetWidth(), kPreviewSide);
  EXPECT_LE(changed.GetHeight(), kPreviewSide);
}

const ToolAtRest kToolsAtRest[] = {
    {"Select", VPLSceneCreationUI::kSelectTool, false},
    {"Freehand", VPLSceneCreationUI::ToolButton{1}, false},
    {"Tube", VPLSceneCreationUI::ToolButton{2}, true},
    {"Shapes", VPLSceneCreationUI::ToolButton{3}, true},
    {"Fill", VPLSceneCreationUI::ToolButton{4}, true},
    {"Magnet", VPLSceneCreationUI::kMagnetTool, false},
    {"Pomble", VPLSceneCreationUI::kPombleTool, false},
};

std::string ToolOnDriverName(const ::testing::TestParamInfo<ToolOnDriver>& info) {
  return std::string(std::get<0>(info.param).mName) +
         (std::get<1>(info.param) ? "OnOpenGL" : "OnDirect3D");
}

INSTANTIATE_TEST_SUITE_P(VPLActCreationRestTest, ToolAtRestTest,
                         ::testing::Combine(::testing::ValuesIn(kToolsAtRest),
                                            ::testing::Values(false, true)),
                         ToolOnDriverName);

// Once a preview's step has drawn its part alone, the picture is the one a
// whole frame draws at that moment: the part was cleared and drawn where
// the whole frame has it, and nothing around it was touched. Its cost is
// the part's: most of the picture is not even sent to be drawn.
class PreviewPartTest : public ToolAtRestTest {
 public:
  // Pixels on edges that a viewport cut to the part may round otherwise (a
  // part drawn anywhere else differs in thousands).
  static constexpr size_t kRoundedPixels = 32;
  // Steps enough for the preview to turn well away from where the whole
  // frame showed it; a part too small for its turns leaves a trail.
  static constexpr int32_t kSteps = 8;

  // Passes until the preview drew this many more parts, at most those of
  // the steps' time; whether it did.
  bool Steps(int32_t count) {
    const int32_t partsDue = Statistics().mPartFrames + count;
    for (int32_t pass = 0; pass < count * 1000 / kPassStep && Statistics().mPartFrames < partsDue;
         ++pass) {
      Passes(1);
    }
    return Statistics().mPartFrames == partsDue;
  }
  // A whole frame drawn at once: a pass is shorter than a step, so the
  // preview stands as the last part showed it.
  bool WholeFrame() {
    Act().Invalidate(Stage().GetRect());
    return Passes(1) == 1;
  }
  static size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
    return differing;
  }
};

TEST_P(PreviewPartTest, ShowsWhatAWholeFrameDraws) {
  ASSERT_TRUE(mFiles.Ready());
  ChooseTool();
  ASSERT_TRUE(Steps(kSteps));
  const std::vector<uint32_t> parts = LastFrame();
  const int32_t partPolygons = Statistics().mLastPolygons;
  ASSERT_TRUE(WholeFrame());
  const std::vector<uint32_t> whole = LastFrame();
  // The step left out what lies wholly outside its part, such as the
  // palette's other buttons.
  EXPECT_LT(2 * partPolygons, Statistics().mLastPolygons);
  ASSERT_EQ(parts.size(), whole.size());
  EXPECT_LE(Differing(parts, whole), kRoundedPixels);
}

const ToolAtRest kPreviewTools[] = {
    {"Tube", VPLSceneCreationUI::ToolButton{2}, true},
    {"Shapes", VPLSceneCreationUI::ToolButton{3}, true},
    {"Fill", VPLSceneCreationUI::ToolButton{4}, true},
};

INSTANTIATE_TEST_SUITE_P(VPLActCreationRestTest, PreviewPartTest,
                         ::testing::Combine(::testing::ValuesIn(kPreviewTools),
                                            ::testing::Values(false, true)),
                         ToolOnDriverName);

// On a real X display the preview's parts reach the screen where a whole
// frame puts its picture, at the window's own size or scaled to another,
// whatever size another client gives the window between two steps, before
// the program hears of it: the step that finds the window no longer of the
// size it drew for shows the whole frame. The screen is read whole: a
// window larger than it shows only in part, but the palette's previews lie
// in that part.
class PreviewPartOnXTest : public PreviewPartTest {
 public:
  static constexpr SIZE kLower{800, 300};
  static constexpr SIZE kWideScreen{1920, 1080};
  // A pixel of the stage rounded otherwise touches at most 3 × 3 pixels of
  // a screen that shows the stage at most twice its size.
  static constexpr size_t kRoundedOnScreen = kRoundedPixels * 9;

  unsigned long XWindow() { return vpl::platform::DesktopXWindow(Window()); }
  // Another client gives the window the size, and the preview steps once
  // before the program hears of it; then its steps go on, with a whole
  // frame at the end. How many pixels of the screen the last part showed
  // otherwise than the whole frame.
  size_t ShownOtherwiseAfterResizing(SIZE size) {
    if (!Steps(1)) return SIZE_MAX;
    mDesktop.Resize(XWindow(), size.cx, size.cy);
    const bool stepped = Steps(1);
    shell_test::LetTheProgramHear();
    if (!stepped || !Steps(kSteps)) return SIZE_MAX;
    const std::vector<uint32_t> parts = mDesktop.ScreenPicture();
    if (!WholeFrame()) return SIZE_MAX;
    const std::vector<uint32_t> whole = mDesktop.ScreenPicture();
    return parts.empty() || parts.size() != whole.size() ? SIZE_MAX : Differing(parts, whole);
  }

  shell_test::XDesktopActions mDesktop;
};

class PreviewOnAWideScreenTest : public PreviewPartOnXTest {};

TEST_P(PreviewOnAWideScreenTest, ShowsWhatAWholeFrameShowsOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs scripts/test's X display";
  ASSERT_TRUE(mFiles.Ready());
  ASSERT_TRUE(mDesktop.IsOpen());
  ChooseTool();
  EXPECT_LE(ShownOtherwiseAfterResizing(kWideScreen), kRoundedOnScreen);
}

INSTANTIATE_TEST_SUITE_P(VPLActCreationRestTest, PreviewOnAWideScreenTest,
                         ::testing::Combine(::testing::ValuesIn(kPreviewTools),
                                            ::testing::Values(false, true)),
                         ToolOnDriverName);

class PreviewInALowerWindowTest : public PreviewPartOnXTest {};

TEST_P(PreviewInALowerWindowTest, ShowsWhatAWholeFrameShowsOnXDisplay) {
  if (!vpl::test::ScreenOnX::Available()) GTEST_SKIP() << "needs scripts/test's X display";
  ASSERT_TRUE(mFiles.Ready());
  ASSERT_TRUE(mDesktop.IsOpen());
  ChooseTool();
  EXPECT_LE(ShownOtherwiseAfterResizing(kLower), kRoundedOnScreen);
}

const ToolAtRest kShapesTool[] = {{"Shapes", VPLSceneCreationUI::ToolButton{3}, true}};

INSTANTIATE_TEST_SUITE_P(VPLActCreationRestTest, PreviewInALowerWindowTest,
                         ::testing::Combine(::testing::ValuesIn(kShapesTool),
                                            ::testing::Values(false, true)),
                         ToolOnDriverName);

// The file screen rests whatever tool was chosen last on the creation
// screen behind it, though its options' preview spins.
class FileScreenTest : public VPLActCreationRestTest,
                       public ::testing::WithParamInterface<Change> {};

TEST_P(FileScreenTest, RestsWhateverToolWasChosen) {
  ASSERT_TRUE(mFiles.Ready());
  ASSERT_TRUE(mMaker.Ready());
  GetParam().mMake(*this);
  Passes(1);
  OpenFileScreen();
  ASSERT_EQ(Act().GetMode(), VPLActCreation::kFileScreenMode);
  Passes(kSettlingPasses);
  EXPECT_EQ(Passes(kWatchedPasses), 0);
}

const Change kToolsWithPreviews[] = {
    {"ShapesTool", [](VPLActCreationRestTest& t) { t.Click(kPrimitiveTool); }},
    {"TubeTool", [](VPLActCreationRestTest& t) { t.Click(kTubeTool); }},
    {"FillTool", [](VPLActCreationRestTest& t) { t.Click(kFillToolPoint); }},
};

INSTANTIATE_TEST_SUITE_P(VPLActCreationRestTest, FileScreenTest,
                         ::testing::ValuesIn(kToolsWithPreviews), ChangeName);

}  // namespace
