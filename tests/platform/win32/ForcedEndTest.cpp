// The forced end (a grace run out, the display's server gone) beside the
// program's own end: the process says one end, with one save, whichever
// comes first. Each case runs in a process of its own.

#include "platform/win32/ForcedEnd.h"
#include "platform/win32/ProgramStart.h"
#include "tests/platform/win32/SavedFromMemory.h"
#include "tests/support/BoundedWait.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// A process whose program's end went on past a forced end that began
// first, and one whose thread never came to its wait.
constexpr int kProgramWentOn = 60;
constexpr int kNeverWaited = 61;

constexpr char kProgramsLine[] = "the program's line";
constexpr char kForcedLine[] = "The forced end";

// Whether the thread is asleep: in this process the threads below sleep
// only where the end makes them wait.
bool Sleeping(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t nameEnd = line.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

pid_t ThisThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

[[noreturn]] void ForcedEnd() { vpl::platform::EndWithoutTheDisplay(kForcedLine); }

// The program says its end with the status, then a forced end comes (on
// the main thread, as the server going away during the exit would).
[[noreturn]] void ForcedEndAfterTheProgramSaidItsEnd(int status) {
  vpl::platform::SaveWithoutTheDisplay(platform_test::SaveAsTheProgramWould);
  vpl::platform::BeginTheProgramsEnd();
  std::fprintf(stderr, "%s\n", kProgramsLine);
  vpl::platform::TheProgramsEndIsSaid(status);
  ForcedEnd();
}

// The grace runs out while the program saves: the forced end waits, and
// the program then says its end and goes on to exit.
[[noreturn]] void ForcedEndWhileTheProgramSaves(int status) {
  vpl::platform::SaveWithoutTheDisplay(platform_test::SaveAsTheProgramWould);
  vpl::platform::BeginTheProgramsEnd();
  std::atomic<pid_t> forcing{0};
  std::thread([&forcing] {
    forcing = ThisThread();
    ForcedEnd();
  }).detach();
  if (!vpl::test::WaitUntil([&forcing] { return forcing != 0 && Sleeping(forcing); })) {
    std::_Exit(kNeverWaited);
  }
  std::fprintf(stderr, "%s\n", kProgramsLine);
  vpl::platform::TheProgramsEndIsSaid(status);
  std::this_thread::sleep_for(vpl::test::kWaitBound);
  std::_Exit(kProgramWentOn);
}

// The program began its end and never says it (its last save is stuck):
// the forced end goes on by itself, bounded.
[[noreturn]] void ForcedEndWhileTheProgramNeverSaysItsEnd() {
  vpl::platform::SaveWithoutTheDisplay(platform_test::SaveAsTheProgramWould);
  vpl::platform::BeginTheProgramsEnd();
  ForcedEnd();
}

std::atomic<pid_t> gProgramThread{0};
std::atomic<bool> gSaving{false};

// The forced end's save, held until the program's thread waits in its end.
vpl::platform::UnsavedWork SaveOnceTheProgramWaits(std::string& sketch) {
  gSaving = true;
  if (!vpl::test::WaitUntil([] { return Sleeping(gProgramThread); })) std::_Exit(kNeverWaited);
  return platform_test::SaveAsTheProgramWould(sketch);
}

// The forced end began first and saves; the program's run is over
// meanwhile and begins its end: it neither saves nor says anything.
[[noreturn]] void TheProgramsEndAfterAForcedEndBegan() {
  gProgramThread = ThisThread();
  vpl::platform::SaveWithoutTheDisplay(SaveOnceTheProgramWaits);
  std::thread(ForcedEnd).detach();
  if (!vpl::test::WaitUntil([] { return gSaving.load(); })) std::_Exit(kNeverWaited);
  vpl::platform::BeginTheProgramsEnd();
  std::fprintf(stderr, "%s\n", kProgramsLine);
  std::_Exit(kProgramWentOn);
}

// The sketch the work is for, as the program names it.
constexpr char kSketch[] = "/home/a/Library/Sketchbook 1/Sketch 1";

vpl::platform::UnsavedWork SavedInItsSketch(std::string& sketch) {
  sketch = kSketch;
  return platform_test::SaveAsTheProgramWould(sketch);
}

vpl::platform::UnsavedWork NothingLeft(std::string& sketch) {
  sketch = kSketch;
  return vpl::platform::UnsavedWork::kNone;
}

vpl::platform::UnsavedWork NoSketchOpen(std::string&) {
  return vpl::platform::UnsavedWork::kNoSketchOpen;
}

vpl::platform::UnsavedWork CouldNotSave(std::string& sketch) {
  sketch = kSketch;
  return vpl::platform::UnsavedWork::kLost;
}

// A forced end, after a request to end or with none, with the save's
// answer, and the status and word the process ends with.
struct EndCase {
  const char* name;
  bool requested;
  void (*end)();
  vpl::platform::UnsavedWork (*save)(std::string&);
  int status;
  std::string word;
};

[[noreturn]] void DisplayLost() { vpl::platform::EndWithoutTheDisplay(kForcedLine); }
[[noreturn]] void GraceOver() { vpl::platform::EndTheStuckProgram(kForcedLine); }

void EndAsTheCaseSays(const EndCase& c) {
  vpl::platform::SaveWithoutTheDisplay(c.save);
  if (c.requested) vpl::platform::NoteTheRequestToEnd();
  c.end();
}

class ForcedEndTest : public ::testing::Test {
 protected:
  // The cases run threads: each process starts anew.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ForcedEndTest, AfterTheProgramSaidItsEndTheProcessEndsWithItsStatusAndOneLine) {
  for (const int status : {0, 1}) {
    SCOPED_TRACE(status);
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          ForcedEndAfterTheProgramSaidItsEnd(status);
        },
        ::testing::ExitedWithCode(status), "^the program's line\n$");
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          ForcedEndWhileTheProgramSaves(status);
        },
        ::testing::ExitedWithCode(status), "^the program's line\n$");
  }
}

