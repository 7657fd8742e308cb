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
// on to ours; SDL and the GL libraries set others around some of their
// calls and put back the one they found, each such call holding the
// connection (XConnectionLock.h) so that no two of them overlap. A trap
// never touches the handler: it holds the connection for its life, so that
// the requests it watches are its own thread's, and registers the display
// and the first request serial it watches. Requests other threads send
// through XCB on the same connection (the GL library's) wait for the trap
// too, and those sent before it are counted before its first serial. Each
// error goes to the traps whose requests it answers. The rest, which no one
// waits for, are told to the program's report (ProgramStart.h), and the
// program goes on: Xlib's default handler, which would end the process,
// never has them. A broken connection ends the process after the save
// without the display (ForcedEnd.h), never at Xlib's word alone.
//
// A hazard no trap can guard against by itself: another thread's request
// through XCB that waits for an open trap waits inside XCB, with the
// connection's socket on its way back from Xlib; a request the trap's own
// thread then sends through XCB (a GL call that speaks XCB, inside the
// trap) waits for that socket, and the two threads wait for each other for
// ever. The guard is the rule above: every thread of ours holds the
// connection around each library call that may touch it, so that it waits
// in the connection's lock, outside XCB, while a trap is open, and the
// trap's own requests go out. A library's thread of its own, which sends
// through XCB without that lock, is not guarded: the GL libraries the
// program uses start none that touch the connection.

#include "platform/win32/XConnectionLock.h"

namespace vpl::platform {

// Main thread, before anything opens an X connection: the handlers of
// failed requests and of a broken connection. Later calls change nothing.
void InstallXErrorHandler();
// Tests: the next InstallXErrorHandler installs ours again, in front of
// whatever is in place then, as the process's first call does.
void ForgetXErrorHandlerForTest();

class XErrorTrap {
 public:
  // The display is the connection whose requests are watched from here on;
  // null: there is none, and nothing is caught.
  explicit XErrorTrap(_XDisplay* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits until the server has answered every request made so far, then
  // whether any request failed since the trap was set.
  bool Caught();

 private:
  XConnectionLock mHold;
  _XDisplay* mDisplay;
  int mErrors = 0;
};

}  // namespace vpl::platform
