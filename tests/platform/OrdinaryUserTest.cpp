// The ordinary user the refusal tests act as: a folder handed over is
// reached through folders made for their owner alone while the handing
// lasts, and every mode is as it was afterwards; a thread's file access as
// that user ends with its guard, and a thread that keeps it fails the test.

#include "tests/support/OrdinaryUser.h"
#include "tests/support/OrdinaryUserFileAccess.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr auto kOwnerAlone = fs::perms::owner_all;
constexpr int kWritten = 0;
constexpr int kNotWritten = 1;

// The mode of each folder from the one given up to the root.
std::map<fs::path, mode_t> ModesUpFrom(const fs::path& folder) {
  std::map<fs::path, mode_t> modes;
  for (fs::path at = folder;; at = at.parent_path()) {
    struct stat status {};
    if (stat(at.c_str(), &status) == 0) modes[at] = status.st_mode & 07777;
    if (at == at.root_path()) return modes;
  }
}

// A folder handed over below one for its owner alone (as a run's
// temporary folder is made): the ordinary user writes in it while it is
// handed, and every folder above has its mode back afterwards.
TEST(HandedToOrdinaryUserTest, IsReachedWhileHandedAndEveryModeAboveIsRestored) {
  const fs::path closed = fs::path(std::getenv("TMPDIR")) / "closed";
  const fs::path handed = closed / "handed";
  fs::create_directories(handed);
  fs::permissions(closed, kOwnerAlone);
  const std::map<fs::path, mode_t> before = ModesUpFrom(closed);
  {
    const vpl::test::HandedToOrdinaryUser way(handed);
    EXPECT_EQ(vpl::test::AsOrdinaryUser([&] {
                return std::ofstream(handed / "written") << "the child's" ? kWritten : kNotWritten;
              }),
              kWritten);
  }
  EXPECT_TRUE(fs::exists(handed / "written"));
  EXPECT_EQ(ModesUpFrom(closed), before);
}

// While the guard lives, the thread that made it reaches files as the
// ordinary user; after it, no thread does. Without root no ids change.
TEST(OrdinaryUserFileAccessTest, EndsWithTheGuardForEveryThread) {
  if (!vpl::test::RunsAsRoot()) return;
  const auto ordinaryThreads = [] {
    return vpl::test::ThreadsReachingFilesAs(vpl::test::kOrdinaryUserId,
                                             vpl::test::kOrdinaryUserId);
  };
  // A sanitizer starts a thread of its own beside the process's first one:
  // that one is made before the guard, as the test's other threads are.
  std::thread([] {}).join();
  {
    const vpl::test::OrdinaryUserFileAccess child;
    std::thread([] {}).join();
    const std::string own = std::to_string(syscall(SYS_gettid)) + " ";
    EXPECT_THAT(ordinaryThreads(), testing::Contains(testing::StartsWith(own)));
  }
  EXPECT_THAT(ordinaryThreads(), testing::IsEmpty());
}

// A thread started under the guard that is still there when it ends keeps
// the ordinary user's ids: the guard fails the test, naming that.
TEST(OrdinaryUserFileAccessTest, FailsTheTestWhenAThreadItsCodeStartedOutlivesIt) {
  // Without root no ids change, and no thread can keep them.
  if (!vpl::test::RunsAsRoot()) return;
  EXPECT_NONFATAL_FAILURE(
      {
        std::promise<void> release;
        std::thread left;
        {
          const vpl::test::OrdinaryUserFileAccess child;
          left = std::thread([ended = release.get_future()] { ended.wait(); });
        }
        release.set_value();
        left.join();
      },
      "outlive the guard");
}

}  // namespace
