#pragma once
// An offscreen surface that owns its pixels and lets them go with it.

#include "mm/drawing/win/WinMMOffscreenSurface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vpl::test {

struct OffscreenSurfaceDeleter {
  void operator()(WinMMOffscreenSurface* surface) const {
    surface->Detach();
    delete surface;
  }
};
using OffscreenSurface = std::unique_ptr<WinMMOffscreenSurface, OffscreenSurfaceDeleter>;

// A 32-bit surface over the rectangle, all black.
inline OffscreenSurface BlackOffscreenSurface(const UURect& rect) {
  OffscreenSurface surface(WinMMCreateOffscreenSurface(32, rect, AFPalette()));
  if (surface) surface->FillRect(rect, AFColor(AFRGB(0, 0, 0)));
  return surface;
}

// The blue byte of each pixel of a row of a 32-bit surface, left to right.
inline std::vector<int> BlueBytesOfRow(WinMMOffscreenSurface& surface, int32_t y) {
  MMBitmap bitmap;
  surface.GetImageDescription(bitmap);
  std::vector<int> row;
  for (int32_t x = bitmap.mRect.mLeft; x < bitmap.mRect.mRight; ++x) {
    row.push_back(bitmap.GetPixelAddress(x, y)[0]);
  }
  return row;
}

}  // namespace vpl::test
