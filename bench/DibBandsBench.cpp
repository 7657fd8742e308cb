// The band reader drawing a 4096 x 4096 BMP a band of 16 rows at a time,
// from the bottom row up as the picture importer folds a large picture:
// 1-, 4- and 8-bit rows, 4- and 8-bit run-length streams, and 16- and
// 32-bit rows through masks, each against a 24-bit picture of the same size
// drawn the same way in the same loop (the counter "ratio"). A band reads
// only its own rows: one that read the whole picture would cost the
// picture's 256 bands over again, and its ratio would jump.

#include "RatioOverFloor.h"
#include "platform/win32/DibBands.h"
#include "platform/win32/gdi.h"
#include "tests/support/EveryBmpForm.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kBandRows = 16;
constexpr size_t kFileHeaderBytes = 14;

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

// A 32-bit section a band high, selected in a memory device context.
class BandTarget {
 public:
  BandTarget() : mDc(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER),
                                      .biWidth = kSide,
                                      .biHeight = -kBandRows,
                                      .biPlanes = 1,
                                      .biBitCount = 32};
    void* bits = nullptr;
    mSection = CreateDIBSection(mDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    mPrevious = SelectObject(mDc, mSection);
  }
  ~BandTarget() {
    SelectObject(mDc, mPrevious);
    DeleteObject(mSection);
    DeleteDC(mDc);
  }
  BandTarget(const BandTarget&) = delete;
  BandTarget& operator=(const BandTarget&) = delete;

  HDC Dc() const { return mDc; }

 private:
  HDC mDc;
  HBITMAP mSection = nullptr;
  HGDIOBJ mPrevious = nullptr;
};

// Every band of the file, bottom band first; false when a band was not
// drawn.
bool DrawInBands(const std::vector<uint8_t>& file, const BandTarget& target) {
  vpl::platform::DibBands bands;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(file.data() + kFileHeaderBytes);
  if (!bands.Open(info, file.data() + Le32(file, 10))) return false;
  bool drawn = true;
  for (int32_t first = kSide - kBandRows; first >= 0; first -= kBandRows) {
    drawn = bands.Draw(target.Dc(), first, kBandRows) == kBandRows && drawn;
  }
  return drawn;
}

std::vector<uint8_t> FileOf(const std::string& formName) {
  for (const bmp_fixtures::BmpForm& form : bmp_fixtures::EveryBmpForm()) {
    if (form.mName == formName) return form.mMake(kSide, kSide).mBytes;
  }
  return {};
}

void BM_BandsOverTwentyFourBits(benchmark::State& state, const char* formName) {
  const std::vector<uint8_t> floor = FileOf("rgb24");
  const std::vector<uint8_t> measured = FileOf(formName);
  const BandTarget target;
  bool drawn = !measured.empty();
  ReportRatioOverFloor(
      state, [&] { benchmark::DoNotOptimize(DrawInBands(floor, target)); },
      [&] { drawn = DrawInBands(measured, target) && drawn; });
  if (!drawn) state.SkipWithError("a band was not drawn");
}

BENCHMARK_CAPTURE(BM_BandsOverTwentyFourBits, indexed1, "indexed1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BandsOverTwentyFourBits, indexed4, "indexed4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BandsOverTwentyFourBits, indexed8, "indexed8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BandsOverTwentyFourBits, rle4, "rle4_deltas")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BandsOverTwentyFourBits, rle8, "rle8_deltas")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BandsOverTwentyFourBits, rgb444, "v3rgb444")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BandsOverTwentyFourBits, rgb32_ten_bits, "rgb32_ten_bit_masks")
    ->Unit(benchmark::kMillisecond);

}  // namespace
