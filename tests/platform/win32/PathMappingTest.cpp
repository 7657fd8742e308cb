#include "platform/win32/PathMapping.h"

#include "platform/win32/kernel.h"
#include "platform/win32/user.h"
#include "tests/support/ForeignNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using vpl::platform::ToHostPath;
using vpl::platform::ToWindowsPath;

// A fresh host directory holding Data/Sub/File.TXT.
class PathMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vplpathXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mRoot = pattern;
    mkdir((mRoot + "/Data").c_str(), 0700);
    mkdir((mRoot + "/Data/Sub").c_str(), 0700);
    std::ofstream(mRoot + "/Data/Sub/File.TXT") << "x";
  }
  void TearDown() override { std::system(("rm -rf " + mRoot).c_str()); }
  std::string Win(const std::string& rest) const { return ToWindowsPath(mRoot) + rest; }
  std::string mRoot;
};

TEST_F(PathMappingTest, MapsDriveAndFindsNamesWithoutRegardToCase) {
  struct Case {
    std::string windows;
    std::string host;
  } cases[] = {
      {Win("\\Data\\Sub\\File.TXT"), mRoot + "/Data/Sub/File.TXT"},
      {Win("\\data\\SUB\\file.txt"), mRoot + "/Data/Sub/File.TXT"},
      {Win("\\DATA\\missing\\Sub"), mRoot + "/Data/missing/Sub"},
      {Win("\\Data\\.\\x\\..\\sub\\"), mRoot + "/Data/Sub"},
      {"c:\\", "/"},
      {"C:\\..\\..", "/"},
      {"\\tmp", "/tmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToHostPath(c.windows.c_str()), c.host) << c.windows;
}

TEST_F(PathMappingTest, RelativePathsStartAtTheCurrentDirectory) {
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir((mRoot + "/Data").c_str()), 0);
  const std::string relative = ToHostPath("sub\\FILE.txt");
  const std::string driveRelative = ToHostPath("C:..\\data");
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(relative, mRoot + "/Data/Sub/File.TXT");
  EXPECT_EQ(driveRelative, mRoot + "/Data");
}

TEST_F(PathMappingTest, OtherDrivesSharesAndEmptyPathsHaveNoHostPath) {
  for (const char* path :
       {"D:\\x", "\\\\server\\share\\x", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(ToHostPath(path), "") << (path ? path : "null");
  }
}

TEST_F(PathMappingTest, AnsiNamesBecomeUtf8OnTheHost) {
  EXPECT_EQ(ToHostPath((Win("\\caf") + "\xE9").c_str()), mRoot + "/caf\xC3\xA9");
  EXPECT_EQ(ToWindowsPath("/"), "C:\\");
  EXPECT_EQ(ToWindowsPath("/a/caf\xC3\xA9"), "C:\\a\\caf\xE9");
}

// A Windows path with every letter in lower case, as a program may spell it.
std::string Lowered(std::string path) {
  CharLowerA(path.data());
  return path;
}

// A folder named twice by a long name of any script, deeper than MAX_PATH
// could spell it, keeps a short Windows path, an alias right under C:\,
// that leaves most of MAX_PATH to what the program puts below it, also
// when the folder above it has an alias of its own, and through which the
// folder is found, listed, written and left by "..".
TEST_F(PathMappingTest, AFolderOfLongNamesInAnyScriptHasAShortWindowsPath) {
  for (const std::string& name : vpl::test::LongHostNames()) {
    SCOPED_TRACE(name);
    const std::string parent = mRoot + "/" + name;
    const std::string folder = parent + "/" + name;
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Sketch 1") << "x";
    // The folder above first, so that the folder is one inside an alias.
    EXPECT_LE(ToWindowsPath(parent).size(), MAX_PATH / 2u);
    const std::string windows = ToWindowsPath(folder);
    EXPECT_LE(windows.size(), MAX_PATH / 2u) << windows;
    EXPECT_EQ(ToWindowsPath(folder), windows);
    EXPECT_EQ(ToWindowsPath(folder + "/Sketch 1"), windows + "\\Sketch 1");
    EXPECT_EQ(ToWindowsPath(folder + "/missing"), windows + "\\missing");
    EXPECT_EQ(ToHostPath(windows.c_str()), folder);
    EXPECT_EQ(ToHostPath(Lowered(windows + "\\SKETCH 1").c_str()), folder + "/Sketch 1");
    EXPECT_EQ(ToHostPath((windows + "\\..").c_str()), parent);

    char full[MAX_PATH];
    const std::string roundabout = windows + "\\new\\..\\Sketch 1";
    ASSERT_GT(GetFullPathNameA(roundabout.c_str(), MAX_PATH, full, nullptr), 0u);
    EXPECT_EQ(full, windows + "\\Sketch 1");
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((windows + "\\* 1").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(found.cFileName, "Sketch 1");
    FindClose(search);
    ASSERT_TRUE(CreateDirectoryA((windows + "\\Library").c_str(), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/Library"));
  }
}

// Two long folders have two aliases; an alias this process never gave is
// a name like any other, which no folder holds.
TEST_F(PathMappingTest, AnAliasNamesOnlyItsOwnFolder) {
  const std::string latin = vpl::test::LongHostNames().back();
  const std::string one = mRoot + "/" + latin + "/" + latin;
  const std::string other = one + " 2";
  std::filesystem::create_directories(one);
  std::filesystem::create_directories(other);
  EXPECT_NE(ToWindowsPath(one), ToWindowsPath(other));
  EXPECT_EQ(ToHostPath(ToWindowsPath(other).c_str()), other);
  EXPECT_EQ(ToHostPath("C:\\\x81~0000000000000\\x"), "/\xC2\x81~0000000000000/x");
}

}  // namespace
