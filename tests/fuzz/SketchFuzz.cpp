// Reads the input as a sketch file (its thumbnail, at the program's size
// and at the file's own, and a creation record behind it) and as a
// sketchbook's index file, with the checks every sketch file meets.

#include "app/shell/VPLSketchbook.h"
#include "tests/fuzz/FuzzInputFile.h"
#include "tests/fuzz/SketchFileChecks.h"

#include <cstdint>
#include <vector>

namespace {

const char* kFileName = "vplsketch-fuzz-input";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const UUDirectory directory = WriteFuzzInputFile(kFileName, data, size);
  sketch_fuzz::LengthPrefixedCreation creation;
  sketch_fuzz::CheckSketchFile(directory, kFileName, std::vector<uint8_t>(data, data + size),
                               creation);

  const UUDirectory book = WriteFuzzInputFile(kVPLSketchbookIndexName, data, size);
  const VPLSketchbook sketchbook(book);
  (void)sketchbook;
  return 0;
}
