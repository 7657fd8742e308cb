// A camera's photo in the Textures folder (gradients and grain, 4:2:0,
// quality 90), baseline and progressive, of 20 to 50 million pixels: read
// to fit the chooser's 128 x 128 cell, and drawn again by the chooser once
// read. Peak memory: run one case under /usr/bin/time -v. The shell's
// string list, which names the picture extensions, comes from the tests'
// script file.

#include "app/shell/VPLPictureImport.h"
#include "app/shell/VPLUserTextureLibrary.h"
#include "bench/BenchScratch.h"
#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "tests/app/shell/JpegTestFiles.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int32_t kCellSide = 128;
constexpr int kGrain = 17;

// Megapixels to a 3:2 photo's sides.
struct PhotoSides {
  int width;
  int height;
};
PhotoSides SidesOf(int64_t megapixels) {
  const int height = static_cast<int>(std::sqrt(static_cast<double>(megapixels) * 1e6 * 2 / 3));
  return {height * 3 / 2, height};
}

// Colour gradients across the photo under a sensor's grain.
void WritePhoto(const std::string& hostPath, int64_t megapixels, bool progressive) {
  const PhotoSides sides = SidesOf(megapixels);
  uint32_t noise = 1;
  jpeg_test::WriteRawJpeg(hostPath, sides.width, sides.height, 3, JCS_RGB,
                          [&](int x, int y, int c) {
                            noise = noise * 1664525u + 1013904223u;
                            const int grain = static_cast<int>((noise >> 24) % kGrain) - kGrain / 2;
                            const int ramp = c == 0   ? 255 * x / sides.width
                                             : c == 1 ? 255 * y / sides.height
                                                      : 128 + (x - y) % 64;
                            return std::clamp(ramp + grain, 0, 255);
                          },
                          {.progressive = progressive, .quality = 90});
}

const char* const kPhoto = "photo.jpg";

void BM_PhotoReadToFitTheCell(benchmark::State& state) {
  const shell_test::ShellScripts extensions;
  BenchScratch scratch("photo");
  WritePhoto(scratch.Host(kPhoto), state.range(0), state.range(1) != 0);
  const UURect cell(0, 0, kCellSide, kCellSide);
  for (auto _ : state) {
    UUOwned<MMSurface> picture = VPLLoadPictureToFit(scratch.Directory(), kPhoto, cell);
    if (!picture) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_PhotoReadToFitTheCell)
    ->ArgsProduct({{20, 24, 48, 50}, {0, 1}})
    ->ArgNames({"megapixels", "progressive"})
    ->Unit(benchmark::kMillisecond);

// Each return of the chooser to the photo draws its cell again.
void BM_ChooserDrawsThePhotoAgain(benchmark::State& state) {
  const shell_test::ShellScripts extensions;
  BenchScratch scratch("photo");
  WritePhoto(scratch.Host(kPhoto), state.range(0), state.range(1) != 0);
  const VPLUserTexture texture(scratch.Directory(), kPhoto);
  std::unique_ptr<WinMMOffscreenSurface> cell(
      WinMMCreateOffscreenSurface(32, UURect(0, 0, kCellSide, kCellSide), AFPalette()));
  if (!texture.Draw(cell.get())) state.SkipWithError("refused");
  for (auto _ : state) benchmark::DoNotOptimize(texture.Draw(cell.get()));
}
BENCHMARK(BM_ChooserDrawsThePhotoAgain)
    ->ArgsProduct({{24}, {0, 1}})
    ->ArgNames({"megapixels", "progressive"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
