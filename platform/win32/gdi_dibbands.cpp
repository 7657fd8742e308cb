/*
 * Draws a device-independent bitmap band by band: Open reads its layout once, then each Draw reads
 * the band's rows and copies them unscaled to the canvas offset. Failures answer false or 0 with
 * ERROR_INVALID_PARAMETER.
 */
#include "platform/win32/DibBands.h"

#include "platform/win32/GdiBlit.h"
#include "platform/win32/GdiDib.h"

namespace vpl::platform {

DibBands::DibBands() : mRows(std::make_unique<GdiDibRows>()) {}

DibBands::~DibBands() = default;

bool DibBands::Open(const BITMAPINFO* info, const void* bits) {
  if (mRows->Open(info, bits)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

int DibBands::Draw(HDC dc, int32_t first, int32_t count) {
  return WithDC(dc, 0, [&](GdiDC& target) {
    // Fails for a negative first row, an empty band, or one past the bitmap's last row.
    if (!mRows->ReadBand(first, count)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const GdiCanvas canvas = target.Canvas();
    const int32_t width = mRows->Layout().width;
    StretchPixels(canvas, {canvas.offset.x, canvas.offset.y, width, count}, mRows->Pixels(),
                  {0, 0, width, count});
    return count;
  });
}

}  // namespace vpl::platform
