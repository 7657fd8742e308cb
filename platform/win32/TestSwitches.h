#pragma once
// The switches that let a test run the program where a person could not
// (a printer that is a file, a display that refuses, a module that is
// missing). They are read from the environment only in the test builds
// (VPL_TEST_SWITCHES): the program a family runs never reads them, so a
// parent's environment cannot change what it does.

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

// The environment variable that sets the switch.
const char* TestSwitchName(TestSwitch which);
// The switch's value; null when it is not set, and always in a build
// without the test switches.
const char* ReadTestSwitch(TestSwitch which);

}  // namespace vpl::platform
