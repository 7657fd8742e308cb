/*
 * Tests VPLSceneCreationArea directly, without the stage. It covers the start values read from the
 * settings tables and their fallbacks when rows are missing or pick nothing. It covers how mouse
 * events reach one tool or the colour sucker, and what space and Enter do. It also covers
 * backgrounds and the ground, adding library models and the character, choosing paths, and
 * building tools by number. Each test that needs different tables rebuilds the world through
 * Remake.
 */
#include "app/creation/VPLSceneCreationArea.h"

#include "app/creation/VPLCreationUIHooks.h"
#include "app/creation/VPLObjCreationGroup.h"
#include "app/creation/VPLObjCreationUser.h"
#include "mm/stage/MM3DModelMolecule.h"
#include "platform/win32/testhooks.h"
#include "tests/app/creation/AreaSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace app_fixtures;
using namespace area_support;

constexpr int16_t kEnter = VPLSceneCreationArea::kEnterKey;

// A mouse event at the fixed point (10, 10) carrying the given flags.
MMMouseEvent Mouse(int32_t flags) { return MMMouseEvent{.mX = 10, .mY = 10, .mFlags = flags}; }

class VPLSceneCreationAreaTest : public ::testing::Test {
 protected:
  VPLSceneCreationArea& Area() { return mWorld->Area(); }
  VPLCreation& Creation() { return mWorld->Creation(); }
  size_t ObjectCount() { return Creation().GetUserObjects().size(); }
  // One world at a time: the test files are registered by collection.
  void Remake(const ExtraTables& tables = AreaTables()) {
    // The old world is destroyed before the new one is built from the given tables.
    mWorld.reset();
    mWorld = std::make_unique<AreaWorld>(tables);
  }

  std::unique_ptr<AreaWorld> mWorld = std::make_unique<AreaWorld>();
};

TEST_F(VPLSceneCreationAreaTest, StartsFromTheSettings) {
  EXPECT_EQ(Area().GetSelectedModel(), kStartSelectedModel);
  EXPECT_EQ(Area().GetToolOption(), kStartToolOption);
  EXPECT_EQ(Area().GetDrawSize(), kStartDrawSize);
  EXPECT_EQ(Area().GetFreehandMode(), kStartFreehandMode);
  EXPECT_EQ(Area().GetMagnetSize(), kStartMagnetSize);
  EXPECT_TRUE(Area().GetDropPosition().Equals(kDropPosition));
  // The library list starts on the model library.
  EXPECT_EQ(Area().GetLibraryList(), VPLSceneCreationArea::kModelLibrary);
  // The initial path: the first rows at or after row 1.
  EXPECT_EQ(Area().GetPathIndex(), 0);
  EXPECT_EQ(Area().GetPath(), kPathB);
  EXPECT_EQ(Area().GetAlternatePath(), kAlternatePathB);
  EXPECT_EQ(Area().GetPathValue(), kPathValueA);
  EXPECT_EQ(Creation().GetBackground(), kStartBackground);
  // A fresh area is untouched and unmodified. It already holds a snapshot, so undo has something
  // to restore from the start.
  EXPECT_TRUE(Area().IsUntouched());
  EXPECT_FALSE(Creation().IsModified());
  EXPECT_TRUE(Area().HasSnapshot());
  EXPECT_EQ(Area().GetUndoBlockSize(), VPLSceneCreationArea::kUndoBlockSize);
}

TEST_F(VPLSceneCreationAreaTest, MissingRowsKeepTheStartValues) {
  struct Case {
    const char* name;
    std::vector<TaggedRow> settings;
    MM3DVector drop;
    MMResourceId path;
    int32_t pathValue;
  };
  // Where the drop position falls when no usable row gives it.
  const MM3DVector origin(0, 0, 0, 1);
  // The initial path row lies beyond list 164; the drop divisor is 0.
  for (const Case& c : {Case{"no rows",
                             {},
                             origin,
                             VPLSceneCreationArea::kNoPath,
                             VPLSceneCreationArea::kNoPathValue},
                        Case{"beyond the paths",
                             {{VPLSceneCreationArea::kInitialPathTag, 4},
                              {VPLSceneCreationArea::kDropPositionTag, kZeroDivisorVector + 1}},
                             origin,
                             VPLSceneCreationArea::kNoPath,
                             VPLSceneCreationArea::kNoPathValue}}) {
    ExtraTables tables = AreaTables();
    // The settings script rows are replaced as a whole, not merged.
    tables[VPLSceneCreationArea::kSettingsScript] = c.settings;
    Remake(tables);
    EXPECT_TRUE(Area().GetDropPosition().Equals(c.drop)) << c.name;
    EXPECT_EQ(Area().GetPath(), c.path) << c.name;
    EXPECT_EQ(Area().GetAlternatePath(), c.path) << c.name;
    EXPECT_EQ(Area().GetPathValue(), c.pathValue) << c.name;
    // In both cases the selected model falls back to 0.
    EXPECT_EQ(Area().GetSelectedModel(), 0) << c.name;
  }
}

