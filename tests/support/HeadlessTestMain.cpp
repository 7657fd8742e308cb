// The main of every test program. A test program runs headless and alone
// however it is started (by ctest, by hand, beside other runs): the
// drivers not chosen by the caller are the headless ones. Each test begins
// as a new run of the program would: with the environment the process
// began with, a registry read afresh, an empty message queue, and every
// file a test writes in the temporary directory, the user's configuration,
// data and runtime folders landing in folders of that test's own, within a
// folder of this process removed at the end, whatever modes a test left
// in it.

#include "platform/win32/testhooks.h"
#include "tests/support/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>

extern char** environ;

namespace {

void SetIfUnset(const char* name, const char* value) { setenv(name, value, 0); }

// A fresh folder under the given one, which both the platform layer
// (TMPDIR) and GoogleTest (TEST_TMPDIR) answer from now on, with the
// folders of the user's configuration (the registry and the preferences),
// data and runtime files (the single instance's lock).
std::string MakeOwnTempFolder(const std::string& parent) {
  std::string pattern = parent + "/vpl-tests-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  setenv("TMPDIR", pattern.c_str(), 1);
  setenv("TEST_TMPDIR", pattern.c_str(), 1);
  const std::pair<const char*, const char*> kUserFolders[] = {
      {"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"}, {"XDG_RUNTIME_DIR", "/runtime"}};
  for (const auto& [variable, name] : kUserFolders) {
    const std::string folder = pattern + name;
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    setenv(variable, folder.c_str(), 1);
  }
  return pattern;
}

using Environment = std::map<std::string, std::string>;

Environment CurrentEnvironment() {
  Environment variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr) continue;
    variables.emplace(std::string(*entry, static_cast<size_t>(equals - *entry)), equals + 1);
  }
  return variables;
}

// Takes away what a test added to the environment and puts back what it
// changed or took away. glibc keeps every text setenv was given, so a
// thread a test left, reading a variable meanwhile, reads the old text or
// the new, both whole.
void RestoreEnvironment(const Environment& start) {
  for (const auto& [name, value] : CurrentEnvironment()) {
    if (start.count(name) == 0) unsetenv(name.c_str());
  }
  for (const auto& [name, value] : start) {
    const char* now = std::getenv(name.c_str());
    if (now == nullptr || value != now) setenv(name.c_str(), value.c_str(), 1);
  }
}

// Each test begins as the first of the process did: what one test leaves
// behind (a variable, a file, a registry value, a message still queued)
// never meets the next one the program runs. The folders stay
// until the process's goes, since a thread a test left may still finish a
// write.
class FreshStartForEachTest : public testing::EmptyTestEventListener {
 public:
  explicit FreshStartForEachTest(std::string processFolder)
      : mProcessFolder(std::move(processFolder)), mStart(CurrentEnvironment()) {}
  void OnTestStart(const testing::TestInfo&) override {
    RestoreEnvironment(mStart);
    MakeOwnTempFolder(mProcessFolder);
    vpl::platform::RestartRegistryStore();
    vpl::platform::EmptyMessageQueue();
  }

 private:
  std::string mProcessFolder;
  Environment mStart;
};

}  // namespace

int main(int argc, char** argv) {
  SetIfUnset("SDL_VIDEODRIVER", "offscreen");
  SetIfUnset("SDL_AUDIODRIVER", "dummy");
  SetIfUnset("VPL3D_TEST", "1");
  const char* parent = std::getenv("TMPDIR");
  const std::string folder =
      MakeOwnTempFolder(parent != nullptr && parent[0] == '/' ? parent : "/tmp");
  testing::InitGoogleTest(&argc, argv);
  if (!folder.empty()) {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStartForEachTest(folder));
  }
  const int result = RUN_ALL_TESTS();
  if (!folder.empty()) {
    vpl::test::OpenForRemoval(folder);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  return result;
}
