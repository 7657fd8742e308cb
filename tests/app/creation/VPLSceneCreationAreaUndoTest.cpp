/*
 * Tests the area's undo checkpoints. TakeSnapshot records the whole creation and keeps its
 * modified flag. Undo reads that record back as often as it is called, rebuilding objects and
 * lighting the current group again. A fresh load leaves nothing to undo. A large record makes the
 * undo block grow, and a record past the limit leaves no snapshot, so undo then keeps the
 * creation.
 */
#include "app/creation/VPLSceneCreationArea.h"

#include "app/creation/VPLObjCreationGroup.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/creation/VPLToolFactory.h"
#include "tests/app/creation/AreaSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace area_support;

const MM3DVector kElsewhere(5.0f, 1.0f, 12.0f, 1.0f);

// An object that tells when it is deleted: an address cannot tell, since
// the allocator may give the same memory to the object read back.
class WatchedUser : public VPLObjCreationUser {
 public:
  // Sets the flag the caller owns when destroyed, so that flag must outlive the object.
  WatchedUser(VPLSceneCreationArea* area, VPLCreation* creation, bool* gone)
      : VPLObjCreationUser(area, app_fixtures::MakeQuad(), creation), mGone(gone) {}
  ~WatchedUser() override { *mGone = true; }

 private:
  bool* mGone;
};

class VPLSceneCreationAreaUndoTest : public ::testing::Test {
 protected:
  VPLSceneCreationArea& Area() { return mWorld.Area(); }
  VPLCreation& Creation() { return mWorld.Creation(); }
  // Adds one object with a large model of the given vertex count at kPlace.
  void AddLarge(int32_t vertices) {
    Creation().AddObjectAt(new VPLObjCreationUser(&Area(), MakeLargeModel(vertices), &Creation()),
                           kPlace);
  }
  // Adds objects of a large model until the record reaches the size.
  void GrowRecordTo(size_t bytes, int32_t vertices) {
    // The growth from the first object is taken as the size each further object adds. For example,
    // with empty 100 and each 1000 toward 3000 bytes, the loop adds objects while the estimate is
    // 1100 and then 2100, then stops at 3100 with three objects.
    const size_t empty = RecordOf(Creation()).size();
    AddLarge(vertices);
    const size_t each = RecordOf(Creation()).size() - empty;
    for (size_t size = empty + each; size < bytes; size += each) AddLarge(vertices);
  }

  AreaWorld mWorld;
};

TEST_F(VPLSceneCreationAreaUndoTest, ACheckpointKeepsTheModifiedFlag) {
  // The snapshot neither sets nor clears the flag, whichever value it had.
  for (bool modified : {false, true}) {
    Creation().SetModified(modified);
    Area().TakeSnapshot();
    EXPECT_EQ(Creation().IsModified(), modified);
    // Any snapshot marks the area touched.
    EXPECT_FALSE(Area().IsUntouched());
  }
}

TEST_F(VPLSceneCreationAreaUndoTest, UndoGivesBackTheCreationBeforeTheChangeOnceAndForAll) {
  VPLObjCreation* object = mWorld.AddQuad(kPlace);
  Area().TakeSnapshot();
  const std::vector<uint8_t> before = RecordOf(Creation());
  // Two changes after the checkpoint: a move and an added quad. A single undo removes both.
  object->SetLocation(kElsewhere);
  mWorld.AddQuad(kElsewhere);
  for (int undo = 0; undo < 2; ++undo) {
    // The second undo restores the same checkpoint again, and the creation stays modified.
    Area().Undo();
    EXPECT_EQ(RecordOf(Creation()), before) << undo;
    EXPECT_TRUE(Creation().IsModified()) << undo;
  }
  // Each undo refreshes the screen once.
  EXPECT_EQ(mWorld.Screen().mUndoRefreshes, 2);
}

TEST_F(VPLSceneCreationAreaUndoTest, TheGroupToolsCurrentGroupIsLitAgain) {
  const MakerInFactory group(kVPLToolGroup, MakeRecordingTool<kVPLToolGroup>);
  Area().SetTool(kVPLToolGroup);
  bool currentIsGone = false;
  auto* member = new WatchedUser(&Area(), &Creation(), &currentIsGone);
  VPLObjCreation* current = creation_support::GroupOf({member}, &Creation());
  Creation().AddObjectAt(current, kPlace);
  // The group is selected before the checkpoint, so the record holds it as the current group.
  Creation().SelectGroup(current);
  Area().TakeSnapshot();
  mWorld.AddQuad(kElsewhere);
  Area().Undo();
  // The group and its member are read back anew.
  EXPECT_TRUE(currentIsGone);
  ASSERT_NE(Creation().GetCurrentGroup(), nullptr);
  // The group read back becomes current again and is highlighted.
  EXPECT_TRUE(Creation().GetCurrentGroup()->IsHighlighted());
}

TEST_F(VPLSceneCreationAreaUndoTest, UndoRightAfterLoadingRestoresNothing) {
  mWorld.AddQuad(kPlace);
  // Leaving and returning reloads the creation from the sketch.
  Area().Deactivate();
  Area().Activate();
  ASSERT_EQ(Creation().GetUserObjects().size(), 1u);
  const std::vector<uint8_t> loaded = RecordOf(Creation());
  Area().Undo();
  // Undo right after loading leaves the record unchanged and the creation unmodified, though it
  // still refreshes once.
  EXPECT_EQ(RecordOf(Creation()), loaded);
  EXPECT_FALSE(Creation().IsModified());
  EXPECT_EQ(mWorld.Screen().mUndoRefreshes, 1);
}

TEST_F(VPLSceneCreationAreaUndoTest, ALargeRecordGrowsTheBlockStepByStep) {
  constexpr size_t kLargeRecord = 7500000;
  GrowRecordTo(kLargeRecord, 22800);
  const size_t size = RecordOf(Creation()).size();
  // The record must land between 7500000 and 8000000 bytes, because that range is what leads to a
  // block of 8000000.
  ASSERT_TRUE(size >= kLargeRecord && size < 8000000u) << size;
  Area().TakeSnapshot();
  EXPECT_EQ(Area().GetUndoBlockSize(), 8000000);
  EXPECT_TRUE(Area().HasSnapshot());
}

TEST_F(VPLSceneCreationAreaUndoTest, UndoAfterAFailedCheckpointKeepsTheCreation) {
  // A model whose record exceeds the creation's work buffer never writes.
  AddLarge(45000);
  Area().TakeSnapshot();
  // The snapshot fails, and the block has grown past kUndoBlockLimit trying to fit the record.
  ASSERT_FALSE(Area().HasSnapshot());
  EXPECT_GT(Area().GetUndoBlockSize(), VPLSceneCreationArea::kUndoBlockLimit);
  // With no snapshot, undo leaves the object and the flag alone but still refreshes once.
  Area().Undo();
  EXPECT_EQ(Creation().GetUserObjects().size(), 1u);
  EXPECT_TRUE(Creation().IsModified());
  EXPECT_EQ(mWorld.Screen().mUndoRefreshes, 1);
}

}  // namespace
