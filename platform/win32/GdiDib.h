#pragma once
// Internal to the platform layer: the header, colour table and rows of a
// device-independent bitmap of every kind GDI takes: 1, 4, 8, 16, 24 and 32
// bits, run-length encoded 4- and 8-bit rows, the 12-byte core header with
// three-byte colours, the 40-byte header and its 52- to 124-byte
// successors, rows bottom-up or top-down.

#include "platform/win32/GdiColorMasks.h"
#include "platform/win32/GdiObjects.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vpl::platform {

constexpr int32_t kMaxDibSide = 32767;

struct GdiDibLayout {
  BITMAPINFOHEADER header{};  // the header as a 40-byte one, whatever its size
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive
  bool bottomUp = false;
  ptrdiff_t stride = 0;  // bytes per stored uncompressed row, a multiple of 4
  // How the rows are drawn: packed and run-length rows as 8-bit indexes,
  // converted rows as kBgrx32.
  GdiPixelFormat format = GdiPixelFormat::kBgrx32;
  // Up to 8 bits the colour table, always 2^bits entries (black past the
  // entries the header names).
  std::vector<RGBQUAD> colors;
  // The masks of BI_BITFIELDS as the header gives them, 0 without.
  DWORD masks[3] = {};
  // Rows of 32 bits, and of 16 bits with masks other than 5-5-5 and 5-6-5,
  // are converted through their masks to be drawn: the fourth byte of a
  // 32-bit pixel is never a colour, nor reaches what the pixel is drawn on.
  bool converted = false;
  GdiColorMasks colorMasks;
  // Whether a section can hold the rows as they lie in one of our formats.
  bool sectionRows = true;

  bool RunLength() const;
  // Whether the rows must be expanded to one byte per pixel to be drawn.
  bool Expanded() const { return header.biBitCount < 8 || RunLength(); }
};

// False for a header GDI does not take: sizes outside 1 to 32767, bit
// counts other than 1, 4, 8, 16, 24 and 32, a colour count above 2^bits,
// masks GdiColorMasks refuses, unknown compression, run-length rows
// top-down or of the wrong depth or without an image size.
bool ReadDibLayout(const BITMAPINFO* info, GdiDibLayout& layout);

// Bytes per row of the given width and depth, padded to 4.
ptrdiff_t DibStride(int32_t width, int32_t bitCount);

// Where run-length rows go on from: the offset of the next code and the
// cursor, on line y counted from the bottom row. A stream that has ended
// has its cursor past every line.
struct GdiRleResume {
  size_t read = 0;
  int64_t x = 0;
  int64_t y = 0;
};

// Expands the run-length rows the layout describes into index bytes, the
// top row at top and each next one pitch bytes on; pixels the rows skip
// are set to 0.
void ExpandRunLength(const GdiDibLayout& layout, const uint8_t* bits, uint8_t* top,
                     ptrdiff_t pitch);

// Packed 1- or 4-bit rows to and from one index byte per pixel.
void UnpackIndexes(const uint8_t* packed, int32_t bitCount, int32_t width, uint8_t* indexes);
void PackIndexes(const uint8_t* indexes, int32_t bitCount, int32_t width, uint8_t* packed);

// The rows of a DIB as the blitters read them, top row first: 8- to 24-bit
// rows and those of 5-5-5 and 5-6-5 where they lie, packed and run-length
// rows expanded to indexes, other rows converted through their masks.
// Run-length rows are read no further than the header's image size; what
// they leave out is index 0. A band of rows may be read alone: only its own
// rows are read, except that run-length rows, one stream from the bottom
// row up, go on from where the band read before ended when the new band
// lies above it, and start over from the bottom otherwise.
class GdiDibRows {
 public:
  // False for a header not taken or missing bits; reads no row.
  bool Open(const BITMAPINFO* info, const void* bits);
  // The count rows from first, counted from the top; false for rows outside
  // the DIB or no memory.
  bool ReadBand(int32_t first, int32_t count);
  // Open, then every row.
  bool Read(const BITMAPINFO* info, const void* bits);
  // The band read last, its first row on top.
  GdiPixels Pixels();
  const GdiDibLayout& Layout() const { return mLayout; }

 private:
  // The stored row that is row y counted from the top.
  const uint8_t* StoredRow(int32_t y) const;
  // Points the band at count rows of bytesPerPixel in mExpanded.
  bool Reserve(int32_t count, int32_t bytesPerPixel);
  bool Convert(int32_t first, int32_t count);
  bool Expand(int32_t first, int32_t count);
  void ExpandLines(int32_t from, int32_t to);

  GdiDibLayout mLayout;
  const uint8_t* mBits = nullptr;
  std::vector<uint8_t> mExpanded;
  uint8_t* mTop = nullptr;
  ptrdiff_t mPitch = 0;
  int32_t mCount = 0;
  // Run-length rows: where the stream goes on, and the first line, counted
  // from the bottom, not yet expanded.
  GdiRleResume mResume;
  int32_t mNextLine = 0;
};

}  // namespace vpl::platform
