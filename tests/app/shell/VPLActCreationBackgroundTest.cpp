// The creation screen shows the background its sketch holds, on the
// program's stage over the program's own data files: a child changes the
// sky with Enter, then empties the creation or starts a new sketch, and the
// stage draws the default sky and ground again, as the creation and its
// file hold, the next Enter changes them, and the shape tool still makes a
// shape on the new meadow.

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/creation/VPLSceneCreationArea.h"
#include "app/objects/VPLServices.h"
#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLLibrarySketches.h"
#include "app/shell/VPLProgramValues.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "foundation/af/AFPalette.h"
#include "foundation/uu/UUOwned.h"
#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "mm3d/MM3DModelCollection.h"
#include "tests/app/shell/ProgramStage.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using shell_test::ProgramDataFiles;
using shell_test::ProgramStage;

constexpr MMResourceId kBackgroundCube = 80;
constexpr int16_t kDefaultBackground = 0;
// Frames that let a click's callbacks run.
constexpr int32_t kBackgroundFrames = 3;
// The middle of the palette's eraser, new-sketch and shape tool buttons.
const UUPoint kEraserButton{84, 523};
const UUPoint kNewSketchButton{35, 523};
const UUPoint kShapeTool{124, 84};
// A stroke across the meadow, as a child sizes a shape.
const UUPoint kStrokeStart{450, 300};
const UUPoint kStrokeEnd{520, 360};
// The stage's picture, as the sketch's thumbnail is drawn: its top middle
// shows the sky, its bottom middle the ground.
constexpr int32_t kThumbnailSide = VPLSceneCreationArea::kThumbnailSize;
const UUPoint kSkyPoint{kThumbnailSide / 2, 2};
const UUPoint kGroundPoint{kThumbnailSide / 2, kThumbnailSide - 3};
// The stage time that means the stage's current one.
constexpr int32_t kCurrentTime = -1;

// The colours the stage draws its sky and ground in.
struct Background {
  uint32_t mSky = 0;
  uint32_t mGround = 0;
  bool operator==(const Background&) const = default;
};

void PrintTo(const Background& drawn, std::ostream* out) {
  *out << std::hex << "sky " << drawn.mSky << ", ground " << drawn.mGround;
}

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
  VPLSceneCreationArea& Area() { return *Act().GetCreationArea(); }
  VPLCreation& Creation() { return *Area().GetCreation(); }
  void Frames() {
    for (int32_t frame = 0; frame < kBackgroundFrames; ++frame) mStage->RunFrame();
  }
  void Click(UUPoint at) {
    mStage->Move(at);
    mStage->Press(at);
    mStage->Release(at);
    Frames();
  }
  // Enter, and frames until the creation holds another background.
  bool Enter() {
    const int16_t before = Creation().GetBackground();
    mStage->Key(VK_RETURN);
    return mStage->RunFramesUntil([&] { return Creation().GetBackground() != before; });
  }
  // Frames until the eraser or the new sketch has emptied the creation.
  bool StartedAfresh() {
    return mStage->RunFramesUntil([&] {
      return Creation().GetBackground() == kDefaultBackground &&
             Creation().GetUserObjects().empty();
    });
  }
  // A block on the meadow: a sketch with something in it.
  void AddBlock() {
    auto* block = new VPLObjCreationUser(
        &Area(), MM3DGetModel(kBackgroundCube, mStage->Stage().GetTextureMap()),
        Area().GetCreation());
    Creation().AddObjectAt(block, MM3DVector(0.0f, 0.0f, 0.0f, 1.0f));
  }
  // The shape tool pressed on the meadow, dragged and let go.
  void StrokeAShape() {
    Click(kShapeTool);
    mStage->Move(kStrokeStart);
    mStage->Press(kStrokeStart);
    Frames();
    mStage->Drag(kStrokeEnd);
    Frames();
    mStage->Release(kStrokeEnd);
  }
  // What the stage draws now at the sky's and the ground's places.
  Background Drawn() {
    UUOwned<MMSurface> picture(
        WinMMCreateOffscreenSurface(32, UURect(0, 0, kThumbnailSide, kThumbnailSide), AFPalette()));
    EXPECT_TRUE(mStage->Stage().RenderToSurface(*picture.Get(), kCurrentTime, false).mRendered);
    const auto at = [&picture](UUPoint point) {
      return shell_test::SurfacePixel(*picture.Get(), point.mX, point.mY) & 0xFFFFFF;
    };
    return {.mSky = at(kSkyPoint), .mGround = at(kGroundPoint)};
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
  const Background meadow = Drawn();
  AddBlock();
  ASSERT_TRUE(Enter());
  const int16_t next = Creation().GetBackground();
  ASSERT_NE(next, kDefaultBackground);
  const Background changed = Drawn();
  ASSERT_NE(changed.mSky, meadow.mSky);
  ASSERT_NE(changed.mGround, meadow.mGround);

  GetParam().mMake(*this);
  EXPECT_TRUE(StartedAfresh());
  EXPECT_EQ(Creation().GetBackground(), kDefaultBackground);
  EXPECT_EQ(Drawn(), meadow);
  EXPECT_TRUE(Enter());
  EXPECT_EQ(Creation().GetBackground(), next);
  EXPECT_EQ(Drawn(), changed);
}

TEST_P(VPLActCreationBackgroundTest, TheShapeToolStillMakesAShapeOnTheNewMeadow) {
  ASSERT_TRUE(mFiles.Ready());
  ASSERT_TRUE(mMaker.Ready());
  Frames();
  AddBlock();
  ASSERT_TRUE(Enter());
  GetParam().mMake(*this);
  ASSERT_TRUE(StartedAfresh());
  ASSERT_TRUE(Creation().GetUserObjects().empty());
  StrokeAShape();
  EXPECT_TRUE(mStage->RunFramesUntil([&] { return Creation().GetUserObjects().size() == 1u; }));
  EXPECT_EQ(Creation().GetUserObjects().size(), 1u);
}

const Start kStarts[] = {
    {"Eraser", [](VPLActCreationBackgroundTest& t) { t.Click(kEraserButton); }},
    {"NewSketch", [](VPLActCreationBackgroundTest& t) { t.Click(kNewSketchButton); }},
};

INSTANTIATE_TEST_SUITE_P(VPLActCreationBackgroundTest, VPLActCreationBackgroundTest,
                         ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
