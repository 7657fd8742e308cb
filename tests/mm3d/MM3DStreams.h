#pragma once
// Streams over a byte vector for the engine's record tests, and
// little-endian fields for the records they make by hand.

#include "tests/support/ByteStreams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

inline void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
  uint8_t raw[4];
  std::memcpy(raw, &value, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}

inline void AppendFloat(std::vector<uint8_t>& bytes, float value) {
  uint8_t raw[4];
  std::memcpy(raw, &value, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}
