// The registry's store file as several processes, crashes and damage meet
// it: no acknowledged value is ever lost.

#include "platform/win32/RegistryStore.h"
#include "tests/platform/win32/RegistryFixture.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/OwnChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vpl::platform::RestartRegistryStore;

class RegistryFileTest : public RegistryFixture {
 protected:
  // Runs the body in a child process and answers its wait status.
  template <typename Body>
  static pid_t Spawn(Body body) {
    const pid_t child = fork();
    if (child == 0) {
      RestartRegistryStore();
      body();
      _exit(0);
    }
    return child;
  }
  // A child still running at the bound fails the test, naming what it
  // was to do, and is killed, so that the test ends instead of hanging.
  static int Stop(pid_t child, const char* what) {
    ADD_FAILURE() << "still waiting for " << what << " after " << vpl::test::kWaitBound.count()
                  << " seconds";
    return vpl::test::EndChild(child);
  }
  static int WaitFor(pid_t child, const char* what) {
    int status = 0;
    if (!vpl::test::WaitUntil([&] { return vpl::test::ReapIfEnded(child, status); })) {
      status = Stop(child, what);
    }
    return status;
  }
};

// Each writer counts its own value up while the test reads both: every
// change is acknowledged, no read sees a count go back or vanish, and both
// final counts are in the store.
TEST_F(RegistryFileTest, TwoWriterProcessesLoseNoChange) {
  constexpr DWORD kWrites = 60;
  const char* const kNames[] = {"first", "second"};
  pid_t writers[2];
  for (int i = 0; i < 2; ++i) {
    writers[i] = Spawn([&] {
      HKEY key = nullptr;
      int failures = RegCreateKeyExA(HKEY_CURRENT_USER, "Shared", 0, nullptr, 0, KEY_ALL_ACCESS,
                                     nullptr, &key, nullptr) != ERROR_SUCCESS;
      for (DWORD count = 1; count <= kWrites; ++count)
        failures += SetDword(key, kNames[i], count) != ERROR_SUCCESS;
      _exit(failures == 0 ? 0 : 1);
    });
    ASSERT_GT(writers[i], 0);
  }
  DWORD seen[2] = {0, 0};
  bool ended[2] = {false, false};
  int status[2] = {0, 0};
  const bool bothEnded = vpl::test::WaitUntil([&] {
    for (int i = 0; i < 2; ++i) {
      const std::optional<DWORD> count = ReadDword("Shared", kNames[i]);
      EXPECT_GE(count.value_or(0), seen[i]) << kNames[i];
      seen[i] = count.value_or(0);
      ended[i] = ended[i] || vpl::test::ReapIfEnded(writers[i], status[i]);
    }
    return ended[0] && ended[1];
  });
  for (int i = 0; !bothEnded && i < 2; ++i) {
    if (!ended[i]) status[i] = Stop(writers[i], "a writer process to end");
  }
  RestartRegistryStore();
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0) << kNames[i];
    EXPECT_EQ(ReadDword("Shared", kNames[i]), kWrites) << kNames[i];
  }
  EXPECT_FALSE(fs::exists(StoreFile("registry.damaged")));
}

int gKillAtStep = -1;

void KillAtStep(int step) {
  if (step == gKillAtStep) raise(SIGKILL);
}