TEST_F(ForcedEndTest, AProgramThatNeverSaysItsEndIsSavedAndEndedByTheForcedEnd) {
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        ForcedEndWhileTheProgramNeverSaysItsEnd();
      },
      ::testing::ExitedWithCode(platform_test::kForcedEnd),
      "^saved from memory\nThe forced end; the work was saved\n$");
}

TEST_F(ForcedEndTest, AForcedEndThatBeganFirstIsTheOnlyEndSaid) {
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        TheProgramsEndAfterAForcedEndBegan();
      },
      ::testing::ExitedWithCode(platform_test::kForcedEnd),
      "^saved from memory\nThe forced end; the work was saved\n$");
}

// A desktop ends a session with a request to end and stops its server a
// moment later: the display lost then is the request's end, which fails
// only when the work could not be kept. Without a request the lost display
// is a failure, as is a program still running when its grace is over.
// Every word says what became of the work, with the sketch that holds it
// or that it could not go to, and says "saved" only of work that was: a
// start that had opened no sketch yet, or set no save, had none.
TEST_F(ForcedEndTest, ADisplayLostAfterARequestToEndEndsAsTheRequestAsked) {
  const std::string inTheSketch = std::string(" to \"") + kSketch + "\"\n$";
  const std::string kSaved = "^saved from memory\nThe forced end; the work was saved" + inTheSketch;
  const std::string kSavedBefore = "^The forced end; the work was saved" + inTheSketch;
  const std::string kLost = "^The forced end; the work could not be saved" + inTheSketch;
  const std::string kNoWork = "^The forced end; no sketch was open yet\n$";
  const EndCase cases[] = {
      {"requested, saved", true, DisplayLost, SavedInItsSketch, 0, kSaved},
      {"requested, nothing left", true, DisplayLost, NothingLeft, 0, kSavedBefore},
      {"requested, lost", true, DisplayLost, CouldNotSave, 1, kLost},
      {"unrequested, saved", false, DisplayLost, SavedInItsSketch, 1, kSaved},
      {"unrequested, nothing left", false, DisplayLost, NothingLeft, 1, kSavedBefore},
      {"grace over, saved", true, GraceOver, SavedInItsSketch, 1, kSaved},
      {"requested, no sketch open", true, DisplayLost, NoSketchOpen, 0, kNoWork},
      {"unrequested, no sketch open", false, DisplayLost, NoSketchOpen, 1, kNoWork},
      {"grace over, no sketch open", true, GraceOver, NoSketchOpen, 1, kNoWork},
      {"grace over, no save set", true, GraceOver, nullptr, 1, kNoWork},
      {"unrequested, no save set", false, DisplayLost, nullptr, 1, kNoWork},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          EndAsTheCaseSays(c);
        },
        ::testing::ExitedWithCode(c.status), c.word);
  }
}

}  // namespace
