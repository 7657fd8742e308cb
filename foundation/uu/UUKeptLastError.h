#pragma once

#include "platform/win32/kernel.h"

// The thread's last error as a failure left it, kept through the steps
// that clean up after that failure (a listing ends by setting an error of
// its own, a removal of what was never made fails): the caller that
// reports the failure reads its reason, not theirs.
class UUKeptLastError {
 public:
  UUKeptLastError() : mError(GetLastError()) {}
  ~UUKeptLastError() { SetLastError(mError); }
  UUKeptLastError(const UUKeptLastError&) = delete;
  UUKeptLastError& operator=(const UUKeptLastError&) = delete;

 private:
  DWORD mError;
};
