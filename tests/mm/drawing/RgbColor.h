#pragma once
// Colours written as 0xRRGGBB, as the pixels read back are compared.

#include "foundation/af/AFPalette.h"

#include <cstdint>

namespace vpl::test {

inline AFColor ColorOf(uint32_t rgb) {
  return AFColor(AFRGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                       static_cast<uint8_t>(rgb)));
}

}  // namespace vpl::test
