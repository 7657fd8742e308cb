// A camera's photo in the Textures folder (gradients and grain, quality 90),
// baseline, progressive 4:2:0 and progressive 4:4:4, of 24 to 300 million
// pixels, and the hostile files of the JPEG fuzzer's corpus: read to fit
// the chooser's 128 x 128 cell with the program's own memory pool current,
// as the program reads them, against the floor of a 24 million pixel
// baseline photo read in the same loop (the counter "ratio"). A file the
// program refuses is reported as "refused" = 1. The chooser then draws a
// photo it has read again. Peak memory: run one case under
// /usr/bin/time -v. The shell's string list, which names the picture
// extensions, comes from the tests' script file.

#include "app/shell/VPLPictureImport.h"
#include "app/shell/VPLUserTextureLibrary.h"
#include "bench/BenchScratch.h"
#include "bench/RatioOverFloor.h"
#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "tests/app/shell/JpegTestFiles.h"
#include "tests/app/shell/ProgramPool.h"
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

struct PhotoKind {
  int64_t megapixels;
  bool progressive;
  bool fullColour;
};
constexpr PhotoKind kFloorPhoto{.megapixels = 24, .progressive = false, .fullColour = false};

// Colour gradients across the photo under a sensor's grain.
void WritePhoto(const std::string& hostPath, const PhotoKind& kind) {
  const PhotoSides sides = SidesOf(kind.megapixels);
  uint32_t noise = 1;
  jpeg_test::WriteRawJpeg(
      hostPath, sides.width, sides.height, 3, JCS_RGB,
      [&](int x, int y, int c) {
        noise = noise * 1664525u + 1013904223u;
        const int grain = static_cast<int>((noise >> 24) % kGrain) - kGrain / 2;
        const int ramp = c == 0   ? 255 * x / sides.width
                         : c == 1 ? 255 * y / sides.height
                                  : 128 + (x - y) % 64;
        return std::clamp(ramp + grain, 0, 255);
      },
      {.progressive = kind.progressive, .quality = 90, .fullColour = kind.fullColour});
}

const char* const kFloor = "floor.jpg";
const char* const kPhoto = "photo.jpg";
const UURect kCell(0, 0, kCellSide, kCellSide);

bool ReadToFit(const UUDirectory& directory, const char* name) {
  return !VPLLoadPictureToFit(directory, name, kCell).IsEmpty();
}

// The file read against the floor photo, both with the program's pool.
void ReportAgainstTheFloor(benchmark::State& state, const BenchScratch& scratch,
                           const UUDirectory& directory, const char* name) {
  const ProgramPool pool;
  bool shown = true;
  ReportRatioOverFloor(
      state, [&] { benchmark::DoNotOptimize(ReadToFit(scratch.Directory(), kFloor)); },
      [&] { shown = ReadToFit(directory, name) && shown; });
  state.counters["refused"] = shown ? 0 : 1;
}

void BM_PhotoReadToFitTheCell(benchmark::State& state) {
  const shell_test::ShellScripts extensions;
  BenchScratch scratch("photo");
  WritePhoto(scratch.Host(kFloor), kFloorPhoto);
  WritePhoto(scratch.Host(kPhoto), {.megapixels = state.range(0),
                                    .progressive = state.range(1) != 0,
                                    .fullColour = state.range(2) != 0});
  ReportAgainstTheFloor(state, scratch, scratch.Directory(), kPhoto);
}
BENCHMARK(BM_PhotoReadToFitTheCell)
    ->Args({24, 0, 0})
    ->Args({100, 0, 0})
    ->Args({300, 0, 0})
    ->Args({24, 1, 0})
    ->Args({50, 1, 0})
    ->Args({48, 1, 1})
    ->ArgNames({"megapixels", "progressive", "full_colour"})
    ->Unit(benchmark::kMillisecond);

// The fuzzer's hostile files, each decided from its markers.
void BM_HostileFileIsDecided(benchmark::State& state, const char* name) {
  const shell_test::ShellScripts extensions;
  BenchScratch scratch("photo");
  WritePhoto(scratch.Host(kFloor), kFloorPhoto);
  UUDirectory corpus;
  std::string windows = std::string("C:") + VPL_JPEG_CORPUS_DIR + "/";
  std::replace(windows.begin(), windows.end(), '/', '\\');
  corpus.Set(windows.c_str());
  ReportAgainstTheFloor(state, scratch, corpus, name);
}
BENCHMARK_CAPTURE(BM_HostileFileIsDecided, many_dc_scans,
                  "many-dc-scans-of-a-large-arithmetic-picture.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileFileIsDecided, large_arithmetic_claim,
                  "claims-a-large-arithmetic-picture.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileFileIsDecided, huge_progressive_claim,
                  "claims-a-huge-progressive-picture.jpg")
    ->Unit(benchmark::kMillisecond);

// Each return of the chooser to the photo draws its cell again.
void BM_ChooserDrawsThePhotoAgain(benchmark::State& state) {
  const shell_test::ShellScripts extensions;
  BenchScratch scratch("photo");
  WritePhoto(
      scratch.Host(kPhoto),
      {.megapixels = state.range(0), .progressive = state.range(1) != 0, .fullColour = false});
  const ProgramPool pool;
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
