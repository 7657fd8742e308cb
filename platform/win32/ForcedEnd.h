#pragma once
// Internal to the platform layer: the end of a process that cannot go on
// as it should, from whichever thread finds it so: its display's server
// went away or stopped answering, or a request to end found it still
// running when the grace was over. The thread that should have ended it
// may be stuck inside Xlib with its locks held, so nothing here calls
// the display.

#include <string>

namespace vpl::platform {

// The program's save without its display (see ProgramStart.h) runs once,
// then the text goes to the program's report and to standard error, and
// the process ends with status 1. A second thread that comes meanwhile
// waits for the first one's end. Once the program began its own end
// (ProgramStart.h), the process ends with the status the program says,
// and nothing here is saved or said.
[[noreturn]] void EndWithoutTheDisplay(const std::string& text);

}  // namespace vpl::platform