// A writer killed at each step of a save in turn, from a sound store, a
// damaged store without a backup (the value stands in its sound part) and
// a store with a flipped byte: the value acknowledged before is always
// there, or the new one, and the store takes the next change.
TEST_F(RegistryFileTest, AKillAtAnyPointOfASaveLosesNoAcknowledgedValue) {
  enum class Before { Sound, CutWithoutBackup, FlippedByte };
  constexpr DWORD kAcknowledged = 1;
  constexpr DWORD kNext = 2;
  constexpr int kMostSteps = 64;
  for (const Before before : {Before::Sound, Before::CutWithoutBackup, Before::FlippedByte}) {
    bool finished = false;
    for (int step = 0; !finished && step < kMostSteps; ++step) {
      SCOPED_TRACE("before " + std::to_string(static_cast<int>(before)) + ", step " +
                   std::to_string(step));
      fs::remove_all(StoreFile().parent_path());
      RestartRegistryStore();
      HKEY key = Create("Kept");
      ASSERT_EQ(SetDword(key, "value", kAcknowledged), ERROR_SUCCESS);
      RegCloseKey(key);
      std::vector<char> bytes = StoreBytes();
      if (before == Before::CutWithoutBackup) {
        bytes.resize(bytes.size() - 3);
        fs::remove(StoreFile("registry.backup"));
      } else if (before == Before::FlippedByte) {
        bytes[bytes.size() / 2] ^= 0x10;
      }
      WriteStore(bytes);

      gKillAtStep = step;
      const pid_t writer = Spawn([] {
        vpl::platform::SetRegistrySaveProbe(KillAtStep);
        HKEY reopened = nullptr;
        RegOpenKeyExA(HKEY_CURRENT_USER, "Kept", 0, KEY_ALL_ACCESS, &reopened);
        _exit(SetDword(reopened, "value", kNext) == ERROR_SUCCESS ? 0 : 1);
      });
      ASSERT_GT(writer, 0);
      const int status = WaitFor(writer, "the writer's save to end or be killed");
      finished = WIFEXITED(status);
      EXPECT_TRUE(finished ? WEXITSTATUS(status) == 0 : WTERMSIG(status) == SIGKILL);

      RestartRegistryStore();
      const std::optional<DWORD> value = ReadDword("Kept", "value");
      EXPECT_TRUE(value == kAcknowledged || value == kNext);
      key = Create("Kept");
      EXPECT_EQ(SetDword(key, "later", kNext), ERROR_SUCCESS);
      RegCloseKey(key);
      RestartRegistryStore();
      EXPECT_EQ(ReadDword("Kept", "later"), kNext);
      EXPECT_EQ(ReadDword("Kept", "value"), value);
    }
    EXPECT_TRUE(finished);
  }
}

