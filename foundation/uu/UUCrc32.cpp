#include "foundation/uu/UUCrc32.h"

#include "foundation/al/ALAllocator.h"
#include "foundation/uu/UUReader.h"

#include <array>
#include <cstddef>

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;
constexpr uint32_t kStackBufferSize = 512;
constexpr uint32_t kWorkBufferSize = 10240;

// A heap buffer of up to 10240 bytes, halved after each refusal while it
// stays above 512; null (and size 0) when none could be had.
void* AllocateWorkBuffer(uint32_t* size) {
  for (uint32_t tried = kWorkBufferSize; tried > kStackBufferSize; tried /= 2) {
    if (void* buffer = ALAllocate(tried, ALDefaultAllocator, kALMayFail)) {
      *size = tried;
      return buffer;
    }
  }
  *size = 0;
  return nullptr;
}

constexpr uint32_t TableEntry(uint32_t index) {
  uint32_t entry = 0;
  for (uint32_t bit = 0; bit < 8; ++bit) {
    if ((index >> bit) & 1) entry ^= kPolynomial << bit;
  }
  return entry;
}

// The table is linear (the entry of a ^ b is the entries' exclusive-or), so
// the value after a run of bytes is the exclusive-or of what each byte does
// on its own: lane k holds what a byte does with k more bytes behind it,
// and eight bytes take eight look-ups instead of eight steps in a chain.
using Lanes = std::array<std::array<uint32_t, 256>, 8>;

constexpr Lanes MakeLanes() {
  Lanes lanes{};
  for (uint32_t i = 0; i < 256; ++i) lanes[0][i] = TableEntry(i);
  for (size_t k = 1; k < lanes.size(); ++k) {
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t before = lanes[k - 1][i];
      lanes[k][i] = (before << 8) ^ lanes[0][before >> 24];
    }
  }
  return lanes;
}

constexpr Lanes kLanes = MakeLanes();

uint32_t BigEndianWord(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint32_t LaneEntry(size_t lane, uint32_t word, int shift) {
  return kLanes[lane][(word >> shift) & 0xFF];
}

uint32_t UpdateEight(uint32_t value, const uint8_t* p) {
  const uint32_t first = value ^ BigEndianWord(p);
  const uint32_t second = BigEndianWord(p + 4);
  return LaneEntry(7, first, 24) ^ LaneEntry(6, first, 16) ^ LaneEntry(5, first, 8) ^
         LaneEntry(4, first, 0) ^ LaneEntry(3, second, 24) ^ LaneEntry(2, second, 16) ^
         LaneEntry(1, second, 8) ^ LaneEntry(0, second, 0);
}

}  // namespace

UUCrc32::UUCrc32() {
  for (uint32_t i = 0; i < 256; ++i) mTable[i] = TableEntry(i);
}

uint32_t UUCrc32::Update(const void* bytes, uint32_t n) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  uint32_t value = mValue;
  for (; n >= 8; p += 8, n -= 8) value = UpdateEight(value, p);
  for (; n > 0; ++p, --n) value = (value << 8) ^ mTable[(value >> 24) ^ *p];
  mValue = value;
  return value;
}

uint32_t UUCrc32::UpdateFromReader(UUReader& reader, uint32_t n) {
  uint8_t stackBuffer[kStackBufferSize] = {};
  uint32_t heapSize = 0;
  void* heapBuffer = n > kStackBufferSize ? AllocateWorkBuffer(&heapSize) : nullptr;
  uint8_t* buffer = heapBuffer != nullptr ? static_cast<uint8_t*>(heapBuffer) : stackBuffer;
  const uint32_t bufferSize = heapBuffer != nullptr ? heapSize : kStackBufferSize;
  while (n > 0) {
    const uint32_t chunk = n < bufferSize ? n : bufferSize;
    // After a failed read the value means nothing: stop feeding.
    if (!reader.Read(buffer, chunk)) break;
    Update(buffer, chunk);
    n -= chunk;
  }
  if (heapBuffer != nullptr) ALFree(heapBuffer);
  return mValue;
}
