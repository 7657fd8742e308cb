#pragma once
// Internal to the platform layer: what the platform has to tell the person
// and the program's log, from whichever thread meets it (see ReportTo in
// ProgramStart.h).

#include <string>

namespace vpl::platform {

// The text goes to the program's report, when it gave one, and to
// standard error.
void TellTheReport(const std::string& text);

}  // namespace vpl::platform
