// The test main begins every test as a new run of the program would, in a
// process that runs many tests: two tests that each leave behind what a
// careless test leaves (a registry key, a variable, user folders pointing
// at folders removed) must each find a fresh start, in either order.

#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr char kLeftKey[] = "Software\\Left by a test";
constexpr char kLeftVariable[] = "VPL_LEFT_BY_A_TEST";
constexpr const char* kUserFolders[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
// The configuration's folder stays: the registry's store remains in it.
constexpr const char* kRemovedFolders[] = {"XDG_DATA_HOME", "XDG_RUNTIME_DIR"};

bool RegistryHoldsLeftKey() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kLeftKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void LeaveBehind() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kLeftKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  setenv(kLeftVariable, "1", 1);
  for (const char* variable : kRemovedFolders) {
    const char* folder = std::getenv(variable);
    if (folder != nullptr) fs::remove_all(folder);
    setenv(variable, (fs::temp_directory_path() / "removed").c_str(), 1);
  }
}

class HeadlessTestMainTest : public testing::TestWithParam<int> {};

TEST_P(HeadlessTestMainTest, EachTestFindsAFreshStartWhateverTheOneBeforeLeft) {
  for (const char* variable : kUserFolders) {
    SCOPED_TRACE(variable);
    const char* folder = std::getenv(variable);
    EXPECT_TRUE(folder != nullptr && fs::is_directory(folder) && fs::is_empty(folder));
  }
  EXPECT_EQ(std::getenv(kLeftVariable), nullptr);
  EXPECT_FALSE(RegistryHoldsLeftKey());
  LeaveBehind();
}

INSTANTIATE_TEST_SUITE_P(TwoInOneProcess, HeadlessTestMainTest, testing::Values(1, 2));

}  // namespace