// A setting that picks nothing the tables hold, as a damaged data file
// gives, keeps the start value (the first background, the first model, the first tip, the
// smallest size, no path): a new creation opens onto its background and
// the primitive tool still places a model.
TEST_F(VPLSceneCreationAreaTest, ASettingThatPicksNothingKeepsTheStartValue) {
  struct Case {
    const char* name;
    int16_t tag;
    int32_t value;
    std::function<int32_t()> read;
    int32_t start;
  };
  // Each reader widens its getter to int32_t, so that one Case type can hold all of them.
  const auto model = [this] { return int32_t{Area().GetSelectedModel()}; };
  const auto tip = [this] { return int32_t{Area().GetToolOption()}; };
  const auto drawSize = [this] { return int32_t{Area().GetDrawSize()}; };
  const auto magnetSize = [this] { return int32_t{Area().GetMagnetSize()}; };
  const auto background = [this] { return int32_t{Creation().GetBackground()}; };
  const auto path = [this] { return static_cast<int32_t>(Area().GetPath()); };
  const Case cases[] = {
      {"a library model past the catalogue", VPLSceneCreationArea::kSelectedModelTag, 30000, model,
       0},
      {"a library model below it", VPLSceneCreationArea::kSelectedModelTag, -1, model, 0},
      {"a tip past the profiles", VPLSceneCreationArea::kToolOptionTag, kStartToolOption + 1, tip,
       0},
      {"a tip below them", VPLSceneCreationArea::kToolOptionTag, -1, tip, 0},
      {"a draw size past the buttons", VPLSceneCreationArea::kDrawSizeTag, 5, drawSize, 0},
      {"a magnet size below them", VPLSceneCreationArea::kMagnetSizeTag, -1, magnetSize, 0},
      {"a background past the lists", VPLCreation::kBackgroundTag, 99, background, 0},
      {"a background below them", VPLCreation::kBackgroundTag, -1, background, 0},
      // Row 2 of list 164 is a run; there are two paths.
      {"a path among the runs", VPLSceneCreationArea::kInitialPathTag, 2, path,
       VPLSceneCreationArea::kNoPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtraTables tables = AreaTables();
    // Only the row carrying this case's tag is rewritten. A negative value is stored through the
    // unsigned row field.
    for (TaggedRow& row : tables[VPLSceneCreationArea::kSettingsScript]) {
      if (row.mTag == c.tag) row.mValue = static_cast<uint32_t>(c.value);
    }
    Remake(tables);
    // The bad row leaves the start value in place.
    EXPECT_EQ(c.read(), c.start);
    // Even with the bad setting, adding the selected model still places exactly one object.
    Area().AddSelectedModel();
    EXPECT_EQ(ObjectCount(), 1u);
  }
}

TEST_F(VPLSceneCreationAreaTest, RoutesEachEventToOneTool) {
  // Registers recording tools for move, group and the colour sucker for this test only.
  const MakerInFactory move(kVPLToolMove, MakeRecordingTool<kVPLToolMove>);
  const MakerInFactory group(kVPLToolGroup, MakeRecordingTool<kVPLToolGroup>);
  const MakerInFactory sucker(kVPLToolColorSucker, MakeRecordingTool<kVPLToolColorSucker>);
  struct Case {
    const char* name;
    int32_t tool;
    bool engaged;
    int32_t flags;
    VPLToolEnums receiver;
  };
  // A Ctrl press: press and held, plus the colour sucker flag.
  const int32_t ctrlPress = kVPLPress | kVPLHeld | kVPLColorSucker;
  // The group tool keeps a Ctrl press. A move tool in the middle of a drag keeps it too. An idle
  // move tool leaves it to the sucker. A plain press goes to the move tool.
  for (const Case& c :
       {Case{"group keeps Ctrl", kVPLToolGroup, false, ctrlPress, kVPLToolGroup},
        Case{"a drag keeps Ctrl", kVPLToolMove, true, ctrlPress, kVPLToolMove},
        Case{"Ctrl to the sucker", kVPLToolMove, false, ctrlPress, kVPLToolColorSucker},
        Case{"plain press", kVPLToolMove, false, kVPLPress, kVPLToolMove}}) {
    Remake();
    Area().SetTool(c.tool);
    // The tool under test is the group tool in the group case and the move tool otherwise.
    RecordingTool* current =
        RecordingTool::Last()[c.tool == kVPLToolGroup ? kVPLToolGroup : kVPLToolMove];
    // The tool engages on a press, so the extra press in the engaged case starts a drag first.
    current->mEngageAtPress = true;
    if (c.engaged) Area().OnMouse(Mouse(kVPLPress | kVPLHeld));
    // The receiver's count before the event, so the test expects exactly one more.
    const int32_t before = RecordingTool::Last()[c.receiver]->mEvents;
    // OnMouse must report the event as taken, except when the sucker receives it; then the return
    // value is not checked.
    EXPECT_TRUE(Area().OnMouse(Mouse(c.flags)) || c.receiver == kVPLToolColorSucker) << c.name;
    EXPECT_EQ(RecordingTool::Last()[c.receiver]->mEvents, before + 1) << c.name;
  }
}

TEST_F(VPLSceneCreationAreaTest, WithoutAToolTheEventIsDropped) {
  // A null maker, so choosing the scale tool builds no tool.
  const MakerInFactory none(kVPLToolScale, nullptr);
  Area().SetTool(kVPLToolScale);
  ASSERT_EQ(Area().GetCurrentTool(), nullptr);
  EXPECT_FALSE(Area().OnMouse(Mouse(kVPLPress | kVPLHeld)));
  // A dropped event does not count as input taken by a tool.
  EXPECT_FALSE(Area().DidToolTakeInput());
}

TEST_F(VPLSceneCreationAreaTest, SpaceResetsTheCameraUnlessATookTheLastEvent) {
  const MakerInFactory move(kVPLToolMove, MakeRecordingTool<kVPLToolMove>);
  Area().SetTool(kVPLToolMove);
  RecordingTool::Last()[kVPLToolMove]->mEngageAtPress = true;
  const MMKeyEvent space{.mKeyCode = 0, .mCharacter = ' '};
  // The press engages the move tool, so the following space is consumed without moving the camera.
  Area().OnMouse(Mouse(kVPLPress | kVPLHeld));
  EXPECT_TRUE(Area().OnKey(space));
  EXPECT_FALSE(Creation().IsModified());  // the camera stayed
  // After the release the tool is no longer engaged, and space resets the camera, which marks the
  // creation modified.
  Area().OnMouse(Mouse(kVPLRelease));
  EXPECT_TRUE(Area().OnKey(space));
  EXPECT_TRUE(Creation().IsModified());
  // Other characters are not handled.
  EXPECT_FALSE(Area().OnKey(MMKeyEvent{.mKeyCode = 0, .mCharacter = 'a'}));
}

TEST_F(VPLSceneCreationAreaTest, EnterShowsTheNextBackgroundAndWraps) {
  // From the start background, Enter gives 2, then wraps to 0, then gives 1.
  for (int16_t expected : {int16_t{2}, int16_t{0}, int16_t{1}}) {
    EXPECT_TRUE(Area().OnKey(MMKeyEvent{.mKeyCode = kEnter}));
    EXPECT_EQ(Creation().GetBackground(), expected);
  }
  ExtraTables tables = AreaTables();
  // With a ground list of one row and the last creation settings row set to 0, Enter wraps
  // straight back to 0.
  tables[VPLSceneCreationArea::kGroundList] = {{0, static_cast<uint32_t>(ModelId(kQuadItem))}};
  tables[VPLCreation::kSettingsScript].back().mValue = 0;
  Remake(tables);
  Area().OnKey(MMKeyEvent{.mKeyCode = kEnter});
  EXPECT_EQ(Creation().GetBackground(), 0);
}

TEST_F(VPLSceneCreationAreaTest, ABackgroundChangeIsCheckpointedAndAModification) {
  Area().ToggleGround();
  ASSERT_TRUE(Area().IsGroundHidden());
  EXPECT_TRUE(Creation().IsModified());  // the ground toggle is a change
  Creation().SetModified(false);
  // Area().SetBackground(kStartBackground): the same background is no change, so the flag stays
  // clear.
  Area().SetBackground(kStartBackground);
  EXPECT_FALSE(Creation().IsModified());  // the same background is none
  Area().SetBackground(2);
  // The hidden ground stays hidden across the background change, while the backdrop is shown.
  EXPECT_EQ(Area().GetGroundMolecule()->GetVisibility(), kMMHidden);
  EXPECT_EQ(Area().GetBackdropMolecule()->GetVisibility(), kMMShown);
  EXPECT_TRUE(Creation().IsModified());
  // The checkpoint already holds the new background: an undo keeps it.
  Area().Undo();
  EXPECT_EQ(Creation().GetBackground(), 2);
  // An index outside list 55 is ignored.
  for (int16_t index : {int16_t{-1}, kBackgroundCount}) Area().SetBackground(index);
  EXPECT_EQ(Creation().GetBackground(), 2);
}

TEST_F(VPLSceneCreationAreaTest, WithoutBackgroundsTheGroundOnlyChangesItsFlag) {
  ExtraTables tables = AreaTables();
  // Without ground or backdrop lists the area has no ground molecule to hide.
  tables[VPLSceneCreationArea::kGroundList] = {};
  tables[VPLSceneCreationArea::kBackdropList] = {};
  Remake(tables);
  EXPECT_EQ(Area().GetGroundMolecule(), nullptr);
  Area().ToggleGround();
  EXPECT_TRUE(Area().IsGroundHidden());
  // Clearing the creation resets the hidden flag.
  Area().ClearCreation();
  EXPECT_FALSE(Area().IsGroundHidden());
}

TEST_F(VPLSceneCreationAreaTest, AddSelectedModelChecksPointTheCreationWithoutIt) {
  // The record before adding. The checkpoint is taken before the model goes in, so undo returns to
  // exactly this.
  const std::vector<uint8_t> before = RecordOf(Creation());
  Area().AddSelectedModel();
  ASSERT_EQ(ObjectCount(), 1u);
  EXPECT_TRUE(Creation().IsModified());
  EXPECT_FALSE(Area().IsUntouched());
  // The new model sits at the drop position from the settings, with w set to 1.
  EXPECT_TRUE(Creation().GetUserObjects()[0]->GetWorldPosition().Equals(
      MM3DVector(kDropPosition.mX, kDropPosition.mY, kDropPosition.mZ, 1.0f)));
  Area().Undo();
  EXPECT_EQ(ObjectCount(), 0u);
  EXPECT_EQ(RecordOf(Creation()), before);
}

TEST_F(VPLSceneCreationAreaTest, LibraryModelsComeFromTheCurrentListWithinItsRows) {
  // Only index 0 is a row in this list. The indices -1, 1 and 300 further down add nothing.
  Area().SetLibraryList(kSecondLibrary);
  Area().AddLibraryModel(0);
  ASSERT_EQ(ObjectCount(), 1u);
  // The two-mesh model is wider than the quad.
  MM3DVector low(0, 0, 0, 1);
  MM3DVector high(0, 0, 0, 1);
  // GetBounds fills the lowest and highest corners.
  Creation().GetUserObjects()[0]->GetBounds(low, high);
  EXPECT_GT(high.mX - low.mX, kSecondMeshX);
  for (int16_t index : {int16_t{-1}, int16_t{1}, int16_t{300}}) Area().AddLibraryModel(index);
  EXPECT_EQ(ObjectCount(), 1u);
}

TEST_F(VPLSceneCreationAreaTest, TheCharacterIsAddedOnceAndRemovedWithItsPartsOff) {
  Area().AddCharacter();
  // The second call adds nothing: the log shows one setup and one switch-off.
  Area().AddCharacter();
  auto* character = dynamic_cast<AreaCharacter*>(Creation().FindCharacter());
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->mLog, (std::vector<std::string>{"setup", "off"}));
  Area().TogglePerformance();
  EXPECT_TRUE(Area().IsCharacterPerforming());
  // Removing the character ends its performance and resets it exactly once.
  Area().RemoveCharacter();
  EXPECT_EQ(Creation().FindCharacter(), character);
  EXPECT_FALSE(character->mPerforming);
  EXPECT_EQ(character->mResets, 1);
}

