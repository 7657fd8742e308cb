// The test switches are read where the build was made for tests, and
// nowhere else. This file is built twice: into the platform's tests, and
// into vpl_shipped_switches_tests beside the switches' module as the
// program a family runs has it (VPL_EXPECT_TEST_SWITCHES=0).

#include "platform/win32/TestSwitches.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using vpl::platform::ReadTestSwitch;
using vpl::platform::TestSwitchName;

constexpr bool kSwitchesRead = VPL_EXPECT_TEST_SWITCHES;
// Values that would change the most: no grace to save, a display that
// refuses every start, no OpenGL, the printer a file.
constexpr const char* kHostileValue = "0";

TEST(TestSwitchesTest, EverySwitchSetInTheEnvironmentIsReadOnlyInATestBuild) {
  for (const vpl::platform::TestSwitch which : vpl::platform::kTestSwitches) {
    const std::string name = TestSwitchName(which);
    SCOPED_TRACE(name);
    ASSERT_EQ(name.rfind("VPL3D_", 0), 0u);
    setenv(name.c_str(), kHostileValue, 1);
    const char* read = ReadTestSwitch(which);
    EXPECT_EQ(read != nullptr, kSwitchesRead);
    if (read != nullptr) EXPECT_STREQ(read, kHostileValue);
    unsetenv(name.c_str());
    EXPECT_EQ(ReadTestSwitch(which), nullptr);
  }
}

}  // namespace
