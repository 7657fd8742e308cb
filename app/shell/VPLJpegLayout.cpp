#include "app/shell/VPLJpegLayout.h"

#include "app/shell/VPLExifOrientation.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kMarkerByte = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;
constexpr uint8_t kTemporary = 0x01;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kExifSegment = 0xE1;
constexpr uint8_t kBaseline = 0xC0;
constexpr uint8_t kExtended = 0xC1;
constexpr uint8_t kProgressive = 0xC2;
constexpr uint8_t kArithmetic = 0xC9;
constexpr uint8_t kArithmeticProgressive = 0xCA;
constexpr uint8_t kDefineHuffman = 0xC4;
constexpr uint8_t kDefineArithmetic = 0xCC;
constexpr uint8_t kJpegExtension = 0xC8;
constexpr uint8_t kFirstFrame = 0xC0;
constexpr uint8_t kLastFrame = 0xCF;
constexpr int kPrecision = 8;
constexpr int kMostSampling = 4;
constexpr uint32_t kBlockSide = 8;
constexpr uint64_t kCoefficientBytes = 64 * 2;
constexpr unsigned kDcOnlyScale = 8;

// What a busy family computer spends, in nanoseconds, by coding: on each
// block a scan passes over, on each unit it decodes (an MCU, or a block
// alone when the scan holds one component: a unit of one block costs about
// twice a block of a larger one), on each coded byte, and, with arithmetic
// codes, on each coefficient of the scan's band, which zeros past the end
// of the data can all decode, a few bytes making a picture's worth.
struct WorkRates {
  uint64_t mBlock;
  uint64_t mUnit;
  uint64_t mByte;
  uint64_t mCoefficient;
};
constexpr WorkRates kSequentialRates{.mBlock = 25, .mUnit = 25, .mByte = 25, .mCoefficient = 0};
constexpr WorkRates kProgressiveRates{.mBlock = 150, .mUnit = 150, .mByte = 40, .mCoefficient = 0};
constexpr WorkRates kArithmeticRates{.mBlock = 300, .mUnit = 300, .mByte = 130, .mCoefficient = 45};
// On each block the library holds until the last scan (taking, clearing
// and walking that memory costs more than the DC scans themselves); on
// each pixel it gives; on each byte of the file read; on each byte outside
// the scans that the library walks over, and on each marker it meets there.
constexpr uint64_t kHeldBlockWork = 1000;
constexpr uint64_t kPixelWork = 10;
constexpr uint64_t kReadByteWork = 12;
constexpr uint64_t kOtherByteWork = 5;
constexpr uint64_t kMarkerWork = 10;

uint16_t BigEndian16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

bool IsStandalone(uint8_t marker) {
  return marker == kTemporary || (marker >= kFirstRestart && marker <= kLastRestart);
}

bool IsFrame(uint8_t marker) {
  return marker >= kFirstFrame && marker <= kLastFrame && marker != kDefineHuffman &&
         marker != kJpegExtension && marker != kDefineArithmetic;
}

bool IsReadableFrame(uint8_t marker) {
  return marker == kBaseline || marker == kExtended || marker == kProgressive ||
         marker == kArithmetic || marker == kArithmeticProgressive;
}

// Where the coded bytes that start at begin end: at the first marker that
// is neither a stuffed 0xFF nor a restart. size when the file ends first.
size_t EndOfCodedBytes(const uint8_t* bytes, size_t size, size_t begin) {
  size_t at = begin;
  while (at < size) {
    const void* found = std::memchr(bytes + at, kMarkerByte, size - at);
    if (found == nullptr) return size;
    at = static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes);
    size_t next = at + 1;
    while (next < size && bytes[next] == kMarkerByte) ++next;
    if (next >= size) return size;
    if (bytes[next] != 0 && !IsStandalone(bytes[next])) return at;
    at = next + 1;
  }
  return size;
}

