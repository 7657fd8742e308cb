#pragma once
// Internal to the platform layer: the end of a process that cannot go on
// as it should, from whichever thread finds it so: its display's server
// went away or stopped answering, or a request to end found it still
// running when the grace was over. The thread that should have ended it
// may be stuck inside Xlib with its locks held, so nothing here calls
// the display.

#include <string>

namespace vpl::platform {

// The program's save without the display (see ProgramStart.h) runs once,
// then the text goes to the program's report and to standard error, with
// what became of the work, and the process ends. A second thread that
// comes meanwhile waits for the first one's end. Once the program began
// its own end (ProgramStart.h), the process ends with the status the
// program says, and nothing here is saved or said.
//
// The display lost is a failure, with status 1, unless a request to end
// came first: the program was ending as asked, and a desktop stops its
// server once it asked (a logout). Such an end is the request's, with
// status 0 when the work is on disk, or there was none yet.
[[noreturn]] void EndWithoutTheDisplay(const std::string& text);
// A program that took a request to end and did not end within its grace
// is stuck: its end is a failure, with status 1, whatever the save did.
[[noreturn]] void EndTheStuckProgram(const std::string& text);

// A request to end arrived (a signal, or the platform's own). Safe in a
// signal handler.
void NoteTheRequestToEnd();
// Whether this thread took the forced end, and saves or says it now. Safe
// in a signal handler.
bool ThisThreadEndsTheRun();

}  // namespace vpl::platform
