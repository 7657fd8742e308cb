/*
 * Tests the consoles. A log file console either keeps and appends to an existing file or begins it
 * empty, begins anew a kept file too large for a position to reach, cuts printf output at 999
 * characters, and ignores writes when its directory is missing. A console over a standard stream
 * and the mono monitor console are tested too. Each test works in a ScratchDirectory and reads the
 * results back as raw bytes from the host file.
 */
#include "foundation/uu/UUConsole.h"
#include "foundation/win/WinUUMonoMonitorConsole.h"

#include "ScratchDirectory.h"
#include "tests/support/LargeFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadHostFile(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

TEST(UUConsoleTest, LogFileIsCreatedEmptyOrKeptAndAppendedTo) {
  ScratchDirectory temp;
  std::ofstream(temp.HostPath("log.txt")) << "old line\n";
  {
    // true keeps the existing file and appends to it; the false below starts the file empty.
    UULogFileConsole console(temp.Directory(), "log.txt", UUFileOptions{}, true);
    UUConsolePrintf(console, "%s %d\n", "kept", 1);
  }
  EXPECT_EQ(ReadHostFile(temp.HostPath("log.txt")), "old line\nkept 1\n");
  {
    UULogFileConsole console(temp.Directory(), "log.txt", UUFileOptions{}, false);
    console.Write("fresh");
  }
  EXPECT_EQ(ReadHostFile(temp.HostPath("log.txt")), "fresh");
}

// A kept log longer than a position reaches is begun anew: its new lines
// are written, whatever its size, and never where a wrapped position lies.
TEST(UUConsoleTest, AKeptLogPastAPositionsReachIsBegunAnew) {
  const std::string line = "new line\n";
  for (const vpl::test::LargeFileSize& size : vpl::test::kLargeFileSizes) {
    // Only sizes beyond what a position reaches are tried; smaller ones are the plain append case
    // above.
    if (size.mBytes <= vpl::test::kLargestReachable) continue;
    ScratchDirectory temp;
    const std::string path = temp.HostPath("log.txt");
    // A sparse file gives the large size without writing its bytes, and its leading bytes differ
    // from the new line.
    if (!vpl::test::MakeSparseFile(path, size.mBytes, {'o', 'l', 'd'})) {
      GTEST_SKIP() << "this file system holds no sparse files";
    }
    {
      UULogFileConsole console(temp.Directory(), "log.txt", UUFileOptions{}, true);
      console.Write(line.c_str());
    }
    // Begun anew, the file holds the new line and nothing of its old size.
    ASSERT_EQ(std::filesystem::file_size(path), line.size()) << size.mName;
    EXPECT_EQ(ReadHostFile(path), line);
  }
}

TEST(UUConsoleTest, PrintfCutsLongTextsAt999Characters) {
  ScratchDirectory temp;
  {
    UULogFileConsole console(temp.Directory(), "long.txt", UUFileOptions{}, false);
    UUConsolePrintf(console, "%s", std::string(1500, 'x').c_str());
  }
  EXPECT_EQ(ReadHostFile(temp.HostPath("long.txt")), std::string(999, 'x'));
}

TEST(UUConsoleTest, LogInAMissingDirectoryIgnoresWrites) {
  ScratchDirectory temp;
  // The path of the missing subdirectory keeps the trailing backslash of a directory's text.
  const UUDirectory missing((std::string(temp.Directory().Text()) + "none\\").c_str());
  UULogFileConsole console(missing, "log.txt", UUFileOptions{}, false);
  console.Write("lost");
  EXPECT_FALSE(console.GetFile().IsOpen());
}

TEST(UUConsoleTest, StandardStreamAndMonoMonitor) {
  std::FILE* stream = std::tmpfile();
  UUStandardFileIOConsole console(stream);
  console.Write("abc");
  std::rewind(stream);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 3u);
  std::fclose(stream);
  // A console over a null stream takes writes and produces no output.
  UUStandardFileIOConsole(nullptr).Write("ignored");

  WinUUMonoMonitorConsole mono;
  mono.Write("nothing");
  // The mono monitor console must not create a file by that name in the working directory.
  EXPECT_FALSE(std::filesystem::exists("MONO"));
}

}  // namespace
