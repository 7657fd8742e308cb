#pragma once
// JPEG files the shell's tests write straight through the library: in the
// codings its readers meet (progressive, arithmetic, any quality), and
// photos of a camera's size and sampling.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace jpeg_test {

// How the library codes a picture: progressive in the scans given, or in
// its own progression of a camera's photo, and with arithmetic instead of
// Huffman codes; colour at full resolution (4:4:4) instead of 4:2:0; and
// the EXIF orientation a camera names (none when 0).
struct JpegCoding {
  std::vector<jpeg_scan_info> scans;
  bool arithmetic = false;
  bool progressive = false;
  int quality = 100;
  bool fullColour = false;
  int orientation = 0;
};

// An EXIF segment's payload of one tag, the orientation, as a camera
// writes it in Intel byte order.
inline std::vector<JOCTET> ExifOrientation(int orientation) {
  const auto value = static_cast<JOCTET>(orientation);
  return {'E',  'x',  'i', 'f', 0, 0,                        // the segment's name
          'I',  'I',  42,  0,   8, 0, 0, 0,                  // TIFF header, first directory
          1,    0,                                           // one entry
          0x12, 0x01, 3,   0,   1, 0, 0, 0, value, 0, 0, 0,  // orientation, one short
          0,    0,    0,   0};                               // no next directory
}

// Writes a JPEG: components samples a pixel, each sample value(x, y,
// component). Colour pictures keep the library's 4:2:0 sampling.
template <typename Value>
void WriteRawJpeg(const std::string& hostPath, int width, int height, int components,
                  J_COLOR_SPACE space, Value value, const JpegCoding& coding = {}) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  std::FILE* file = std::fopen(hostPath.c_str(), "wb");
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, coding.quality, TRUE);
  if (coding.fullColour && components > 1) {
    info.comp_info[0].h_samp_factor = 1;
    info.comp_info[0].v_samp_factor = 1;
  }
  if (coding.progressive) jpeg_simple_progression(&info);
  if (!coding.scans.empty()) {
    info.scan_info = coding.scans.data();
    info.num_scans = static_cast<int>(coding.scans.size());
  }
  info.arith_code = coding.arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  if (coding.orientation != 0) {
    const std::vector<JOCTET> exif = ExifOrientation(coding.orientation);
    jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * static_cast<size_t>(components));
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        row[static_cast<size_t>(x) * static_cast<size_t>(components) + static_cast<size_t>(c)] =
            static_cast<JSAMPLE>(value(x, static_cast<int>(info.next_scanline), c));
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

// The quarters of a picture as its camera stored it, each lit in its own
// colour: red top left, green top right, blue bottom left, white bottom
// right. Opposite quarters add up to white.
enum Quarter { kRed, kGreen, kBlue, kWhite, kUnlit };

inline void WriteQuarters(const std::string& hostPath, int width, int height, int orientation) {
  WriteRawJpeg(hostPath, width, height, 3, JCS_RGB,
               [&](int x, int y, int c) {
                 const int quarter = (y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1);
                 return quarter == kWhite || quarter == c ? 255 : 0;
               },
               {.quality = 95, .fullColour = true, .orientation = orientation});
}

// The quarter a pixel (blue, green, red) shows.
inline Quarter QuarterOf(const uint8_t* pixel) {
  const bool blue = pixel[0] > 128, green = pixel[1] > 128, red = pixel[2] > 128;
  return red && green && blue ? kWhite : red ? kRed : green ? kGreen : blue ? kBlue : kUnlit;
}

inline Quarter Opposite(Quarter quarter) { return static_cast<Quarter>(kWhite - quarter); }

// A red photo as a camera writes it (4:2:0, quality 90), baseline or
// progressive, with soft gradients of green and blue across it.
inline void WriteRedPhoto(const std::string& hostPath, int width, int height, bool progressive) {
  constexpr int kRed = 220;
  constexpr int kMostOther = 60;
  WriteRawJpeg(hostPath, width, height, 3, JCS_RGB,
               [&](int x, int y, int c) {
                 if (c == 0) return kRed;
                 return c == 1 ? kMostOther * x / width : kMostOther * y / height;
               },
               {.progressive = progressive, .quality = 90});
}

}  // namespace jpeg_test
