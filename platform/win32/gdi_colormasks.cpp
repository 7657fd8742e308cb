/*
 * Turns pixels whose red, green and blue sit under bit masks into rows of four bytes: blue, green,
 * red, then zero. Set checks that the three masks do not overlap and fit in the pixel's bit count,
 * then SetChannel reduces each mask to a shift, a mask of at most 8 bits and a table that widens
 * each value to a byte. ConvertRow reads each stored pixel and looks up its three channels. Set
 * builds into a copy, so a rejected set of masks leaves the object as it was.
 */
#include "platform/win32/GdiColorMasks.h"

#include <bit>
#include <cstring>

namespace vpl::platform {

namespace {

constexpr int kByteBits = 8;

// The bits of a colour of width bits repeated from the top down to 8.
uint8_t Widen(uint32_t value, int width) {
  uint32_t repeated = 0;
  int bits = 0;
  // The value is repeated until it fills at least 8 bits, and the top 8 are kept. For width 5 and
  // value 10110, the bits are 10110 10110, and shifting right by 2 gives 10110101.
  for (; bits < kByteBits; bits += width) repeated = repeated << width | value;
  return static_cast<uint8_t>(repeated >> (bits - kByteBits));
}

uint32_t PixelAt(const uint8_t* stored, int32_t bytes) {
  // Other pixel sizes copy four bytes into the value; the channel masks ignore any bits above the
  // pixel.
  if (bytes == 2) return stored[0] | uint32_t{stored[1]} << 8;
  uint32_t value = 0;
  std::memcpy(&value, stored, sizeof value);
  return value;
}

}  // namespace

bool GdiColorMasks::SetChannel(Channel& channel, DWORD mask) {
  if (mask == 0) return false;
  const int low = std::countr_zero(mask);
  const int width = std::popcount(mask);
  // One run of bits: shifted down, the mask is all ones.
  const uint32_t run = mask >> low;
  // Only a run of ones gives zero here. Mask 0xF800 shifts down to 0x1F, and 0x1F & 0x20 is 0.
  // Mask 0x5 stays 5, and 5 & 6 is 4, so it is rejected.
  if ((run & (run + 1)) != 0) return false;
  const int kept = width < kByteBits ? width : kByteBits;
  // A channel wider than 8 bits keeps only its top 8. A 10-bit mask starting at bit 20 gives shift
  // 22 and mask 0xFF.
  channel.shift = low + width - kept;
  channel.mask = (uint32_t{1} << kept) - 1;
  for (uint32_t value = 0; value <= channel.mask; ++value) {
    channel.widened[value] = Widen(value, kept);
  }
  return true;
}

bool GdiColorMasks::Set(const DWORD masks[3], int32_t bitCount) {
  // 64 bits let a bit count of 32 build the all-ones value 0xFFFFFFFF without overflow.
  const uint64_t pixelBits = (uint64_t{1} << bitCount) - 1;
  const DWORD red = masks[0], green = masks[1], blue = masks[2];
  if ((red & green) != 0 || (red & blue) != 0 || (green & blue) != 0 ||
      ((uint64_t{red} | green | blue) & ~pixelBits) != 0) {
    return false;
  }
  GdiColorMasks set;
  if (!set.SetChannel(set.mChannels[0], blue) || !set.SetChannel(set.mChannels[1], green) ||
      !set.SetChannel(set.mChannels[2], red)) {
    return false;
  }
  set.mBytes = bitCount / kByteBits;
  *this = set;
  return true;
}

void GdiColorMasks::ConvertRow(const uint8_t* stored, int32_t width, uint8_t* out) const {
  for (int32_t x = 0; x < width; ++x, stored += mBytes, out += 4) {
    const uint32_t pixel = PixelAt(stored, mBytes);
    for (int c = 0; c < 3; ++c) {
      const Channel& channel = mChannels[c];
      out[c] = channel.widened[pixel >> channel.shift & channel.mask];
    }
    out[3] = 0;
  }
}

}  // namespace vpl::platform
