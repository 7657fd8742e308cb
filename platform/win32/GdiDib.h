#pragma once
// Internal to the platform layer: the header, colour table and rows of a
// device-independent bitmap of every kind GDI takes: 1, 4, 8, 16, 24 and 32
// bits, run-length encoded 4- and 8-bit rows, the 12-byte core header with
// three-byte colours, the 40-byte header and its 52- to 124-byte
// successors, rows bottom-up or top-down.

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
  // How the rows are drawn: packed and run-length rows as 8-bit indexes.
  GdiPixelFormat format = GdiPixelFormat::kBgrx32;
  // Up to 8 bits the colour table, always 2^bits entries (black past the
  // entries the header names).
  std::vector<RGBQUAD> colors;
  DWORD masks[3] = {};

  bool RunLength() const;
  // Whether the rows must be expanded to one byte per pixel to be drawn.
  bool Expanded() const { return header.biBitCount < 8 || RunLength(); }
};

// False for a header GDI does not take: sizes outside 1 to 32767, bit
// counts other than 1, 4, 8, 16, 24 and 32, a colour count above 2^bits,
// unknown masks or compression, run-length rows top-down or of the wrong
// depth or without an image size.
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

// The rows of a DIB as the blitters read them, top row first: 8- to 32-bit
// rows where they lie, packed and run-length rows expanded to indexes.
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
