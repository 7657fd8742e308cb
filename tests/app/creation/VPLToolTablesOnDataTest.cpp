// The tools' and objects' tables as the program's own data files hold them
// (VPL_DATA_DIR), read by the code that plays and shows them: an object
// hears its spin, jiggle and path sounds, the tools that join, gather and
// take a colour sound as they let go, every tool points with a cursor
// model of its own, and a new creation starts on the settings the data
// gives, or, from a script file whose settings pick past their tables, on
// choices the data holds.
#include "app/creation/VPLObjCreationUser.h"
#include "app/creation/VPLToolFactory.h"
#include "app/creation/VPLToolSound.h"
#include "app/creation/VPLToolTubeDraw.h"
#include "app/objects/VPL3DCursorSet.h"
#include "mm/resources/MMScript.h"
#include "tests/app/creation/PaletteStage.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/ProgramDataFiles.h"
#include "tests/support/DamagedScriptFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace {

using palette_stage::PaletteTest;

// The sounds of the sound file the tables must name.
constexpr MMResourceId kSpinLoop = 39;
constexpr MMResourceId kJiggleBoing = 40;
constexpr MMResourceId kPathLoop = 41;
constexpr MMResourceId kSnap = 24;
constexpr MMResourceId kClink = 25;
constexpr MMResourceId kSlurp = 38;

// The sizes a new creation starts with (data/scripts/area.toml).
constexpr int16_t kStartSize = 2;
// The drawing tool's tips: round, square and star.
constexpr int32_t kTips = 3;

// The items of the first catalogue, the paths and the backgrounds.
constexpr int32_t kLibraryModels = 8;
constexpr int32_t kPaths = 5;
constexpr int32_t kBackgrounds = 3;

// The settings of a new creation, by tag, each one past the last item of
// the table it picks from.
constexpr std::pair<int16_t, int32_t> kSettingsPastTheirTables[] = {
    {VPLSceneCreationArea::kSelectedModelTag, kLibraryModels},
    {VPLSceneCreationArea::kToolOptionTag, kTips},
    {VPLSceneCreationArea::kDrawSizeTag, VPLToolTubeDraw::kSizesPerOption},
    {VPLSceneCreationArea::kMagnetSizeTag, VPLToolTubeDraw::kSizesPerOption},
    {VPLSceneCreationArea::kInitialPathTag, kPaths},
    {VPLCreation::kBackgroundTag, kBackgrounds},
};
// What a choice starts on when the data gives none it holds.
constexpr int16_t kFirst = 0;

// The screens' arrow and hand.
constexpr int32_t kScreenCursorRows[] = {0, 1};

class SoundProbe : public VPLToolSound {
 public:
  using VPLToolSound::SoundOf;
  using VPLToolSound::VPLToolSound;
};

class VPLToolTablesOnDataTest : public PaletteTest {};

TEST_F(VPLToolTablesOnDataTest, AnObjectHearsItsSpinJiggleAndPathSounds) {
  const VPLObjCreationUser object(&Area(), app_fixtures::MakeQuad(), nullptr);
  EXPECT_EQ(object.GetSpinSound(), kSpinLoop);
  EXPECT_EQ(object.GetJiggleSound(), kJiggleBoing);
  EXPECT_EQ(object.GetPathSound(), kPathLoop);
}

// A new creation starts on the settings the data gives: the sizes, a tip
// of the profiles, a path, one of the grounds, and a model the primitive
// tool places.
TEST_F(VPLToolTablesOnDataTest, ANewCreationStartsOnTheSettingsTheDataGives) {
  EXPECT_EQ(Area().GetDrawSize(), kStartSize);
  EXPECT_EQ(VPLToolTubeDraw::OptionCount(), kTips);
  EXPECT_LT(Area().GetToolOption(), kTips);
  EXPECT_EQ(Area().GetMagnetSize(), kStartSize);
  EXPECT_NE(Area().GetPath(), VPLSceneCreationArea::kNoPath);
  const int16_t background = Area().GetCreation()->GetBackground();
  EXPECT_TRUE(background >= 0 && background < VPLCreation::GetBackgroundCount()) << background;
  Area().AddSelectedModel();
  EXPECT_EQ(Area().GetCreation()->GetUserObjects().size(), 1u);
}

