// Ends a child process at every file-system step of each operation that
// writes sketches, and checks that no sketch is lost or half written.

#include "app/shell/VPLSketchbookLibrary.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/shell/SketchTestSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/HostFiles.h"
#include "tests/support/OwnChild.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

using sketch_test::FakeCreation;
using sketch_test::PatternBitmap;
using vpl::test::ReadHostBytes;

namespace {

namespace fs = std::filesystem;

// Exit status a child gives when the operation ran to its end; it differs from the 0 that
// StopAtChosenStep gives, so a stop never counts as finished.
constexpr int kFinished = 3;
// Most stops tried for one operation; an operation still unfinished after this many fails the
// test.
constexpr int kStepLimit = 1000;
// Set only in the forked child, so each child has its own copy and the parent's stays 0.
int gStopAt = 0;

// Called by the file-system probe with each step's number; _exit skips destructors and atexit
// handlers, so the child ends as abruptly as a killed process.
void StopAtChosenStep(int step) {
  if (step == gStopAt) _exit(0);
}

// Runs the operation in a child that ends at file-system step k; true
// when it ran to its end first.
bool RunUntilStep(int k, const std::function<void()>& operation) {
  // The child inherits the fixture's loaded library, so the operation runs on the state Reset
  // built.
  const pid_t child = fork();
  if (child == 0) {
    gStopAt = k;
    vpl::platform::SetFileSystemStepProbe(StopAtChosenStep);
    operation();
    _exit(kFinished);
  }
  // A negative status, an end by signal, or any other exit code (such as 0 from a stop) counts as
  // not finished.
  const int status = vpl::test::StatusWithin(child);
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == kFinished;
}

using Files = std::map<std::string, std::vector<uint8_t>>;

class VPLSketchKillTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  // A Library of two books: the first holds two sketches, the second one.
  void Reset() {
    // Each run starts from the same files, because a stopped child leaves the folder changed and
    // mLibrary stale.
    fs::remove_all(Host(""));
    fs::create_directory(Host(""));
    UUGetSubdirectory(mScratch.Directory(), "Library", mDirectory);
    mLibrary = std::make_unique<VPLSketchbookLibrary>(mDirectory);
    ASSERT_TRUE(mLibrary->Load(true));
    VPLSketchbook* second = nullptr;
    ASSERT_TRUE(mLibrary->NewSketchbook(1, second));
    VPLSketch* made = nullptr;
    ASSERT_TRUE(Current().NewSketch(made));
    FakeCreation creation({1, 2, 3});
    // Writing a creation makes this sketch's bytes differ from a blank one, so a lost or torn
    // write shows.
    ASSERT_TRUE(Current().GetSketchAt(0)->Write(&creation, *PatternBitmap(256, 256, 1)));
    // Taken last, so it holds the finished layout every check compares with.
    mBefore = Sketches();
  }

  std::string Host(const std::string& name) { return mScratch.HostPath("Library/" + name); }
  VPLSketchbook& Current() { return *mLibrary->GetCurrentSketchbook(); }

  // Every file of every book, by "book/name".
  Files Sketches() {
    Files files;
    for (const auto& book : fs::directory_iterator(Host(""))) {
      for (const auto& file : fs::directory_iterator(book.path())) {
        const std::string name = file.path().filename().string();
        // Book indexes are left out, so the checks compare sketch files; hidden temporary files
        // are kept, which is why ExpectKept skips "/." names.
        if (name != "SketchbookIcon")
          files[book.path().filename().string() + "/" + name] = ReadHostBytes(file.path());
      }
    }
    return files;
  }

  // After a fresh scan of every book, no temporary file is left and each
  // book has its sketches.
  Files ScanAgain() {
    // A new library object sees only what lies on disk, as the next start would.
    VPLSketchbookLibrary library(mDirectory);
    EXPECT_TRUE(library.Load(false));
    // Selecting loads each book, and each must come out with a current sketch.
    for (int32_t i = 0; VPLSketchbook* book = library.GetSketchbookAt(i); ++i) {
      EXPECT_TRUE(library.SelectSketchbook(book));
      EXPECT_NE(book->GetCurrentSketch(), nullptr);
    }
    library.Unload();
    const Files files = Sketches();
    // Any name holding "/." is a hidden file that a scan should have removed.
    for (const auto& [name, bytes] : files) EXPECT_EQ(name.find("/."), std::string::npos) << name;
    return files;
  }

  // Runs the operation stopped at every step; check sees the files before
  // and after each run.
  void KillAtEveryStep(const std::function<void()>& operation,
                       const std::function<void(const Files&, const Files&)>& check) {
    // Step k stops one step later than step k-1, so a run that finishes has already been stopped
    // at every earlier step.
    for (int k = 0; k < kStepLimit; ++k) {
      SCOPED_TRACE("stopped at step " + std::to_string(k));
      const bool finished = RunUntilStep(k, operation);
      // The check runs before ScanAgain, so it sees exactly what the stopped child left.
      check(mBefore, Sketches());
      ScanAgain();
      if (finished) return;
      // Only an unfinished run needs a rebuild; a finished one ends the loop.
      Reset();
    }
    FAIL() << "the operation never finished";
  }

