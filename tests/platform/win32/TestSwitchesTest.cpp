// The test switches are read through the reader a test program sets, from
// the environment, and not at all without one, as in the program a family
// runs, which holds no reader (scripts/check-switches looks at it).

#include "platform/win32/TestSwitches.h"
#include "tests/support/TestSwitchesFromEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using vpl::platform::ReadTestSwitch;
using vpl::platform::SetTestSwitchReader;
using vpl::test::TestSwitchName;

// Values that would change the most: no grace to save, a display that
// refuses every start, no OpenGL, the printer a file.
constexpr const char* kHostileValue = "0";

TEST(TestSwitchesTest, EverySwitchIsReadFromItsOwnVariable) {
  for (const vpl::platform::TestSwitch which : vpl::platform::kTestSwitches) {
    const std::string name = TestSwitchName(which);
    SCOPED_TRACE(name);
    ASSERT_EQ(name.rfind("VPL3D_", 0), 0u);
    setenv(name.c_str(), kHostileValue, 1);
    EXPECT_STREQ(ReadTestSwitch(which), kHostileValue);
    unsetenv(name.c_str());
    EXPECT_EQ(ReadTestSwitch(which), nullptr);
  }
}

TEST(TestSwitchesTest, WithoutAReaderNoSwitchIsRead) {
  for (const vpl::platform::TestSwitch which : vpl::platform::kTestSwitches) {
    setenv(TestSwitchName(which), kHostileValue, 1);
  }
  const vpl::platform::TestSwitchReader reader = SetTestSwitchReader(nullptr);
  ASSERT_NE(reader, nullptr) << "the test programs read the switches";
  for (const vpl::platform::TestSwitch which : vpl::platform::kTestSwitches) {
    EXPECT_EQ(ReadTestSwitch(which), nullptr) << TestSwitchName(which);
  }
  SetTestSwitchReader(reader);
}

}  // namespace
