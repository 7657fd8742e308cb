/*
 * Tests the UU file-system functions against a real temporary tree: the fixture builds A, A/B,
 * A/B/sub and a five-byte A/x.txt, and each test then checks queries, stamps, path building and
 * splitting, relative resolution, creating, renaming, deleting and the well-known directories.
 * Paths are written with backslash separators and drive-style roots, and lookups are expected to
 * find names whatever their case. The desktop test points XDG_DESKTOP_DIR at the tree and puts the
 * variable back afterwards. A parameterised suite makes sparse files of large sizes and checks
 * that the size query, the directory walk and the stamp each report them whole, skipping where
 * sparse files cannot be made.
 */
#include "foundation/uu/UUFileSystem.h"

#include "ScratchDirectory.h"
#include "TempDirectory.h"
#include "foundation/uu/UUDirectoryEntry.h"
#include "tests/support/LargeFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A/B/ with A/x.txt (5 bytes) and A/B/sub/.
class UUFileSystemTest : public ::testing::Test {
 protected:
  // The directories are made parent first, and all of them exist before mA and mB are set from
  // their paths.
  void SetUp() override {
    mTemp.MakeDirectory("A");
    mTemp.MakeDirectory("A/B");
    mTemp.MakeDirectory("A/B/sub");
    mTemp.MakeFile("A/x.txt", "12345");
    mA.Set(mTemp.Path("A").c_str());
    // B is named with a backslash separator, the form the UU path functions take;
    // ParentsSubdirectoriesAndSplits compares it with the subdirectory found by name.
    mB.Set(mTemp.Path("A\\B").c_str());
  }
  TempDirectory mTemp;
  UUDirectory mA;
  UUDirectory mB;
  // Both buffers start as "junk", so a test can see that a call rewrote them, for instance to ""
  // when it fails.
  char mName[kUUPathCapacity] = "junk";
  char mPath[kUUPathCapacity] = "junk";
};

TEST_F(UUFileSystemTest, QueriesAnswerForFilesAndDirectories) {
  int64_t size = 0;
  EXPECT_TRUE(UUDirectoryExists(mA));
  // A directory that does not exist and an unset, default-constructed directory both answer false.
  EXPECT_FALSE(UUDirectoryExists(UUDirectory(mTemp.Path("missing").c_str())));
  EXPECT_FALSE(UUDirectoryExists(UUDirectory()));
  // The lower-case path finds A/B/sub, so directory lookup ignores case.
  EXPECT_TRUE(UUDirectoryExists(UUDirectory(mTemp.Path("a\\b\\SUB").c_str())));
  // A path naming a file is not a directory.
  EXPECT_FALSE(UUDirectoryExists(UUDirectory(mTemp.Path("A\\x.txt").c_str())));
  EXPECT_TRUE(UUIsRootDirectory(UUDirectory("C:\\")));
  EXPECT_FALSE(UUIsRootDirectory(mA));
  EXPECT_TRUE(UUFileExists(mA, "x.txt"));
  EXPECT_TRUE(UUFileExists(mA, "X.TXT"));
  // UUFileExists is also true for a subdirectory's name, not only for files.
  EXPECT_TRUE(UUFileExists(mA, "B"));
  EXPECT_FALSE(UUFileExists(mA, ""));
  EXPECT_TRUE(UUGetFileSize(mA, "x.txt", size));
  EXPECT_EQ(size, 5);
  EXPECT_FALSE(UUGetFileSize(mA, "nope", size));
  // A failed size query writes -1 rather than leaving the earlier 5.
  EXPECT_EQ(size, -1);
  // Wildcard characters are not matched as patterns: a name with * or ? fails like the empty name.
  for (const char* notAName : {"", "*.txt", "x.tx?"}) {
    EXPECT_FALSE(UUGetFileSize(mA, notAName, size)) << notAName;
  }
  EXPECT_FALSE(UUGetFileSize(UUDirectory(), "x.txt", size));
  EXPECT_FALSE(UUIsFileReadOnly(mA, "x.txt"));
}

