#include "app/shell/VPLPictureImport.h"

#include "app/objects/VPLStringList.h"
#include "app/shell/MMResampleArea.h"
#include "app/shell/VPLBmpCheck.h"
#include "app/shell/VPLPictureFiles.h"
#include "app/shell/VPLPictureLimits.h"
#include "foundation/al/ALAllocator.h"
#include "foundation/uu/UUFile.h"
#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UUString.h"
#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "platform/win32/DibBands.h"
#include "platform/win32/gdi.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kDepth = 32;
constexpr size_t kFileHeaderSize = 14;
// The headers, masks and colour table lie in the file's first bytes.
constexpr size_t kMostHeadBytes = 64 * 1024;
// The largest picture at 32 bits a pixel, its headers and colour table:
// a longer file is refused before its bytes are read.
constexpr int64_t kMostBmpBytes = kVPLLargestPicturePixels * 4 + int64_t{kMostHeadBytes};
constexpr uint8_t kCoreHeaderSize = 12;

struct FreeBlock {
  void operator()(void* block) const { ALFree(block); }
};
using FileBytes = std::unique_ptr<uint8_t, FreeBlock>;

bool EndsWith(const char* name, const char* extension) {
  const size_t length = std::strlen(extension);
  const size_t nameLength = std::strlen(name);
  return length > 0 && nameLength >= length &&
         strcasecmp(name + nameLength - length, extension) == 0;
}

// The picture's own size, or its fit in the target when it is larger; at
// the origin either way.
UURect FittedRect(int32_t width, int32_t height, const UURect& target) {
  UURect rect(0, 0, width, height);
  if (width > target.GetWidth() || height > target.GetHeight()) {
    rect = VPLFitPictureRect(rect, target);
  }
  return UURect(0, 0, rect.GetWidth(), rect.GetHeight());
}

UUOwned<MMSurface> MakeSurface(const UURect& rect) {
  return UUOwned<MMSurface>(WinMMCreateOffscreenSurface(kDepth, rect, AFPalette()));
}

// White under the picture, then the whole image scaled into the surface.
void DrawScaled(MMSurface& surface, const MMBitmap& image) {
  surface.FillRect(surface.GetRect(), AFColor(AFRGB(255, 255, 255)));
  surface.BeginDraw();
  MMBitmap destination;
  if (surface.GetImageDescription(destination)) MMResampleArea32(image, destination);
  surface.EndDraw();
}

UUOwned<MMSurface> LoadJpeg(const UUDirectory& directory, const char* fileName,
                            const UURect& target) {
  char path[kUUPathCapacity];
  if (!UUMakeFilePath(path, directory, fileName)) return {};
  UUOwned<MMBitmapWithPixels> bitmap(VPLReadJpegFileToFit(path, target.GetSize()));
  if (bitmap.Get() == nullptr) return {};
  UUOwned<MMSurface> surface =
      MakeSurface(FittedRect(bitmap->GetWidth(), bitmap->GetHeight(), target));
  if (surface.Get() != nullptr) DrawScaled(*surface, *bitmap);
  return surface;
}

// The bytes from at, read from the file into to.
bool ReadAt(UUFile& file, size_t at, uint8_t* to, size_t count) {
  return file.Seek(static_cast<int32_t>(at), kUUSeekFromStart, nullptr) &&
         file.Read(to, static_cast<uint32_t>(count));
}

bool BmpFileSize(const UUDirectory& directory, const char* fileName, size_t& size) {
  int64_t fileSize = 0;
  if (!UUGetFileSize(directory, fileName, fileSize) || fileSize < 0 || fileSize > kMostBmpBytes) {
    return false;
  }
  size = static_cast<size_t>(fileSize);
  return true;
}

// On the C heap: the file's bytes and its whole picture are held only
// while the small picture is made, beside the application's pool, which
// keeps only the small one.
FileBytes ReadFirstBytes(UUFile& file, size_t count) {
  FileBytes bytes(static_cast<uint8_t*>(ALAllocate(count + 1, ALDefaultAllocator, kALMayFail)));
  if (bytes == nullptr || !ReadAt(file, 0, bytes.get(), count)) return {};
  return bytes;
}

