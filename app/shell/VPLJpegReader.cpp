// The JPEG reader: the library's samples turned into 32-bit pixels, top row
// first and upright as the camera was held; any error, or damage that
// loses picture data, gives no bitmap. The file is read and its layout
// weighed first: a file whose decoding would hold the chooser too long or
// take too much memory is refused before the library decodes any of it.

#include "app/shell/VPLPictureFiles.h"

#include "app/shell/VPLJpegLayout.h"
#include "app/shell/VPLPictureLimits.h"
#include "foundation/al/ALAllocator.h"
#include "foundation/uu/UURect.h"
#include "platform/win32/kernel.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

// jerror.h names its warnings after the configuration jpeglib.h reads.
#include <jerror.h>

namespace {

// A picture whose 32-bit pixels would take more than this is decoded at a
// reduced scale, and its rows folded into a small picture as they come,
// when a size to cover is given: the application's memory pool holds only
// that small picture.
constexpr uint64_t kDecodeBudget = 8 * 1024 * 1024;
// The file's bytes and the library's memory are taken beside the pool.
// A progressive or multi-scan picture keeps all its coefficients until its
// last scan, two bytes a sample: a camera's 48 million pixels with full
// colour (4:4:4) would take 275 MiB. No file longer than this is taken:
// reading and decoding its coded bytes would outweigh the layout's budget,
// so it is refused unread. The two together stay within 384 MiB.
constexpr uint64_t kMostFileBytes = 32 * 1024 * 1024;
constexpr long kLibraryMemory = 280L * 1024 * 1024;
constexpr int kGreyComponents = 1;
constexpr int kColourComponents = 3;
constexpr unsigned kScales[] = {8, 4, 2};
constexpr unsigned kWholeScale = 1;
constexpr uint8_t kEndOfImage[] = {0xFF, 0xD9};

struct FreeBlock {
  void operator()(uint8_t* block) const { ALFree(block); }
};
using FileBytes = std::unique_ptr<uint8_t, FreeBlock>;

struct JpegReadErrors {
  jpeg_error_mgr manager;
  jpeg_progress_mgr progress;
  int scans;  // what the layout counted in the bytes given to the library
  std::jmp_buf recovery;
};

[[noreturn]] void JumpToRecovery(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegReadErrors*>(info->err)->recovery, 1);
}

// The library asks while it takes in the scans; it never takes more than
// the layout weighed.
void RefuseUncountedScans(j_common_ptr info) {
  const int scans = reinterpret_cast<JpegReadErrors*>(info->err)->scans;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > scans) JumpToRecovery(info);
}

// Warnings that the picture's own data is missing or broken: decoding on
// would fill the rest of it with grey, so these refuse it like an error.
bool LosesPictureData(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
      return true;
    default:
      return false;
  }
}

// Every other warning (stray bytes between markers, an unknown revision,
// a colour transform code) is common in real photos that decode whole, and
// is passed over: a file can hold millions of them, so none is formatted.
void HandleWarnings(j_common_ptr info, int level) {
  if (level < 0 && LosesPictureData(info->err->msg_code)) JumpToRecovery(info);
}

// The whole file on the C heap; null past kMostFileBytes.
FileBytes ReadFileBytes(const char* path, size_t& size) {
  std::FILE* file = _fsopen(path, "rb", _SH_DENYNO);
  if (file == nullptr) return {};
  FileBytes bytes;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long length = std::ftell(file);
    size = length > 0 ? static_cast<size_t>(length) : 0;
    if (size > 0 && size <= kMostFileBytes && std::fseek(file, 0, SEEK_SET) == 0) {
      bytes.reset(static_cast<uint8_t*>(ALAllocate(size, ALDefaultAllocator, kALMayFail)));
    }
  }
  if (bytes != nullptr && std::fread(bytes.get(), 1, size, file) != size) bytes.reset();
  std::fclose(file);
  return bytes;
}

// The picture's fit in the size, its proportions kept, rounded up and at
// least a pixel each way: what a reduced or folded picture must still
// cover. A panorama's fit in a square is a thin strip.
UUPoint FitOf(uint64_t width, uint64_t height, const UUPoint& size) {
  const uint64_t across = static_cast<uint64_t>(std::max(1, size.mX));
  const uint64_t down = static_cast<uint64_t>(std::max(1, size.mY));
  if (height * across > down * width) {
    return {static_cast<int32_t>(std::max<uint64_t>(1, (width * down + height - 1) / height)),
            static_cast<int32_t>(down)};
  }
  return {static_cast<int32_t>(across),
          static_cast<int32_t>(std::max<uint64_t>(1, (height * across + width - 1) / width))};
}

// The largest reduction whose picture still covers the picture's fit in
// the size, when the whole picture is over the budget.
unsigned ChooseScale(const VPLJpegLayout& layout, const UUPoint* minimumSize) {
  const uint64_t pixels = uint64_t{layout.GetWidth()} * layout.GetHeight();
  if (minimumSize == nullptr || pixels * 4 <= kDecodeBudget) return kWholeScale;
  const UUPoint fit = FitOf(layout.GetWidth(), layout.GetHeight(), *minimumSize);
  for (unsigned denominator : kScales) {
    if (layout.GetWidth() / denominator >= static_cast<uint32_t>(fit.mX) &&
        layout.GetHeight() / denominator >= static_cast<uint32_t>(fit.mY)) {
      return denominator;
    }
  }
  return kWholeScale;
}

