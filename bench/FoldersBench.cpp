// Large folders against an empty one: a book's listing among other files,
// the Textures folder's listing of its pictures, and the fill tool's look
// for pictures changed on disk, each over a folder of 1,000 and of 10,000
// files against the listing of an empty folder in the same loop (the
// counter "ratio"). A cost that grows with the folder's size gives ten
// times the ratio for ten times the files; one that grows with its square,
// a hundred. The shell's string list, which names the sketch word and the
// picture extensions, comes from the tests' script file.

#include "app/shell/VPLSketchbook.h"
#include "app/shell/VPLTextureCollectionFromFile.h"
#include "bench/BenchScratch.h"
#include "bench/RatioOverFloor.h"
#include "mm3d/MM3DDriverTextureMap.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A whole BMP file of one black pixel: the file header, the 40-byte info
// header, and one padded row.
std::string OnePixelBmp() {
  const uint8_t bytes[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0,
                           0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0, 0, 0, 0,
                           0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 0, 0};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void FillFolder(const BenchScratch& folder, int64_t count, const char* stem, const char* extension,
                const std::string& contents) {
  for (int64_t i = 1; i <= count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s %05lld.%s", stem, static_cast<long long>(i), extension);
    std::ofstream(folder.Host(name), std::ios::binary) << contents;
  }
}

bool ListBook(const BenchScratch& folder) {
  VPLSketchbook book(folder.Directory());
  return book.Load(false);
}

void BM_BookAmongOtherFilesOverEmptyBook(benchmark::State& state) {
  const shell_test::ShellScripts scripts;
  const BenchScratch empty("empty-book");
  const BenchScratch full("full-book");
  FillFolder(full, state.range(0), "notes", "txt", "a child's notes, not a sketch");
  ReportRatioOverFloor(
      state, [&] { benchmark::DoNotOptimize(ListBook(empty)); },
      [&] { benchmark::DoNotOptimize(ListBook(full)); });
}
BENCHMARK(BM_BookAmongOtherFilesOverEmptyBook)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

bool ListTextures(const BenchScratch& folder) {
  VPLTextureCollectionFromFile pictures;
  return pictures.Load(folder.Directory());
}

void BM_TexturesListingOverEmptyFolder(benchmark::State& state) {
  const shell_test::ShellScripts scripts;
  const BenchScratch empty("empty-textures");
  const BenchScratch full("full-textures");
  FillFolder(full, state.range(0), "Photo", "bmp", OnePixelBmp());
  ReportRatioOverFloor(
      state, [&] { benchmark::DoNotOptimize(ListTextures(empty)); },
      [&] { benchmark::DoNotOptimize(ListTextures(full)); });
}
BENCHMARK(BM_TexturesListingOverEmptyFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The program holds one collection of the child's pictures: the floor lists
// the empty folder with the library beneath it.
void BM_RenewChangedPicturesOverEmptyFolder(benchmark::State& state) {
  const shell_test::ShellScripts scripts;
  const BenchScratch empty("empty-textures");
  const BenchScratch full("full-textures");
  FillFolder(full, state.range(0), "Photo", "bmp", OnePixelBmp());
  VPLTextureCollectionFromFile pictures;
  if (!pictures.Load(full.Directory())) {
    state.SkipWithError("the folder could not be listed");
    return;
  }
  MM3DDriverTextureMap textures;
  ReportRatioOverFloor(
      state, [&] { benchmark::DoNotOptimize(VPLUserTextureLibrary(empty.Directory()).Scan()); },
      [&] { pictures.RenewChangedPictures(textures); });
}
BENCHMARK(BM_RenewChangedPicturesOverEmptyFolder)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