// The program's data files, but for a script file whose settings of a new
// creation each pick one past the table they pick from, as an old or
// broken file may: a library model, a tip, two sizes, a path and a
// background none of the tables hold.
std::string DataPickingPastItsTables() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "data";
  databuilder::BuiltScripts scripts = damaged_scripts::Build(VPL_SOURCE_DATA_DIR);
  for (const auto& [tag, pastTheEnd] : kSettingsPastTheirTables) {
    damaged_scripts::SetTagValue(scripts, "area.defaults", tag, pastTheEnd);
  }
  damaged_scripts::Write(scripts, folder);
  for (const char* file : {"vpl3d.MMX", "vpl3d.MMM"}) {
    std::filesystem::create_symlink(app_fixtures::DataFolder() / file, folder / file);
  }
  return app_fixtures::FolderName(folder);
}

class VPLToolTablesOnDamagedDataTest : public PaletteTest {
 protected:
  VPLToolTablesOnDamagedDataTest() : PaletteTest(DataPickingPastItsTables()) {}
};

// Each setting that picks nothing the data holds keeps its start value, so
// the tools offer what they hold and the primitive tool still places its
// model.
TEST_F(VPLToolTablesOnDamagedDataTest, ANewCreationStartsOnChoicesTheDataHolds) {
  ASSERT_EQ(VPLToolTubeDraw::OptionCount(), kTips);
  ASSERT_EQ(VPLCreation::GetBackgroundCount(), kBackgrounds);
  EXPECT_EQ(Area().GetSelectedModel(), kFirst);
  EXPECT_EQ(Area().GetToolOption(), kFirst);
  EXPECT_EQ(Area().GetDrawSize(), kFirst);
  EXPECT_EQ(Area().GetMagnetSize(), kFirst);
  EXPECT_EQ(Area().GetPath(), VPLSceneCreationArea::kNoPath);
  EXPECT_EQ(Area().GetPathValue(), VPLSceneCreationArea::kNoPathValue);
  EXPECT_EQ(Area().GetCreation()->GetBackground(), kFirst);
  Area().AddSelectedModel();
  EXPECT_EQ(Area().GetCreation()->GetUserObjects().size(), 1u);
}

TEST_F(VPLToolTablesOnDataTest, AlignGroupAndTheSuckerSoundAsTheyLetGo) {
  struct Case {
    const char* tool;
    const VPLToolKind& kind;
    MMResourceId sound;
  };
  for (const Case& c : {Case{"align", VPLToolFactory::GetKind(kVPLToolAlign), kSnap},
                        Case{"group", VPLToolFactory::GetKind(kVPLToolGroup), kClink},
                        Case{"colour sucker", VPLToolFactory::ColorSuckerKind(), kSlurp}}) {
    const SoundProbe sound(&Area(), c.kind.mSoundScript);
    EXPECT_EQ(sound.SoundOf(kVPLSoundRelease), c.sound) << c.tool;
  }
}

TEST_F(VPLToolTablesOnDataTest, EveryToolPointsWithACursorModelOfItsOwn) {
  // The model of each row, read as the cursor set loads it.
  const MMScript cursors(VPL3DCursorSet::kCursorScript);
  const auto model = [&cursors](int32_t row) { return cursors.GetUInt32(row, 0); };
  std::map<uint32_t, int32_t> owner;
  for (int32_t row : kScreenCursorRows) owner[model(row)] = -1;
  const auto expectOwn = [&](int32_t row, int32_t tool) {
    ASSERT_LT(row, cursors.GetRowCount()) << tool;
    const auto [at, added] = owner.emplace(model(row), tool);
    EXPECT_TRUE(added || at->second == tool) << "tool " << tool << " row " << row;
  };
  for (int32_t value = 0; value < kVPLToolCount; ++value) {
    const VPLToolKind& kind = VPLToolFactory::GetKind(value);
    const int32_t tool = VPLToolFactory::ClassOf(value);
    expectOwn(kind.mCursor, tool);
    expectOwn(kind.mAlternateCursor, tool);
  }
  expectOwn(VPLToolFactory::ColorSuckerKind().mCursor, kVPLToolColorSucker);
}

}  // namespace
