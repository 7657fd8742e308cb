#pragma once
// Internal to the platform layer: which presses of the mouse make double
// clicks. A second press makes one with the first when it is of the same
// button on the same window, within the double-click square around the
// first in the screen's own pixels, and soon after it by the times the
// display stamped on both; a third press starts a new pair.

#include "platform/win32/user.h"

#include <cstdint>
#include <optional>

namespace vpl::platform {

struct MousePress {
  HWND target;
  int button;
  // In screen pixels, before a full-screen window's scaling to its client:
  // how far a hand moved, whatever the picture's scale.
  POINT screenPoint;
  // Milliseconds of the display's clock, which wraps.
  uint32_t time;
};

class DoubleClickTracker {
 public:
  // The longest wait between the presses of a double click.
  static constexpr uint32_t kDoubleClickTime = 500;

  // True when the press is the second of a double click.
  bool IsSecondPress(const MousePress& press);

 private:
  bool Pairs(const MousePress& first, const MousePress& second) const;

  std::optional<MousePress> mFirst;
};

}  // namespace vpl::platform
