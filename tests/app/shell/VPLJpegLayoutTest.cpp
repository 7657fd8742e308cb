#include "app/shell/VPLJpegLayout.h"

#include "tests/app/shell/JpegTestFiles.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/support/HostFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using JpegBytes = std::vector<uint8_t>;

constexpr int kJpegWidth = 40;
constexpr int kJpegHeight = 24;
constexpr unsigned kEighth = 8;
constexpr unsigned kWhole = 1;
// The library's own progression of a colour photo: ten scans, two of them
// of the DC coefficients.
constexpr int kProgressionScans = 10;
constexpr int kDcScans = 2;
// 4:2:0 in MCUs of 16 x 16: 3 x 2 MCUs of four luminance blocks and two
// colour blocks.
constexpr uint64_t kJpegBlocks = 3 * 2 * 6;
constexpr uint64_t kBytesPerBlock = 128;

// A camera's photo at its usual quality: about three bits a pixel.
constexpr uint64_t kCameraBytesPerTenPixels = 4;
constexpr uint8_t kFrameMarkers[] = {0xC0, 0xC2, 0xC9};
constexpr uint8_t kStartOfScan = 0xDA;
constexpr size_t kEndMarkerBytes = 2;

size_t FindMarker(const JpegBytes& bytes, const uint8_t* markers, size_t count, bool last) {
  size_t found = bytes.size();
  for (size_t n = 0; n + 1 < bytes.size(); ++n) {
    if (bytes[n] == 0xFF && std::find(markers, markers + count, bytes[n + 1]) != markers + count) {
      found = n;
      if (!last) break;
    }
  }
  return found;
}

// The same bytes with a frame that claims the sides.
JpegBytes Claiming(JpegBytes bytes, int width, int height) {
  const size_t frame = FindMarker(bytes, kFrameMarkers, std::size(kFrameMarkers), false);
  bytes[frame + 5] = static_cast<uint8_t>(height >> 8);
  bytes[frame + 6] = static_cast<uint8_t>(height);
  bytes[frame + 7] = static_cast<uint8_t>(width >> 8);
  bytes[frame + 8] = static_cast<uint8_t>(width);
  return bytes;
}

// The last scan's coded bytes grown, with zeros, to a camera's bytes for
// the pixels.
JpegBytes WithCameraBytes(JpegBytes bytes, uint64_t pixels) {
  const auto padding = static_cast<std::ptrdiff_t>(pixels * kCameraBytesPerTenPixels / 10);
  bytes.insert(bytes.end() - kEndMarkerBytes, static_cast<size_t>(padding), 0);
  return bytes;
}

// The last scan's coded bytes cut to the count: arithmetic codes decode on
// past them over every block the frame claims.
JpegBytes WithScanCut(JpegBytes bytes, size_t count) {
  const size_t scan = FindMarker(bytes, &kStartOfScan, 1, true);
  const size_t coded = scan + 2 + (size_t{bytes[scan + 2]} << 8 | bytes[scan + 3]);
  bytes.resize(coded + count);
  bytes.insert(bytes.end(), {0xFF, 0xD9});
  return bytes;
}

// Stray bytes, each before a marker that stands alone; and a marker that
// stands alone.
const JpegBytes kStrayByteAndMarker = {0x00, 0xFF, 0x01};
const JpegBytes kLoneMarker = {0xFF, 0x01};

// The bytes repeated count times after the start of the image.
JpegBytes WithRepeated(JpegBytes bytes, const JpegBytes& repeated, size_t count) {
  JpegBytes run(count * repeated.size());
  for (size_t n = 0; n < run.size(); ++n) run[n] = repeated[n % repeated.size()];
  bytes.insert(bytes.begin() + 2, run.begin(), run.end());
  return bytes;
}