// Any one byte of the store flipped: the store is known to be damaged and
// every value is read from its backup, then kept on the next change.
TEST_F(RegistryFileTest, AFlippedByteLosesNoValue) {
  HKEY key = Create("A\\B");
  ASSERT_EQ(SetDword(key, "one", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "two", 2), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::vector<char> sound = StoreBytes();
  for (size_t at = 0; at < sound.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    std::vector<char> flipped = sound;
    flipped[at] ^= 0x01;
    WriteStore(flipped);
    RestartRegistryStore();
    EXPECT_EQ(ReadDword("A\\B", "one"), 1u);
    EXPECT_EQ(ReadDword("A\\B", "two"), 2u);
  }
  key = Create("A\\B");
  ASSERT_EQ(SetDword(key, "three", 3), ERROR_SUCCESS);
  RegCloseKey(key);
  RestartRegistryStore();
  EXPECT_EQ(ReadDword("A\\B", "one"), 1u);
  EXPECT_EQ(ReadDword("A\\B", "three"), 3u);
  EXPECT_TRUE(fs::exists(StoreFile("registry.damaged")));
}

// Every byte flipped in turn, without a backup to fall back on: the
// decoder reports damage each time, never a silently changed tree.
TEST_F(RegistryFileTest, EveryFlippedByteIsSeen) {
  vpl::platform::RegistryTree tree;
  tree.mRoots[0].mSubkeys["Key"].mValues["name"] = {.mType = REG_DWORD, .mData = {1, 2, 3, 4}};
  tree.mRoots[1].mSubkeys["Other"].mSubkeys["Deeper"] = {};
  const std::vector<uint8_t> bytes = vpl::platform::EncodeRegistry(tree);
  bool damaged = true;
  vpl::platform::DecodeRegistry(bytes, damaged);
  EXPECT_FALSE(damaged);
  for (size_t at = 0; at < bytes.size(); ++at) {
    for (const uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      std::vector<uint8_t> flipped = bytes;
      flipped[at] ^= flip;
      vpl::platform::DecodeRegistry(flipped, damaged);
      EXPECT_TRUE(damaged) << "byte " << at << " flipped by " << int{flip};
    }
  }
}

// A store written before stores were sealed is read as it is, and the next
// change seals it without calling the old store damaged.
TEST_F(RegistryFileTest, AnUnsealedStoreIsStillRead) {
  const std::vector<char> unsealed = {
      'V', 'P', 'L', 'R', 'E', 'G', 1,   0,               // the name and version 1
      1,   0,   3,   0,   'O', 'l', 'd',                  // the current user's key "Old"
      2,   3,   0,   'a', 'g', 'e',                       // its value "age"
      4,   0,   0,   0,   4,   0,   0,   0, 9, 0, 0, 0};  // a REG_DWORD 9
  WriteStore(unsealed);
  RestartRegistryStore();
  EXPECT_EQ(ReadDword("Old", "age"), 9u);
  HKEY key = Create("New");
  RegCloseKey(key);
  RestartRegistryStore();
  EXPECT_EQ(ReadDword("Old", "age"), 9u);
  EXPECT_FALSE(fs::exists(StoreFile("registry.damaged")));
  EXPECT_NE(StoreBytes()[6], 1);
}

// A store that cannot be read (here a directory in its place) gives the
// defaults and is never overwritten: a key made stands for the run only,
// and the flush says the store refused it.
TEST_F(RegistryFileTest, AStoreThatCannotBeReadIsLeftAsItIs) {
  fs::create_directories(StoreFile() / "inside");
  RestartRegistryStore();
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Any", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Any", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(key), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  EXPECT_TRUE(fs::is_directory(StoreFile() / "inside"));
}

// The store's folder or the store itself refused to the user, as a changed
// mode or a parent's sudo leaves it.
struct Refusal {
  const char* mName;
  void (*mMake)(const fs::path& folder, const fs::path& store);
};

const Refusal kRefusals[] = {
    {"a folder of mode 555",
     [](const fs::path& folder, const fs::path&) {
       fs::permissions(folder, static_cast<fs::perms>(0555));
     }},
    {"a folder of root's",
     [](const fs::path& folder, const fs::path&) { vpl::test::MakeRootsWithMode(folder, 0555); }},
    {"a store of mode 000",
     [](const fs::path&, const fs::path& store) { fs::permissions(store, fs::perms::none); }},
};

// What the ordinary user's run meets in a store it may not write.
enum HeldStep { kHeld = 0, kKeyRefused, kChangeRefused, kChangeDropped, kFlushSaidNothing };

class RefusedRegistryFileTest : public RegistryFileTest {
 protected:
  static constexpr DWORD kChanged = 2;
  // The ordinary user's run: a key opened, two changes made one after the
  // other, both read back, and the flush that tells they are not stored.
  static int ChangeWhatTheStoreRefuses() {
    RestartRegistryStore();
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Kept", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      return kKeyRefused;
    }
    if (SetDword(key, "value", kChanged) != ERROR_SUCCESS ||
        SetDword(key, "later", kChanged) != ERROR_SUCCESS) {
      return kChangeRefused;
    }
    if (ReadDword("Kept", "value") != kChanged || ReadDword("Kept", "later") != kChanged)
      return kChangeDropped;
    return RegFlushKey(key) == ERROR_ACCESS_DENIED ? kHeld : kFlushSaidNothing;
  }
};

// A store the user may not write takes no change, yet every change holds
// for the run, and the flush says why none is stored. The store is left
// byte for byte, with no temporary file beside it.
TEST_F(RefusedRegistryFileTest, ChangesTheStoreRefusesHoldForTheRun) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.mName);
    vpl::test::OpenForRemoval(StoreFile().parent_path());
    fs::remove_all(StoreFile().parent_path());
    RestartRegistryStore();
    HKEY key = Create("Kept");
    ASSERT_EQ(SetDword(key, "value", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::vector<char> before = StoreBytes();
    const vpl::test::HandedToOrdinaryUser handed(mConfig);
    refusal.mMake(StoreFile().parent_path(), StoreFile());
    EXPECT_EQ(vpl::test::AsOrdinaryUser(ChangeWhatTheStoreRefuses), kHeld)
        << "1: the key refused, 2: a change refused, 3: a change dropped, 4: the flush said "
           "nothing";
    // A test that is no root reads its own store of mode 000 once it lets itself.
    fs::permissions(StoreFile(), fs::perms::owner_read, fs::perm_options::add);
    EXPECT_TRUE(StoreBytes() == before);
    for (const fs::directory_entry& entry : fs::directory_iterator(StoreFile().parent_path()))
      EXPECT_EQ(entry.path().filename().string().find("registry.tmp."), std::string::npos);
  }
}

