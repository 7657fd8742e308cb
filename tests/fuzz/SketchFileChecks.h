#pragma once
// What every read of a sketch file holds, whatever its bytes: a read that
// is whole read the file to its last byte, a blank sketch has no byte after
// its thumbnail to lose, and a save whose record cannot be written leaves
// the file as it was. A fault aborts.

#include "app/shell/VPLSketch.h"
#include "foundation/uu/UUFile.h"
#include "foundation/uu/UUFileSystem.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace sketch_fuzz {

// Reads a length and that many bytes, as a creation reads its record, and
// refuses every write.
class LengthPrefixedCreation : public VPLSketchCreation {
 public:
  static constexpr int32_t kMaxBytes = 1 << 20;

  bool Write(UURandomAccessStream&) override { return false; }
  bool Read(UURandomAccessStream& stream) override {
    int32_t size = 0;
    if (!stream.ReadInt32s(&size, 1) || size < 0 || size > kMaxBytes) return false;
    mBytes.resize(static_cast<size_t>(size));
    return stream.Read(mBytes.data(), static_cast<uint32_t>(size));
  }
  size_t RecordSize() const { return sizeof(int32_t) + mBytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return mBytes; }

 private:
  std::vector<uint8_t> mBytes;
};

// The file's bytes, or none when it cannot be read whole.
inline std::vector<uint8_t> FileBytes(const UUDirectory& directory, const char* name) {
  int64_t size = 0;
  if (!UUGetFileSize(directory, name, size) || size < 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  UUFile file(directory, name);
  if (!file.IsOpen() || (size > 0 && !file.Read(bytes.data(), static_cast<uint32_t>(size))))
    return {};
  return bytes;
}

// Reads the file, whose bytes are given, as a sketch, as every reader of the program
// does; creation holds the record read.
inline void CheckSketchFile(const UUDirectory& directory, const char* name,
                            const std::vector<uint8_t>& bytes, LengthPrefixedCreation& creation) {
  VPLSketch sketch(directory, name);
  std::unique_ptr<MMBitmapWithPixels> thumbnail(MMBitmapWithPixels::Create(
      UURect(0, 0, kVPLSketchThumbnailSize, kVPLSketchThumbnailSize), kMMFormat32, nullptr));
  sketch.ReadThumbnail(*thumbnail);
  VPLSketchHeader header;
  UUFile file(directory, name);
  const bool sound = VPLReadSketchHeader(file, header) == VPLSketchHeaderState::kSound;
  const auto beforeRecord = static_cast<size_t>(
      kVPLSketchHeaderSize + int64_t{header.mWidth} * header.mHeight * header.mBytesPerPixel);
  const size_t size = bytes.size();
  if (sketch.ReadCreation(creation) && (!sound || beforeRecord + creation.RecordSize() != size)) {
    std::abort();
  }
  if (sketch.IsBlank() && (!sound || beforeRecord != size)) std::abort();
  VPLIsSketchFile(directory, name);
  // The save without the display reads the thumbnail at the file's own
  // size; the creation refuses its write, so the file stays as it is.
  LengthPrefixedCreation refused;
  sketch.WriteKeepingThumbnail(refused);
  if (FileBytes(directory, name) != bytes) std::abort();
}

}  // namespace sketch_fuzz
