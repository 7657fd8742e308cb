#include "platform/win32/DoubleClickTracker.h"

#include <cstdlib>

namespace vpl::platform {

bool DoubleClickTracker::IsSecondPress(const MousePress& press) {
  const bool second = mFirst && Pairs(*mFirst, press);
  mFirst = second ? std::nullopt : std::optional<MousePress>(press);
  return second;
}

// The square is the system metrics' double-click size, centred on the first
// press; the time difference is taken modulo the clock's wrap.
bool DoubleClickTracker::Pairs(const MousePress& first, const MousePress& second) const {
  const LONG reachX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
  const LONG reachY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  return first.target == second.target && first.button == second.button &&
         std::abs(second.screenPoint.x - first.screenPoint.x) <= reachX &&
         std::abs(second.screenPoint.y - first.screenPoint.y) <= reachY &&
         second.time - first.time <= kDoubleClickTime;
}

}  // namespace vpl::platform
