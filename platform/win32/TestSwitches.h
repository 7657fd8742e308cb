#pragma once
// The switches that let a test run the program where a person could not
// (a printer that is a file, a display that refuses, a module that is
// missing). They are read only through a reader that a test program sets
// before its main (tests/support/TestSwitchesFromEnvironment.cpp): the
// program a family runs is linked with none, so no build of it, and no
// parent's environment, can change what it does.

namespace vpl::platform {

enum class TestSwitch {
  // Seconds the program has to end itself after a request to end.
  kEndGrace,
  // Set: no system message box and no printer of CUPS is shown or asked.
  kHeadless,
  // A folder where the start on the display waits at each step.
  kStartSteps,
  // How many first tries to open the display fail.
  kRefusedVideoStarts,
  // Module names, separated by ';', that answer as missing.
  kMissingModules,
  // A PDF file that is the default printer.
  kPrintFile,
};

inline constexpr TestSwitch kTestSwitches[] = {
    TestSwitch::kEndGrace,           TestSwitch::kHeadless,       TestSwitch::kStartSteps,
    TestSwitch::kRefusedVideoStarts, TestSwitch::kMissingModules, TestSwitch::kPrintFile,
};

// Answers a switch's value, null when it is not set.
using TestSwitchReader = const char* (*)(TestSwitch which);

// The switch's value through the reader; null when it is not set, and
// always while no reader is set.
const char* ReadTestSwitch(TestSwitch which);
// The switches are read through this reader from now on; null sets none.
// Answers the reader set before.
TestSwitchReader SetTestSwitchReader(TestSwitchReader reader);

}  // namespace vpl::platform
