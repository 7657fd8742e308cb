#pragma once
// A fixture with a host folder of its own, made anew for each test and
// named for the system, and the names a search in it answers.

#include "platform/win32/PathMapping.h"
#include "platform/win32/kernel.h"
#include "tests/support/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

namespace vpl::test {

class HostFolderTest : public ::testing::Test {
 protected:
  explicit HostFolderTest(std::string prefix) : mPrefix(std::move(prefix)) {}

  void SetUp() override {
    std::random_device random;
    mHost = std::filesystem::temp_directory_path() / (mPrefix + std::to_string(random()));
    std::filesystem::create_directories(mHost);
    mWindows = vpl::platform::ToWindowsPath(mHost.string()) + "\\";
  }
  void TearDown() override {
    OpenForRemoval(mHost);
    std::filesystem::remove_all(mHost);
  }

  // Every name a search of the pattern in the folder answers, "." and ".."
  // too.
  std::set<std::string> Find(const std::string& pattern) const { return FindIn(mWindows, pattern); }
  static std::set<std::string> FindIn(const std::string& windowsFolder,
                                      const std::string& pattern) {
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((windowsFolder + pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.insert(data.cFileName);
    while (FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
  }

  std::filesystem::path mHost;
  std::string mWindows;

 private:
  std::string mPrefix;
};

}  // namespace vpl::test
