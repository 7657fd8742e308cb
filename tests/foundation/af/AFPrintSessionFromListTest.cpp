/*
 * Checks how a list-based print session handles the printables that BuildPage hands it.
 * ListSession adds one CountingItem per entry of mItemAnswers; each item returns its answer from
 * Draw and records its drawings and deletions in the session's counters. The fixture sets one
 * printer resolution of kTestDpi before each test and resets it afterwards. Each test then
 * compares the result of Print, the counts, and whether the print file exists.
 */
#include "foundation/af/AFPrintSessionFromList.h"

#include "platform/win32/testhooks.h"
#include "tests/platform/win32/PrintFile.h"

#include <gtest/gtest.h>

#include <vector>

using vpl::test::kTestDpi;
using vpl::test::PrintFile;

namespace {

// Counts its drawings and deletions and answers as it was told.
class CountingItem : public AFPrintable {
 public:
  CountingItem(bool answer, int& draws, int& deletions)
      : mAnswer(answer), mDraws(draws), mDeletions(deletions) {}
  // Counting deletions in the destructor lets the tests see that the session deletes every item it
  // was given.
  ~CountingItem() override { ++mDeletions; }
  bool Draw(AFPrintSessionBase&) override {
    ++mDraws;
    return mAnswer;
  }

 private:
  bool mAnswer;
  int& mDraws;
  int& mDeletions;
};

class ListSession : public AFPrintSessionFromList {
 public:
  ListSession() : AFPrintSessionFromList(AFPalette()) {}
  bool BuildPage(int32_t, UUList<AFPrintable*>& items) override {
    // Items are added even when mBuilt is false, so a failed build still hands the session items
    // it must delete.
    for (bool answer : mItemAnswers) items.PushBack(new CountingItem(answer, mDraws, mDeletions));
    return mBuilt;
  }

  std::vector<bool> mItemAnswers;
  bool mBuilt = true;
  int mDraws = 0;
  int mDeletions = 0;
};

class AFPrintSessionFromListTest : public testing::Test {
 protected:
  void SetUp() override { vpl::platform::SetPrinterResolutions({POINT{kTestDpi, kTestDpi}}); }
  void TearDown() override { vpl::platform::ResetPrinterResolutions(); }

  PrintFile mFile;
};

TEST_F(AFPrintSessionFromListTest, PrintsEveryItemOfThePageAndDeletesThem) {
  ListSession session;
  session.mItemAnswers = {true, true, true};
  EXPECT_EQ(session.Print("Items"), AFPrintSessionBase::kPrintDone);
  EXPECT_EQ(session.mDraws, 3);
  EXPECT_EQ(session.mDeletions, 3);
  EXPECT_TRUE(mFile.Exists());
}

TEST_F(AFPrintSessionFromListTest, AFailingItemFailsThePageButTheOthersStillPrint) {
  ListSession session;
  session.mItemAnswers = {true, false, true};
  EXPECT_EQ(session.Print("Items"), AFPrintSessionBase::kPrintPageFailed);
  EXPECT_EQ(session.mDraws, 3);
  EXPECT_EQ(session.mDeletions, 3);
  // A failed page leaves no print file behind.
  EXPECT_FALSE(mFile.Exists());
}

TEST_F(AFPrintSessionFromListTest, APageThatCannotBeBuiltPrintsNothingAndDeletesItsItems) {
  ListSession session;
  session.mItemAnswers = {true, true};
  session.mBuilt = false;
  EXPECT_EQ(session.Print("Items"), AFPrintSessionBase::kPrintPageFailed);
  // A page that cannot be built has none of its items drawn, yet both items are still deleted.
  EXPECT_EQ(session.mDraws, 0);
  EXPECT_EQ(session.mDeletions, 2);
}

}  // namespace
