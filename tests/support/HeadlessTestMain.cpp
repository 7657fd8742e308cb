// The main of every test program. A test program runs headless and alone
// however it is started (by ctest, by hand, beside other runs): the
// drivers not chosen by the caller are the headless ones, and every file a
// test writes in the temporary directory or the user's configuration lands
// in a folder of that test's own, within a folder of this process removed
// at the end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

void SetIfUnset(const char* name, const char* value) { setenv(name, value, 0); }

// A fresh folder under the given one, which both the platform layer
// (TMPDIR) and GoogleTest (TEST_TMPDIR) answer from now on, with the
// configuration folder, where the registry and the preferences live.
std::string MakeOwnTempFolder(const std::string& parent) {
  std::string pattern = parent + "/vpl-tests-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  setenv("TMPDIR", pattern.c_str(), 1);
  setenv("TEST_TMPDIR", pattern.c_str(), 1);
  const std::string config = pattern + "/config";
  std::error_code ignored;
  std::filesystem::create_directory(config, ignored);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  return pattern;
}

// Each test begins in a folder of its own: what one test leaves behind
// never meets the next one the program runs. The folders stay until the
// process's goes, since a thread a test left may still finish a write.
// Only the main thread sets the variables, and only ones already set:
// glibc then swaps one pointer and keeps the old text, so a thread left
// reading one meanwhile sees the old folder or the new, both whole.
class FolderForEachTest : public testing::EmptyTestEventListener {
 public:
  explicit FolderForEachTest(std::string processFolder)
      : mProcessFolder(std::move(processFolder)) {}
  void OnTestStart(const testing::TestInfo&) override { MakeOwnTempFolder(mProcessFolder); }

 private:
  std::string mProcessFolder;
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
    testing::UnitTest::GetInstance()->listeners().Append(new FolderForEachTest(folder));
  }
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  return result;
}
