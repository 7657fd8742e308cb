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
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

constexpr uint64_t kDigestBasis = 0xcbf29ce484222325;

// The digest a global name is held by, 64-bit FNV-1a of the name after its
// namespace, taken on from the digest of the text before.
uint64_t DigestOf(std::string_view text, uint64_t before = kDigestBasis) {
  for (const char c : text) before = (before ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  return before;
}

struct CutCase {
  const char* what;
  uint64_t (*cut)(uint64_t digest);
};

// Two global names of this run, a number apart, whose digests the cut
// takes for one, found as birthdays are: after about 2^16 numbers for a
// cut to 32 bits.
std::pair<std::string, std::string> NamesTheCutConfuses(uint64_t (*cut)(uint64_t)) {
  const std::string global = GlobalName(" ");
  const uint64_t before = DigestOf(std::string_view(global).substr(std::size("Global\\") - 1));
  std::unordered_map<uint64_t, uint32_t> seen;
  seen.reserve(1 << 18);
  for (uint32_t n = 0;; ++n) {
    const auto [at, fresh] = seen.emplace(cut(DigestOf(std::to_string(n), before)), n);
    if (!fresh) return {global + std::to_string(at->second), global + std::to_string(n)};
  }
}

// Names that a digest cut to 32 bits (or to 8: each of these pairs agrees
// there too) would take for one are two: the whole digest is kept.
TEST_F(KernelSemaphoreTest, GlobalNamesThatAShorterDigestWouldConfuseAreTwo) {
  const std::vector<CutCase> cases = {
      {"its low half", [](uint64_t d) { return d & 0xFFFFFFFF; }},
      {"its high half", [](uint64_t d) { return d >> 32; }},
      {"its halves folded", [](uint64_t d) { return (d ^ d >> 32) & 0xFFFFFFFF; }},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [held, other] = NamesTheCutConfuses(c.cut);
    const HANDLE first = CreateSemaphoreA(nullptr, 0, 1, held.c_str());
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(CreationAnswer(other), ERROR_SUCCESS);
    EXPECT_EQ(CreationAnswer(held), ERROR_ALREADY_EXISTS);
    CloseHandle(first);
  }
}

TEST_F(KernelSemaphoreTest, BadCountsFail) {
  for (const auto& [initial, maximum] : {std::pair{0, 0}, std::pair{-1, 1}, std::pair{2, 1}}) {
    EXPECT_EQ(CreateSemaphoreA(nullptr, initial, maximum, kName), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

}  // namespace
