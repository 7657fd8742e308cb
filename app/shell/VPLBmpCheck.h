#pragma once
// What a BMP file must hold before the platform decodes it: the platform
// reads its header, colour table and rows where the file says they are, so
// every one of them must lie inside the bytes read.

#include "foundation/uu/UUPoint.h"

#include <cstddef>
#include <cstdint>

struct VPLBmpShape {
  UUPoint mSize;          // width and rows, both positive
  uint32_t mPixelOffset;  // from the file's start
  bool mTopDown;          // the first row stored is the top one
  // 3 or 4 for rows of blue, green and red bytes (and one unused), as they
  // are stored without masks or a palette; 0 for any other form.
  int mPlainPixelBytes;
  uint32_t mBitCount;  // bits a pixel
  bool mRunLength;     // its rows are found only by reading the stream before them
  uint32_t mTableEnd;  // where the headers, masks and colour table end
};

// False for a file without "BM", with a header of another size than 12,
// 40, 52, 56, 108 or 124 bytes, a size VPLIsReadablePictureSize refuses, or a
// colour table or rows that reach past its end. bytes holds the first held
// of the file's size bytes: its headers and colour table must lie in them.
bool VPLCheckBmpFile(const uint8_t* bytes, size_t held, size_t size, VPLBmpShape& shape);
