#pragma once
// The largest picture the program holds decoded, whatever its kind of file:
// the texture chooser shows at most 128 x 128 of it. A BMP's file is read
// whole, so its own size is refused past this before any of it is decoded;
// a large one is then decoded a band of rows at a time. A JPEG
// is decoded at a reduced scale when it is large, so the size it is decoded
// at counts: a camera's photo costs only its reduced picture.

#include <cstdint>

constexpr int64_t kVPLLargestPictureSide = 32767;
constexpr int64_t kVPLLargestPicturePixels = 16 * 1024 * 1024;

// Sides in 1 to kVPLLargestPictureSide and at most kVPLLargestPicturePixels.
constexpr bool VPLIsReadablePictureSize(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kVPLLargestPictureSide &&
         height <= kVPLLargestPictureSide && width * height <= kVPLLargestPicturePixels;
}