  shell_test::ShellScripts mScripts;
  ScratchDirectory mScratch;
  UUDirectory mDirectory;
  std::unique_ptr<VPLSketchbookLibrary> mLibrary;
  Files mBefore;
};

// Each file before is still there with its bytes, or (for the one
// that changes) with its new bytes.
void ExpectKept(const Files& before, const Files& after, const std::string& changing,
                const std::vector<uint8_t>& newBytes) {
  for (const auto& [name, bytes] : before) {
    // Hidden temporary files from before are not required to survive.
    if (name.find("/.") != std::string::npos) continue;
    ASSERT_EQ(after.count(name), 1u) << name;
    // The changing file may hold its old or its new bytes; with an empty name nothing matches, so
    // every file must be unchanged.
    if (name == changing && after.at(name) != bytes)
      EXPECT_EQ(after.at(name), newBytes) << name;
    else
      EXPECT_EQ(after.at(name), bytes) << name;
  }
}

TEST_F(VPLSketchKillTest, WriteLeavesTheOldOrTheNewSketch) {
  const std::string kWritten = "Sketchbook 1/Sketch 1";
  FakeCreation creation(std::vector<uint8_t>(3000, 7));
  const auto thumbnail = PatternBitmap(256, 256, 2);
  std::vector<uint8_t> newBytes;
  {
    // Writing the same creation in a separate directory gives the expected bytes without touching
    // the library.
    ScratchDirectory other;
    VPLSketch sketch(other.Directory(), "probe");
    ASSERT_TRUE(sketch.Write(&creation, *thumbnail));
    newBytes = ReadHostBytes(other.HostPath("probe"));
  }
  KillAtEveryStep([&] { Current().GetSketchAt(0)->Write(&creation, *thumbnail); },
                  [&](const Files& before, const Files& after) {
                    // Each reset makes the sketch anew, at its own second.
                    const std::vector<uint8_t>& old = before.at(kWritten);
                    // The rewrite keeps the sketch's own time in its first four bytes, so those
                    // come from the old file; the rest must match the probe.
                    std::copy(old.begin(), old.begin() + 4, newBytes.begin());
                    ExpectKept(before, after, kWritten, newBytes);
                  });
}

TEST_F(VPLSketchKillTest, NewSketchIsWholeOrAbsent) {
  KillAtEveryStep(
      [&] {
        VPLSketch* made = nullptr;
        Current().NewSketch(made);
      },
      [&](const Files& before, const Files& after) {
        ExpectKept(before, after, "", {});
        // Sketch 3 is the first free name, as Reset left Sketch 1 and Sketch 2 in the first book.
        if (after.count("Sketchbook 1/Sketch 3")) {
          // A shorter Sketch 3 would be a half-written blank sketch.
          EXPECT_EQ(after.at("Sketchbook 1/Sketch 3").size(), 262165u);
        }
      });
}

TEST_F(VPLSketchKillTest, CopyIsWholeOrAbsent) {
  KillAtEveryStep(
      [&] {
        VPLSketch* made = nullptr;
        Current().CopySketch(Current().GetSketchAt(0), made);
      },
      [&](const Files& before, const Files& after) {
        ExpectKept(before, after, "", {});
        if (after.count("Sketchbook 1/Sketch 3")) {
          // A copy that exists must equal its source byte for byte.
          EXPECT_EQ(after.at("Sketchbook 1/Sketch 3"), before.at("Sketchbook 1/Sketch 1"));
        }
      });
}

TEST_F(VPLSketchKillTest, MovedSketchIsInExactlyOneBook) {
  KillAtEveryStep(
      [&] {
        VPLSketch* moved = Current().GetSketchAt(0);
        mLibrary->MoveSketch(moved, mLibrary->GetSketchbookAt(1));
      },
      [&](const Files& before, const Files& after) {
        const std::vector<uint8_t>& bytes = before.at("Sketchbook 1/Sketch 1");
        const bool inSource = after.count("Sketchbook 1/Sketch 1") == 1;
        // Sketchbook 2 already holds Sketch 1, so the moved sketch takes Sketch 2 there.
        const bool inDestination = after.count("Sketchbook 2/Sketch 2") == 1;
        // Both or neither would mean a duplicated or lost sketch.
        ASSERT_NE(inSource, inDestination);
        EXPECT_EQ(after.at(inSource ? "Sketchbook 1/Sketch 1" : "Sketchbook 2/Sketch 2"), bytes);
        // The destination's own sketch must stay untouched.
        EXPECT_EQ(after.at("Sketchbook 2/Sketch 1"), before.at("Sketchbook 2/Sketch 1"));
      });
}

TEST_F(VPLSketchKillTest, NewSketchbookNeverLeavesABookWithoutSketch) {
  KillAtEveryStep(
      [&] {
        VPLSketchbook* made = nullptr;
        mLibrary->NewSketchbook(2, made);
      },
      [&](const Files& before, const Files& after) { ExpectKept(before, after, "", {}); });
}

}  // namespace
