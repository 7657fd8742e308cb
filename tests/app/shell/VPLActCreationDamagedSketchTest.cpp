// A saved sketch whose record was damaged in a field that places the view
// (the background, the camera's eye), opened on the program's stage over
// the program's own data files each way the program opens a sketch: as the
// current sketch at start, and from the file screen. The child's work shows
// under its sky on its ground, never on a black screen.

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLCreationCamera.h"
#include "app/creation/VPLSceneCreationArea.h"
#include "app/objects/VPLServices.h"
#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLLibrarySketches.h"
#include "app/shell/VPLProgramValues.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "mm/drawing/MMBitmap.h"
#include "mm/drawing/MMSurface.h"
#include "platform/win32/PathMapping.h"
#include "tests/app/shell/ProgramStage.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/shell/SketchTestSupport.h"
#include "tests/support/HostFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using sketch_test::kThumbnailSizesOffset;

using shell_test::ProgramDataFiles;
using shell_test::ProgramStage;

// The creation record follows the sketch file's thumbnail: its eye (four
// floats) and background, from the record's start.
constexpr size_t kEye = 0;
constexpr size_t kBackground = 17;
constexpr int32_t kDamagedPictureSize = 64;
// A picture at least this black shows neither sky nor ground.
constexpr double kMostlyBlack = 0.5;

// One damaged field, written into the record where it starts.
struct RecordDamage {
  const char* mName;
  std::function<void(uint8_t* record, const VPLCreation& creation)> mPatch;
};

void PutEye(uint8_t* record, const MM3DVector& eye) {
  const float values[4] = {eye.mX, eye.mY, eye.mZ, eye.mW};
  std::memcpy(record + kEye, values, sizeof values);
}

void PutBackground(uint8_t* record, int16_t background) {
  std::memcpy(record + kBackground, &background, sizeof background);
}

// The first background the built data does not have, one below the first,
// an eye on the interest point and one far beyond the world.
const RecordDamage kRecordDamages[] = {
    {"BackgroundPastTheLast",
     [](uint8_t* record, const VPLCreation&) {
       PutBackground(record, static_cast<int16_t>(VPLCreation::GetBackgroundCount()));
     }},
    {"BackgroundBelowTheFirst",
     [](uint8_t* record, const VPLCreation&) { PutBackground(record, -1); }},
    {"EyeOnTheInterest",
     [](uint8_t* record, const VPLCreation& creation) {
       PutEye(record, creation.GetCamera().GetInterest());
     }},
    {"EyeFarBeyondTheWorld",
     [](uint8_t* record, const VPLCreation&) {
       PutEye(record, MM3DVector(1e30f, 30.0f, 0.0f, 1.0f));
     }},
};

void PrintTo(const RecordDamage& damage, std::ostream* out) { *out << damage.mName; }

// The share of black pixels in a 32-bit surface.
double BlackShare(MMSurface& surface) {
  surface.BeginDraw();
  MMBitmap image;
  int32_t black = 0;
  if (surface.GetImageDescription(image)) {
    for (int32_t y = 0; y < kDamagedPictureSize; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          image.GetPixelAddress(image.mRect.mLeft, image.mRect.mTop + y));
      for (int32_t x = 0; x < kDamagedPictureSize; ++x) black += (row[x] & 0x00FFFFFF) == 0 ? 1 : 0;
    }
  }
  surface.EndDraw();
  return static_cast<double>(black) / (kDamagedPictureSize * kDamagedPictureSize);
}

class VPLActCreationDamagedSketchTest : public ::testing::TestWithParam<RecordDamage> {
 protected:
  VPLActCreationDamagedSketchTest() {
    VPLOpenGLFirst = 1;
    VPLGetCreationServices().mSketches = &mSketches;
    VPLGetServices().mRenderToSurface = [this](MMSurface& surface, int32_t time, bool white) {
      return mStage->Stage().RenderToSurface(surface, time, white);
    };
    Start();
  }
  ~VPLActCreationDamagedSketchTest() override {
    mStage.reset();
    VPLGetServices().mRenderToSurface = nullptr;
    VPLGetCreationServices().mSketches = nullptr;
    VPLSceneCreationUI::ResetQuittingForTest();
    VPLOpenGLFirst = 0;
  }

