/*
 * Tests how an act routes the mouse through its views' hit tests to interpreters, how it keeps a
 * capturing interpreter, and when a 2D or 3D act draws and presents. FakeInterpreter and FakeView
 * write each hit, enter, leave, mouse event and draw into the StageLog held by the fixture's
 * StageOnTestThread, so most tests compare that log with an expected order. The 3D tests count
 * BeginScene and Present calls on a RecordingDriver around one stage frame to tell whether a
 * change made the act draw.
 */
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "mm/stage/MM3DAct.h"
#include "mm/stage/MM3DModelMolecule.h"
#include "mm/stage/MM3DSpatialEnclosure.h"
#include "mm/stage/MM3DSpatialView.h"
#include "mm/stage/MMCursorController.h"
#include "mm/stage/MMDisplayModeStrategy.h"
#include "mm/stage/MMEnclosure.h"
#include "mm/stage/MMMouseInterpreter.h"
#include "mm/stage/MMScene.h"
#include "mm/stage/MMView.h"
#include "tests/mm/stage/Stage3DTestSupport.h"
#include "tests/mm3d/MM3DModelSupport.h"
#include "tests/mm3d/MM3DSceneModels.h"
#include "tests/mm3d/drivers/RecordingDriver.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Logs enter, leave and each event under its name. HandleMouse returns mCaptures, which the
// capture test sets to true so the act keeps sending it the mouse.
class FakeInterpreter : public MMMouseInterpreter {
 public:
  FakeInterpreter(MMAct* act, StageLog& log, std::string name, MMCursor* cursor)
      : MMMouseInterpreter(act, cursor), mLog(log), mName(std::move(name)) {}
  void MouseEnter() override { mLog.push_back(mName + " enter"); }
  void MouseLeave() override { mLog.push_back(mName + " leave"); }
  bool HandleMouse(const MMMouseEvent& event) override {
    // The coordinates are those the act passes in: a click at 60,70 over a view whose rect starts
    // at 50,50 logs "high 10,20", so they arrive local to the view.
    mLog.push_back(mName + " " + std::to_string(event.mX) + "," + std::to_string(event.mY));
    return mCaptures;
  }

  bool mCaptures = false;

 private:
  StageLog& mLog;
  std::string mName;
};

// A view that answers every hit test the same way: its interpreter, or
// (without one) nothing here. It registers with the act as every view does.
class FakeView : public MM2DPlanarView {
 public:
  FakeView(MMAct* act, MMEnclosure* enclosure, StageLog& log, std::string name, UURect rect,
           int32_t depth, MMMouseInterpreter* target)
      : MM2DPlanarView(act->GetViewServices(), enclosure, rect, depth),
        mLog(log),
        mName(std::move(name)),
        mTarget(target) {}
  void Draw(const MMRegion&) override { mLog.push_back("draw " + mName); }
  // Every call is logged so a test can see which views were asked and in what order. Without a
  // target nothing is found, and the first test shows the search then goes on to lower views.
  void HitTest(UUPoint, MMMouseTarget& target) override {
    mLog.push_back("hit " + mName);
    if (mTarget == nullptr) return;
    target.SetFound(mTarget);
    target.PushView(this);
  }

 private:
  StageLog& mLog;
  std::string mName;
  MMMouseInterpreter* mTarget;
};

class MMActTest : public ::testing::Test {
 protected:
  MMActTest()
      : mRun([this](MMStage* stage) {
          // The act the stage builds is a LoggingAct writing into the same log as the fakes.
          return new (ALGlobalAllocator) LoggingAct(stage, mRun.mLog, "act");
        }) {
    mRun.Start();
    // Cleared so entries from starting the stage stay out of each test's expectations.
    mRun.mLog.clear();
  }
  MMAct* Act() { return mRun.mStage->GetAct(); }
  MMCursor* Cursor(int32_t id) { return mRun.mStage->GetCursor(id); }
  void Mouse(int32_t x, int32_t y, int32_t flags = 0) {
    // Goes straight to the act's HandleMouse, skipping any input strategy; flags default to none
    // set.
    Act()->HandleMouse(MMMouseEvent{0, x, y, flags});
  }

