// Reads the input as the payload of an EXIF segment, as the JPEG reader
// hands it over, outside the JPEG fuzzer's files so that every input
// reaches the tag's directory.

#include "app/shell/VPLExifOrientation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int orientation = VPLReadExifOrientation(data, size);
  if (orientation < 1 || orientation > 8) std::abort();
  return 0;
}
