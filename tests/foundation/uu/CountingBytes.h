#pragma once
// Bytes 0, 1, 2, ... (wrapping at 256): every byte tells its own offset, so
// a read from the wrong place shows.

#include <cstdint>
#include <numeric>
#include <vector>

namespace vpl::test {

inline std::vector<uint8_t> CountingBytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

}  // namespace vpl::test
