#include "foundation/uu/UUDirectoryEntry.h"

#include "ScratchDirectory.h"
#include "TempDirectory.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/OrdinaryUserFileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

// Collects entries and stops after a given number.
class Collector : public UUDirectoryEntryProcessor {
 public:
  explicit Collector(int limit = 1000) : mLimit(limit) {}
  bool ProcessEntry(const UUDirectoryEntry& entry) override {
    mEntries[entry.mName] = entry;
    return static_cast<int>(mEntries.size()) < mLimit;
  }
  std::map<std::string, UUDirectoryEntry> mEntries;
  int mLimit;
};

TEST(UUDirectoryEntryTest, ReportsFilesAndDirectoriesButNotDots) {
  TempDirectory temp;
  Collector empty;
  EXPECT_TRUE(UUForEachDirectoryEntry(temp.Directory(), empty));
  EXPECT_TRUE(empty.mEntries.empty());

  temp.MakeFile("f.bin", "1234567");
  temp.MakeDirectory("d");
  Collector all;
  EXPECT_TRUE(UUForEachDirectoryEntry(temp.Directory(), all));
  ASSERT_EQ(all.mEntries.size(), 2u);
  EXPECT_TRUE(all.mEntries["f.bin"].mIsFile);
  EXPECT_EQ(all.mEntries["f.bin"].mSize, 7);
  EXPECT_GE(all.mEntries["f.bin"].mModified >> 25, 40u);  // written after 2020
  EXPECT_FALSE(all.mEntries["d"].mIsFile);
  EXPECT_EQ(all.mEntries["d"].mSize, -1);
  EXPECT_EQ(all.mEntries["d"].mModified, 0u);

  Collector first(1);
  EXPECT_FALSE(UUForEachDirectoryEntry(temp.Directory(), first));
  EXPECT_EQ(first.mEntries.size(), 1u);
  Collector missing;
  EXPECT_FALSE(UUForEachDirectoryEntry(UUDirectory(temp.Path("none").c_str()), missing));
  Collector ofAFile;
  EXPECT_FALSE(UUForEachDirectoryEntry(UUDirectory(temp.Path("f.bin").c_str()), ofAFile));
  EXPECT_TRUE(ofAFile.mEntries.empty());
}

// An entry that cannot be looked at (a link into a folder the user may not
// pass through) fails the listing with the system's reason, where the
// folder would pass for one without it, and every other entry is handed
// over all the same, whatever its place in the listing.
TEST(UUDirectoryEntryTest, AnEntryThatCannotBeLookedAtFailsTheListingWithItsReason) {
  namespace fs = std::filesystem;
  ScratchDirectory scratch;
  fs::create_directory(scratch.HostPath("Locked"));
  fs::create_directory(scratch.HostPath("Book"));
  for (const char* name : {"a.txt", "c.txt"}) std::ofstream(scratch.HostPath("Book/") + name);
  // Its bytes sort it before ".", where the search of a folder begins.
  fs::create_symlink("../Locked/b.txt", scratch.HostPath("Book/(b).txt"));
  const vpl::test::HandedToOrdinaryUser handed(fs::path(scratch.HostPath("Book")).parent_path());
  fs::permissions(scratch.HostPath("Locked"), fs::perms::none);
  const UUDirectory book((std::string(scratch.Directory().Text()) + "Book\\").c_str());
  Collector listed;
  {
    const vpl::test::OrdinaryUserFileAccess child;
    EXPECT_FALSE(UUForEachDirectoryEntry(book, listed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  ASSERT_EQ(listed.mEntries.size(), 2u);
  EXPECT_EQ(listed.mEntries.begin()->first, "a.txt");
  EXPECT_EQ(listed.mEntries.rbegin()->first, "c.txt");
}

}  // namespace