// Changes held while the folder refused them are all stored by the first
// flush after it takes them again.
TEST_F(RefusedRegistryFileTest, HeldChangesAreStoredOnceTheFolderTakesThem) {
  HKEY key = Create("Kept");
  RegCloseKey(key);
  const vpl::test::HandedToOrdinaryUser handed(mConfig);
  const fs::path folder = StoreFile().parent_path();
  fs::permissions(folder, static_cast<fs::perms>(0555));
  const int result = vpl::test::AsOrdinaryUser([&] {
    if (ChangeWhatTheStoreRefuses() != kHeld) return 1;
    std::error_code ignored;
    fs::permissions(folder, static_cast<fs::perms>(0755), ignored);
    HKEY reopened = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Kept", 0, KEY_READ, &reopened);
    return RegFlushKey(reopened) == ERROR_SUCCESS ? 0 : 2;
  });
  EXPECT_EQ(result, 0) << "1: not held, 2: not stored once the folder took it";
  RestartRegistryStore();
  EXPECT_EQ(ReadDword("Kept", "value"), kChanged);
  EXPECT_EQ(ReadDword("Kept", "later"), kChanged);
}

// The values the store and its backup hold: "Kept\value" = 1.
class DamagedRegistryFileTest : public RegistryFileTest {
 protected:
  static constexpr DWORD kBackedUp = 1;
  void SetUp() override {
    RegistryFileTest::SetUp();
    HKEY key = Create("Kept");
    ASSERT_EQ(SetDword(key, "value", kBackedUp), ERROR_SUCCESS);
    RegCloseKey(key);
    RestartRegistryStore();
  }
  // A later change is kept in a sound store in place of the damaged one.
  void ExpectAChangeMakesASoundStore() {
    HKEY key = Create("Kept");
    EXPECT_EQ(SetDword(key, "later", 2), ERROR_SUCCESS);
    RegCloseKey(key);
    RestartRegistryStore();
    EXPECT_TRUE(fs::is_regular_file(StoreFile()));
    EXPECT_EQ(ReadDword("Kept", "value"), kBackedUp);
    EXPECT_EQ(ReadDword("Kept", "later"), 2u);
  }
};

// A named pipe in the store's place is no store: it is passed over at
// once, and the backup's values are read.
TEST_F(DamagedRegistryFileTest, APipeInTheStoresPlaceGivesWayToTheBackup) {
  fs::remove(StoreFile());
  ASSERT_TRUE(vpl::test::MakeNamedPipe(StoreFile()));
  std::optional<DWORD> value;
  EXPECT_TRUE(
      vpl::test::EndsWithoutAWriter({StoreFile()}, [&] { value = ReadDword("Kept", "value"); }));
  EXPECT_EQ(value, kBackedUp);
  ExpectAChangeMakesASoundStore();
}

// The bytes of an unsealed store (read to its end, without a check) just
// longer than any store, whose last value would be read if it were read.
std::vector<char> UnsealedStorePastTheBound() {
  std::vector<char> bytes = {'V', 'P', 'L', 'R', 'E', 'G', 1, 0, 1, 0, 4, 0, 'K', 'e', 'p', 't'};
  const auto value = [&](const std::string& name, uint32_t type, uint32_t length, char fill) {
    bytes.insert(bytes.end(), {2, static_cast<char>(name.size()), 0});
    bytes.insert(bytes.end(), name.begin(), name.end());
    for (const uint32_t field : {type, length}) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(field >> (8 * i)));
    }
    bytes.insert(bytes.end(), length, fill);
  };
  constexpr uint32_t kFiller = 1u << 20;
  for (int i = 0; bytes.size() <= vpl::platform::kMaxRegistryStoreBytes; ++i)
    value("filler" + std::to_string(i), REG_BINARY, kFiller, 0);
  value("value", REG_DWORD, 4, 9);
  return bytes;
}

