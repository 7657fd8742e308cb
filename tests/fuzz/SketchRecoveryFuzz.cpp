// Reads sketch files that hold the program's whole thumbnail, as a damaged
// sketch is recovered from: the input is the bytes the thumbnail lacks at
// its end (its first byte), the header that stands before the thumbnail
// (the next 21) and what follows the thumbnail (the rest). The thumbnail's
// own bytes are a fixed pattern, so that every input reaches the reading
// of a header that cannot be trusted, whatever the fuzzer's length limit.
// Besides the checks every sketch file meets: in a file that holds the
// whole thumbnail, a record that stands whole after it is read, however
// damaged the header.

#include "tests/fuzz/FuzzInputFile.h"
#include "tests/fuzz/SketchFileChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const char* kFileName = "vplsketch-recovery-fuzz-input";
constexpr size_t kThumbnailBytes =
    size_t{kVPLSketchThumbnailSize} * kVPLSketchThumbnailSize * kVPLSketchThumbnailBytesPerPixel;
constexpr size_t kHeaderSize = kVPLSketchHeaderSize;

// The file the input describes.
std::vector<uint8_t> SketchFile(const uint8_t* data, size_t size) {
  const size_t lacking = data[0];
  const size_t header = std::min(size - 1, kHeaderSize);
  std::vector<uint8_t> file(data + 1, data + 1 + header);
  const size_t thumbnail = header == kHeaderSize ? kThumbnailBytes - lacking : 0;
  for (size_t i = 0; i < thumbnail; ++i) file.push_back(static_cast<uint8_t>(i * 7 + i / 1024));
  file.insert(file.end(), data + 1 + header, data + size);
  return file;
}

// The record as the creation reads it, when it stands whole after the
// thumbnail: its length, within the creation's bound, and that many bytes.
bool RecordStandsWhole(const uint8_t* record, size_t size, std::vector<uint8_t>& bytes) {
  if (size < sizeof(int32_t)) return false;
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = bits << 8 | record[i];
  const auto length = static_cast<int32_t>(bits);
  if (length < 0 || length > sketch_fuzz::LengthPrefixedCreation::kMaxBytes ||
      static_cast<size_t>(length) > size - sizeof(int32_t)) {
    return false;
  }
  bytes.assign(record + sizeof(int32_t), record + sizeof(int32_t) + length);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> file = SketchFile(data, size);
  const UUDirectory directory = WriteFuzzInputFile(kFileName, file.data(), file.size());
  sketch_fuzz::LengthPrefixedCreation creation;
  sketch_fuzz::CheckSketchFile(directory, kFileName, file, creation);
  const size_t recordAt = kHeaderSize + kThumbnailBytes;
  std::vector<uint8_t> record;
  if (file.size() >= recordAt &&
      RecordStandsWhole(file.data() + recordAt, file.size() - recordAt, record) &&
      creation.Bytes() != record) {
    std::abort();
  }
  return 0;
}
