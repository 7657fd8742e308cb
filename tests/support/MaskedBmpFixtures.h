#pragma once
// BMP files of 16 and 32 bits, each of two colours, the top half and the
// bottom half, at any size: 32 bits without masks whose fourth byte is 0,
// 128 or 255; masks with red in the low byte, in RGBA order, of 10 bits,
// BGRA masks after a 108-byte header, the common masks with an opaque
// alpha after a 124-byte header, 4-4-4, 5-5-5 after a 56-byte header and
// 5-6-5 after a 52-byte one; and masks no picture has, which are refused.
// Each stores other bits beside its colours where it has any.

#include "tests/support/BmpFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bmp_fixtures {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitFields = 3;
// The colour of a file whose masks are refused.
constexpr uint32_t kRefused = 0xFFFFFFFF;

struct MaskedForm {
  std::string mName;
  uint32_t mHeaderSize;
  uint16_t mBits;
  uint32_t mCompression;
  std::vector<uint32_t> mMasks;  // red, green, blue, and alpha
  uint32_t mStored[2];           // the top half's pixel, the bottom half's
  uint32_t mShown[2];            // 0xRRGGBB, or kRefused
};

inline std::vector<MaskedForm> MaskedForms() {
  constexpr uint32_t kTop = 0xC8641E;
  constexpr uint32_t kBottom = 0x1EC864;
  return {
      {"rgb32-fourth-0", 40, 32, kBiRgb, {}, {0x00C8641E, 0x001EC864}, {kTop, kBottom}},
      {"rgb32-fourth-128", 40, 32, kBiRgb, {}, {0x80C8641E, 0x801EC864}, {kTop, kBottom}},
      {"rgb32-fourth-255", 40, 32, kBiRgb, {}, {0xFFC8641E, 0xFF1EC864}, {kTop, kBottom}},
      {"red-low",
       40,
       32,
       kBiBitFields,
       {0xFF, 0xFF00, 0xFF0000},
       {0xFF1E64C8, 0xFF64C81E},
       {kTop, kBottom}},
      {"rgba-order",
       40,
       32,
       kBiBitFields,
       {0xFF000000, 0xFF0000, 0xFF00},
       {0xC8641EFF, 0x1EC864FF},
       {kTop, kBottom}},
      {"ten-bits",
       40,
       32,
       kBiBitFields,
       {0x3FF00000, 0xFFC00, 0x3FF},
       {0xF2064078, 0xC78C8190},
       {kTop, kBottom}},
      {"v4-bgra",
       108,
       32,
       kBiBitFields,
       {0xFF00, 0xFF0000, 0xFF000000, 0xFF},
       {0x1E64C8FF, 0x64C81EFF},
       {kTop, kBottom}},
      {"v5-opaque-alpha",
       124,
       32,
       kBiBitFields,
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       {0xFFC8641E, 0xFF1EC864},
       {kTop, kBottom}},
      // 4-bit colours repeat their bits: 0xC shows 0xCC.
      {"rgb444", 40, 16, kBiBitFields, {0xF00, 0xF0, 0xF}, {0xFC62, 0xF2C6}, {0xCC6622, 0x22CC66}},
      // 5 bits 0x19 shows 0xCE, 0x0C 0x63, 0x03 0x18; 6 bits 0x19 0x65, 0x32 0xCB.
      {"v3-rgb555",
       56,
       16,
       kBiBitFields,
       {0x7C00, 0x03E0, 0x001F, 0x8000},
       {0xE583, 0x8F2C},
       {0xCE6318, 0x18CE63}},
      {"v2-rgb565",
       52,
       16,
       kBiBitFields,
       {0xF800, 0x07E0, 0x001F},
       {0xCB23, 0x1E4C},
       {0xCE6518, 0x18CB63}},
      {"overlapping-masks",
       40,
       32,
       kBiBitFields,
       {0xFF0000, 0xFFF00, 0xFF},
       {0, 0},
       {kRefused, kRefused}},
      {"split-mask",
       40,
       32,
       kBiBitFields,
       {0xF00F0000, 0xFF00, 0xFF},
       {0, 0},
       {kRefused, kRefused}},
      {"no-green", 40, 32, kBiBitFields, {0xFF0000, 0, 0xFF}, {0, 0}, {kRefused, kRefused}},
      {"mask-past-16-bits",
       40,
       16,
       kBiBitFields,
       {0x1F0000, 0x03E0, 0x001F},
       {0, 0},
       {kRefused, kRefused}},
  };
}

inline MaskedForm MaskedFormNamed(const std::string& name) {
  for (const MaskedForm& form : MaskedForms()) {
    if (form.mName == name) return form;
  }
  return {};
}

// The form as a file of width x height, bottom-up.
inline BmpFixture MaskedFile(const MaskedForm& form, int width, int height) {
  InfoFields f{.mSize = form.mHeaderSize,
               .mWidth = width,
               .mHeight = height,
               .mBits = form.mBits,
               .mCompression = form.mCompression};
  std::vector<uint8_t> between;
  for (size_t i = 0; i < form.mMasks.size(); ++i) {
    f.mMasks[i] = form.mMasks[i];
    if (form.mHeaderSize == 40 && i < 3) PutLe(between, form.mMasks[i], 4);
  }
  std::vector<uint8_t> rows;
  const int bytes = form.mBits / 8;
  for (int y = height - 1; y >= 0; --y) {
    const uint32_t pixel = form.mStored[y < height / 2 ? 0 : 1];
    for (int x = 0; x < width; ++x) PutLe(rows, pixel, bytes);
    while (rows.size() % 4 != 0) rows.push_back(0);
  }
  return {form.mName + ".bmp", BmpFile(InfoHeader(f), between, rows)};
}

}  // namespace bmp_fixtures