const BITMAPINFO* InfoOf(const uint8_t* bytes) {
  return reinterpret_cast<const BITMAPINFO*>(bytes + kFileHeaderSize);
}

// The platform decodes every depth, mask and run-length form into the
// surface; false for a form it refuses.
bool Decode(MMSurface& surface, const uint8_t* bytes, const VPLBmpShape& shape) {
  const int32_t width = shape.mSize.mX;
  const int32_t height = shape.mSize.mY;
  surface.BeginDraw();
  const int drawn =
      StretchDIBits(surface.GetDC(), 0, 0, width, height, 0, 0, width, height,
                    bytes + shape.mPixelOffset, InfoOf(bytes), DIB_RGB_COLORS, SRCCOPY);
  surface.EndDraw();
  return drawn == height;
}

// How many of the picture's pixels each side folds into one: as many as
// still cover its fit.
int32_t ChooseFold(const UUPoint& size, const UURect& fitted) {
  return std::max(1, std::min(size.mX / fitted.GetWidth(), size.mY / fitted.GetHeight()));
}

// Each square's row is summed in locals before it is added to the square's
// sums: sums in memory would be stored and read again for every byte.
template <int kPixelBytes>
void SumRow(const uint8_t* in, int32_t fold, int32_t width, uint64_t* sum) {
  for (int32_t x = 0; x < width; ++x, sum += 3) {
    uint32_t blue = 0;
    uint32_t green = 0;
    uint32_t red = 0;
    for (int32_t i = 0; i < fold; ++i, in += kPixelBytes) {
      blue += in[0];
      green += in[1];
      red += in[2];
    }
    sum[0] += blue;
    sum[1] += green;
    sum[2] += red;
  }
}

// Each fold x fold square of the rows (rowAt(y) for y from 0 to fold, of
// pixelBytes a pixel in blue, green, red order) becomes one pixel of the
// row; the columns left over at the right are dropped. The rows are summed
// one after another, as they lie in memory.
template <typename RowAt>
void FoldRows(RowAt rowAt, int pixelBytes, int32_t fold, int32_t width, uint8_t* out) {
  std::vector<uint64_t> sums(3 * static_cast<size_t>(width));
  for (int32_t y = 0; y < fold; ++y) {
    if (pixelBytes == 3) {
      SumRow<3>(rowAt(y), fold, width, sums.data());
    } else {
      SumRow<4>(rowAt(y), fold, width, sums.data());
    }
  }
  const uint64_t area = uint64_t{static_cast<uint32_t>(fold)} * static_cast<uint32_t>(fold);
  for (size_t n = 0; n < sums.size(); n += 3, out += 4) {
    for (int c = 0; c < 3; ++c)
      out[c] = static_cast<uint8_t>(sums[n + static_cast<size_t>(c)] / area);
    out[3] = 0;
  }
}

// Where a BMP's bytes come from: a run-length stream from the whole file
// held in memory; any other rows, which can be found without reading the
// rows before them, from the file a band at a time into one buffer, so
// that such a file is never held whole.
struct BmpSource {
  const uint8_t* mBytes;  // the whole run-length file, or the first bytes
  UUFile* mFile;
};

// Plain rows are folded straight from their stored bytes; the platform
// decodes any other form a band of fold rows at a time, each band reading
// only its own rows: a run-length stream from the whole file, other rows
// as a DIB of the band's rows alone.
class RowFolder {
 public:
  RowFolder(const BmpSource& source, const VPLBmpShape& shape, int32_t fold)
      : mSource(source), mShape(shape), mFold(fold), mStride(StrideOf(shape)) {
    if (!shape.mRunLength) {
      mRows.reset(static_cast<uint8_t*>(ALAllocate(BandBytes(), ALDefaultAllocator, kALMayFail)));
    }
    if (shape.mPlainPixelBytes != 0) return;
    mBand = MakeSurface(UURect(0, 0, shape.mSize.mX, fold));
    if (shape.mRunLength) {
      mOpen = mBands.Open(InfoOf(source.mBytes), source.mBytes + shape.mPixelOffset);
      return;
    }
    mBandInfo.assign(source.mBytes + kFileHeaderSize, source.mBytes + shape.mTableEnd);
    SetBandHeight();
    mOpen = true;
  }
  bool IsReady() const {
    const bool decodable = mShape.mPlainPixelBytes != 0 || (mBand.Get() != nullptr && mOpen);
    return decodable && (mShape.mRunLength || mRows != nullptr);
  }

