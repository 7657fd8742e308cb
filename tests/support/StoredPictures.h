#pragma once
// Pixels in the forms picture files store them, made with LZO as the files
// pack them and with the system's own encoder: for the tests that make
// picture files and for the fuzzers' seeds.

#include "mm/drawing/MMBitmap.h"
#include "mm/resources/MMEncodedImage.h"

#include <lzo/lzo1x.h>

#include <cstdint>
#include <vector>

namespace resource_fixtures {

// The bytes packed as the picture files pack them.
inline std::vector<uint8_t> Pack(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out(data.size() + data.size() / 16 + 64 + 3);
  std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
  lzo_uint size = 0;
  lzo_init();
  lzo1x_1_compress(data.data(), data.size(), out.data(), &size, work.data());
  out.resize(size);
  return out;
}

// A keyed 32-bit bitmap over the pixels, four bytes a pixel, row after row.
inline MMBitmap KeyedBitmap32(uint8_t* pixels, int32_t width, int32_t height) {
  MMBitmap bitmap;
  bitmap.mBitsPerPixel = 32;
  bitmap.mBytesPerPixel = 4;
  bitmap.mFormat = kMMFormat32;
  bitmap.mSubFormat = kMMSubFormatKeyed;
  bitmap.mRect = UURect(0, 0, width, height);
  bitmap.mPitch = 4 * width;
  bitmap.mPixels = pixels;
  return bitmap;
}

// Such a picture encoded into a block of at most 256 bytes.
inline std::vector<uint8_t> EncodedKeyedPicture(std::vector<uint8_t> pixels, int32_t width,
                                                int32_t height) {
  const MMBitmap bitmap = KeyedBitmap32(pixels.data(), width, height);
  std::vector<uint8_t> block(256);
  MMEncodedImage image;
  block.resize(static_cast<size_t>(image.Encode(bitmap, block.data(), 256)));
  return block;
}

}  // namespace resource_fixtures
