/*
 * Finds the orientation tag in an EXIF APP1 payload. VPLReadExifOrientation checks the six-byte
 * name and the TIFF byte-order mark, then hands the rest of the payload to OrientationIn, which
 * reads the first directory's offset, walks its twelve-byte entries and answers the first
 * orientation entry. TiffBytes reads numbers in the named order; each offset taken from the file
 * is checked with Has before it is read, and any that fails gives upright.
 */
#include "app/shell/VPLExifOrientation.h"

#include <cstring>

namespace {

constexpr char kExifName[] = "Exif\0";  // with the literal's own NUL: six bytes
constexpr size_t kExifNameLength = sizeof kExifName;
constexpr size_t kTiffHeaderLength = 8;
constexpr size_t kEntryLength = 12;
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr int kUpright = 1;
constexpr int kLastOrientation = 8;

// The TIFF block inside the segment, in the byte order it names.
class TiffBytes {
 public:
  TiffBytes(const uint8_t* bytes, size_t length, bool bigEndian)
      : mBytes(bytes), mLength(length), mBigEndian(bigEndian) {}

  // No sum can wrap: offset is checked against mLength first, then count against what remains, so
  // an offset near SIZE_MAX fails instead of passing.
  bool Has(size_t offset, size_t count) const {
    return offset <= mLength && count <= mLength - offset;
  }
  // Only at offsets Has has accepted.
  uint16_t Short(size_t at) const {
    return static_cast<uint16_t>(mBigEndian ? mBytes[at] << 8 | mBytes[at + 1]
                                            : mBytes[at + 1] << 8 | mBytes[at]);
  }
  uint32_t Long(size_t at) const {
    // Big-endian 00 00 00 08 gives first 0 and second 8, so 8; little-endian 08 00 00 00 gives
    // first 8 and second 0, also 8.
    const uint32_t first = Short(at), second = Short(at + 2);
    return mBigEndian ? first << 16 | second : second << 16 | first;
  }

 private:
  const uint8_t* mBytes;
  size_t mLength;
  bool mBigEndian;
};

int OrientationIn(const TiffBytes& tiff) {
  // Offsets count from the TIFF header's start; bytes 4 to 7 lie inside the 8 bytes the caller
  // required.
  const size_t directory = tiff.Long(4);
  if (!tiff.Has(directory, 2)) return kUpright;
  const uint16_t entries = tiff.Short(directory);
  for (size_t n = 0; n < entries; ++n) {
    const size_t entry = directory + 2 + n * kEntryLength;
    if (!tiff.Has(entry, kEntryLength)) return kUpright;
    if (tiff.Short(entry) != kOrientationTag) continue;
    // A SHORT sits in the first two bytes of the entry's four-byte value field.
    const int value = tiff.Short(entry + 8);
    const bool valid = tiff.Short(entry + 2) == kShortType && tiff.Long(entry + 4) == 1 &&
                       value >= kUpright && value <= kLastOrientation;
    return valid ? value : kUpright;
  }
  return kUpright;
}

}  // namespace

int VPLReadExifOrientation(const uint8_t* payload, size_t length) {
  if (length < kExifNameLength + kTiffHeaderLength ||
      std::memcmp(payload, kExifName, kExifNameLength) != 0) {
    return kUpright;
  }
  const uint8_t* tiff = payload + kExifNameLength;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  const bool big = tiff[0] == 'M' && tiff[1] == 'M';
  if (!little && !big) return kUpright;
  return OrientationIn(TiffBytes(tiff, length - kExifNameLength, big));
}
