/*
 * Checks a BMP file's bytes before they are decoded and describes where its pixels lie. ReadHeader
 * reads the info header from the held prefix, and TableEnd places the end of the colour table
 * within that prefix. RowBytes measures the pixel data against the file's whole size from the
 * pixel offset. Only when all of these fit is the VPLBmpShape filled.
 */
#include "app/shell/VPLBmpCheck.h"

#include "app/shell/VPLPictureLimits.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// The longer headers hold the masks of BI_BITFIELDS themselves.
constexpr uint32_t kLongerHeaderSizes[] = {52, 56, 108, 124};
constexpr uint32_t kNoCompression = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint64_t kMaskBytes = 12;

// Little-endian: the last byte is shifted in first, so the bytes 36 00 00 00 give 54.
uint32_t Le(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// The fields both header kinds have, read from the later headers' first
// 40 bytes.
struct Header {
  uint32_t size = 0;
  int64_t width = 0;
  int64_t height = 0;
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  uint32_t colorsUsed = 0;
};

bool ReadHeader(const uint8_t* bytes, size_t size, Header& header) {
  const uint8_t* info = bytes + kFileHeaderSize;
  header.size = Le(info, 4);
  if (header.size != kCoreHeaderSize && header.size != kInfoHeaderSize &&
      std::find(std::begin(kLongerHeaderSizes), std::end(kLongerHeaderSizes), header.size) ==
          std::end(kLongerHeaderSizes)) {
    return false;
  }
  // The whole info header must be held, so the later reads up to info+36 stay within the bytes.
  if (size < kFileHeaderSize + header.size) return false;
  if (header.size == kCoreHeaderSize) {
    header.width = Le(info + 4, 2);
    header.height = Le(info + 6, 2);
    header.bits = Le(info + 10, 2);
    return true;
  }
  // The signed cast keeps a negative height negative, which marks a top-down file.
  header.width = static_cast<int32_t>(Le(info + 4, 4));
  header.height = static_cast<int32_t>(Le(info + 8, 4));
  header.bits = Le(info + 14, 2);
  header.compression = Le(info + 16, 4);
  header.imageSize = Le(info + 20, 4);
  header.colorsUsed = Le(info + 32, 4);
  return true;
}

// Where the colour table (or the 40-byte header's masks) ends.
uint64_t TableEnd(const Header& header) {
  const uint64_t start = kFileHeaderSize + header.size;
  if (header.bits > 8) {
    const bool masksFollow = header.compression == kBitFields && header.size == kInfoHeaderSize;
    return start + (masksFollow ? kMaskBytes : 0);
  }
  // A table with no count has 2^bits entries: 8 bits after a 40-byte header gives 256 × 4 bytes,
  // ending at 14 + 40 + 1024 = 1078.
  const uint64_t entries = header.colorsUsed != 0 ? header.colorsUsed : uint64_t{1} << header.bits;
  return start + entries * (header.size == kCoreHeaderSize ? 3 : 4);
}

uint64_t RowBytes(const Header& header, int64_t rows) {
  // Run-length rows have no fixed stride, so the stored image size stands for them.
  if (header.compression == kRle8 || header.compression == kRle4) return header.imageSize;
  // Each row is rounded up to 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 × 4 = 12
  // bytes.
  const uint64_t stride = (static_cast<uint64_t>(header.width) * header.bits + 31) / 32 * 4;
  return stride * static_cast<uint64_t>(rows);
}

}  // namespace

bool VPLCheckBmpFile(const uint8_t* bytes, size_t held, size_t size, VPLBmpShape& shape) {
  Header header;
  // Eighteen bytes are needed before the header size at byte 14 can be read.
  if (bytes == nullptr || held > size || held < kFileHeaderSize + 4 || bytes[0] != 'B' ||
      bytes[1] != 'M' || !ReadHeader(bytes, held, header)) {
    return false;
  }
  // Top-down files store a negative height.
  const int64_t rows = header.height < 0 ? -header.height : header.height;
  if (!VPLIsReadablePictureSize(header.width, rows) || header.bits == 0 || header.bits > 32) {
    return false;
  }
  const uint64_t offset = Le(bytes + 10, 4);
  // The offset is tested against the size first, so size - offset cannot wrap.
  if (TableEnd(header) > held || offset > size || RowBytes(header, rows) > size - offset) {
    return false;
  }
  shape.mSize = UUPoint{static_cast<int32_t>(header.width), static_cast<int32_t>(rows)};
  shape.mPixelOffset = static_cast<uint32_t>(offset);
  shape.mTopDown = header.height < 0;
  const bool plain =
      header.compression == kNoCompression && (header.bits == 24 || header.bits == 32);
  // Only uncompressed 24- and 32-bit pixels get a byte count; every other kind gets 0.
  shape.mPlainPixelBytes = plain ? static_cast<int>(header.bits / 8) : 0;
  shape.mBitCount = header.bits;
  shape.mRunLength = header.compression == kRle8 || header.compression == kRle4;
  shape.mTableEnd = static_cast<uint32_t>(TableEnd(header));
  return true;
}
