#pragma once
// Internal to the platform layer: the signals a display whose server went
// away raises in the libraries that speak to it. XCB writes to the
// connection's socket without sparing the process, so a write after the
// server went raises SIGPIPE, whose default ends the process unsaid. The
// GL library, told nothing by a broken connection, takes the answer it
// never had for one it had and faults on it (SIGSEGV, SIGBUS), which no
// code of ours can mend. Both end the run here as the display lost, with
// the save and the word (ForcedEnd.h), as Xlib's handler of a broken
// connection (XErrorTrap.h) ends it at Xlib's own calls.
//
// A fault while the display's connection still stands, or with no display
// watched, is no lost display's: it goes on to the handler in place before
// (a sanitizer's report), or ends the process as the signal's default
// does, as it would have without us.

struct _XDisplay;

namespace vpl::platform {

// Main thread, before anything opens an X connection. Later calls change
// nothing.
void CatchSignalsOfALostDisplay();
// The display whose connection a fault is asked about from now on.
void WatchDisplayForLoss(_XDisplay* display);
// Any thread but a signal handler: says that the display's server went
// away, and ends the run so.
[[noreturn]] void EndWithTheLostDisplay(_XDisplay* display);

}  // namespace vpl::platform
