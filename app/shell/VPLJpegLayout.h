#pragma once
// A JPEG file's layout as its markers give it, read before any of its
// picture is decoded: the frame, each scan's components, band and coded
// bytes, the markers and stray bytes between them, and the camera's
// orientation. What decoding will cost in time and memory follows from it,
// every byte the library reads weighed, so a file that would hold the
// chooser for seconds is refused before the library spends either.

#include <cstddef>
#include <cstdint>

struct VPLJpegComponent {
  uint8_t mId;
  uint8_t mH;  // horizontal sampling, 1 to 4
  uint8_t mV;  // vertical sampling, 1 to 4
};

struct VPLJpegScan {
  size_t mBegin;  // its marker
  size_t mEnd;    // past its last coded byte: the next marker
  uint64_t mBlocks;
  // One block each when the scan holds one component; else the frame's.
  uint64_t mUnits;
  uint8_t mFirstCoefficient;  // 0 when the scan holds the DC coefficients
  uint8_t mLastCoefficient;
};

class VPLJpegLayout {
 public:
  static constexpr int kMostComponents = 4;
  static constexpr int kMostScans = 100;
  static constexpr int kUpright = 1;
  // About a second of a busy family computer, a half of it kept for a
  // slower one: the chooser shows or refuses a picture within a second and
  // a half.
  static constexpr uint64_t kMostDecodingWork = 1'000'000'000;

  // False for a file that is not a whole JPEG of one frame of 8-bit
  // samples in a kind the library reads (baseline, extended, progressive,
  // arithmetic): a segment or scan that runs past the end, a scan before
  // the frame or of a component it lacks, a frame without its height, more
  // than kMostScans scans, or no end marker after the last scan.
  bool Read(const uint8_t* bytes, size_t size);

  uint32_t GetWidth() const { return mWidth; }
  uint32_t GetHeight() const { return mHeight; }
  int GetComponentCount() const { return mComponentCount; }
  int GetScanCount() const { return mScanCount; }
  const VPLJpegScan& GetScan(int n) const { return mScans[n]; }
  bool IsProgressive() const { return mProgressive; }
  // The camera's orientation, 1 to 8 as the EXIF tag numbers them; 1 when
  // the file names none or names it wrongly.
  int GetOrientation() const { return mOrientation; }

  // Whether the library keeps every coefficient until the last scan.
  bool HoldsAllCoefficients() const;
  uint64_t GetCoefficientBytes() const;
  // Whether the scan is needed for the picture at 1/denominator of its
  // sides: an eighth of the sides shows only the DC coefficients.
  bool IsScanNeeded(int n, unsigned denominator) const;
  // Roughly the nanoseconds, on a busy family computer, of reading the
  // file, of the library's walk over its markers and stray bytes, of the
  // scans needed at that scale and of the rows it gives.
  uint64_t GetDecodingWork(unsigned denominator) const;

 private:
  bool ReadSegment(const uint8_t* bytes, size_t size, size_t& at);
  bool ReadFrame(uint8_t marker, const uint8_t* segment, size_t length);
  bool ReadScan(const uint8_t* bytes, size_t size, size_t begin, size_t& at);
  void ReadExif(const uint8_t* segment, size_t length);
  uint64_t BlocksOf(const VPLJpegComponent& component) const;
  uint64_t GetUnitCount() const;
  uint64_t GetScanWork(const VPLJpegScan& scan) const;

  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  int mComponentCount = 0;
  VPLJpegComponent mComponents[kMostComponents] = {};
  int mScanCount = 0;
  VPLJpegScan mScans[kMostScans] = {};
  bool mProgressive = false;
  bool mArithmetic = false;
  bool mFirstScanHasEveryComponent = false;
  bool mEnded = false;
  int mOrientation = kUpright;
  size_t mFileBytes = 0;
  // Up to the end marker, outside the scans: segments, markers, fill and
  // stray bytes.
  size_t mOtherBytes = 0;
  uint64_t mMarkers = 0;
};
