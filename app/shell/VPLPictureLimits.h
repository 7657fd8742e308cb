#pragma once
// The largest picture the program reads from a file, whatever its kind:
// the texture chooser shows at most 128 x 128 of it, so a larger claim is
// refused before any of it is decoded, and a short file that claims a huge
// picture costs a refusal, not the memory and the time of decoding it.

#include <cstdint>

constexpr int64_t kVPLLargestPictureSide = 32767;
constexpr int64_t kVPLLargestPicturePixels = 16 * 1024 * 1024;

// Sides in 1 to kVPLLargestPictureSide and at most kVPLLargestPicturePixels.
constexpr bool VPLIsReadablePictureSize(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kVPLLargestPictureSide &&
         height <= kVPLLargestPictureSide && width * height <= kVPLLargestPicturePixels;
}
