// The forced end, with the save the program sets before its start.

#include "platform/win32/ForcedEnd.h"

#include "platform/win32/ForkedChildren.h"
#include "platform/win32/ProgramReport.h"
#include "platform/win32/ProgramStart.h"

#include <unistd.h>

#include <atomic>

namespace vpl::platform {
namespace {

constexpr int kForcedEndStatus = 1;

std::atomic<UnsavedWork (*)(std::string&)> gSave{nullptr};
std::atomic<bool> gEnding{false};

}  // namespace

// A helper forked from the program (a message box's) that meets the end
// leaves the save and the word to the program, which meets it too.
void EndWithoutTheDisplay(const std::string& text) {
  if (!IsTheProgramsProcess()) _exit(kForcedEndStatus);
  if (gEnding.exchange(true)) {
    for (;;) pause();
  }
  const auto save = gSave.load();
  std::string sketch;
  const UnsavedWork work = save != nullptr ? save(sketch) : UnsavedWork::kNone;
  std::string told = text;
  if (work == UnsavedWork::kSaved) told += "; the work was saved";
  if (work == UnsavedWork::kLost) told += "; the work could not be saved to \"" + sketch + "\"";
  TellTheReport(told);
  _exit(kForcedEndStatus);
}

void SaveWithoutTheDisplay(UnsavedWork (*save)(std::string&)) { gSave = save; }

}  // namespace vpl::platform
