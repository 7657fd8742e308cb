#include "app/shell/VPLJpegLayout.h"

#include "tests/app/shell/JpegTestFiles.h"
#include "tests/foundation/uu/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 40;
constexpr int kHeight = 24;
constexpr unsigned kEighth = 8;
constexpr unsigned kWhole = 1;
// The library's own progression of a colour photo: ten scans, two of them
// of the DC coefficients.
constexpr int kProgressionScans = 10;
constexpr int kDcScans = 2;
// 4:2:0 in MCUs of 16 x 16: 3 x 2 MCUs of four luminance blocks and two
// colour blocks.
constexpr uint64_t kBlocks = 3 * 2 * 6;
constexpr uint64_t kBytesPerBlock = 128;

class VPLJpegLayoutTest : public ::testing::Test {
 protected:
  Bytes Photo(bool progressive) {
    const std::string path = mScratch.HostPath("p.jpg");
    jpeg_test::WriteRawJpeg(path, kWidth, kHeight, 3, JCS_RGB,
                            [](int x, int y, int c) { return x * 5 + y * 3 + c; },
                            {.progressive = progressive, .quality = 90});
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  static bool Read(VPLJpegLayout& layout, const Bytes& bytes) {
    return layout.Read(bytes.data(), bytes.size());
  }

  ScratchDirectory mScratch;
};

// A progressive photo at an eighth of its sides needs only its DC scans,
// and holds every block until its last scan; a baseline one holds none.
TEST_F(VPLJpegLayoutTest, ScansAndBlocksAreThoseTheFileHolds) {
  VPLJpegLayout layout;
  ASSERT_TRUE(Read(layout, Photo(true)));
  EXPECT_EQ(layout.GetWidth(), static_cast<uint32_t>(kWidth));
  EXPECT_EQ(layout.GetHeight(), static_cast<uint32_t>(kHeight));
  ASSERT_EQ(layout.GetScanCount(), kProgressionScans);
  int needed = 0, neededWhole = 0;
  for (int n = 0; n < layout.GetScanCount(); ++n) {
    needed += layout.IsScanNeeded(n, kEighth);
    neededWhole += layout.IsScanNeeded(n, kWhole);
  }
  EXPECT_EQ(needed, kDcScans);
  EXPECT_EQ(neededWhole, kProgressionScans);
  EXPECT_TRUE(layout.HoldsAllCoefficients());
  EXPECT_EQ(layout.GetCoefficientBytes(), kBlocks * kBytesPerBlock);
  EXPECT_LT(layout.GetDecodingWork(kEighth), layout.GetDecodingWork(kWhole));

  ASSERT_TRUE(Read(layout, Photo(false)));
  EXPECT_EQ(layout.GetScanCount(), 1);
  EXPECT_FALSE(layout.HoldsAllCoefficients());
}

// A file whose markers do not hold is refused before anything is weighed.
TEST_F(VPLJpegLayoutTest, AFileWhoseMarkersDoNotHoldIsRefused) {
  const Bytes good = Photo(true);
  const size_t lastScan = [&] {
    size_t at = 0;
    for (size_t n = 0; n + 1 < good.size(); ++n) {
      if (good[n] == 0xFF && good[n + 1] == 0xDA) at = n;
    }
    return at;
  }();
  const auto cut = [&](size_t length) {
    return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
  };
  const auto changed = [&](size_t at, uint8_t value) {
    Bytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const struct {
    std::string what;
    Bytes bytes;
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

}  // namespace
