#pragma once
// The reader of the test switches that the test programs and vpl3d-test
// hold, and the program a family runs does not: each switch is an
// environment variable, and the reader is set before main.

#include "platform/win32/TestSwitches.h"

namespace vpl::test {

// The environment variable that sets the switch.
const char* TestSwitchName(vpl::platform::TestSwitch which);

}  // namespace vpl::test
