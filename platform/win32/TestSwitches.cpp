// The test switches, read only through the reader a test program sets.

#include "platform/win32/TestSwitches.h"

#include <atomic>

namespace vpl::platform {
namespace {

std::atomic<TestSwitchReader> gReader{nullptr};

}  // namespace

const char* ReadTestSwitch(TestSwitch which) {
  const TestSwitchReader reader = gReader.load();
  return reader != nullptr ? reader(which) : nullptr;
}

TestSwitchReader SetTestSwitchReader(TestSwitchReader reader) { return gReader.exchange(reader); }

}  // namespace vpl::platform
