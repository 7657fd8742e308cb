// The forced end's save and report, set by the program before its start.

#include "platform/win32/ForcedEnd.h"

#include "platform/win32/ProgramStart.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace vpl::platform {
namespace {

constexpr int kForcedEndStatus = 1;

std::atomic<void (*)(const char*)> gReport{nullptr};
std::atomic<UnsavedWork (*)()> gSave{nullptr};
std::atomic<bool> gEnding{false};

}  // namespace

void EndWithoutTheDisplay(const std::string& text) {
  if (gEnding.exchange(true)) {
    for (;;) pause();
  }
  const auto save = gSave.load();
  const UnsavedWork work = save != nullptr ? save() : UnsavedWork::kNone;
  std::string told = text;
  if (work == UnsavedWork::kSaved) told += "; the work was saved";
  if (work == UnsavedWork::kLost) told += "; the work could not be saved";
  if (const auto report = gReport.load()) report(told.c_str());
  std::fprintf(stderr, "%s\n", told.c_str());
  _exit(kForcedEndStatus);
}

void WhenDisplayLost(void (*report)(const char* text)) { gReport = report; }

void SaveWithoutTheDisplay(UnsavedWork (*save)()) { gSave = save; }

}  // namespace vpl::platform