uint64_t CeilDiv(uint64_t value, uint64_t divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

bool VPLJpegLayout::Read(const uint8_t* bytes, size_t size) {
  *this = VPLJpegLayout();
  if (size < 2 || bytes[0] != kMarkerByte || bytes[1] != kStartOfImage) return false;
  size_t at = 2;
  while (!mEnded) {
    if (!ReadSegment(bytes, size, at)) return false;
  }
  mFileBytes = size;
  mOtherBytes = at;
  for (int n = 0; n < mScanCount; ++n) mOtherBytes -= mScans[n].mEnd - mScans[n].mBegin;
  return mScanCount > 0;
}

// One marker and its segment, past any stray bytes before it, as the
// library skips them.
bool VPLJpegLayout::ReadSegment(const uint8_t* bytes, size_t size, size_t& at) {
  while (at < size && bytes[at] != kMarkerByte) ++at;
  while (at + 1 < size && bytes[at + 1] == kMarkerByte) ++at;
  if (at + 1 >= size) return false;
  const size_t begin = at;
  const uint8_t marker = bytes[at + 1];
  at += 2;
  ++mMarkers;
  if (marker == 0 || IsStandalone(marker)) return true;
  if (marker == kEndOfImage) return mEnded = true;
  if (marker == kStartOfImage || size - at < 2) return false;
  const size_t length = BigEndian16(bytes + at);
  if (length < 2 || length > size - at) return false;
  const uint8_t* segment = bytes + at + 2;
  if (marker == kStartOfScan) return ReadScan(bytes, size, begin, at);
  at += length;
  if (IsFrame(marker)) return ReadFrame(marker, segment, length - 2);
  if (marker == kExifSegment && mOrientation == kUpright) ReadExif(segment, length - 2);
  return true;
}

bool VPLJpegLayout::ReadFrame(uint8_t marker, const uint8_t* segment, size_t length) {
  if (!IsReadableFrame(marker) || mComponentCount != 0 || length < 6) return false;
  const int count = segment[5];
  if (segment[0] != kPrecision || count < 1 || count > kMostComponents ||
      length != 6 + 3 * static_cast<size_t>(count)) {
    return false;
  }
  mHeight = BigEndian16(segment + 1);
  mWidth = BigEndian16(segment + 3);
  for (int n = 0; n < count; ++n) {
    const uint8_t* bytes = segment + 6 + 3 * n;
    mComponents[n] = {.mId = bytes[0],
                      .mH = static_cast<uint8_t>(bytes[1] >> 4),
                      .mV = static_cast<uint8_t>(bytes[1] & 0x0F)};
    if (mComponents[n].mH < 1 || mComponents[n].mH > kMostSampling || mComponents[n].mV < 1 ||
        mComponents[n].mV > kMostSampling) {
      return false;
    }
  }
  mComponentCount = count;
  mProgressive = marker == kProgressive || marker == kArithmeticProgressive;
  mArithmetic = marker == kArithmetic || marker == kArithmeticProgressive;
  return mWidth > 0 && mHeight > 0;
}

// The scan's header at "at", then its coded bytes up to the next marker.
bool VPLJpegLayout::ReadScan(const uint8_t* bytes, size_t size, size_t begin, size_t& at) {
  const size_t length = BigEndian16(bytes + at);
  const uint8_t* segment = bytes + at + 2;
  if (mComponentCount == 0 || mScanCount == kMostScans || length < 3) return false;
  const size_t count = segment[0];
  if (count < 1 || count > kMostComponents || length != 6 + 2 * count) return false;
  VPLJpegScan& scan = mScans[mScanCount];
  scan = {.mBegin = begin,
          .mFirstCoefficient = segment[1 + 2 * count],
          .mLastCoefficient = segment[2 + 2 * count]};
  for (size_t n = 0; n < count; ++n) {
    const VPLJpegComponent* first = mComponents;
    const VPLJpegComponent* end = first + mComponentCount;
    const VPLJpegComponent* component = std::find_if(
        first, end, [&](const VPLJpegComponent& c) { return c.mId == segment[1 + 2 * n]; });
    if (component == end) return false;
    scan.mBlocks += BlocksOf(*component);
  }
  scan.mUnits = count == 1 ? scan.mBlocks : GetUnitCount();
  if (mScanCount == 0) mFirstScanHasEveryComponent = static_cast<int>(count) == mComponentCount;
  scan.mEnd = EndOfCodedBytes(bytes, size, at + length);
  at = scan.mEnd;
  ++mScanCount;
  return scan.mEnd < size;
}

void VPLJpegLayout::ReadExif(const uint8_t* segment, size_t length) {
  mOrientation = VPLReadExifOrientation(segment, length);
}

// Blocks of the component over the whole frame, with the padding to whole
// MCUs that the library decodes and holds.
uint64_t VPLJpegLayout::BlocksOf(const VPLJpegComponent& component) const {
  return GetUnitCount() * component.mH * component.mV;
}

// The frame's MCUs, each as many blocks of a component as it samples.
uint64_t VPLJpegLayout::GetUnitCount() const {
  uint32_t h = 1, v = 1;
  for (int n = 0; n < mComponentCount; ++n) {
    h = std::max<uint32_t>(h, mComponents[n].mH);
    v = std::max<uint32_t>(v, mComponents[n].mV);
  }
  return CeilDiv(mWidth, kBlockSide * h) * CeilDiv(mHeight, kBlockSide * v);
}

bool VPLJpegLayout::HoldsAllCoefficients() const {
  return mProgressive || !mFirstScanHasEveryComponent;
}

uint64_t VPLJpegLayout::GetCoefficientBytes() const {
  uint64_t blocks = 0;
  for (int n = 0; n < mComponentCount; ++n) blocks += BlocksOf(mComponents[n]);
  return blocks * kCoefficientBytes;
}

bool VPLJpegLayout::IsScanNeeded(int n, unsigned denominator) const {
  return !mProgressive || denominator != kDcOnlyScale || mScans[n].mFirstCoefficient == 0;
}

uint64_t VPLJpegLayout::GetScanWork(const VPLJpegScan& scan) const {
  const WorkRates rates =
      mArithmetic ? kArithmeticRates : (mProgressive ? kProgressiveRates : kSequentialRates);
  const uint64_t band = scan.mLastCoefficient >= scan.mFirstCoefficient
                            ? uint64_t{scan.mLastCoefficient} - scan.mFirstCoefficient + 1
                            : 1;
  return scan.mBlocks * (rates.mBlock + band * rates.mCoefficient) + scan.mUnits * rates.mUnit +
         (scan.mEnd - scan.mBegin) * rates.mByte;
}

uint64_t VPLJpegLayout::GetDecodingWork(unsigned denominator) const {
  uint64_t work = CeilDiv(mWidth, denominator) * CeilDiv(mHeight, denominator) * kPixelWork +
                  mFileBytes * kReadByteWork + mOtherBytes * kOtherByteWork +
                  mMarkers * kMarkerWork;
  if (HoldsAllCoefficients()) work += GetCoefficientBytes() / kCoefficientBytes * kHeldBlockWork;
  for (int n = 0; n < mScanCount; ++n) {
    if (IsScanNeeded(n, denominator)) work += GetScanWork(mScans[n]);
  }
  return work;
}
