/*
 * Keeps a Library to one running copy by creating named machine semaphores keyed by a folder's
 * volume and file index: first the folder holding the Library, then the Library itself. Take runs
 * at start; HoldTheLibrary reaches the live lock through gRunning to hold a Library the start
 * could not. Every handle opened stays in mHeld until the lock is destroyed.
 */
#include "app/shell/VPLLibraryLock.h"

#include "app/shell/VPLUserFolders.h"
#include "foundation/uu/UUFileSystem.h"
#include "platform/win32/user.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace {

constexpr char kLibraryKind[] = "Library";
constexpr char kBaseKind[] = "Library in";
constexpr int kNameCapacity = 260;
// "Global\VPL3D ", the kind and two 16-digit numbers.
constexpr size_t kLockNameCapacity = 64;

VPLLibraryLock* gRunning = nullptr;

}  // namespace

VPLLibraryLock::VPLLibraryLock() { gRunning = this; }

VPLLibraryLock::~VPLLibraryLock() {
  if (gRunning == this) gRunning = nullptr;
  for (const HANDLE held : mHeld) CloseHandle(held);
}

// The folder that holds the Library comes first: two copies that start at
// once on it meet there, whether or not the Library stands.
bool VPLLibraryLock::Take() {
  UUDirectory base;
  // Without a base folder there is nothing to lock, so the start goes on.
  if (!VPLGetUserFoldersBase(base)) return true;
  if (Hold(kBaseKind, base.Text()) == Held::kByAnother) return false;
  char name[kNameCapacity];
  UUDirectory library;
  if (LoadStringA(nullptr, kVPLLibraryString, name, sizeof name) <= 0 ||
      !UUGetSubdirectory(base, name, library)) {
    return true;
  }
  return HoldLibrary(library.Text());
}

bool VPLLibraryLock::HoldTheLibrary(const UUDirectory& library) {
  return gRunning == nullptr || gRunning->HoldLibrary(library.Text());
}

bool VPLLibraryLock::HoldLibrary(const char* path) {
  if (mHoldsTheLibrary) return true;
  const Held held = Hold(kLibraryKind, path);
  // Only a semaphore this call created marks the Library held; an unidentified path leaves it
  // unheld, so a later HoldTheLibrary tries again.
  mHoldsTheLibrary = held == Held::kTaken;
  return held != Held::kByAnother;
}

VPLLibraryLock::Held VPLLibraryLock::Hold(const char* kind, const char* path) {
  uint64_t volume = 0;
  uint64_t index = 0;
  if (!GetFileIdentityA(path, &volume, &index)) return Held::kNone;
  // The longer kind gives 13 + 10 + 1 + 16 + 1 + 16 = 57 characters plus the terminator, within
  // 64.
  char lockName[kLockNameCapacity];
  std::snprintf(lockName, sizeof lockName, "Global\\VPL3D %s %016" PRIx64 "-%016" PRIx64, kind,
                volume, index);
  const HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, lockName);
  // Read at once, before push_back can change the last error; an existing name still returns a
  // handle, which is kept too.
  const DWORD answer = GetLastError();
  if (semaphore != nullptr) mHeld.push_back(semaphore);
  if (answer == ERROR_ALREADY_EXISTS) return Held::kByAnother;
  return semaphore != nullptr ? Held::kTaken : Held::kNone;
}
