/*
 * Tests how the creation area stores its creation in the sketchbook. Leaving the area writes a
 * changed creation with a square thumbnail and then empties it. An unchanged creation is not
 * written, while a background change alone counts as a change. A failed write shows a message and
 * keeps the creation modified, so that a later leave tries again. Saving with nothing rendered
 * keeps the thumbnail the sketch already held. The character's hidden parts stay out of both
 * render and write. NewSketch opens an empty sketch only when the book has room and the old
 * creation saved.
 */
#include "app/creation/VPLSceneCreationArea.h"

#include "app/creation/VPLCreationUIHooks.h"
#include "app/objects/VPLServices.h"
#include "platform/win32/testhooks.h"
#include "tests/app/creation/AreaSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace area_support;

constexpr int32_t kThumbnail = VPLSceneCreationArea::kThumbnailSize;
constexpr int32_t kFullBook = VPLSceneCreationArea::kSketchbookCapacity;

class VPLSceneCreationAreaSketchTest : public ::testing::Test {
 protected:
  VPLSceneCreationArea& Area() { return mWorld->Area(); }
  VPLCreation& Creation() { return mWorld->Creation(); }
  MemorySketches& Sketches() { return mWorld->Sketches(); }
  // Replaces the world with one whose sketchbook starts with the given number of sketches.
  void Remake(int32_t sketches) {
    // The old world is destroyed before the new one is built, so only one world exists at a time.
    mWorld.reset();
    mWorld = std::make_unique<AreaWorld>(AreaTables(), sketches);
  }

  std::unique_ptr<AreaWorld> mWorld = std::make_unique<AreaWorld>();
};

TEST_F(VPLSceneCreationAreaSketchTest, LeavingWritesAChangedCreationWithItsThumbnail) {
  mWorld->AddQuad(kPlace);
  // The record is taken before leaving. It is compared both with what is written and with what
  // activation reads back.
  const std::vector<uint8_t> record = RecordOf(Creation());
  Area().Deactivate();
  EXPECT_EQ(Sketches().Current().mRecord, record);
  EXPECT_EQ(Sketches().Current().mThumbnailWidth, kThumbnail);
  EXPECT_EQ(Sketches().Current().mThumbnailHeight, kThumbnail);
  EXPECT_EQ(Sketches().Current().mBytesPerPixel, 4);
  // Leaving empties the creation and clears its flag. The creation returns only through Activate.
  EXPECT_TRUE(Creation().IsEmpty());
  EXPECT_FALSE(Creation().IsModified());
  Area().Activate();
  EXPECT_EQ(RecordOf(Creation()), record);
}

TEST_F(VPLSceneCreationAreaSketchTest, AnUnchangedCreationIsNotWrittenButAnotherBackgroundIs) {
  // Leave, return and leave again with no change: none of these writes anything.
  Area().Deactivate();
  Area().Activate();
  Area().Deactivate();
  EXPECT_EQ(Sketches().Current().mWrites, 0);
  Area().Activate();
  // A background change alone makes the creation count as changed, so the next leave writes it.
  Area().SetBackground(2);
  Area().Deactivate();
  EXPECT_EQ(Sketches().Current().mWrites, 1);
  Area().Activate();
  EXPECT_EQ(Creation().GetBackground(), 2);
  EXPECT_FALSE(Creation().IsModified());
}

TEST_F(VPLSceneCreationAreaSketchTest, AFailedSaveKeepsTheCreationAndTellsTheChild) {
  mWorld->AddQuad(kPlace);
  Sketches().mFailWrites = true;
  // The count before leaving, so the test expects exactly one more message box.
  const int boxes = vpl::platform::MessageBoxCount();
  Area().Deactivate();
  EXPECT_EQ(vpl::platform::MessageBoxCount(), boxes + 1);
  EXPECT_EQ(vpl::platform::LastMessageBoxText(), kSaveFailedMessage);
  EXPECT_EQ(Creation().GetUserObjects().size(), 1u);
  // The flag stays set after the failure, and that is what makes the later successful leave write.
  EXPECT_TRUE(Creation().IsModified());
  // Back on the same sketch the creation is still there, and saved later.
  Area().Activate();
  EXPECT_EQ(Creation().GetUserObjects().size(), 1u);
  EXPECT_TRUE(Creation().IsModified());
  Sketches().mFailWrites = false;
  Area().Deactivate();
  EXPECT_EQ(Sketches().Current().mWrites, 1);
}

TEST_F(VPLSceneCreationAreaSketchTest, AnotherSketchChosenAfterAFailedSaveIsRead) {
  // Two sketches, so that another one can be chosen after the failed save.
  Remake(2);
  mWorld->AddQuad(kPlace);
  Sketches().mFailWrites = true;
  Area().Deactivate();
  Sketches().SelectSketch(1);
  Area().Activate();
  // Activating after choosing sketch 1 reads that sketch, which is empty, instead of keeping the
  // unsaved creation.
  EXPECT_TRUE(Creation().IsEmpty());
}