  StageOnTestThread mRun;
  // Declared after mRun because members are built in declaration order and the enclosure needs
  // mRun.mStage.
  MM2DPlanarEnclosure mEnclosure{mRun.mStage};
};

TEST_F(MMActTest, TheMouseGoesToTheTopmostViewThatDecides) {
  FakeInterpreter low(Act(), mRun.mLog, "low", Cursor(1));
  FakeInterpreter high(Act(), mRun.mLog, "high", Cursor(1));
  FakeView lowView(Act(), &mEnclosure, mRun.mLog, "low", UURect(0, 0, 100, 100), 1, &low);
  FakeView emptyView(Act(), &mEnclosure, mRun.mLog, "empty", UURect(0, 0, 100, 100), 5, nullptr);
  FakeView highView(Act(), &mEnclosure, mRun.mLog, "high", UURect(50, 50, 150, 150), 3, &high);

  Mouse(60, 70);  // empty (depth 5) lets the search go on to high (3)
  // Views are asked from the greatest depth down: empty (5), then high (3); low (1) is never
  // asked. The interpreter is entered before it gets the event.
  EXPECT_EQ(mRun.mLog, (StageLog{"hit empty", "hit high", "high enter", "high 10,20"}));
  // The shown cursor is the one the entered interpreter was built with.
  EXPECT_EQ(mRun.mStage->GetCursorController()->GetShownCursor(), Cursor(1));

  mRun.mLog.clear();
  Mouse(10, 10);
  // Only empty and low cover 10,10; high is left before low is entered.
  EXPECT_EQ(mRun.mLog, (StageLog{"hit empty", "hit low", "high leave", "low enter", "low 10,10"}));

  // Over no view: the interpreter is left and the arrow shown.
  mRun.mLog.clear();
  Mouse(300, 300);
  // No view covers 300,300, so no hit is logged at all.
  EXPECT_EQ(mRun.mLog, StageLog{"low leave"});
  EXPECT_EQ(mRun.mStage->GetCursorController()->GetShownCursor(), Cursor(0));
}

TEST_F(MMActTest, ACapturingInterpreterKeepsTheMouseOverOtherViews) {
  FakeInterpreter left(Act(), mRun.mLog, "left", Cursor(0));
  FakeInterpreter right(Act(), mRun.mLog, "right", Cursor(0));
  FakeView leftView(Act(), &mEnclosure, mRun.mLog, "left", UURect(0, 0, 100, 100), 0, &left);
  FakeView rightView(Act(), &mEnclosure, mRun.mLog, "right", UURect(100, 0, 200, 100), 0, &right);
  left.mCaptures = true;
  Mouse(10, 10, kMMMouseButtonDown | kMMMousePress);
  // No "hit right" follows: while left holds the capture, the act gives it the event at 150,10
  // without a hit test.
  Mouse(150, 10, kMMMouseButtonDown);
  EXPECT_EQ(mRun.mLog, (StageLog{"hit left", "left enter", "left 10,10", "left 150,10"}));
  EXPECT_TRUE(Act()->IsMouseCaptured());
  // Leaving the stage ends the capture and leaves the captured interpreter.
  Act()->HandleMouseLeave();
  EXPECT_FALSE(Act()->IsMouseCaptured());
  EXPECT_EQ(mRun.mLog.back(), "left leave");
}

TEST_F(MMActTest, A2DActRedrawsDirtyViewsAndPresentsOnlyWhatChanged) {
  auto* act = static_cast<MM2DAct*>(Act());
  FakeView inside(Act(), &mEnclosure, mRun.mLog, "inside", UURect(0, 0, 50, 50), 0, nullptr);
  FakeView outside(Act(), &mEnclosure, mRun.mLog, "outside", UURect(300, 300, 350, 350), 0,
                   nullptr);
  mRun.Frame();  // the views' first drawing
  mRun.mLog.clear();
  act->Invalidate(UURect(10, 10, 20, 20));
  act->Invalidate(UURect(30, 30, 30, 40));  // empty: ignored
  AFPalette palette;
  mRun.Frame();
  // The dirty rect 10,10 to 20,20 lies inside "inside" (0..50) and misses "outside" (300..350), so
  // only inside is redrawn before the present.
  EXPECT_EQ(mRun.mLog, (StageLog{"draw", "draw inside", "present", "sound-update"}));
  // Drawing empties the act's dirty region.
  EXPECT_EQ(act->GetDirtyRegion().GetCount(), 0);

  // An empty stage region presents nothing, and keeps the one-shot palette.
  act->SetPalette(&palette);
  act->Present();
  EXPECT_NE(act->GetPalette(), nullptr);
  // A palette makes the frame present the whole stage, once.
  act->Invalidate(UURect(10, 10, 20, 20));
  act->Draw();
  // Only 10,10 to 20,20 was invalidated, yet the stage's dirty bounds are its whole rect.
  EXPECT_EQ(mRun.mStage->GetDirtyRegion().GetBounds(), mRun.mStage->GetLocalRect());
  act->Present();
  // The palette is used up by that present.
  EXPECT_EQ(act->GetPalette(), nullptr);
}