// The group tool never takes the character in, but a record may hold it
// inside a group: it is taken away all the same.
TEST_F(VPLSceneCreationAreaTest, TheCharacterInsideAGroupIsTakenAwayToo) {
  // The character and a box are grouped by hand, bypassing the group tool, and the group is added
  // as one object.
  auto* character = new AreaCharacter(&Area(), MakeBox(), &Creation());
  auto* box = new VPLObjCreationUser(&Area(), MakeBox(), &Creation());
  Creation().AddObject(creation_support::GroupOf({box, character}, &Creation()));
  ASSERT_EQ(Creation().FindCharacter(), character);
  Area().TogglePerformance();
  Area().RemoveCharacter();
  EXPECT_FALSE(character->mPerforming);
  EXPECT_EQ(character->mResets, 1);
  EXPECT_EQ(Creation().FindCharacter(), character);
}

TEST_F(VPLSceneCreationAreaTest, PathsAreChosenByTheirOrderInTheLists) {
  // Index 0 takes the first row of each path list, and the path value comes with it.
  Area().SelectPath(0);
  EXPECT_EQ(Area().GetPath(), kPathA);
  EXPECT_EQ(Area().GetAlternatePath(), kAlternatePathA);
  EXPECT_EQ(Area().GetPathValue(), kPathValueA);
  Area().SelectPath(1);
  EXPECT_EQ(Area().GetPath(), kPathB);
  EXPECT_EQ(Area().GetPathValue(), kPathValueB);
  // The indices -1 and 4 are ignored, so the path chosen last stays.
  for (int16_t index : {int16_t{-1}, int16_t{4}}) Area().SelectPath(index);
  EXPECT_EQ(Area().GetPathIndex(), 1);
  EXPECT_EQ(Area().GetPath(), kPathB);
}

