// A camera's photo in the Textures folder (gradients and grain, quality 90),
// baseline (in one scan or in a scan per colour), progressive 4:2:0 and
// progressive 4:4:4, of 12 to 300 million pixels; the hostile files of the
// JPEG fuzzer's corpus and the longest file the reader takes of tiny
// markers or stray bytes before a small photo; and the largest BMPs, of
// every form: read to fit the chooser's 128 x 128 cell with the program's
// own memory pool current, as the program reads them, against the floor of
// a 24 million pixel baseline photo read in the same loop (the counter
// "ratio"). A file the program refuses is reported as "refused" = 1. The
// chooser then draws a photo it has read again. Peak memory: run one case
// under /usr/bin/time -v. The shell's string list, which names the picture
// extensions, comes from the tests' script file.

#include "app/shell/VPLPictureImport.h"
#include "app/shell/VPLUserTextureLibrary.h"
#include "bench/BenchScratch.h"
#include "bench/RatioOverFloor.h"
#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "tests/app/shell/JpegTestFiles.h"
#include "tests/app/shell/ProgramPool.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/EveryBmpForm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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
  bool scanPerColour = false;
};
constexpr PhotoKind kFloorPhoto{.megapixels = 24, .progressive = false, .fullColour = false};

std::vector<jpeg_scan_info> ScansOf(const PhotoKind& kind) {
  if (!kind.scanPerColour) return {};
  std::vector<jpeg_scan_info> scans;
  for (int c = 0; c < 3; ++c) {
    scans.push_back({.comps_in_scan = 1, .component_index = {c}, .Ss = 0, .Se = DCTSIZE2 - 1});
  }
  return scans;
}

// Colour gradients across the photo under a sensor's grain.
void WritePhoto(const std::string& hostPath, const PhotoKind& kind) {
  const PhotoSides sides = SidesOf(kind.megapixels);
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
                          {.scans = ScansOf(kind),
                           .progressive = kind.progressive,
                           .quality = 90,
                           .fullColour = kind.fullColour});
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
                                    .fullColour = state.range(2) != 0,
                                    .scanPerColour = state.range(3) != 0});
  ReportAgainstTheFloor(state, scratch, scratch.Directory(), kPhoto);
}
BENCHMARK(BM_PhotoReadToFitTheCell)
    ->Args({24, 0, 0, 0})
    ->Args({60, 0, 0, 0})
    ->Args({100, 0, 0, 0})
    ->Args({300, 0, 0, 0})
    ->Args({50, 0, 0, 1})
    ->Args({24, 1, 0, 0})
    ->Args({25, 1, 0, 0})
    ->Args({40, 1, 0, 0})
    ->Args({55, 1, 0, 0})
    ->Args({12, 1, 1, 0})
    ->Args({24, 1, 1, 0})
    ->Args({29, 1, 1, 0})
    ->ArgNames({"megapixels", "progressive", "full_colour", "scan_per_colour"})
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
BENCHMARK_CAPTURE(BM_HostileFileIsDecided, every_arithmetic_coefficient,
                  "decodes-every-coefficient-past-its-arithmetic-codes.jpg")
    ->Unit(benchmark::kMillisecond);

// The longest file the reader takes: a small photo with the pattern
// repeated after its start marker up to 32 MiB, tiny empty segments or
// stray bytes each before a marker that stands alone, each of which the
// library warns of.
constexpr size_t kLongestJpegFile = 32 * 1024 * 1024;
void WritePaddedPhoto(const std::string& hostPath, const std::vector<uint8_t>& pattern) {
  const std::string small = hostPath + ".small";
  WritePhoto(small, {.megapixels = 1, .progressive = false, .fullColour = false});
  std::ifstream in(small, std::ios::binary);
  const std::vector<uint8_t> photo{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  std::vector<uint8_t> bytes(photo.begin(), photo.begin() + 2);
  while (bytes.size() + pattern.size() + photo.size() <= kLongestJpegFile) {
    bytes.insert(bytes.end(), pattern.begin(), pattern.end());
  }
  bytes.insert(bytes.end(), photo.begin() + 2, photo.end());
  std::ofstream(hostPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void BM_PaddedPhotoIsDecided(benchmark::State& state, std::vector<uint8_t> pattern) {
  const shell_test::ShellScripts extensions;
  BenchScratch scratch("photo");
  WritePhoto(scratch.Host(kFloor), kFloorPhoto);
  WritePaddedPhoto(scratch.Host(kPhoto), pattern);
  ReportAgainstTheFloor(state, scratch, scratch.Directory(), kPhoto);
}
BENCHMARK_CAPTURE(BM_PaddedPhotoIsDecided, empty_segments, std::vector<uint8_t>{0xFF, 0xFE, 0, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaddedPhotoIsDecided, stray_bytes, std::vector<uint8_t>{0x00, 0xFF, 0x01})
    ->Unit(benchmark::kMillisecond);

// The largest BMPs: 4096 x 4096 in every form the reader takes, a
// scanner's A4 page at 300 dpi in 1 and 4 bits, and 16384 x 1024 of 24 and
// 32 bits.
void BM_BmpReadToFitTheCell(benchmark::State& state, const bmp_fixtures::BmpForm& form, int width,
                            int height) {
  const shell_test::ShellScripts extensions;
  BenchScratch scratch("photo");
  WritePhoto(scratch.Host(kFloor), kFloorPhoto);
  const bmp_fixtures::BmpFixture bmp = form.mMake(width, height);
  std::ofstream(scratch.Host("picture.bmp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.mBytes.data()),
             static_cast<std::streamsize>(bmp.mBytes.size()));
  ReportAgainstTheFloor(state, scratch, scratch.Directory(), "picture.bmp");
}

void RegisterBmpBenchmark(const bmp_fixtures::BmpForm& form, int width, int height) {
  const std::string name = "BM_BmpReadToFitTheCell/" + form.mName + "/" + std::to_string(width) +
                           "x" + std::to_string(height);
  benchmark::RegisterBenchmark(name.c_str(), BM_BmpReadToFitTheCell, form, width, height)
      ->Unit(benchmark::kMillisecond);
}

struct BmpCase {
  const char* form;
  int width;
  int height;
};
constexpr int kLargestSide = 4096;
constexpr BmpCase kMoreBmpCases[] = {{"indexed1", 2480, 3508},
                                     {"indexed4", 2480, 3508},
                                     {"rgb24", 16384, 1024},
                                     {"rgb32", 16384, 1024}};

[[maybe_unused]] const bool kBmpBenchmarksRegistered = [] {
  const std::vector<bmp_fixtures::BmpForm> forms = bmp_fixtures::EveryBmpForm();
  for (const bmp_fixtures::BmpForm& form : forms) {
    RegisterBmpBenchmark(form, kLargestSide, kLargestSide);
  }
  for (const BmpCase& c : kMoreBmpCases) {
    for (const bmp_fixtures::BmpForm& form : forms) {
      if (form.mName == c.form) RegisterBmpBenchmark(form, c.width, c.height);
    }
  }
  return true;
}();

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
