// The BMP writer: file header, info header, then the surface's own padded
// rows from the bottom row up, as every viewer reads them.

#include "app/shell/VPLPictureFiles.h"

#include "app/shell/VPLExportWorkFiles.h"
#include "foundation/uu/UUFile.h"
#include "foundation/uu/UUFileSystem.h"
#include "mm/drawing/MMSurface.h"
#include "platform/win32/kernel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The 14-byte file header is followed by the 40-byte info header, so the pixel rows start at byte
// 54 with no colour table between.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr uint16_t kSignature = 0x4D42;  // "BM"
// Rows go to the file in blocks of about this many bytes.
constexpr size_t kWriteBlock = 64 * 1024;

// Collects header fields as little-endian bytes, in the order they are added.
class HeaderBytes {
 public:
  void U16(uint32_t value) { Number(value, 2); }
  void U32(uint32_t value) { Number(value, 4); }
  const std::vector<uint8_t>& Get() const { return mBytes; }

 private:
  // Lowest byte first: U16(0x4D42) pushes 0x42 and then 0x4D.
  void Number(uint32_t value, int size) {
    for (int i = 0; i < size; ++i) mBytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  std::vector<uint8_t> mBytes;
};

std::vector<uint8_t> MakeHeaders(const MMBitmap& image, uint32_t rowBytes) {
  const auto height = static_cast<uint32_t>(image.GetHeight());
  HeaderBytes bytes;
  bytes.U16(kSignature);
  // The file size: row length times rows plus the headers, so 2 rows of 12 bytes give 24 + 54 =
  // 78. IsWritable has checked that it fits 32 bits.
  bytes.U32(rowBytes * height + kPixelOffset);
  bytes.U16(0);
  bytes.U16(0);
  bytes.U32(kPixelOffset);
  bytes.U32(kInfoHeaderSize);
  bytes.U32(static_cast<uint32_t>(image.GetWidth()));
  // A positive height marks the rows as stored bottom row first, the order WriteRows uses.
  bytes.U32(height);
  bytes.U16(1);
  bytes.U16(static_cast<uint32_t>(image.mBitsPerPixel));
  for (int i = 0; i < 6; ++i) bytes.U32(0);  // no compression, sizes, resolutions, colours
  return bytes.Get();
}

// No colour table is written, so only direct-colour images can be stored;
// the file's size must fit its 32-bit field.
bool IsWritable(const MMBitmap& image) {
  // Worked in 64 bits so a product past UINT32_MAX is caught instead of wrapping; a negative
  // height counts as zero.
  const uint64_t fileSize = uint64_t{static_cast<uint32_t>(std::abs(image.mPitch))} *
                                static_cast<uint32_t>(std::max(image.GetHeight(), 0)) +
                            kPixelOffset;
  return (image.mBitsPerPixel == 24 || image.mBitsPerPixel == 32) && image.GetWidth() > 0 &&
         image.GetHeight() > 0 && image.mPixels != nullptr && fileSize <= UINT32_MAX;
}

bool WriteRows(UUFile& file, const MMBitmap& image, uint32_t rowBytes) {
  std::vector<uint8_t> block;
  // At least one whole row, even when a row is longer than the block.
  block.reserve(std::max<size_t>(kWriteBlock, rowBytes));
  // mRect.mBottom is one past the last row, so this runs from the bottom row up to mTop.
  for (int32_t y = image.mRect.mBottom - 1; y >= image.mRect.mTop; --y) {
    const uint8_t* row = image.GetPixelAddress(image.mRect.mLeft, y);
    block.insert(block.end(), row, row + rowBytes);
    // A block is written before the next row would outgrow the capacity, and after the top row so
    // nothing is left behind: with 30000-byte rows and 65536 reserved, every second row sends
    // 60000 bytes.
    if (block.size() + rowBytes > block.capacity() || y == image.mRect.mTop) {
      if (!file.Write(block.data(), static_cast<uint32_t>(block.size()))) return false;
      block.clear();
    }
  }
  return true;
}

bool WriteImage(const UUDirectory& directory, const char* name, const MMBitmap& image) {
  const auto rowBytes = static_cast<uint32_t>(std::abs(image.mPitch));
  const std::vector<uint8_t> headers = MakeHeaders(image, rowBytes);
  UUFile file(directory, name, kUUFileCreate, UUFileOptions());
  // Each step runs only if the one before it succeeded; the headers go first so the rows land at
  // kPixelOffset.
  return file.IsOpen() && file.Write(headers.data(), static_cast<uint32_t>(headers.size())) &&
         WriteRows(file, image, rowBytes) && file.FlushToDisk() && file.Close();
}

}  // namespace

bool VPLWriteBmpFile(MMSurface* surface, const UUDirectory& directory, const char* fileName) {
  if (surface == nullptr || fileName == nullptr) return false;
  // EndDraw below runs whether or not the write succeeded.
  surface->BeginDraw();
  MMBitmap image;
  // The picture goes to the work file first, so a file under the given name is replaced only by a
  // complete one.
  const bool written = surface->GetImageDescription(image) && IsWritable(image) &&
                       WriteImage(directory, kVPLPictureWorkFile, image);
  surface->EndDraw();
  if (written && VPLExportWorkFiles::MoveIntoPlace(directory, kVPLPictureWorkFile, fileName)) {
    return true;
  }
  // Reached on any failure, a failed move included, so no partial work file stays.
  UUDeleteFile(directory, kVPLPictureWorkFile);
  return false;
}