bool IsAffordable(const VPLJpegLayout& layout, unsigned denominator) {
  return layout.GetDecodingWork(denominator) <= VPLJpegLayout::kMostDecodingWork &&
         (!layout.HoldsAllCoefficients() || layout.GetCoefficientBytes() <= kLibraryMemory);
}

// Drops the scans the scale does not need, in place, and ends the bytes
// after the last one kept; the new size. The scans' order and every other
// segment between them stay as they were.
size_t KeepNeededScans(uint8_t* bytes, size_t size, const VPLJpegLayout& layout,
                       unsigned denominator, int& keptScans) {
  keptScans = layout.GetScanCount();
  int needed = 0;
  for (int n = 0; n < layout.GetScanCount(); ++n) needed += layout.IsScanNeeded(n, denominator);
  if (needed == layout.GetScanCount()) return size;
  size_t read = 0, written = 0;
  for (int n = 0; n < layout.GetScanCount(); ++n) {
    const VPLJpegScan& scan = layout.GetScan(n);
    const size_t end = layout.IsScanNeeded(n, denominator) ? scan.mEnd : scan.mBegin;
    std::memmove(bytes + written, bytes + read, end - read);
    written += end - read;
    read = scan.mEnd;
  }
  std::memcpy(bytes + written, kEndOfImage, sizeof kEndOfImage);
  keptScans = needed;
  return written + sizeof kEndOfImage;
}

// How many of the reduced picture's pixels each side folds into one: as
// many as still cover its fit in the size. 1 when the picture is decoded
// whole.
int ChooseFold(const jpeg_decompress_struct& info, const UUPoint* minimumSize) {
  if (minimumSize == nullptr || info.scale_denom == kWholeScale) return 1;
  const UUPoint fit = FitOf(info.output_width, info.output_height, *minimumSize);
  const auto across = info.output_width / static_cast<JDIMENSION>(fit.mX);
  const auto down = info.output_height / static_cast<JDIMENSION>(fit.mY);
  return static_cast<int>(std::max<JDIMENSION>(1, std::min(across, down)));
}

bool HasReadableComponents(const jpeg_decompress_struct& info) {
  return info.output_components == kGreyComponents || info.output_components == kColourComponents;
}

bool MatchesLayout(const jpeg_decompress_struct& info, const VPLJpegLayout& layout) {
  return info.image_width == layout.GetWidth() && info.image_height == layout.GetHeight() &&
         info.num_components == layout.GetComponentCount();
}

// Sums of the blue, green and red samples of each folded pixel of a row.
void AddRow(const JSAMPLE* in, int components, JDIMENSION width, int fold, uint32_t* sums) {
  const bool grey = components == kGreyComponents;
  for (JDIMENSION x = 0; x < width; ++x, in += components) {
    uint32_t* sum = sums + 3 * (x / static_cast<JDIMENSION>(fold));
    sum[0] += grey ? in[0] : in[2];
    sum[1] += in[grey ? 0 : 1];
    sum[2] += in[0];
  }
}

