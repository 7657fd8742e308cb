/*
 * Exercises the driver texture collection through RecordingTextureCollection, whose hooks append
 * to public vectors that each test then checks. Load tries slots from the lowest free one upward
 * and skips any slot whose LoadImage refuses. Once every slot is taken it gives an empty handle.
 * Handles count references per slot, the slot is freed exactly once at the last Release, and Load
 * then reuses it.
 */
#include "mm3d/drivers/MM3DDriverTextureCollection.h"

#include "tests/mm3d/drivers/RecordingDriver.h"

#include "tests/mm3d/drivers/BlankTextureImage.h"

#include <gtest/gtest.h>

using vpl::test::BlankTextureImage;

namespace {

// An ARGB4444 format with the last field 1; FormatQueries shows that it reports both alpha and
// mipmapping.
constexpr MM3DDriverTextureFormat kAlphaMipmapped{kMM3DTextureArgb4444,
                                                  kMM3DFilterBilinearMipNearest, 1};

TEST(MM3DDriverTextureCollectionTest, FormatQueries) {
  EXPECT_EQ(MM3DDriverTextureFormat{}, (MM3DDriverTextureFormat{1, 0, 0}));
  EXPECT_TRUE(kAlphaMipmapped.HasAlpha());
  EXPECT_TRUE(kAlphaMipmapped.IsMipmapped());
  EXPECT_FALSE((MM3DDriverTextureFormat{kMM3DTextureRgb888, kMM3DFilterBilinear, 0}).HasAlpha());
  EXPECT_FALSE((MM3DDriverTextureFormat{kMM3DTextureRgb888, kMM3DFilterBilinear, 0}).IsMipmapped());
  // The first field outranks the others: 1 against 2 decides, even though the second and third
  // fields are larger on the left.
  EXPECT_TRUE((MM3DDriverTextureFormat{1, 5, 1}) < (MM3DDriverTextureFormat{2, 0, 0}));
  // With the first two fields equal, the third field still orders the formats.
  EXPECT_TRUE((MM3DDriverTextureFormat{1, 0, 0}) < (MM3DDriverTextureFormat{1, 0, 1}));
}

TEST(MM3DDriverTextureCollectionTest, LoadTakesFirstFreeSlotAndRecordsFormatAndSize) {
  RecordingTextureCollection collection(4);
  MM3DDriverTextureHandle first = collection.Load(kAlphaMipmapped, BlankTextureImage(16, 8));
  MM3DDriverTextureHandle second = collection.Load({}, BlankTextureImage(8, 8));
  EXPECT_EQ(first.GetSlot(), 0);
  EXPECT_EQ(second.GetSlot(), 1);
  EXPECT_EQ(collection.GetReferenceCount(0), 1);
  EXPECT_EQ(first.GetFormat(), kAlphaMipmapped);
  EXPECT_EQ(first.GetSize().mWidth, 16);
  EXPECT_EQ(first.GetSize().mHeight, 8);
}

TEST(MM3DDriverTextureCollectionTest, RefusedSlotIsSkipped) {
  RecordingTextureCollection collection(4);
  // LoadImage refuses slot 0, so Load must try it, record it in mLoaded, and move on to slot 1.
  collection.mFirstAccepted = 1;
  MM3DDriverTextureHandle handle = collection.Load({}, BlankTextureImage(8, 8));
  EXPECT_EQ(handle.GetSlot(), 1);
  EXPECT_EQ(collection.mLoaded, (std::vector<int32_t>{0, 1}));
}

TEST(MM3DDriverTextureCollectionTest, FullCollectionGivesEmptyHandle) {
  RecordingTextureCollection collection(2);
  MM3DDriverTextureHandle a = collection.Load({}, BlankTextureImage(8, 8));
  MM3DDriverTextureHandle b = collection.Load({}, BlankTextureImage(8, 8));
  MM3DDriverTextureHandle c = collection.Load({}, BlankTextureImage(8, 8));
  EXPECT_TRUE(c.IsEmpty());
  // The third Load finds no free slot and never calls LoadImage, so only two loads are recorded.
  EXPECT_EQ(collection.mLoaded.size(), 2u);
}

TEST(MM3DDriverTextureCollectionTest, SlotFreedOnceAtLastRelease) {
  RecordingTextureCollection collection(2);
  MM3DDriverTextureHandle handle = collection.Load({}, BlankTextureImage(8, 8));
  MM3DDriverTextureHandle copy1(handle);
  MM3DDriverTextureHandle copy2;
  copy2 = copy1;
  MM3DDriverTextureHandle& alias = copy2;
  copy2 = alias;  // self-assignment keeps the one reference
  // One Load, the copy constructor and one effective assignment make three references; the
  // self-assignment added none.
  EXPECT_EQ(collection.GetReferenceCount(0), 3);
  handle.Release();
  copy1.Release();
  EXPECT_TRUE(collection.mFreed.empty());
  copy2.Release();
  EXPECT_EQ(collection.mFreed, (std::vector<int32_t>{0}));
  EXPECT_TRUE(copy2.IsEmpty());
  // A freed slot is taken again.
  MM3DDriverTextureHandle again = collection.Load({}, BlankTextureImage(8, 8));
  EXPECT_EQ(again.GetSlot(), 0);
}

TEST(MM3DDriverTextureCollectionTest, SelectHandleSelectsOrUnselectsAndReleasesArgument) {
  RecordingTextureCollection collection(2);
  MM3DDriverTextureHandle handle = collection.Load({}, BlankTextureImage(8, 8));
  collection.SelectHandle(handle);
  collection.SelectNone();
  EXPECT_EQ(collection.mSelections, (std::vector<int32_t>{0, RecordingTextureCollection::kNone}));
  // Selecting through a handle passed as an lvalue leaves the count at 1, so no extra reference
  // outlives the call.
  EXPECT_EQ(collection.GetReferenceCount(0), 1);
  // The argument was the last reference: selecting it frees the slot.
  collection.SelectHandle(std::move(handle));
  EXPECT_EQ(collection.mFreed, (std::vector<int32_t>{0}));
}

}  // namespace