// A file rewritten to the same size tells itself apart by its last write,
// to the platform's tick.
TEST_F(UUFileSystemTest, StampChangesWithTheSizeOrTheLastWriteOnly) {
  ScratchDirectory scratch;
  const std::string host = scratch.HostPath("p.jpg");
  // One time is reused for every write, so only the size or the time under test changes between
  // stamps.
  const auto written = std::filesystem::file_time_type::clock::now();
  const auto setFile = [&](const char* bytes, std::filesystem::file_time_type time) {
    // The temporary stream is closed at the end of this statement, before the time is set, so the
    // write cannot move the time afterwards.
    std::ofstream(host, std::ios::binary) << bytes;
    std::filesystem::last_write_time(host, time);
    UUFileStamp stamp;
    // The name is asked for in upper case, while the file on disk is p.jpg.
    EXPECT_TRUE(UUGetFileStamp(scratch.Directory(), "P.JPG", stamp));
    return stamp;
  };
  const UUFileStamp first = setFile("12345", written);
  EXPECT_EQ(first.mSize, 5u);
  // Other bytes of the same size at the same time give an equal stamp: the stamp holds the size
  // and last write, not the content.
  EXPECT_EQ(setFile("abcde", written), first);
  // One microsecond is enough to change the stamp.
  EXPECT_NE(setFile("abcde", written + std::chrono::microseconds(1)), first);
  EXPECT_NE(setFile("123456", written), first);

  UUFileStamp missing = first;
  EXPECT_FALSE(UUGetFileStamp(scratch.Directory(), "gone.jpg", missing));
  // A failed query resets the stamp to its default value rather than keeping what it held.
  EXPECT_EQ(missing, UUFileStamp{});
}

TEST_F(UUFileSystemTest, MakeFilePathNeedsAnExistingDirectoryAndRoom) {
  EXPECT_TRUE(UUMakeFilePath(mPath, mA, "x.txt"));
  EXPECT_EQ(std::string(mPath), mTemp.Path("A\\x.txt"));
  // The directory must exist; on failure the output is emptied.
  EXPECT_FALSE(UUMakeFilePath(mPath, UUDirectory(mTemp.Path("none").c_str()), "x"));
  EXPECT_STREQ(mPath, "");
  // The name is sized so that directory text plus name reach 260 characters, which is refused and
  // empties mPath, while one character fewer is accepted.
  const std::string longName(260 - std::string(mA.Text()).size(), 'n');
  EXPECT_FALSE(UUMakeFilePath(mPath, mA, longName.c_str()));
  EXPECT_STREQ(mPath, "");
  EXPECT_TRUE(UUMakeFilePath(mPath, mA, longName.substr(1).c_str()));
}

TEST_F(UUFileSystemTest, ExtensionIsTakenFromTheLastComponentOnly) {
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {
      {"a.b.c", "c"}, {"abc", ""}, {"C:\\a.b\\file", ""}, {"C:\\a.b\\f.txt", "txt"}, {"name.", ""}};
  // The cases show that only the last component counts: a dot in a directory name gives nothing,
  // and a trailing dot gives an empty extension.
  for (const auto& c : cases) {
    // Starting from "junk" shows the function also writes the empty result.
    char extension[kUUPathCapacity] = "junk";
    UUGetExtension(c.path, extension);
    EXPECT_STREQ(extension, c.extension) << c.path;
  }
}

TEST_F(UUFileSystemTest, SplitLastComponentKeepsTheBackslash) {
  const struct {
    const char* path;
    bool result;
    const char* rest;
    const char* name;
  } cases[] = {{"C:\\A\\B\\", true, "C:\\A\\", "B"},
               {"C:\\A\\file.txt", true, "C:\\A\\", "file.txt"},
               {"C:\\", false, "C:\\", ""},
               {"\\\\s\\share\\d", true, "\\\\s\\share\\", "d"},
               {"nothing", false, "nothing", ""}};
  // Each case shows the rest keeping its trailing backslash and the name losing it; a bare root or
  // a path without a separator is left whole, with false and an empty name.
  for (const auto& c : cases) {
    char path[kUUPathCapacity];
    // The path is copied into a writable buffer because the split cuts it in place.
    std::snprintf(path, sizeof path, "%s", c.path);
    EXPECT_EQ(UUSplitLastComponent(path, mName), c.result) << c.path;
    EXPECT_STREQ(path, c.rest) << c.path;
    EXPECT_STREQ(mName, c.name) << c.path;
  }
}

