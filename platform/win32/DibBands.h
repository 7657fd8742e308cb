#pragma once
// Beside GDI's own calls: a DIB far larger than where it is going, drawn a
// band of rows at a time, each band reading only its own rows. Run-length
// rows can be found only by reading the stream before them: a band goes on
// from where the band before it ended, so that bands drawn from the bottom
// row up read the stream once.

#include "platform/win32/gdi.h"

#include <cstdint>
#include <memory>

namespace vpl::platform {

class GdiDibRows;

class DibBands {
 public:
  DibBands();
  ~DibBands();
  DibBands(const DibBands&) = delete;
  DibBands& operator=(const DibBands&) = delete;

  // False, with ERROR_INVALID_PARAMETER, for a header StretchDIBits does
  // not take or missing bits. Both are read while the bands are drawn.
  bool Open(const BITMAPINFO* info, const void* bits);
  // Draws the count rows from first, counted from the DIB's top, at their
  // own size from the top left of the device context; answers the rows
  // drawn, 0 for rows outside the DIB, a bad device context or no memory.
  int Draw(HDC dc, int32_t first, int32_t count);

 private:
  std::unique_ptr<GdiDibRows> mRows;
};

}  // namespace vpl::platform