  // The rows from first folded into out, width pixels; false when they
  // could not be read or the platform could not decode them.
  bool Fold(int32_t first, int32_t width, uint8_t* out) {
    const uint8_t* stored = mShape.mRunLength ? nullptr : StoredRows(first);
    if (!mShape.mRunLength && stored == nullptr) return false;
    if (mShape.mPlainPixelBytes != 0) {
      FoldRows([&](int32_t y) { return stored + (mShape.mTopDown ? y : mFold - 1 - y) * mStride; },
               mShape.mPlainPixelBytes, mFold, width, out);
      return true;
    }
    mBand->BeginDraw();
    MMBitmap band;
    const bool drawn = DrawBand(first, stored) && mBand->GetImageDescription(band);
    if (drawn) {
      FoldRows([&](int32_t y) { return band.GetPixelAddress(0, y); }, 4, mFold, width, out);
    }
    mBand->EndDraw();
    return drawn;
  }

 private:
  static ptrdiff_t StrideOf(const VPLBmpShape& shape) {
    return (static_cast<ptrdiff_t>(shape.mSize.mX) * shape.mBitCount + 31) / 32 * 4;
  }

  size_t BandBytes() const { return static_cast<size_t>(mStride) * static_cast<size_t>(mFold); }

  // The band's header says it is fold rows high, stored as the file's.
  void SetBandHeight() {
    uint8_t* height = mBandInfo.data() + (mBandInfo[0] == kCoreHeaderSize ? 6 : 8);
    const int32_t rows = mShape.mTopDown ? -mFold : mFold;
    const int bytes = mBandInfo[0] == kCoreHeaderSize ? 2 : 4;
    for (int i = 0; i < bytes; ++i)
      height[i] = static_cast<uint8_t>(static_cast<uint32_t>(rows) >> (8 * i));
  }

  bool DrawBand(int32_t first, const uint8_t* stored) {
    if (mShape.mRunLength) return mBands.Draw(mBand->GetDC(), first, mFold) == mFold;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(mBandInfo.data());
    return mBands.Open(info, stored) && mBands.Draw(mBand->GetDC(), 0, mFold) == mFold;
  }

  // The fold stored rows of the band whose top row is first, in the order
  // the file stores them; null when the file could not be read.
  const uint8_t* StoredRows(int32_t first) {
    const int32_t lowest = mShape.mTopDown ? first : mShape.mSize.mY - first - mFold;
    const size_t at = mShape.mPixelOffset + static_cast<size_t>(lowest * mStride);
    return ReadAt(*mSource.mFile, at, mRows.get(), BandBytes()) ? mRows.get() : nullptr;
  }

  const BmpSource& mSource;
  const VPLBmpShape& mShape;
  int32_t mFold;
  ptrdiff_t mStride;
  UUOwned<MMSurface> mBand;
  vpl::platform::DibBands mBands;
  std::vector<uint8_t> mBandInfo;
  FileBytes mRows;  // a band's stored rows read from the file
  bool mOpen = false;
};

