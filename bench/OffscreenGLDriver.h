#pragma once
// The OpenGL driver the 3D benchmarks draw with, offscreen on a square
// 32-bit surface of its own with a depth buffer, and the frames they time
// with it: skipped where no driver could be made.

#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "mm3d/drivers/win/WinMM3DGLBitmapDriverAdapter.h"

#include <benchmark/benchmark.h>

#include "bench/RatioOverFloor.h"

#include <cstdint>
#include <cstdio>
#include <memory>

struct OffscreenGLDriver {
  explicit OffscreenGLDriver(int32_t size)
      : mSurface(WinMMCreateOffscreenSurface(32, UURect(0, 0, size, size), AFPalette())) {
    WinMM3DGLDriverInfo info;
    std::snprintf(info.mLibrary, sizeof info.mLibrary, "OPENGL32.DLL");
    MM3DDeviceMode mode(size, size, 2, 0, 1);
    mode.mDepthBufferCode = 1;
    if (mSurface) mDriver = WinMM3DGLCreateBitmapDriver(info, mode, *mSurface);
  }

  std::unique_ptr<WinMMOffscreenSurface> mSurface;
  UURefCount<MM3DDriver> mDriver;
};

// Times a frame of the triangles an iteration.
template <typename Frame>
void TimeFrames(benchmark::State& state, bool ready, int64_t triangles, Frame frame) {
  if (!ready) return state.SkipWithError("no OpenGL driver");
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * triangles);
}

// Reports the frame drawn one way over the same frame drawn the cheapest
// way, as ReportRatioOverFloor does.
template <typename Floor, typename Measured>
void TimeFramesOverFloor(benchmark::State& state, bool ready, Floor floor, Measured measured) {
  if (!ready) return state.SkipWithError("no OpenGL driver");
  ReportRatioOverFloor(state, floor, measured);
}
