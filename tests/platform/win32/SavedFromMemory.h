#pragma once
// The program's end without the display as the platform's tests meet it:
// its status, and its save as they stand it in, which says so on standard
// error and answers as the program does when it saved the work.

#include "platform/win32/ProgramStart.h"

#include <cstdio>
#include <string>

namespace platform_test {

// The status of a process ended without the display.
inline constexpr int kForcedEnd = 1;

inline vpl::platform::UnsavedWork SaveAsTheProgramWould(std::string&) {
  std::fputs("saved from memory\n", stderr);
  return vpl::platform::UnsavedWork::kSaved;
}

}  // namespace platform_test
