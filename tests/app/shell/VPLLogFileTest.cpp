// The log made anew at a start, and added to at a run's end without losing
// what the run wrote.

#include "app/shell/VPLLogFile.h"
#include "tests/foundation/uu/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr char kLogName[] = "Vantry's Plorvia 3D.log";
const std::string kHeading = "Vantry's Plorvia 3D Log File\r\n" + std::string(41, '=') + "\r\n";

// The log's bytes, read from the host's path of the folder's Windows one.
std::string ReadLog(const TempDirectory& folder) {
  std::string path = folder.Path(kLogName).substr(2);
  std::replace(path.begin(), path.end(), '\\', '/');
  std::ifstream in(path, std::ios::binary);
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

}  // namespace