  void Start() {
    mStage.reset();
    mStage = std::make_unique<ProgramStage>(&mMaker, 1);
  }
  VPLActCreation& Act() { return *static_cast<VPLActCreation*>(mStage->Act()); }
  VPLSceneCreationArea& Area() { return *Act().GetCreationArea(); }
  VPLCreation& Creation() { return *Area().GetCreation(); }
  std::string SketchPath() const {
    return vpl::platform::ToHostPath(mSketches.GetCurrentSketchName().c_str());
  }
  // The creation with one library model, saved into the current sketch;
  // then the damage written into the saved record.
  void SaveDamaged(const RecordDamage& damage) {
    Area().AddLibraryModel(0);
    ASSERT_EQ(Creation().GetUserObjects().size(), 1u);
    ASSERT_TRUE(Area().SaveSketch());
    std::vector<uint8_t> file = vpl::test::ReadHostBytes(SketchPath());
    ASSERT_GT(file.size(), kThumbnailSizesOffset + 6);
    const auto word = [&file](size_t at) {
      return static_cast<size_t>(file[at] | file[at + 1] << 8);
    };
    const size_t record = kThumbnailSizesOffset + 6 +
                          word(kThumbnailSizesOffset) * word(kThumbnailSizesOffset + 2) *
                              word(kThumbnailSizesOffset + 4);
    ASSERT_GT(file.size(), record + kBackground + 2);
    damage.mPatch(file.data() + record, Creation());
    sketch_test::WriteHostFile(SketchPath(), file);
  }
  // The child's block under a background the data has, seen from an eye the
  // camera's moves can reach, in a picture that is not black.
  void ExpectShown() {
    EXPECT_EQ(Creation().GetUserObjects().size(), 1u);
    const int32_t backgrounds = VPLCreation::GetBackgroundCount();
    ASSERT_GT(backgrounds, 0);
    EXPECT_GE(Creation().GetBackground(), 0);
    EXPECT_LT(Creation().GetBackground(), backgrounds);
    const MM3DVector eye = Creation().GetCamera().GetEye();
    const MM3DVector interest = Creation().GetCamera().GetInterest();
    const float horizontal = std::hypot(eye.mX - interest.mX, eye.mZ - interest.mZ);
    EXPECT_GE(horizontal, VPLCreationCamera::kMinHorizontal);
    EXPECT_LE(horizontal, VPLCreationCamera::kMaxHorizontal);
    EXPECT_GE(eye.mY, VPLCreationCamera::kMinHeight);
    EXPECT_LE(eye.mY, VPLCreationCamera::kMaxHeight);
    UUOwned<MMSurface> picture =
        shell_test::PatternSurface(kDamagedPictureSize, kDamagedPictureSize, 1);
    ASSERT_TRUE(mStage->Stage().RenderToSurface(*picture, kVPLNow, false).mRendered);
    EXPECT_LT(BlackShare(*picture), kMostlyBlack);
  }

  ProgramDataFiles mFiles;
  shell_test::FileScreenActMaker mMaker;
  VPLLibrarySketches mSketches{mMaker.Library()};
  std::unique_ptr<ProgramStage> mStage;
};

TEST_P(VPLActCreationDamagedSketchTest, OpensOntoTheCreationAtStartAndFromTheFileScreen) {
  ASSERT_TRUE(mFiles.Ready());
  ASSERT_TRUE(mMaker.Ready());
  ASSERT_NO_FATAL_FAILURE(SaveDamaged(GetParam()));
  {
    SCOPED_TRACE("the current sketch at start");
    Start();
    ExpectShown();
  }
  {
    SCOPED_TRACE("opened from the file screen");
    shell_test::OpenFileScreen(*mStage, Act());
    ASSERT_EQ(Act().GetMode(), VPLActCreation::kFileScreenMode);
    ASSERT_TRUE(mMaker.Library().GetCurrentSketchbook()->SelectSketchAt(0));
    Act().ReturnToCreation();
    shell_test::PlayChange(*mStage, Act());
    ASSERT_EQ(Act().GetMode(), VPLActCreation::kCreationMode);
    ExpectShown();
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, VPLActCreationDamagedSketchTest,
                         ::testing::ValuesIn(kRecordDamages),
                         [](const ::testing::TestParamInfo<RecordDamage>& info) {
                           return info.param.mName;
                         });

}  // namespace
