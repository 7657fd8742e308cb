#pragma once
// The text of the program's string resource, empty when it has none.

#include "platform/win32/user.h"

#include <string>

namespace shell_test {

inline std::string StringOf(UINT id) {
  char text[512];
  return LoadStringA(nullptr, id, text, sizeof text) > 0 ? text : "";
}

}  // namespace shell_test