// How often the driver began and presented a frame.
std::pair<int, int> Frames(const RecordingDriver& driver) {
  int begun = 0;
  int presented = 0;
  // Each match adds 1, as a bool converts to 0 or 1.
  for (const RecordingDriver::Call& call : driver.mCalls) {
    begun += call.mName == "BeginScene";
    presented += call.mName == "Present";
  }
  return {begun, presented};
}

TEST(MM3DActTest, NothingIsDrawnOrPresentedWhileAPauseIsAsked) {
  RecordingDriver* driver = nullptr;
  Stage3DOnTestThread run([&] {
    driver = new (ALGlobalAllocator) RecordingDriver(MM3DDeviceMode(640, 480, 0, 1, 0));
    return UURefCount<MM3DDriver>(driver);
  });
  EXPECT_FALSE(run.Stage()->LacksDisplay());
  EXPECT_EQ(run.Stage()->GetFrontSurface(), nullptr);
  const std::pair<int, int> before = Frames(*driver);
  // A repaint request followed by one stage frame gives exactly one more BeginScene and one more
  // Present.
  run.Stage()->GetAct()->Repaint();
  run.mRun.Frame();
  EXPECT_EQ(Frames(*driver), std::make_pair(before.first + 1, before.second + 1));
  run.mRun.mLog.clear();
  run.Stage()->AddPause();
  run.Stage()->GetAct()->Repaint();
  run.mRun.Frame();
  // With a pause asked, the repaint draws nothing; the log holds only the sound pause and update.
  EXPECT_EQ(Frames(*driver), std::make_pair(before.first + 1, before.second + 1));
  EXPECT_EQ(run.mRun.mLog, (StageLog{"sound-pause", "sound-update"}));
}

// A 3D act showing a few cubes, each a molecule of its own model whose
// one part places it, on a recording driver.
class Resting3DActTest : public ::testing::Test {
 protected:
  // Parts sit at x = i - 1, that is -1, 0 and 1, each at z = kDistance.
  static constexpr int kMolecules = 3;

  Resting3DActTest() {
    for (int i = 0; i < kMolecules; ++i) {
      auto* root = new MM3DDisplayTreeNodeRoot;
      MM3DDisplayTreeNodeSRTTransform* part =
          model_fixtures::AddPart(*root, static_cast<float>(i) - 1.0f, 0.0f);
      part->SetTranslationZ(kDistance);
      part->AddChild(UUOwned<MM3DDisplayTreeNode>(
          scene_models::Mesh(mMaterial, scene_models::CubeBlock(kHalfSide))));
      mParts.push_back(part);
      mMolecules.push_back(std::make_unique<MM3DModelMolecule>(
          &mScene, UURefCount<MM3DModel>(new MM3DModel(UUOwned<MM3DDisplayTreeNode>(root), {}))));
    }
    // One frame is drawn here, so each test starts from a scene with nothing left to draw.
    mRun.mRun.Frame();
  }
  ~Resting3DActTest() override {
    // Each molecule is detached before the vector destroys it, then the scene resigns focus and
    // the view is detached.
    for (const std::unique_ptr<MM3DModelMolecule>& molecule : mMolecules) molecule->Detach();
    mMolecules.clear();
    mScene.ResignFocus();
    mView.Detach();
  }

