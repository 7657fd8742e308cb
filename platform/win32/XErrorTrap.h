#pragma once
// Internal to the platform layer: X protocol errors caught for a scope.
// Xlib reports a failed request to one process-wide handler, whose default
// prints the error and ends the process; a GL library that is advertised
// but cannot serve (an indirect context a server refuses, say) must fail
// its call instead, so that the caller can say so.
//
// The platform owns that handler: it is installed once, on the main thread,
// before SDL's video opens the display, and stays for the process's life.
// SDL's video puts a handler of its own in front, which passes every error
// on to ours; SDL sets others around some window calls and puts back the
// one it found. A trap never touches the handler:
// it registers the display and the first request serial it watches, and each
// error goes to the traps whose requests it answers; the rest go on to the
// handler that was in place before ours.

struct _XDisplay;

namespace vpl::platform {

// Main thread, before anything opens an X connection; later calls change
// nothing.
void InstallXErrorHandler();
// Tests: the next InstallXErrorHandler installs ours again, in front of
// whatever is in place then, as the process's first call does.
void ForgetXErrorHandlerForTest();

class XErrorTrap {
 public:
  // The display is the connection whose requests are watched from here on;
  // null: every error that arrives while the trap lives is counted.
  explicit XErrorTrap(_XDisplay* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits until the server has answered every request made so far, then
  // whether any request failed since the trap was set.
  bool Caught();

 private:
  _XDisplay* mDisplay;
  int mErrors = 0;
};

}  // namespace vpl::platform
