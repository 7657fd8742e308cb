// Writes the JPEG fuzzer's seed corpus with the JPEG library: colour and
// grey pictures, baseline and progressive, one of two components, and one
// that its camera names turned.

#include "tests/app/shell/JpegTestFiles.h"
#include "tests/fuzz/SeedFiles.h"

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct Seed {
  const char* name;
  int components;
  J_COLOR_SPACE space;
  bool progressive;
  int orientation;  // none when 0
};

bool WriteSeed(const std::string& directory, const Seed& seed) {
  // 19 by 11 is not a multiple of 8, so the encoder pads the partial blocks at the right and
  // bottom edges.
  constexpr int kWidth = 19;
  constexpr int kHeight = 11;
  std::FILE* file = std::fopen((SeedDirectory(directory) + seed.name).c_str(), "wb");
  if (file == nullptr) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // With the library's standard error handler, an encoding error ends the process instead of
  // returning false.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = seed.components;
  info.in_color_space = seed.space;
  // The library requires in_color_space to be set before jpeg_set_defaults, and progression to be
  // chosen after it.
  jpeg_set_defaults(&info);
  if (seed.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  if (seed.orientation != 0) {
    const std::vector<JOCTET> exif = jpeg_test::ExifOrientation(seed.orientation);
    // The marker must be written after jpeg_start_compress and before the first scanline; APP1 is
    // where EXIF data is kept.
    jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  std::vector<JSAMPLE> row(static_cast<size_t>(kWidth * seed.components));
  while (info.next_scanline < info.image_height) {
    for (size_t i = 0; i < row.size(); ++i) {
      // Sample values wrap at 8 bits: in row 2, sample 10 is 130 + 58 = 188.
      row[i] = static_cast<JSAMPLE>(i * 13 + info.next_scanline * 29);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  if (argumentCount != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", arguments[0]);
    return 2;
  }
  constexpr int kTurnedRight = 6;
  // With JCS_UNKNOWN, the two components are stored with no colour conversion.
  const Seed seeds[] = {{"colour.jpg", 3, JCS_RGB, false, 0},
                        {"grey.jpg", 1, JCS_GRAYSCALE, false, 0},
                        {"progressive.jpg", 3, JCS_RGB, true, 0},
                        {"two.jpg", 2, JCS_UNKNOWN, false, 0},
                        {"turned.jpg", 3, JCS_RGB, false, kTurnedRight}};
  // The first failure stops the loop and exits with 1, leaving the files already written in place.
  for (const Seed& seed : seeds) {
    if (!WriteSeed(arguments[1], seed)) return 1;
  }
  return 0;
}