// Where the pixel at (x, y) of the stored picture lies in the upright one,
// for each EXIF orientation: mirrored, turned a half, or turned a quarter
// (which swaps the sides).
UUPoint UprightPoint(int orientation, int32_t x, int32_t y, int32_t width, int32_t height) {
  switch (orientation) {
    case 2:
      return {width - 1 - x, y};
    case 3:
      return {width - 1 - x, height - 1 - y};
    case 4:
      return {x, height - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {height - 1 - y, x};
    case 7:
      return {height - 1 - y, width - 1 - x};
    case 8:
      return {y, width - 1 - x};
    default:
      return {x, y};
  }
}

// The picture as decoded (and folded), and how its camera was held: each
// of its rows is stored straight into its upright place, a row or a
// column of the upright bitmap, so that it is never held twice.
struct StoredPicture {
  int32_t width;
  int32_t height;
  int orientation;
};

UURect UprightRect(const StoredPicture& stored) {
  const bool turned = stored.orientation >= 5;
  return UURect(0, 0, turned ? stored.height : stored.width, turned ? stored.width : stored.height);
}

// Where the stored row's first pixel goes, and the bytes from each of its
// pixels to the next in the upright bitmap.
uint8_t* UprightLine(const MMBitmapWithPixels& upright, const StoredPicture& stored, int32_t row,
                     ptrdiff_t& step) {
  const UUPoint first = UprightPoint(stored.orientation, 0, row, stored.width, stored.height);
  const UUPoint next = UprightPoint(stored.orientation, 1, row, stored.width, stored.height);
  step = ptrdiff_t{next.mX - first.mX} * upright.mBytesPerPixel +
         ptrdiff_t{next.mY - first.mY} * upright.mPitch;
  return upright.GetPixelAddress(first.mX, first.mY);
}

void StoreRow(uint32_t* sums, int32_t width, uint32_t area, uint8_t* first, ptrdiff_t step) {
  for (int32_t x = 0; x < width; ++x, sums += 3) {
    uint8_t* out = first + x * step;
    for (int c = 0; c < 3; ++c) {
      out[c] = static_cast<uint8_t>(sums[c] / area);
      sums[c] = 0;
    }
    out[3] = 0;
  }
}

// Each fold x fold square of the library's rows becomes one pixel of the
// stored picture, put in its upright place; the rows and columns left over
// at the edges are dropped.
void ReadRows(jpeg_decompress_struct& info, const StoredPicture& stored,
              MMBitmapWithPixels& upright, int fold) {
  const auto common = reinterpret_cast<j_common_ptr>(&info);
  const int32_t width = stored.width;
  JSAMPARRAY row = (*info.mem->alloc_sarray)(
      common, JPOOL_IMAGE, info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
  const size_t sumCount = 3 * static_cast<size_t>(width);
  auto* sums = static_cast<uint32_t*>(
      (*info.mem->alloc_large)(common, JPOOL_IMAGE, sumCount * sizeof(uint32_t)));
  std::fill_n(sums, sumCount, 0u);
  const auto used = static_cast<JDIMENSION>(width * fold);
  while (info.output_scanline < info.output_height) {
    const auto y = static_cast<int32_t>(info.output_scanline);
    jpeg_read_scanlines(&info, row, 1);
    if (y / fold >= stored.height) continue;
    AddRow(row[0], info.output_components, used, fold, sums);
    if ((y + 1) % fold == 0) {
      ptrdiff_t step = 0;
      uint8_t* first = UprightLine(upright, stored, y / fold, step);
      StoreRow(sums, width, static_cast<uint32_t>(fold * fold), first, step);
    }
  }
}

// What decoding holds is refused before the library takes the memory for
// it: the picture as it is kept, and the library's own memory (checked as
// decoding starts).
void StartDecoding(jpeg_decompress_struct& info, const VPLJpegLayout& layout, unsigned scale) {
  jpeg_read_header(&info, TRUE);
  if (!MatchesLayout(info, layout)) JumpToRecovery(reinterpret_cast<j_common_ptr>(&info));
  info.scale_num = 1;
  info.scale_denom = scale;
  // Smoothing guesses the coefficients of scans not yet read, which an
  // eighth of the sides never shows.
  info.do_block_smoothing = FALSE;
  jpeg_calc_output_dimensions(&info);
  const bool fits =
      scale != kWholeScale || VPLIsReadablePictureSize(info.output_width, info.output_height);
  if (!fits || !HasReadableComponents(info)) {
    JumpToRecovery(reinterpret_cast<j_common_ptr>(&info));
  }
  jpeg_start_decompress(&info);
}

// Only plain C objects and the bitmap, held in a volatile pointer, live
// between the recovery point and a jump.
MMBitmapWithPixels* DecodeBytes(const uint8_t* bytes, size_t size, const VPLJpegLayout& layout,
                                unsigned scale, int scans, const UUPoint* minimumSize) {
  jpeg_decompress_struct info{};
  JpegReadErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpToRecovery;
  errors.manager.emit_message = HandleWarnings;
  errors.progress.progress_monitor = RefuseUncountedScans;
  errors.scans = scans;
  MMBitmapWithPixels* volatile bitmap = nullptr;
  if (setjmp(errors.recovery) != 0) {
    delete bitmap;
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kLibraryMemory;
  info.progress = &errors.progress;
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
  StartDecoding(info, layout, scale);
  const int fold = ChooseFold(info, minimumSize);
  const StoredPicture stored{static_cast<int32_t>(info.output_width) / fold,
                             static_cast<int32_t>(info.output_height) / fold,
                             layout.GetOrientation()};
  bitmap = MMBitmapWithPixels::Create(UprightRect(stored), kMMFormat32, ALGlobalAllocator);
  if (bitmap == nullptr) JumpToRecovery(reinterpret_cast<j_common_ptr>(&info));
  ReadRows(info, stored, *bitmap, fold);
  jpeg_destroy_decompress(&info);
  return bitmap;
}

MMBitmapWithPixels* Decode(const char* path, const UUPoint* minimumSize) {
  size_t size = 0;
  FileBytes bytes = ReadFileBytes(path, size);
  VPLJpegLayout layout;
  if (bytes == nullptr || !layout.Read(bytes.get(), size)) return nullptr;
  const unsigned scale = ChooseScale(layout, minimumSize);
  if (!IsAffordable(layout, scale)) return nullptr;
  int scans = 0;
  size = KeepNeededScans(bytes.get(), size, layout, scale, scans);
  return DecodeBytes(bytes.get(), size, layout, scale, scans, minimumSize);
}

}  // namespace

MMBitmapWithPixels* VPLReadJpegFile(const char* path) { return Decode(path, nullptr); }

MMBitmapWithPixels* VPLReadJpegFileToFit(const char* path, const UUPoint& minimumSize) {
  return Decode(path, &minimumSize);
}