// The picture folded a row of the small picture at a time as it is
// decoded: a large picture is never held whole, nor averaged pixel by
// pixel at its own size. The rows are folded in the order the file stores
// them, so that a run-length stream is read once; the rows left over at
// the bottom are dropped.
UUOwned<MMSurface> DecodeFolded(const BmpSource& source, const VPLBmpShape& shape, int32_t fold) {
  const int32_t width = shape.mSize.mX / fold;
  const int32_t height = shape.mSize.mY / fold;
  UUOwned<MMSurface> folded = MakeSurface(UURect(0, 0, width, height));
  RowFolder folder(source, shape, fold);
  if (folded.Get() == nullptr || !folder.IsReady()) return {};
  folded->BeginDraw();
  MMBitmap out;
  bool ready = folded->GetImageDescription(out);
  for (int32_t i = 0; ready && i < height; ++i) {
    const int32_t row = shape.mTopDown ? i : height - 1 - i;
    ready = folder.Fold(row * fold, width, out.GetPixelAddress(0, row));
  }
  folded->EndDraw();
  return ready ? std::move(folded) : UUOwned<MMSurface>();
}

// The picture at its own size, or folded as it is decoded when it is at
// least twice its fit each way; only a picture at its own size or of
// run-length rows is decoded from the whole file held in memory.
UUOwned<MMSurface> DecodeToCover(UUFile& file, size_t size, const uint8_t* head,
                                 const VPLBmpShape& shape, const UURect& fitted) {
  const int32_t fold = ChooseFold(shape.mSize, fitted);
  if (fold > 1 && !shape.mRunLength) return DecodeFolded({head, &file}, shape, fold);
  const FileBytes bytes = ReadFirstBytes(file, size);
  if (bytes == nullptr) return {};
  if (fold > 1) return DecodeFolded({bytes.get(), &file}, shape, fold);
  UUOwned<MMSurface> full = MakeSurface(UURect(0, 0, shape.mSize.mX, shape.mSize.mY));
  if (full.Get() == nullptr || !Decode(*full, bytes.get(), shape)) return {};
  return full;
}

UUOwned<MMSurface> LoadBmp(const UUDirectory& directory, const char* fileName,
                           const UURect& target) {
  size_t size = 0;
  if (!BmpFileSize(directory, fileName, size)) return {};
  UUFile file(directory, fileName, kUUFileRead, UUFileOptions());
  const size_t held = std::min(size, kMostHeadBytes);
  const FileBytes head = file.IsOpen() ? ReadFirstBytes(file, held) : FileBytes();
  VPLBmpShape shape{};
  if (head == nullptr || !VPLCheckBmpFile(head.get(), held, size, shape)) return {};
  UUOwned<MMSurface> fitted = MakeSurface(FittedRect(shape.mSize.mX, shape.mSize.mY, target));
  if (fitted.Get() == nullptr) return {};
  UUOwned<MMSurface> decoded = DecodeToCover(file, size, head.get(), shape, fitted->GetRect());
  if (decoded.Get() == nullptr) return {};
  decoded->BeginDraw();
  MMBitmap image;
  if (decoded->GetImageDescription(image)) DrawScaled(*fitted, image);
  decoded->EndDraw();
  return fitted;
}

}  // namespace

UURect VPLFitPictureRect(const UURect& source, const UURect& target) {
  const int32_t sw = source.GetWidth(), sh = source.GetHeight();
  const int32_t tw = target.GetWidth(), th = target.GetHeight();
  if (int64_t{sh} * tw > int64_t{th} * sw) {
    const auto width = static_cast<int16_t>(MulDiv(sw, th, sh));
    const int32_t left = target.mLeft + (tw - width) / 2;
    return UURect(left, target.mTop, left + width, target.mBottom);
  }
  const auto height = static_cast<int16_t>(MulDiv(sh, tw, sw));
  const int32_t top = target.mTop + (th - height) / 2;
  return UURect(target.mLeft, top, target.mRight, top + height);
}

UUOwned<MMSurface> VPLLoadPictureToFit(const UUDirectory& directory, const char* fileName,
                                       const UURect& target) {
  if (fileName == nullptr) return {};
  const VPLStringList strings;
  if (EndsWith(fileName, strings.GetText(kVPLTextJpegExtension))) {
    return LoadJpeg(directory, fileName, target);
  }
  if (EndsWith(fileName, strings.GetText(kVPLTextBmpExtension))) {
    return LoadBmp(directory, fileName, target);
  }
  return {};
}
