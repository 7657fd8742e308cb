// Reads the input as a sketch file (its thumbnail, at the program's size
// and at the file's own, and a creation record behind it) and as a
// sketchbook's index file, with the checks every sketch file meets.

#include "app/shell/VPLSketchbook.h"
#include "tests/fuzz/FuzzInputFile.h"
#include "tests/fuzz/SketchFileChecks.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* kFileName = "vplsketch-fuzz-input";
// The index's fields and the name's length byte.
constexpr size_t kNamedAfter = 9;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const UUDirectory directory = WriteFuzzInputFile(kFileName, data, size);
  sketch_fuzz::LengthPrefixedCreation creation;
  sketch_fuzz::CheckSketchFile(directory, kFileName, std::vector<uint8_t>(data, data + size),
                               creation);

  const UUDirectory book = WriteFuzzInputFile(kVPLSketchbookIndexName, data, size);
  const VPLSketchbook sketchbook(book);
  // The book it names is one whole folder name read after the 8 bytes and
  // the length byte, or none.
  const std::string& refused = sketchbook.GetRefusedBook();
  if ((!refused.empty() && refused.size() + kNamedAfter > size) ||
      refused.find('\0') != std::string::npos)
    std::abort();
  return 0;
}
