#pragma once
// An offscreen surface that owns its pixels and lets them go with it.

#include "mm/drawing/win/WinMMOffscreenSurface.h"

#include <memory>

namespace vpl::test {

struct OffscreenSurfaceDeleter {
  void operator()(WinMMOffscreenSurface* surface) const {
    surface->Detach();
    delete surface;
  }
};
using OffscreenSurface = std::unique_ptr<WinMMOffscreenSurface, OffscreenSurfaceDeleter>;

}  // namespace vpl::test
