#pragma once
// Internal to the platform layer: the colours of 16- and 32-bit DIB rows
// read through their masks, as blue, green and red bytes with a fourth
// byte of 0. Each mask is a run of bits; a colour of fewer than 8 bits
// repeats its bits down to 8, so that its largest value is 255, and one of
// more keeps its highest 8. Bits outside the three masks, an alpha among
// them, are not read: a DIB is drawn opaque.

#include "platform/win32/gdi.h"

#include <cstdint>

namespace vpl::platform {

class GdiColorMasks {
 public:
  // False, unchanged, for masks no picture has: a colour without bits,
  // bits that are not one run, colours that share bits or bits outside the
  // pixel's.
  bool Set(const DWORD masks[3], int32_t bitCount);
  // width pixels of the row as blue, green, red and 0.
  void ConvertRow(const uint8_t* stored, int32_t width, uint8_t* out) const;

 private:
  // A colour's highest (up to) 8 bits: value >> shift & mask, widened to 8.
  struct Channel {
    int shift = 0;
    uint32_t mask = 0;
    uint8_t widened[256] = {};
  };

  bool SetChannel(Channel& channel, DWORD mask);

  Channel mChannels[3];  // blue, green, red
  int32_t mBytes = 4;
};

}  // namespace vpl::platform
