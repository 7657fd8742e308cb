// The creation screen shows the background its sketch holds, on the
// program's stage over the program's own data files: a child changes the
// sky with Enter, then empties the creation or starts a new sketch, and the
// screen shows the default sky again, as the creation and its file hold,
// and the next Enter changes it.

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/creation/VPLSceneCreationArea.h"
#include "app/objects/VPLServices.h"
#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLLibrarySketches.h"
#include "app/shell/VPLProgramValues.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "mm3d/MM3DModelCollection.h"
#include "tests/app/shell/ProgramStage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using shell_test::ProgramDataFiles;
using shell_test::ProgramStage;

constexpr MMResourceId kCube = 80;
constexpr int16_t kDefaultBackground = 0;
// Frames that let a click's callbacks run.
constexpr int32_t kFrames = 3;
// The middle of the palette's eraser button.
const UUPoint kEraserButton{84, 523};

class VPLActCreationBackgroundTest;

// A fresh start of the creation a child makes.
struct Start {
  const char* mName;
  void (*mMake)(VPLActCreationBackgroundTest&);
};

class VPLActCreationBackgroundTest : public ::testing::TestWithParam<Start> {
 public:
  // The sketches of the maker's library are the creation's, and the stage
  // draws their pictures.
  VPLActCreationBackgroundTest() {
    VPLGetCreationServices().mSketches = &mSketches;
    VPLGetServices().mRenderToSurface = [this](MMSurface& surface, int32_t time, bool white) {
      return mStage->Stage().RenderToSurface(surface, time, white);
    };
  }
  ~VPLActCreationBackgroundTest() override {
    mStage.reset();
    VPLGetServices().mRenderToSurface = nullptr;
    VPLGetCreationServices().mSketches = nullptr;
    VPLSceneCreationUI::ResetQuittingForTest();
  }

  VPLActCreation& Act() { return *static_cast<VPLActCreation*>(mStage->Act()); }
  VPLCreation& Creation() { return *Act().GetCreationArea()->GetCreation(); }
  void Frames() {
    for (int32_t frame = 0; frame < kFrames; ++frame) mStage->RunFrame();
  }
  void Click(UUPoint at) {
    mStage->Move(at);
    mStage->Press(at);
    mStage->Release(at);
    Frames();
  }
  void Enter() {
    mStage->Key(VK_RETURN);
    Frames();
  }
  int16_t Shown() { return Act().GetCreationArea()->GetShownBackground(); }
  // A block on the meadow: a sketch with something in it.
  void AddBlock() {
    VPLSceneCreationArea& area = *Act().GetCreationArea();
    auto* block = new VPLObjCreationUser(
        &area, MM3DGetModel(kCube, mStage->Stage().GetTextureMap()), area.GetCreation());
    Creation().AddObjectAt(block, MM3DVector(0.0f, 0.0f, 0.0f, 1.0f));
  }

  ProgramDataFiles mFiles;
  shell_test::FileScreenActMaker mMaker;
  VPLLibrarySketches mSketches{mMaker.Library()};
  std::unique_ptr<ProgramStage> mStage = std::make_unique<ProgramStage>(&mMaker, 1);
};

TEST_P(VPLActCreationBackgroundTest, ShowsTheDefaultSkyItHoldsAndTheNextEnterChangesIt) {
  ASSERT_TRUE(mFiles.Ready());
  ASSERT_TRUE(mMaker.Ready());
  Frames();
  ASSERT_EQ(Creation().GetBackground(), kDefaultBackground);
  ASSERT_EQ(Shown(), kDefaultBackground);
  AddBlock();
  Enter();
  const int16_t next = Creation().GetBackground();
  ASSERT_NE(next, kDefaultBackground);
  ASSERT_EQ(Shown(), next);

  GetParam().mMake(*this);
  Frames();
  EXPECT_EQ(Creation().GetBackground(), kDefaultBackground);
  EXPECT_EQ(Shown(), kDefaultBackground);
  Enter();
  EXPECT_EQ(Creation().GetBackground(), next);
  EXPECT_EQ(Shown(), next);
}

const Start kStarts[] = {
    {"Eraser", [](VPLActCreationBackgroundTest& t) { t.Click(kEraserButton); }},
    {"NewSketch", [](VPLActCreationBackgroundTest& t) { t.Act().GetCreationArea()->NewSketch(); }},
};

INSTANTIATE_TEST_SUITE_P(VPLActCreationBackgroundTest, VPLActCreationBackgroundTest,
                         ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
