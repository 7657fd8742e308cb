// The forced end, with the save the program sets before its start, and
// the program's own end, which the forced end leaves alone once begun.

#include "platform/win32/ForcedEnd.h"

#include "platform/win32/ForkedChildren.h"
#include "platform/win32/ProgramReport.h"
#include "platform/win32/ProgramStart.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace vpl::platform {
namespace {

constexpr int kForcedEndStatus = 1;
// The status of an end a request asked for, with the work on disk.
constexpr int kRequestedEndStatus = 0;
// The program's end writes a sketch and says a line: a program that has
// not said its end within this is stuck in it.
constexpr auto kSayingPatience = std::chrono::seconds(5);

enum class End { kOpen, kForced, kTheProgramsOwn };

std::atomic<UnsavedWork (*)(std::string&)> gSave{nullptr};
std::mutex gEndMutex;
std::condition_variable gSaid;
End gEnd = End::kOpen;           // guarded by gEndMutex
std::optional<int> gSaidStatus;  // guarded by gEndMutex
std::atomic<bool> gRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
thread_local bool tEnding = false;

[[noreturn]] void WaitForTheForcedEnd() {
  for (;;) pause();
}

// Whether this thread does the forced end's save and word: not when
// another forced end does them, nor when the program says its own end,
// with whose status the process then ends.
void TakeTheForcedEnd() {
  std::unique_lock lock(gEndMutex);
  if (gEnd == End::kForced) {
    lock.unlock();
    WaitForTheForcedEnd();
  }
  if (gEnd == End::kTheProgramsOwn &&
      gSaid.wait_for(lock, kSayingPatience, [] { return gSaidStatus.has_value(); })) {
    _exit(*gSaidStatus);
  }
  gEnd = End::kForced;
  tEnding = true;
}

// What the end's word adds about the work: that it is on disk, whether
// this end's save or an earlier one stored it, with the sketch that holds
// it, or where it could not go; or that the start had opened no sketch,
// where no work was there to save.
std::string WordOfTheWork(UnsavedWork work, const std::string& sketch) {
  if (work == UnsavedWork::kNoSketchOpen) return "; no sketch was open yet";
  const std::string where = sketch.empty() ? "" : " to \"" + sketch + '"';
  return (work != UnsavedWork::kLost ? "; the work was saved" : "; the work could not be saved") +
         where;
}

// A helper forked from the program (a message box's) that meets the end
// leaves the save and the word to the program, which meets it too. An end
// a request asked for fails only when the work could not be kept.
[[noreturn]] void EndSaving(const std::string& text, bool requested) {
  if (!IsTheProgramsProcess()) _exit(kForcedEndStatus);
  TakeTheForcedEnd();
  const auto save = gSave.load();
  std::string sketch;
  const UnsavedWork work = save != nullptr ? save(sketch) : UnsavedWork::kNoSketchOpen;
  TellTheReport(text + WordOfTheWork(work, sketch));
  _exit(requested && work != UnsavedWork::kLost ? kRequestedEndStatus : kForcedEndStatus);
}

}  // namespace

void EndWithoutTheDisplay(const std::string& text) { EndSaving(text, gRequested.load()); }

void EndTheStuckProgram(const std::string& text) { EndSaving(text, false); }

void NoteTheRequestToEnd() { gRequested.store(true); }

bool ThisThreadEndsTheRun() { return tEnding; }

void SaveWithoutTheDisplay(UnsavedWork (*save)(std::string&)) { gSave = save; }

void BeginTheProgramsEnd() {
  std::unique_lock lock(gEndMutex);
  if (gEnd == End::kForced) {
    lock.unlock();
    WaitForTheForcedEnd();
  }
  gEnd = End::kTheProgramsOwn;
}

void TheProgramsEndIsSaid(int status) {
  std::unique_lock lock(gEndMutex);
  if (gEnd == End::kForced) {
    lock.unlock();
    WaitForTheForcedEnd();
  }
  gSaidStatus = status;
  gSaid.notify_all();
}

}  // namespace vpl::platform
