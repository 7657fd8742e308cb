// Named semaphores across the processes of the user: a held name answers
// ERROR_ALREADY_EXISTS until its holder closes it or ends, however it ends.
// A global name is the machine's: another user and another runtime folder
// meet it, and it makes no file.

#include "platform/win32/kernel.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/OwnChild.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kName[] = "KernelSemaphoreTest";

// Of this run alone, since every process of the machine meets it.
std::string GlobalName(const std::string& rest = "") {
  return "Global\\KernelSemaphoreTest " + std::to_string(getpid()) + rest;
}

class KernelSemaphoreTest : public ::testing::Test {
 protected:
  KernelSemaphoreTest() {
    fs::create_directories(mFolder);
    setenv("XDG_RUNTIME_DIR", mFolder.c_str(), 1);
  }
  ~KernelSemaphoreTest() override {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }

  // The last error of a creation, the handle closed again.
  static DWORD CreationAnswer(const std::string& name = kName) {
    const HANDLE handle = CreateSemaphoreA(nullptr, 0, 1, name.c_str());
    const DWORD answer = GetLastError();
    EXPECT_NE(handle, nullptr);
    CloseHandle(handle);
    return answer;
  }

  fs::path mFolder = fs::temp_directory_path() / ("vpl3d-semaphore-" + std::to_string(getpid()));
};

TEST_F(KernelSemaphoreTest, ANameIsHeldUntilItsHandleCloses) {
  for (const std::string& name : {std::string(kName), GlobalName()}) {
    SCOPED_TRACE(name);
    const HANDLE first = CreateSemaphoreA(nullptr, 0, 1, name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(CreationAnswer(name), ERROR_ALREADY_EXISTS);
    CloseHandle(first);
    EXPECT_EQ(CreationAnswer(name), ERROR_SUCCESS);
  }
}

struct HolderCase {
  const char* what;
  std::string name;
  // The holder becomes the ordinary user, and the taker looks from a
  // runtime folder of its own, where no file can be made.
  bool elsewhere;
};

// A child that holds the name until it is killed; it answers whether it
// took the name.
pid_t HoldInChild(const HolderCase& c, bool& took) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t holder = fork();
  if (holder == 0) {
    vpl::test::EndByAlarmAfter();
    if (c.elsewhere && !vpl::test::DropToOrdinaryUser()) _exit(vpl::test::kCouldNotDropRoot);
    CreateSemaphoreA(nullptr, 0, 1, c.name.c_str());
    const char held = GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    pause();
    _exit(0);
  }
  char held = 0;
  took = holder > 0 && vpl::test::ReadWithin(ready[0], &held, 1) && held == 'y';
  close(ready[0]);
  close(ready[1]);
  return holder;
}

TEST_F(KernelSemaphoreTest, AKilledHolderFreesTheName) {
  const std::vector<HolderCase> cases = {
      {"a name of the user's", kName, false},
      {"a global name, held by another user, met from another runtime folder", GlobalName(), true},
  };
  for (const HolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    bool took = false;
    const pid_t holder = HoldInChild(c, took);
    ASSERT_GT(holder, 0);
    EXPECT_TRUE(took);
    if (c.elsewhere) setenv("XDG_RUNTIME_DIR", (mFolder / "missing").c_str(), 1);
    EXPECT_EQ(CreationAnswer(c.name), ERROR_ALREADY_EXISTS);
    vpl::test::EndChild(holder);
    EXPECT_EQ(CreationAnswer(c.name), ERROR_SUCCESS);
    setenv("XDG_RUNTIME_DIR", mFolder.c_str(), 1);
  }
}

// A global name of any length is held whole, and needs no file.
TEST_F(KernelSemaphoreTest, LongGlobalNamesDifferingInTheirLastByteAreTwo) {
  const std::string path(300, 'x');
  const HANDLE first = CreateSemaphoreA(nullptr, 0, 1, GlobalName(path + "a").c_str());
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(CreationAnswer(GlobalName(path + "b")), ERROR_SUCCESS);
  EXPECT_EQ(CreationAnswer(GlobalName(path + "a")), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(fs::is_empty(mFolder));
  CloseHandle(first);
}

TEST_F(KernelSemaphoreTest, BadCountsFail) {
  for (const auto& [initial, maximum] : {std::pair{0, 0}, std::pair{-1, 1}, std::pair{2, 1}}) {
    EXPECT_EQ(CreateSemaphoreA(nullptr, initial, maximum, kName), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

}  // namespace
