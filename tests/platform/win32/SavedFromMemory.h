#pragma once
// The program's save without the display as the platform's tests stand it
// in: it says so on standard error and answers as the program does when
// it saved the work.

#include "platform/win32/ProgramStart.h"

#include <cstdio>
#include <string>

namespace platform_test {

inline vpl::platform::UnsavedWork SaveAsTheProgramWould(std::string&) {
  std::fputs("saved from memory\n", stderr);
  return vpl::platform::UnsavedWork::kSaved;
}

}  // namespace platform_test