class VPLJpegLayoutTest : public ::testing::Test {
 protected:
  JpegBytes Written(const jpeg_test::JpegCoding& coding, int components = 3) {
    const std::string path = mScratch.HostPath("p.jpg");
    jpeg_test::WriteRawJpeg(
        path, kJpegWidth, kJpegHeight, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB,
        [](int x, int y, int c) { return (x * 37 + y * 91 + c * 53) % 256; }, coding);
    return vpl::test::ReadHostBytes(path);
  }
  JpegBytes Photo(bool progressive) { return Written({.progressive = progressive, .quality = 90}); }
  // A photo of the coding and the sides as the layout weighs it.
  JpegBytes CameraPhoto(const jpeg_test::JpegCoding& coding, int width, int height) {
    return WithCameraBytes(Claiming(Written(coding), width, height),
                           uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height));
  }
  static bool Read(VPLJpegLayout& layout, const JpegBytes& bytes) {
    return layout.Read(bytes.data(), bytes.size());
  }

  ScratchDirectory mScratch;
};

// A progressive photo at an eighth of its sides needs only its DC scans,
// and holds every block until its last scan; a baseline one holds none.
TEST_F(VPLJpegLayoutTest, ScansAndBlocksAreThoseTheFileHolds) {
  VPLJpegLayout layout;
  ASSERT_TRUE(Read(layout, Photo(true)));
  EXPECT_EQ(layout.GetWidth(), static_cast<uint32_t>(kJpegWidth));
  EXPECT_EQ(layout.GetHeight(), static_cast<uint32_t>(kJpegHeight));
  ASSERT_EQ(layout.GetScanCount(), kProgressionScans);
  int needed = 0, neededWhole = 0;
  for (int n = 0; n < layout.GetScanCount(); ++n) {
    needed += layout.IsScanNeeded(n, kEighth);
    neededWhole += layout.IsScanNeeded(n, kWhole);
  }
  EXPECT_EQ(needed, kDcScans);
  EXPECT_EQ(neededWhole, kProgressionScans);
  EXPECT_TRUE(layout.HoldsAllCoefficients());
  EXPECT_EQ(layout.GetCoefficientBytes(), kJpegBlocks * kBytesPerBlock);
  EXPECT_LT(layout.GetDecodingWork(kEighth), layout.GetDecodingWork(kWhole));

  ASSERT_TRUE(Read(layout, Photo(false)));
  EXPECT_EQ(layout.GetScanCount(), 1);
  EXPECT_FALSE(layout.HoldsAllCoefficients());
}

