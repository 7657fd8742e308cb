// Reads the input as a sketch file (its thumbnail, at the program's size
// and at the file's own, and a creation record behind it) and as a
// sketchbook's index file. A sketch that reads whole was read to its last
// byte, and a blank one has no byte after its thumbnail to lose.

#include "app/shell/VPLSketch.h"
#include "app/shell/VPLSketchbook.h"
#include "foundation/uu/UUFile.h"
#include "tests/fuzz/FuzzInputFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const char* kFileName = "vplsketch-fuzz-input";

// Reads a length and that many bytes, as a creation reads its record.
class LengthPrefixedCreation : public VPLSketchCreation {
 public:
  bool Write(UURandomAccessStream&) override { return false; }
  bool Read(UURandomAccessStream& stream) override {
    int32_t size = 0;
    if (!stream.ReadInt32s(&size, 1) || size < 0 || size > kMaxBytes) return false;
    mBytes.resize(static_cast<size_t>(size));
    return stream.Read(mBytes.data(), static_cast<uint32_t>(size));
  }
  size_t RecordSize() const { return sizeof(int32_t) + mBytes.size(); }

 private:
  static constexpr int32_t kMaxBytes = 1 << 20;
  std::vector<uint8_t> mBytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const UUDirectory directory = WriteFuzzInputFile(kFileName, data, size);
  VPLSketch sketch(directory, kFileName);
  std::unique_ptr<MMBitmapWithPixels> thumbnail(MMBitmapWithPixels::Create(
      UURect(0, 0, kVPLSketchThumbnailSize, kVPLSketchThumbnailSize), kMMFormat32, nullptr));
  sketch.ReadThumbnail(*thumbnail);
  LengthPrefixedCreation creation;
  VPLSketchHeader header;
  UUFile file(directory, kFileName);
  const bool sound = VPLReadSketchHeader(file, header) == VPLSketchHeaderState::kSound;
  const auto beforeRecord = static_cast<size_t>(
      kVPLSketchHeaderSize + int64_t{header.mWidth} * header.mHeight * header.mBytesPerPixel);
  if (sketch.ReadCreation(creation) && (!sound || beforeRecord + creation.RecordSize() != size)) {
    std::abort();
  }
  if (sketch.IsBlank() && (!sound || beforeRecord != size)) std::abort();
  VPLIsSketchFile(directory, kFileName);
  // The save without the display reads the thumbnail at the file's own
  // size; the creation refuses its write, so the file stays as it is.
  sketch.WriteKeepingThumbnail(creation);

  const UUDirectory book = WriteFuzzInputFile(kVPLSketchbookIndexName, data, size);
  const VPLSketchbook sketchbook(book);
  (void)sketchbook;
  return 0;
}