TEST_F(VPLSceneCreationAreaTest, SetToolBuildsByNumberAndKeepsOneColourSucker) {
  const MakerInFactory move(kVPLToolMove, MakeRecordingTool<kVPLToolMove>);
  const MakerInFactory sucker(kVPLToolColorSucker, MakeRecordingTool<kVPLToolColorSucker>);
  // The start tool also builds the single colour sucker, which has its own cursor.
  Area().SetTool(kVPLToolStart);
  VPLTool* theSucker = Area().GetColorSucker();
  ASSERT_NE(theSucker, nullptr);
  EXPECT_EQ(theSucker->GetNormalCursor(), VPLToolFactory::kColorSuckerCursor);
  // With the move maker registered, each of these numbers builds a move tool through it. Each call
  // also replaces a tool that existed before.
  for (int32_t value : {6, 10, 11, 16}) {
    VPLTool* before = Area().GetCurrentTool();
    Area().SetTool(value);
    ASSERT_NE(Area().GetCurrentTool(), nullptr) << value;
    EXPECT_EQ(Area().GetCurrentTool()->GetToolType(), kVPLToolMove) << value;
    EXPECT_EQ(RecordingTool::Last()[kVPLToolMove], Area().GetCurrentTool()) << value;
    EXPECT_NE(before, nullptr);
  }
  VPLTool* kept = Area().GetCurrentTool();
  // The numbers -1 and 18 change nothing: the current tool and the sucker stay the same.
  for (int32_t value : {-1, 18}) Area().SetTool(value);
  EXPECT_EQ(Area().GetCurrentTool(), kept);
  EXPECT_EQ(Area().GetColorSucker(), theSucker);
  // The same number again gives a fresh tool: its drag is gone.
  RecordingTool::Last()[kVPLToolMove]->mEngageAtPress = true;
  // Starts a drag so the test can show that choosing the same number again drops it.
  Area().OnMouse(Mouse(kVPLPress | kVPLHeld));
  ASSERT_TRUE(Area().GetCurrentTool()->IsEngaged());
  Area().SetTool(kVPLToolMove);
  EXPECT_FALSE(Area().GetCurrentTool()->IsEngaged());
  // The rebuilt tool has received no events.
  EXPECT_EQ(RecordingTool::Last()[kVPLToolMove]->mEvents, 0);
}

}  // namespace
