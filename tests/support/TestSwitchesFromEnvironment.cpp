// The test switches read from the environment, for the programs made for
// tests only.

#include "tests/support/TestSwitchesFromEnvironment.h"

#include <cstdlib>

namespace vpl::test {

using vpl::platform::TestSwitch;

const char* TestSwitchName(TestSwitch which) {
  switch (which) {
    case TestSwitch::kEndGrace:
      return "VPL3D_END_GRACE_S";
    case TestSwitch::kHeadless:
      return "VPL3D_TEST";
    case TestSwitch::kStartSteps:
      return "VPL3D_START_STEPS";
    case TestSwitch::kRefusedVideoStarts:
      return "VPL3D_REFUSED_VIDEO_STARTS";
    case TestSwitch::kMissingModules:
      return "VPL3D_MISSING_MODULES";
    case TestSwitch::kPrintFile:
      return "VPL3D_PRINT_FILE";
  }
  return "";
}

namespace {

const char* FromEnvironment(TestSwitch which) { return std::getenv(TestSwitchName(which)); }

// Set before main, so that no switch is read before the reader is in place.
[[maybe_unused]] const vpl::platform::TestSwitchReader kNoReaderBefore =
    vpl::platform::SetTestSwitchReader(&FromEnvironment);

}  // namespace

}  // namespace vpl::test
