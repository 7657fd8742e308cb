#pragma once
// Internal to the platform layer: the X connection held by one thread.
// The desktop's windows and the stage's GL share SDL's connection, and the
// process has one X error handler, which SDL and the GL libraries replace
// around some of their calls and then put back. Two such calls on two
// threads at once would each put back what the other set, and leave a
// handler of theirs for good; a request of one thread inside another
// thread's trap would have its error caught there.
//
// So every library call that may touch the connection, on the main thread
// (the pump, window calls, the cursor) and on the stage (the GL context's
// calls), and every trap, holds the connection through Xlib's own display
// lock: another thread's call waits for it, in Xlib itself or here, and
// the handler swaps and the requests inside are the holder's alone.

struct _XDisplay;

namespace vpl::platform {

class XConnectionLock {
 public:
  // Waits until no other thread holds the connection; a thread may hold it
  // again inside its own hold. Null: holds nothing.
  explicit XConnectionLock(_XDisplay* display);
  ~XConnectionLock();
  XConnectionLock(const XConnectionLock&) = delete;
  XConnectionLock& operator=(const XConnectionLock&) = delete;

 private:
  _XDisplay* mDisplay;
};

// Tests: the threads waiting to hold a connection now, and a function each
// thread calls once it holds one (null: none), so that a test can force
// which of two threads goes first.
int XConnectionWaitersForTest();
void SetXConnectionHeldHookForTest(void (*hook)());

}  // namespace vpl::platform
