// The test switches, read only where the build was made for tests.

#include "platform/win32/TestSwitches.h"

#include <cstdlib>

namespace vpl::platform {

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

#ifdef VPL_TEST_SWITCHES
const char* ReadTestSwitch(TestSwitch which) { return std::getenv(TestSwitchName(which)); }
#else
const char* ReadTestSwitch(TestSwitch) { return nullptr; }
#endif

}  // namespace vpl::platform
