#pragma once
// Internal to the platform layer: what a process forked from the program
// leaves to the program. Such a process is a helper (a message box's
// window, for one), never a second copy: it holds none of the program's
// locks, takes the default action of the signals the program handles, and
// ends when the process that forked it ends. Once either call below was
// made, every fork is treated so.

#include <sys/types.h>

namespace vpl::platform {

// A descriptor whose lock is this process's alone: held and closed with
// this object, and closed at once in every process forked from this one,
// since a lock of an open file description stays while any copy of the
// descriptor is open.
class LockDescriptor {
 public:
  LockDescriptor() = default;
  explicit LockDescriptor(int descriptor) { Reset(descriptor); }
  ~LockDescriptor() { Reset(); }
  LockDescriptor(const LockDescriptor&) = delete;
  LockDescriptor& operator=(const LockDescriptor&) = delete;

  int Get() const { return mDescriptor; }
  // Closes the descriptor held, and holds this one (-1: none).
  void Reset(int descriptor = -1);

 private:
  int mDescriptor = -1;
};

// False in a process forked from the program (a helper, which keeps the
// program's handlers of X errors and its memory): such a process never
// runs the program's end, its save or its words. Safe in any process
// state, a signal handler's too.
bool IsTheProgramsProcess();

// A signal this process handles: a process forked from it takes the
// signal's default action again, and does not block it.
void DefaultInForkedChildren(int signal);

// A library call that forks a helper and waits for it to end (SDL shows a
// message box so): while the watch lives, the helper its thread forks is
// known, so that the end of the program can end it and let the call
// return. A few calls at once are watched; more are not.
class HelperWatch {
 public:
  HelperWatch();
  ~HelperWatch();
  HelperWatch(const HelperWatch&) = delete;
  HelperWatch& operator=(const HelperWatch&) = delete;

 private:
  int mSlot;
};

// From any thread, as the program ends: every watched helper is killed,
// also one forked meanwhile or later.
void EndWatchedHelpers();
// Tests: how many watched helpers are running.
int WatchedHelpersForTest();
// Tests: called with a helper's id between the look at its parent and its
// kill, so that a test can give the id to another process there; null
// removes the hook.
void SetBeforeHelperKillHookForTest(void (*hook)(pid_t helper));

}  // namespace vpl::platform
