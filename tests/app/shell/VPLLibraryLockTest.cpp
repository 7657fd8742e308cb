// The lock a running copy holds on its Library. A start that finds no
// Library holds the folder that would hold it, and the Library as its
// start makes it: a copy that reached that Library by another way first
// keeps it, and the start is told, until that copy ends.

#include "app/shell/VPLLibraryLock.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/ShellTestFolder.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/OwnChild.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class VPLLibraryLockTest : public ::testing::Test {
 protected:
  ~VPLLibraryLockTest() override { vpl::platform::SetModuleFilePath({}); }

  // The program said to lie in the named folder of the test's own, which
  // it may write in and so keeps its Library in.
  fs::path ProgramIn(const char* name) {
    const fs::path folder = mFolder.Path() / name;
    fs::create_directories(folder);
    vpl::platform::SetModuleFilePath(folder / "vpl3d");
    return folder;
  }

  ShellTestFolder mFolder{"librarylock"};
};

// A copy in a child of the test, its program in the folder, that holds its
// lock until it is ended; took answers whether it took the lock.
pid_t CopyHoldingItsLock(const fs::path& program, bool& took) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t copy = fork();
  if (copy == 0) {
    vpl::test::EndByAlarmAfter();
    vpl::platform::SetModuleFilePath(program / "vpl3d");
    VPLLibraryLock lock;
    const char held = lock.Take() ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    pause();
    _exit(0);
  }
  char held = 0;
  took = copy > 0 && vpl::test::ReadWithin(ready[0], &held, 1) && held == 'y';
  close(ready[0]);
  close(ready[1]);
  return copy;
}

// Between the start that found no Library and its making it, another copy
// comes to it through a link, and holds it first.
TEST_F(VPLLibraryLockTest, ALibraryMadeAfterTheStartIsHeldUnlessACopyReachedItFirst) {
  const fs::path first = ProgramIn("first");
  VPLLibraryLock lock;
  ASSERT_TRUE(lock.Take());
  fs::create_directories(first / "Library");
  fs::create_directories(mFolder.Path() / "second");
  fs::create_directory_symlink(first / "Library", mFolder.Path() / "second" / "Library");
  bool took = false;
  const pid_t second = CopyHoldingItsLock(mFolder.Path() / "second", took);
  ASSERT_GT(second, 0);
  EXPECT_TRUE(took);
  const UUDirectory library(vpl::platform::ToWindowsPath((first / "Library").string()).c_str());
  EXPECT_FALSE(VPLLibraryLock::HoldTheLibrary(library));
  vpl::test::EndChild(second);
  EXPECT_TRUE(VPLLibraryLock::HoldTheLibrary(library));
  const pid_t third = CopyHoldingItsLock(mFolder.Path() / "second", took);
  ASSERT_GT(third, 0);
  EXPECT_FALSE(took);
  vpl::test::EndChild(third);
}

}  // namespace