TEST_F(UUFileSystemTest, ParentsSubdirectoriesAndSplits) {
  UUDirectory parent;
  UUDirectory directory;
  EXPECT_TRUE(UUGetParentDirectory(mB, mName, parent));
  EXPECT_STREQ(mName, "B");
  EXPECT_TRUE(UUSameDirectory(parent, mA));
  // Asking for the parent of a root still returns true, but the name is the whole root text and
  // the parent stays unset.
  EXPECT_TRUE(UUGetParentDirectory(UUDirectory("C:\\"), mName, parent));
  EXPECT_STREQ(mName, "C:\\");
  EXPECT_FALSE(parent.IsSet());

  // Lower-case "b" finds B.
  EXPECT_TRUE(UUGetSubdirectory(mA, "b", directory));
  EXPECT_TRUE(UUSameDirectory(directory, mB));
  // A file is not a subdirectory; the output is unset on failure.
  EXPECT_FALSE(UUGetSubdirectory(mA, "x.txt", directory));
  EXPECT_FALSE(directory.IsSet());

  EXPECT_TRUE(UUSplitFilePath(mTemp.Path("A\\x.txt").c_str(), directory, mName));
  EXPECT_TRUE(UUSameDirectory(directory, mA));
  EXPECT_STREQ(mName, "x.txt");
  // A path naming a directory splits into that directory and an empty name.
  EXPECT_TRUE(UUSplitFilePath(mTemp.Path("A\\B").c_str(), directory, mName));
  EXPECT_TRUE(UUSameDirectory(directory, mB));
  EXPECT_STREQ(mName, "");
  // The split fails when the directory part does not exist.
  EXPECT_FALSE(UUSplitFilePath(mTemp.Path("none\\x").c_str(), directory, mName));
}

TEST_F(UUFileSystemTest, ResolvePathWalksRelativeSteps) {
  UUDirectory sub;
  ASSERT_TRUE(UUGetSubdirectory(mB, "sub", sub));
  const UUDirectory root("C:\\");
  // A ".." step goes up one level and "." stays; a leading ":" is one step into the base and each
  // further ":" goes one level up, so "::x.txt" from B lands in A; the final name need not exist.
  const struct {
    const char* path;
    const UUDirectory* base;
    bool result;
    const UUDirectory* directory;
    const char* name;
  } cases[] = {
      {"..\\x.txt", &mB, true, &mA, "x.txt"},
      {"..\\new.txt", &mB, true, &mA, "new.txt"},
      {".\\sub", &mB, true, &sub, ""},
      {".", &mB, true, &mB, ""},
      {":sub", &mB, true, &sub, ""},
      {"::x.txt", &mB, true, &mA, "x.txt"},
      {".hidden", &mB, false, nullptr, ""},
      {".\\\\sub", &mB, false, nullptr, ""},
      {"..\\..\\..\\x", &root, false, nullptr, ""},
      {".\\none\\x", &mB, false, nullptr, ""},
  };
  // A fresh directory per case lets the failing cases show that the output stays unset.
  for (const auto& c : cases) {
    UUDirectory directory;
    EXPECT_EQ(UUResolvePath(c.path, *c.base, directory, mName), c.result) << c.path;
    if (c.directory != nullptr) {
      // The resolved directory text is printed when it differs, to show where resolution went.
      EXPECT_TRUE(UUSameDirectory(directory, *c.directory)) << c.path << " " << directory.Text();
    } else {
      EXPECT_FALSE(directory.IsSet()) << c.path;
    }
    EXPECT_STREQ(mName, c.name) << c.path;
  }
}

TEST_F(UUFileSystemTest, CreateRenameAndDelete) {
  UUDirectory made;
  EXPECT_TRUE(UUCreateDirectory(mA, "New", made));
  EXPECT_TRUE(UUDirectoryExists(made));
  // Creating a name that already exists fails and unsets the output.
  EXPECT_FALSE(UUCreateDirectory(mA, "New", made));
  EXPECT_FALSE(made.IsSet());

  EXPECT_TRUE(UURenameFile(mA, "x.txt", "y.txt"));
  EXPECT_FALSE(UUFileExists(mA, "x.txt"));
  EXPECT_TRUE(UUFileExists(mA, "y.txt"));
  // Renaming a source that no longer exists fails.
  EXPECT_FALSE(UURenameFile(mA, "x.txt", "z.txt"));
  EXPECT_TRUE(UUDeleteFile(mA, "y.txt"));
  // Deleting a file that is already gone still answers true while the directory exists; with a
  // missing directory it is false.
  EXPECT_TRUE(UUDeleteFile(mA, "y.txt"));
  EXPECT_FALSE(UUDeleteFile(UUDirectory(mTemp.Path("none").c_str()), "y.txt"));
}

