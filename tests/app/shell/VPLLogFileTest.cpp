// The log made anew at a start, and added to at a run's end without losing
// what the run wrote.

#include "app/shell/VPLLogFile.h"
#include "tests/foundation/uu/TempDirectory.h"
#include "tests/support/LargeFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr char kLogName[] = "Vantry's Plorvia 3D.log";
const std::string kHeading = "Vantry's Plorvia 3D Log File\r\n" + std::string(41, '=') + "\r\n";

// The host's path of the log in the folder's Windows one.
std::string LogPath(const TempDirectory& folder) {
  std::string path = folder.Path(kLogName).substr(2);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The log's bytes.
std::string ReadLog(const TempDirectory& folder) {
  std::ifstream in(LogPath(folder), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct LogCase {
  const char* what;
  const char* before;  // null: no log yet
  bool anew;
  std::string after;
};

TEST(VPLLogFileTest, OpensAnewOrToAdd) {
  const LogCase cases[] = {
      {"a start's log", "an earlier run\r\n", true, kHeading + "the end\r\n"},
      {"added to", "an earlier run\r\n", false, "an earlier run\r\nthe end\r\n"},
      {"added to none yet", nullptr, false, kHeading + "the end\r\n"},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory folder;
    if (c.before != nullptr) folder.MakeFile(kLogName, c.before);
    VPLLogFile log;
    ASSERT_TRUE(c.anew ? log.Open(folder.Directory()) : log.OpenToAdd(folder.Directory()));
    ASSERT_TRUE(log.WriteLine("the end"));
    log.Close();
    EXPECT_EQ(ReadLog(folder), c.after);
  }
}

// Lines go after a log's end while a position reaches it; past that the
// log begins anew rather than dropping every line.
TEST(VPLLogFileTest, ALogPastAPositionsReachIsBegunAnew) {
  for (const vpl::test::LargeFileSize& size : vpl::test::kLargeFileSizes) {
    SCOPED_TRACE(size.mName);
    TempDirectory folder;
    const std::string path = LogPath(folder);
    if (!vpl::test::MakeSparseFile(path, size.mBytes)) {
      GTEST_SKIP() << "this file system holds no sparse files";
    }
    VPLLogFile log;
    ASSERT_TRUE(log.OpenToAdd(folder.Directory()));
    ASSERT_TRUE(log.WriteLine("the end"));
    log.Close();
    if (size.mBytes > vpl::test::kLargestReachable) {
      EXPECT_EQ(ReadLog(folder), kHeading + "the end\r\n");
    } else {
      EXPECT_EQ(std::filesystem::file_size(path),
                static_cast<uintmax_t>(size.mBytes) + std::strlen("the end\r\n"));
    }
  }
}

}  // namespace
