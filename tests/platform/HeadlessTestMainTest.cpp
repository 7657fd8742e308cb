// The test main begins every test as a new run of the program would, in a
// process that runs many tests: two tests that each leave behind what a
// careless test leaves (a registry key, a variable, user folders pointing
// at folders removed, messages still queued) must each find a fresh start.
// The two run hidden, in a run of this program of their own, one after the
// other: the shards of the suite would part them, each into a process
// where no test may have run before it.

#include "platform/win32/kernel.h"
#include "platform/win32/registry.h"
#include "platform/win32/user.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/OwnChild.h"

#include <fcntl.h>
#include <spawn.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kLeftKey[] = "Software\\Left by a test";
constexpr char kLeftVariable[] = "VPL_LEFT_BY_A_TEST";
constexpr UINT kLeftMessage = WM_USER + 91;
constexpr const char* kUserFolders[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
// The configuration's folder stays: the registry's store remains in it.
constexpr const char* kRemovedFolders[] = {"XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
constexpr char kHiddenCases[] = "TwoInOneProcess/HeadlessTestMainTest.DISABLED_*";
// What GoogleTest says at the end of a run in which both hidden cases ran
// and passed: a filter that matches none passes too, with 0 tests.
constexpr char kBothHiddenCasesPassed[] = "[  PASSED  ] 2 tests.";

bool RegistryHoldsLeftKey() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kLeftKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool MessageQueued() {
  MSG message;
  return PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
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
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), kLeftMessage, 0, 0));
  PostQuitMessage(0);
}

class HeadlessTestMainTest : public testing::TestWithParam<int> {};

TEST_P(HeadlessTestMainTest, DISABLED_FindsAFreshStartWhateverTheOneBeforeLeft) {
  for (const char* variable : kUserFolders) {
    SCOPED_TRACE(variable);
    const char* folder = std::getenv(variable);
    EXPECT_TRUE(folder != nullptr && fs::is_directory(folder) && fs::is_empty(folder));
  }
  EXPECT_EQ(std::getenv(kLeftVariable), nullptr);
  EXPECT_FALSE(RegistryHoldsLeftKey());
  EXPECT_FALSE(MessageQueued());
  LeaveBehind();
}

INSTANTIATE_TEST_SUITE_P(TwoInOneProcess, HeadlessTestMainTest, testing::Values(1, 2));

// The caller's environment without GoogleTest's settings: its shard, its
// order and its report file are not the hidden run's.
std::vector<std::string> EnvironmentOfTheRun() {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::strncmp(*variable, "GTEST_", 6) != 0) environment.emplace_back(*variable);
  }
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Passes when the hidden run ran both cases and they passed; its output
// otherwise.
testing::AssertionResult HiddenCasesPass() {
  const fs::path output = fs::temp_directory_path() / "hidden-run.txt";
  std::vector<std::string> arguments{"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                     std::string("--gtest_filter=") + kHiddenCases};
  std::vector<std::string> environment = EnvironmentOfTheRun();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t run = -1;
  const bool started = posix_spawn(&run, "/proc/self/exe", &actions, nullptr,
                                   Pointers(arguments).data(), Pointers(environment).data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return testing::AssertionFailure() << "the run did not start";
  const int status = vpl::test::StatusWithin(run, vpl::test::kProgramRunBound);
  std::ostringstream text;
  text << std::ifstream(output).rdbuf();
  if (status == 0 && text.str().find(kBothHiddenCasesPassed) != std::string::npos) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the run ended with status " << status << ":\n"
                                     << text.str();
}

TEST(HeadlessTestMainRunTest, EachOfTwoTestsInOneProcessFindsAFreshStart) {
  EXPECT_TRUE(HiddenCasesPass());
}

}  // namespace