// A store longer than any the program writes is damaged and not read:
// the backup's values stand. The file just past the bound comes first, so
// that a reader without the bound fails there, before it reads gigabytes.
TEST_F(DamagedRegistryFileTest, AStoreLongerThanAnyIsDamagedAndNotRead) {
  WriteStore(UnsealedStorePastTheBound());
  ASSERT_EQ(ReadDword("Kept", "value"), kBackedUp) << "the store past the bound was read";
  RestartRegistryStore();
  const std::vector<char> sound = StoreBytes("registry.backup");
  // Past 4 GiB as well: a size is never taken by its low 32 bits.
  for (const off_t size : {off_t{2} << 30, off_t{5'000'000'000}}) {
    WriteStore(sound);
    ASSERT_EQ(truncate(StoreFile().c_str(), size), 0);
    EXPECT_EQ(ReadDword("Kept", "value"), kBackedUp) << size;
  }
  ExpectAChangeMakesASoundStore();
}

// A store longer than any is kept, unread, under the damaged store's name
// when a change replaces it: a family's file is never lost without a copy.
TEST_F(DamagedRegistryFileTest, AStoreLongerThanAnyIsKeptAsideWhenAChangeReplacesIt) {
  const std::vector<char> pastTheBound = UnsealedStorePastTheBound();
  WriteStore(pastTheBound);
  ExpectAChangeMakesASoundStore();
  EXPECT_TRUE(StoreBytes("registry.damaged") == pastTheBound);
  constexpr off_t kFiveGB = 5'000'000'000;
  ASSERT_EQ(truncate(StoreFile().c_str(), kFiveGB), 0);
  ExpectAChangeMakesASoundStore();
  EXPECT_EQ(fs::file_size(StoreFile("registry.damaged")), static_cast<uintmax_t>(kFiveGB));
}

// Standard error goes to a file while it lives.
class StandardErrorCapture {
 public:
  explicit StandardErrorCapture(fs::path file) : mFile(std::move(file)) {
    std::fflush(stderr);
    mSaved = dup(STDERR_FILENO);
    const int capture = open(mFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(capture, STDERR_FILENO);
    close(capture);
  }
  ~StandardErrorCapture() { Stop(); }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
  // What was written, once the capture is stopped.
  std::string Stop() {
    if (mSaved >= 0) {
      std::fflush(stderr);
      dup2(mSaved, STDERR_FILENO);
      close(mSaved);
      mSaved = -1;
    }
    std::ifstream in(mFile);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path mFile;
  int mSaved = -1;
};

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A store found damaged, or not readable at all, is read again at each
// change and each look after one, yet its line is written once in a run.
TEST_F(DamagedRegistryFileTest, WhatTheStoreIsFoundToBeIsSaidOnce) {
  constexpr int kLooks = 5;
  std::vector<char> flipped = StoreBytes();
  flipped[flipped.size() / 2] ^= 0x10;
  const std::function<void()> damages[] = {[&] { WriteStore(flipped); },
                                           [&] {
                                             fs::remove(StoreFile());
                                             fs::create_directory(StoreFile());
                                           }};
  for (const auto& damage : damages) {
    damage();
    RestartRegistryStore();
    StandardErrorCapture capture(mConfig / "stderr");
    for (int look = 0; look < kLooks; ++look) {
      HKEY key = nullptr;
      RegCreateKeyExA(HKEY_CURRENT_USER, "Kept", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr);
      RegCloseKey(key);
      ReadDword("Kept", "value");
    }
    EXPECT_EQ(CountOf(capture.Stop(), "registry store"), 1u);
  }
}

// Keys 512 levels deep are the most the store holds; a tree far deeper is
// copied and destroyed without a stack of its depth.
TEST_F(RegistryFileTest, KeyDepthIsBoundedAndDeepTreesCostNoStack) {
  std::string path = "k";
  for (size_t depth = 1; depth < vpl::platform::kMaxRegistryKeyDepth; ++depth) path += "\\k";
  HKEY key = Create(path.c_str());
  HKEY deeper = nullptr;
  EXPECT_EQ(
      RegCreateKeyExA(key, "one-more", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
      ERROR_BAD_PATHNAME);
  RegCloseKey(key);
  RestartRegistryStore();
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);

  constexpr int kDeep = 100000;
  vpl::platform::RegistryKey root;
  vpl::platform::RegistryKey* level = &root;
  for (int depth = 0; depth < kDeep; ++depth) level = &level->mSubkeys["k"];
  level->mValues["bottom"] = {.mType = REG_DWORD, .mData = {7, 0, 0, 0}};
  const vpl::platform::RegistryKey copy = root;
  const vpl::platform::RegistryKey* copied = &copy;
  for (int depth = 0; depth < kDeep; ++depth) copied = &copied->mSubkeys.at("k");
  EXPECT_EQ(copied->mValues.at("bottom").mData[0], 7);
}

}  // namespace