  // The frames the driver began and presented during one stage frame.
  std::pair<int, int> FramesOfOneFrame() {
    // The counts are cumulative, so the frame's share is the difference of two readings.
    const std::pair<int, int> before = Frames(*mDriver);
    mRun.mRun.Frame();
    const std::pair<int, int> after = Frames(*mDriver);
    return {after.first - before.first, after.second - before.second};
  }

  static constexpr float kDistance = 8.0f;
  static constexpr float kHalfSide = 0.5f;
  // Declared before mRun so its nullptr initializer runs first; mRun's factory then stores the
  // driver here during construction, and a later declaration would reset it.
  RecordingDriver* mDriver = nullptr;
  Stage3DOnTestThread mRun{[this] {
    mDriver = new (ALGlobalAllocator) RecordingDriver(MM3DDeviceMode(640, 480, 0, 1, 0));
    return UURefCount<MM3DDriver>(mDriver);
  }};
  // These members each use those above them, so their order must stay as declared.
  MMAct* mAct = mRun.Stage()->GetAct();
  MM3DSpatialEnclosure mSpace{mRun.Stage()};
  MM3DSpatialView mView{mAct->GetViewServices(), &mSpace, mRun.Stage()->GetLocalRect(), 0};
  MMScene mScene{mAct->GetSceneServices(), &mSpace};
  UURefCount<MM3DMaterial> mMaterial = scene_models::LitMaterial(MM3DTextureHandle());
  std::vector<MM3DDisplayTreeNodeSRTTransform*> mParts;
  std::vector<std::unique_ptr<MM3DModelMolecule>> mMolecules;
};

// Pairs of {frames begun, frames presented}.
constexpr std::pair<int, int> kNoFrame{0, 0};
constexpr std::pair<int, int> kOneFrame{1, 1};

TEST_F(Resting3DActTest, AnUnchangedSceneIsNeitherDrawnNorPresented) {
  EXPECT_EQ(FramesOfOneFrame(), kNoFrame);
  EXPECT_EQ(FramesOfOneFrame(), kNoFrame);
}

TEST_F(Resting3DActTest, EachKindOfChangeDrawsTheNextFrameOnly) {
  MM3DMatrix turned;
  MM3DMatrixTranslation(turned, 0.5f, 0.0f, 0.0f);
  MM3DProjectionVolume narrower;
  narrower.SetPerspective(0.5f, 4.0f / 3.0f, 1.0f, 100.0f);
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"one molecule moves", [&] { mParts[1]->SetTranslationX(3.0f); }},
      {"one molecule hides", [&] { mMolecules[2]->SetVisibility(kMMHidden); }},
      {"a material's transparency", [&] { mMaterial->SetTransparency(0.5f); }},
      {"the camera", [&] { mView.UpdateViewMatrix(turned); }},
      {"the projection", [&] { mView.SetProjection(narrower); }},
      {"the system asks for a paint", [&] { mAct->Repaint(); }},
      {"a view is invalidated", [&] { mView.Invalidate(UURect(0, 0, 10, 10)); }},
  };
  // Each kind of change must cost exactly the next frame, then leave the scene resting again.
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    EXPECT_EQ(FramesOfOneFrame(), kOneFrame);
    EXPECT_EQ(FramesOfOneFrame(), kNoFrame);
  }
}

// The stage rests on this answer: a frame drawn has something to show until
// it is presented; an unchanged scene draws nothing and has nothing.
TEST_F(Resting3DActTest, OnlyAFrameDrawnAndNotYetPresentedIsAFrameToShow) {
  mAct->Draw();
  // The scene is unchanged since the constructor's frame, so this draw has nothing to show.
  EXPECT_FALSE(mAct->HasFrameToShow());
  mParts[1]->SetTranslationX(3.0f);
  mAct->Draw();
  EXPECT_TRUE(mAct->HasFrameToShow());
  mAct->Present();
  EXPECT_FALSE(mAct->HasFrameToShow());
}

TEST_F(Resting3DActTest, SettingAPartToWhereItIsChangesNothing) {
  // Setting X to its current value must not count as a change.
  mParts[0]->SetTranslationX(mParts[0]->GetTranslation().mX);
  EXPECT_EQ(FramesOfOneFrame(), kNoFrame);
}

}  // namespace