TEST_F(UUFileSystemTest, WellKnownDirectoriesExist) {
  UUDirectory directory;
  // The module path gives a directory and the name of a file in it, and both are checked to exist.
  EXPECT_TRUE(UUGetModulePath(directory, mName));
  EXPECT_TRUE(UUDirectoryExists(directory));
  EXPECT_TRUE(UUFileExists(directory, mName));
  EXPECT_TRUE(UUGetTempDirectory(directory));
  EXPECT_TRUE(UUDirectoryExists(directory));
  EXPECT_TRUE(UUGetCurrentDirectory(directory));
  EXPECT_TRUE(UUDirectoryExists(directory));

  UUDirectory previous;
  // The current directory is saved, changed to A, read back and restored before the comparison, so
  // the rest of the run starts from the original directory.
  previous.Assign(directory);
  ASSERT_TRUE(UUSetCurrentDirectory(mA.Text()));
  EXPECT_TRUE(UUGetCurrentDirectory(directory));
  EXPECT_TRUE(UUSetCurrentDirectory(previous.Text()));
  EXPECT_TRUE(UUSameDirectory(directory, mA));
}

// The desktop is named by $XDG_DESKTOP_DIR here; it is put back afterwards.
TEST_F(UUFileSystemTest, DesktopDirectoryIsFoundOnlyWhenItExists) {
  const char* saved = std::getenv("XDG_DESKTOP_DIR");
  // The value is copied into a string, since setenv may invalidate the pointer getenv returned.
  const std::string previous = saved != nullptr ? saved : "";
  const auto host = [this](const char* name) {
    // Drops the first two characters of the program's path and turns backslashes into slashes, the
    // form the environment variable holds.
    std::string path = mTemp.Path(name).substr(2);
    for (char& c : path) c = c == '\\' ? '/' : c;
    return path;
  };
  UUDirectory directory;

  setenv("XDG_DESKTOP_DIR", host("A\\B").c_str(), 1);
  EXPECT_TRUE(UUGetDesktopDirectory(directory));
  EXPECT_TRUE(UUSameDirectory(directory, mB)) << directory.Text();

  setenv("XDG_DESKTOP_DIR", host("A\\none").c_str(), 1);
  // A variable naming a directory that does not exist makes the query fail and leaves the output
  // unset.
  EXPECT_FALSE(UUGetDesktopDirectory(directory));
  EXPECT_FALSE(directory.IsSet());

  // The variable is restored, or removed if it was not set before the test.
  if (saved != nullptr) {
    setenv("XDG_DESKTOP_DIR", previous.c_str(), 1);
  } else {
    unsetenv("XDG_DESKTOP_DIR");
  }
}

using vpl::test::LargeFileSize;

// The one entry of a folder.
struct OnlyEntry : UUDirectoryEntryProcessor {
  // Copies each entry it is handed and answers true; the scratch directory holds one file, so the
  // entry kept is that file's.
  bool ProcessEntry(const UUDirectoryEntry& found) override {
    entry = found;
    return true;
  }
  UUDirectoryEntry entry{};
};

// Parameterised over the table of large sizes.
class UUFileSystemLargeTest : public ::testing::TestWithParam<LargeFileSize> {};

// The same size is checked three ways: by the size query, by the directory walk and by the stamp.
TEST_P(UUFileSystemLargeTest, ASizePast32BitsIsAnsweredWhole) {
  ScratchDirectory scratch;
  const int64_t size = GetParam().mBytes;
  if (!vpl::test::MakeSparseFile(scratch.HostPath("large.bin"), size)) {
    // Without sparse files a file this large would have to be written out, so the case is skipped.
    GTEST_SKIP() << "this file system holds no sparse files";
  }
  int64_t answered = 0;
  EXPECT_TRUE(UUGetFileSize(scratch.Directory(), "large.bin", answered));
  EXPECT_EQ(answered, size);
  OnlyEntry listed;
  EXPECT_TRUE(UUForEachDirectoryEntry(scratch.Directory(), listed));
  EXPECT_EQ(listed.entry.mSize, size);
  UUFileStamp stamp;
  EXPECT_TRUE(UUGetFileStamp(scratch.Directory(), "large.bin", stamp));
  EXPECT_EQ(stamp.mSize, static_cast<uint64_t>(size));
}

// SizeName names each instance after its size.
INSTANTIATE_TEST_SUITE_P(Sizes, UUFileSystemLargeTest,
                         ::testing::ValuesIn(vpl::test::kLargeFileSizes), vpl::test::SizeName);

}  // namespace
