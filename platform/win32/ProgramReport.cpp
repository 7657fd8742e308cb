// The report the program gives the platform before its start.

#include "platform/win32/ProgramReport.h"

#include "platform/win32/ForkedChildren.h"
#include "platform/win32/ProgramStart.h"

#include <atomic>
#include <cstdio>

namespace vpl::platform {
namespace {

std::atomic<void (*)(const char*)> gReport{nullptr};

}  // namespace

// A helper forked from the program says nothing in its name.
void TellTheReport(const std::string& text) {
  if (!IsTheProgramsProcess()) return;
  if (const auto report = gReport.load()) report(text.c_str());
  std::fprintf(stderr, "%s\n", text.c_str());
}

void ReportTo(void (*report)(const char* text)) { gReport = report; }

}  // namespace vpl::platform
