#pragma once
// Internal to the platform layer: what a process forked from the program
// leaves to the program. Such a process is a helper (a message box's
// window, for one), never a second copy: it holds none of the program's
// locks, takes the default action of the signals the program handles, and
// ends when the process that forked it ends. Once either call below was
// made, every fork is treated so.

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

// A signal this process handles: a process forked from it takes the
// signal's default action again, and does not block it.
void DefaultInForkedChildren(int signal);

}  // namespace vpl::platform
