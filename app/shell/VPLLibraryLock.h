#pragma once
// The Library is one running program's, however a copy reaches it: through
// another runtime folder (and so another semaphore), as another user,
// through a link to the Library or to a folder above it, a second mount or
// a path spelt another way. The lock is a pair of the machine's semaphores
// named after what the system knows the folders by, not after their paths:
// the folder that holds the Library, which a copy that cannot reach the
// Library still meets, and the Library itself. The system lets go of them
// when the program ends, however it ends.

#include "foundation/uu/UUDirectory.h"
#include "platform/win32/kernel.h"

#include <vector>

class VPLLibraryLock {
 public:
  // The running program's lock while it stands.
  VPLLibraryLock();
  ~VPLLibraryLock();
  VPLLibraryLock(const VPLLibraryLock&) = delete;
  VPLLibraryLock& operator=(const VPLLibraryLock&) = delete;

  // False when another running copy holds the folder that holds the
  // Library, or the Library where it stands. Nothing is made for it, so a
  // start that stops later leaves no Library behind. A lock that cannot be
  // had keeps no start back: the start goes on to meet the folders, and
  // says why it cannot use them.
  bool Take();

  // The running program's Library, found or made by its start: held from
  // now on, where the start found none to hold; false when another copy,
  // which reached it another way meanwhile, holds it.
  static bool HoldTheLibrary(const UUDirectory& library);

 private:
  // A semaphore of what a path leads to: taken, held by another copy, or
  // none where the system cannot say what the path leads to.
  enum class Held { kTaken, kByAnother, kNone };

  bool HoldLibrary(const char* path);
  Held Hold(const char* kind, const char* path);

  std::vector<HANDLE> mHeld;
  bool mHoldsTheLibrary = false;
};