// A file whose markers do not hold is refused before anything is weighed.
TEST_F(VPLJpegLayoutTest, AFileWhoseMarkersDoNotHoldIsRefused) {
  const JpegBytes good = Photo(true);
  const size_t lastScan = [&] {
    size_t at = 0;
    for (size_t n = 0; n + 1 < good.size(); ++n) {
      if (good[n] == 0xFF && good[n + 1] == 0xDA) at = n;
    }
    return at;
  }();
  const auto cut = [&](size_t length) {
    return JpegBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
  };
  const auto changed = [&](size_t at, uint8_t value) {
    JpegBytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const struct {
    std::string what;
    JpegBytes bytes;
  } cases[] = {{"empty", {}},
               {"not a start of image", changed(1, 0xD9)},
               {"cut inside the last scan", cut(good.size() - 4)},
               {"no end marker", cut(good.size() - 2)},
               {"cut inside a scan's header", cut(lastScan + 5)},
               {"a scan's length past the end", changed(lastScan + 2, 0xFF)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VPLJpegLayout layout;
    EXPECT_FALSE(Read(layout, c.bytes));
  }
}

// The weighing takes the photos the README promises and refuses, before
// anything is decoded, the kinds that hold the chooser for longer than its
// budget on a busy machine: progressive photos past the promise, a
// baseline photo in a scan per colour, a few hundred bytes of arithmetic
// codes claiming a picture, and stray bytes before a photo the budget
// takes alone.
TEST_F(VPLJpegLayoutTest, TheWeighingTakesThePromisedPhotosAndRefusesTheCostlyKinds) {
  const jpeg_test::JpegCoding baseline{.quality = 90};
  const jpeg_test::JpegCoding progressive{.progressive = true, .quality = 90};
  const jpeg_test::JpegCoding fullColour{.progressive = true, .quality = 90, .fullColour = true};
  const jpeg_test::JpegCoding scanPerColour{
      .scans = {{.comps_in_scan = 1, .component_index = {0}, .Ss = 0, .Se = DCTSIZE2 - 1},
                {.comps_in_scan = 1, .component_index = {1}, .Ss = 0, .Se = DCTSIZE2 - 1},
                {.comps_in_scan = 1, .component_index = {2}, .Ss = 0, .Se = DCTSIZE2 - 1}},
      .quality = 90};
  const jpeg_test::JpegCoding arithmetic{.arithmetic = true, .quality = 100};
  constexpr size_t kArithmeticBytes = 300;
  constexpr size_t kStrayBytes = 4 * 1024 * 1024;
  const JpegBytes largestProgressive = CameraPhoto(progressive, 6124, 4082);
  const struct {
    std::string what;
    JpegBytes bytes;
    bool taken;
  } cases[] = {
      {"baseline 60 MP", CameraPhoto(baseline, 9486, 6324), true},
      {"progressive 4:2:0 25 MP", largestProgressive, true},
      {"progressive 4:2:0 40 MP", CameraPhoto(progressive, 7746, 5164), false},
      {"progressive 4:4:4 12 MP", CameraPhoto(fullColour, 4243, 2828), true},
      {"progressive 4:4:4 24 MP", CameraPhoto(fullColour, 6000, 4000), false},
      {"baseline in a scan per colour 50 MP", CameraPhoto(scanPerColour, 8660, 5774), false},
      {"grey arithmetic claiming 6000 x 6000",
       WithScanCut(Claiming(Written(arithmetic, 1), 6000, 6000), kArithmeticBytes), false},
      {"stray bytes before the progressive 25 MP",
       WithRepeated(largestProgressive, kStrayByteAndMarker, kStrayBytes), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VPLJpegLayout layout;
    ASSERT_TRUE(Read(layout, c.bytes));
    EXPECT_EQ(layout.GetDecodingWork(kEighth) <= VPLJpegLayout::kMostDecodingWork, c.taken);
  }
}

// At the budget's edge each of two charges decides alone: the markers
// standing alone before a photo the budget takes, each walked over at a
// cost of its own besides its two bytes; and a progressive photo's DC
// scans each of one colour, where each block is a unit of its own and
// costs about twice a block of a unit of many.
TEST_F(VPLJpegLayoutTest, EachChargeDecidesAFileAtTheBudgetsEdge) {
  const jpeg_test::JpegCoding progressive{.progressive = true, .quality = 90};
  jpeg_test::JpegCoding dcPerColour = progressive;
  for (int colour = 0; colour < 3; ++colour) {
    dcPerColour.scans.push_back(
        {.comps_in_scan = 1, .component_index = {colour}, .Ss = 0, .Se = 0});
  }
  for (int colour = 0; colour < 3; ++colour) {
    dcPerColour.scans.push_back(
        {.comps_in_scan = 1, .component_index = {colour}, .Ss = 1, .Se = DCTSIZE2 - 1});
  }
  constexpr size_t kLoneMarkers = 8 * 1024 * 1024;
  const JpegBytes photo = CameraPhoto(progressive, 5240, 3493);
  const struct {
    std::string what;
    JpegBytes bytes;
    bool taken;
  } cases[] = {{"progressive 4:2:0 18 MP", photo, true},
               {"8 Mi markers standing alone before it",
                WithRepeated(photo, kLoneMarker, kLoneMarkers), false},
               {"progressive 4:2:0 29 MP, a DC scan per colour",
                CameraPhoto(dcPerColour, 6596, 4397), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VPLJpegLayout layout;
    ASSERT_TRUE(Read(layout, c.bytes));
    EXPECT_EQ(layout.GetDecodingWork(kEighth) <= VPLJpegLayout::kMostDecodingWork, c.taken);
  }
}

}  // namespace