// The stage renders nothing while the program is hidden or inactive (as a
// session ends) or after its 3D drawing failed: the creation is stored all
// the same, beside the thumbnail the sketch held; a failed write still
// fails.
TEST_F(VPLSceneCreationAreaSketchTest, NothingRenderedStillSavesKeepingTheThumbnail) {
  mWorld->AddQuad(kPlace);
  // A first save with normal rendering gives the sketch a thumbnail to keep later.
  ASSERT_TRUE(Area().SaveSketch());
  mWorld->AddQuad(kPlace);
  const std::vector<uint8_t> record = RecordOf(Creation());
  // Rendering now reports that nothing was drawn.
  VPLGetServices().mRenderToSurface = [](MMSurface&, int32_t time, bool) {
    return VPLSurfaceRendering{time, false};
  };
  Sketches().mFailWrites = true;
  // Even without rendering, a failing write still fails and the creation stays modified.
  EXPECT_FALSE(Area().SaveSketch());
  EXPECT_TRUE(Creation().IsModified());
  Sketches().mFailWrites = false;
  EXPECT_TRUE(Area().SaveSketch());
  EXPECT_FALSE(Creation().IsModified());
  EXPECT_EQ(Sketches().Current().mRecord, record);
  EXPECT_EQ(Sketches().Current().mWrites, 2);
  // Of the two successful writes, only the second kept the earlier thumbnail.
  EXPECT_EQ(Sketches().Current().mThumbnailKeepingWrites, 1);
  EXPECT_EQ(Sketches().Current().mThumbnailWidth, kThumbnail);
}

TEST_F(VPLSceneCreationAreaSketchTest, TheCharactersGhostPartsAreNeitherPicturedNorStored) {
  Area().AddCharacter();
  auto* character = dynamic_cast<AreaCharacter*>(Creation().FindCharacter());
  ASSERT_NE(character, nullptr);
  std::vector<std::string> atRender;
  std::vector<std::string> atWrite;
  // Copies the character's log at render time and at write time, to see what state its parts were
  // in at each point.
  VPLGetServices().mRenderToSurface = [&](MMSurface&, int32_t time, bool) {
    atRender = character->mLog;
    return VPLSurfaceRendering{time, true};
  };
  Sketches().mOnWrite = [&] { atWrite = character->mLog; };
  struct Case {
    bool pombleTool;
    const char* duringSave;
  };
  // With the pomble tool current, the parts are hidden for the save and shown again afterwards.
  // Without it they stay off throughout.
  for (const Case& c : {Case{true, "hide"}, Case{false, "off"}}) {
    mWorld->Screen().mPombleToolCurrent = c.pombleTool;
    // The log is reset each round so that back() shows only this round's steps.
    character->mLog = {"off"};
    // Setting the flag makes each SaveSketch actually render and write.
    Creation().SetModified(true);
    EXPECT_TRUE(Area().SaveSketch());
    EXPECT_EQ(atRender.back(), c.duringSave) << c.pombleTool;
    EXPECT_EQ(atWrite.back(), c.duringSave) << c.pombleTool;
    EXPECT_EQ(character->mLog.back(), c.pombleTool ? "show" : "off") << c.pombleTool;
  }
}

TEST_F(VPLSceneCreationAreaSketchTest, NewSketchStartsAnEmptyOneWhileTheBookHasRoom) {
  struct Case {
    const char* name;
    int32_t sketches;
    bool withObject;
    std::vector<int32_t> questions;
    int32_t current;
  };
  // Empty creation in a full book: nothing to save, no question, still on sketch 0. With one slot
  // free, the new sketch lands at index kFullBook - 1. A full book with an object asks
  // kSketchbookFull and stays on sketch 0.
  for (const Case& c :
       {Case{"empty creation, full book", kFullBook, false, {}, 0},
        Case{"room for one more", kFullBook - 1, true, {}, kFullBook - 1},
        Case{"full book", kFullBook, true, {VPLCreationUIHooks::kSketchbookFull}, 0}}) {
    Remake(c.sketches);
    if (c.withObject) mWorld->AddQuad(kPlace);
    const std::vector<uint8_t> record = RecordOf(Creation());
    Area().NewSketch();
    EXPECT_EQ(mWorld->Screen().mQuestions, c.questions) << c.name;
    EXPECT_EQ(Sketches().GetCurrent(), c.current) << c.name;
    // Staying on sketch 0 means no new sketch was made, so the remaining checks do not apply.
    if (c.current == 0) continue;
    EXPECT_TRUE(Creation().IsEmpty()) << c.name;
    // The old sketch 0 now holds the record from before NewSketch, written once.
    EXPECT_EQ(Sketches().At(0).mRecord, record) << c.name;
    EXPECT_EQ(Sketches().Current().mWrites, 1) << c.name;
    EXPECT_EQ(Creation().GetBackground(), kStartBackground) << c.name;
  }
}

TEST_F(VPLSceneCreationAreaSketchTest, ANewSketchThatCannotBeMadeOrSavedChangesNothing) {
  mWorld->AddQuad(kPlace);
  // First round: making the sketch fails, so the answer is kNoNewSketch. Second round: the write
  // fails, so the answer is kSaveFailed. Either way the book keeps one sketch and the creation
  // keeps its object.
  for (bool failSave : {false, true}) {
    Sketches().mFailNewSketch = !failSave;
    Sketches().mFailWrites = failSave;
    mWorld->Screen().mQuestions.clear();
    // The flag is set again each round so that NewSketch tries to save.
    Creation().SetModified(true);
    Area().NewSketch();
    EXPECT_EQ(mWorld->Screen().mQuestions,
              std::vector<int32_t>{failSave ? VPLCreationUIHooks::kSaveFailed
                                            : VPLCreationUIHooks::kNoNewSketch})
        << failSave;
    EXPECT_EQ(Sketches().GetSketchCount(), 1) << failSave;
    EXPECT_EQ(Creation().GetUserObjects().size(), 1u) << failSave;
  }
}

}  // namespace
