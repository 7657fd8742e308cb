#include "app/shell/VPLSketch.h"

#include "app/shell/VPLSafeFile.h"
#include "foundation/uu/UUDirectoryEntry.h"
#include "foundation/uu/UUFile.h"
#include "foundation/uu/UUFileSystem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int16_t kMaxBytesPerPixel = 4;
// A kept copy is named after its sketch: "<name>.kept n".
constexpr char kKeptWord[] = ".kept";
constexpr char kKeptMark[] = ".kept ";
// A stream's positions reach no further into a file.
constexpr int64_t kMostSketchBytes = INT32_MAX;
// A kept copy is a copy up to this size; a longer file, far beyond any
// sketch the program writes, is given a second name, never read.
constexpr int64_t kMostCopiedBytes = int64_t{64} << 20;
// A copy goes through memory in pieces of this size.
constexpr int64_t kCopyPieceBytes = int64_t{1} << 20;

// A signature this many bytes away from the program's is still its own,
// damaged; ten random bytes come this near in fewer than one file of 10^14.
constexpr int32_t kDamagedSignatureBytes = 3;

// How many bytes of the signature read differ from the program's.
int32_t SignatureDamage(const char (&bytes)[kVPLSketchSignatureSize]) {
  int32_t damage = 0;
  for (uint32_t i = 0; i < kVPLSketchSignatureSize; ++i)
    damage += bytes[i] != kVPLSketchSignature[i] ? 1 : 0;
  return damage;
}

// The bytes from the current position to the end; the position stays.
int64_t BytesLeft(UURandomAccessStream& stream) {
  int32_t here = 0;
  int32_t end = 0;
  if (!stream.Seek(0, FILE_CURRENT, &here) || !stream.Seek(0, FILE_END, &end) ||
      !stream.Seek(here, FILE_BEGIN, nullptr)) {
    return -1;
  }
  return static_cast<int64_t>(end) - here;
}

bool SizesMakeSense(const VPLSketchHeader& header, int64_t bytesLeft) {
  if (header.mWidth < 1 || header.mHeight < 1) return false;
  if (header.mBytesPerPixel < 1 || header.mBytesPerPixel > kMaxBytesPerPixel) return false;
  return int64_t{header.mWidth} * header.mHeight * header.mBytesPerPixel <= bytesLeft;
}

bool HasProgramSizes(const VPLSketchHeader& header) {
  return header.mWidth == kVPLSketchThumbnailSize && header.mHeight == kVPLSketchThumbnailSize &&
         header.mBytesPerPixel == kVPLSketchThumbnailBytesPerPixel;
}

// Whether the flag and the thumbnail sizes are those the program writes.
bool IsProgramLayout(const VPLSketchHeader& header, uint8_t flag) {
  return flag <= 1 && HasProgramSizes(header);
}

// Every sketch the program writes holds a thumbnail of its own size: sizes
// that say otherwise in a file long enough for one were damaged, and the
// thumbnail and the record stand where the program wrote them. True when
// the header takes the program's sizes.
bool TakeProgramSizes(VPLSketchHeader& header, int64_t bytesLeft) {
  constexpr int64_t kProgramThumbnailBytes =
      int64_t{kVPLSketchThumbnailSize} * kVPLSketchThumbnailSize * kVPLSketchThumbnailBytesPerPixel;
  if (HasProgramSizes(header) || bytesLeft < kProgramThumbnailBytes) return false;
  header.mWidth = kVPLSketchThumbnailSize;
  header.mHeight = kVPLSketchThumbnailSize;
  header.mBytesPerPixel = kVPLSketchThumbnailBytesPerPixel;
  return true;
}

// A file its book lists is a sketch however little of its header is left:
// in one long enough for the program's thumbnail, the thumbnail and the
// record stand where the program writes them.
VPLSketchHeaderState ReadListedHeader(UURandomAccessStream& stream, VPLSketchHeader& header) {
  const VPLSketchHeaderState state = VPLReadSketchHeader(stream, header);
  if (state != VPLSketchHeaderState::kRefused) return state;
  // Neither the time nor the flag can be trusted: a record is read when
  // bytes follow the thumbnail.
  VPLSketchHeader program;
  if (!stream.Seek(kVPLSketchHeaderSize, FILE_BEGIN, nullptr) ||
      !TakeProgramSizes(program, BytesLeft(stream))) {
    return VPLSketchHeaderState::kRefused;
  }
  header = program;
  return VPLSketchHeaderState::kDamaged;
}

int64_t ThumbnailBytes(const VPLSketchHeader& header) {
  return int64_t{header.mWidth} * header.mHeight * header.mBytesPerPixel;
}

bool Fits(const VPLSketchHeader& header, const MMBitmap& bitmap) {
  return header.mWidth == bitmap.GetWidth() && header.mHeight == bitmap.GetHeight() &&
         header.mBytesPerPixel == bitmap.mBytesPerPixel && bitmap.mPixels != nullptr;
}

bool WriteThumbnail(UURandomAccessStream& stream, const MMBitmap& thumbnail) {
  const int32_t width = thumbnail.GetWidth();
  const int32_t height = thumbnail.GetHeight();
  if (width < 1 || height < 1 || width > INT16_MAX || height > INT16_MAX) return false;
  if (thumbnail.mPixels == nullptr) return false;
  const int16_t sizes[3] = {static_cast<int16_t>(width), static_cast<int16_t>(height),
                            static_cast<int16_t>(thumbnail.mBytesPerPixel)};
  bool written = stream.WriteInt16s(sizes, 3);
  const auto rowBytes = static_cast<uint32_t>(width * thumbnail.mBytesPerPixel);
  if (thumbnail.mPitch == static_cast<int32_t>(rowBytes)) {
    // Rows without padding go out in one write.
    const uint8_t* top = thumbnail.GetPixelAddress(thumbnail.mRect.mLeft, thumbnail.mRect.mTop);
    return written && stream.Write(top, rowBytes * static_cast<uint32_t>(height));
  }
  for (int32_t row = 0; written && row < height; ++row) {
    const int32_t y = thumbnail.mRect.mTop + row;
    written = stream.Write(thumbnail.GetPixelAddress(thumbnail.mRect.mLeft, y), rowBytes);
  }
  return written;
}

// The names of one sketch's kept copies in its folder.
struct KeptCopyCollector : UUDirectoryEntryProcessor {
  explicit KeptCopyCollector(std::string mark) : mMark(std::move(mark)) {}
  bool ProcessEntry(const UUDirectoryEntry& entry) override {
    const std::string_view name(entry.mName);
    if (entry.mIsFile && name.substr(0, mMark.size()) == mMark && VPLIsKeptSketchName(entry.mName))
      mNames.emplace_back(entry.mName);
    return true;
  }
  std::string mMark;
  std::vector<std::string> mNames;
};

// A bitmap over the pixels, rows top-down without padding.
MMBitmap BitmapOver(std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                    int32_t bytesPerPixel) {
  pixels.assign(static_cast<size_t>(int64_t{width} * height * bytesPerPixel), 0);
  MMBitmap bitmap;
  bitmap.mRect = UURect(0, 0, width, height);
  bitmap.mBytesPerPixel = bytesPerPixel;
  bitmap.mBitsPerPixel = bytesPerPixel * 8;
  bitmap.mPitch = width * bytesPerPixel;
  bitmap.mPixels = pixels.data();
  return bitmap;
}

}  // namespace

VPLSketchHeaderState VPLReadSketchHeader(UURandomAccessStream& stream, VPLSketchHeader& header) {
  VPLSketchHeader read;
  char signature[kVPLSketchSignatureSize];
  uint8_t flag = 0;
  int16_t sizes[3] = {};
  if (!stream.Seek(0, FILE_BEGIN, nullptr) || !stream.ReadInt32s(&read.mCreationTime, 1) ||
      !stream.Read(signature, kVPLSketchSignatureSize) || !stream.Read(&flag, 1) ||
      !stream.ReadInt16s(sizes, 3)) {
    return VPLSketchHeaderState::kRefused;
  }
  read.mHasCreation = flag != 0;
  read.mWidth = sizes[0];
  read.mHeight = sizes[1];
  read.mBytesPerPixel = sizes[2];
  const int32_t damage = SignatureDamage(signature);
  if (damage > kDamagedSignatureBytes && !IsProgramLayout(read, flag)) {
    return VPLSketchHeaderState::kRefused;
  }
  const int64_t bytesLeft = BytesLeft(stream);
  const bool resized = TakeProgramSizes(read, bytesLeft);
  if (!SizesMakeSense(read, bytesLeft)) return VPLSketchHeaderState::kRefused;
  header = read;
  return damage == 0 && !resized ? VPLSketchHeaderState::kSound : VPLSketchHeaderState::kDamaged;
}

// A file cut inside its header is listed on its signature alone, so that
// it opens as the damaged sketch it is.
bool VPLIsSketchFile(const UUDirectory& directory, const char* name, int32_t* creationTime) {
  UUFile file(directory, name);
  int32_t time = 0;
  char signature[kVPLSketchSignatureSize];
  if (!file.IsOpen() || !file.ReadInt32s(&time, 1) ||
      !file.Read(signature, kVPLSketchSignatureSize)) {
    return false;
  }
  VPLSketchHeader header;
  if (SignatureDamage(signature) > 0 &&
      VPLReadSketchHeader(file, header) == VPLSketchHeaderState::kRefused) {
    return false;
  }
  if (creationTime != nullptr) *creationTime = time;
  return true;
}

bool VPLIsKeptSketchName(const char* name) {
  const std::string_view text(name);
  const size_t mark = text.rfind(kKeptMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view number = text.substr(mark + std::strlen(kKeptMark));
  return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
}

bool VPLWriteSketch(UURandomAccessStream& stream, int32_t creationTime, VPLSketchCreation* creation,
                    const MMBitmap& thumbnail) {
  const uint8_t flag = creation != nullptr ? 1 : 0;
  return stream.WriteInt32s(&creationTime, 1) &&
         stream.Write(kVPLSketchSignature, kVPLSketchSignatureSize) && stream.Write(&flag, 1) &&
         WriteThumbnail(stream, thumbnail) && (creation == nullptr || creation->Write(stream));
}

VPLSketch::VPLSketch(const UUDirectory& directory, const char* fileName) {
  Rename(directory, fileName);
  UUFile file(mDirectory, mFileName);
  int32_t time = 0;
  if (file.IsOpen() && file.ReadInt32s(&time, 1)) mCreationTime = time;
}

VPLSketch::VPLSketch(const UUDirectory& directory, const char* fileName, int32_t creationTime)
    : mCreationTime(creationTime) {
  Rename(directory, fileName);
}

void VPLSketch::Rename(const UUDirectory& directory, const char* fileName) {
  mDirectory.Assign(directory);
  const size_t length = strnlen(fileName, kUUPathCapacity - 1);
  std::memcpy(mFileName, fileName, length);
  mFileName[length] = '\0';
}

bool VPLSketch::Write(VPLSketchCreation* creation, const MMBitmap& thumbnail) {
  VPLSafeFile file(mDirectory);
  return VPLWriteSketch(file.Stream(), mCreationTime, creation, thumbnail) &&
         file.Replace(mFileName);
}

bool VPLSketch::WriteKeepingThumbnail(VPLSketchCreation& creation) {
  std::vector<uint8_t> pixels;
  return Write(&creation, ThumbnailToKeep(pixels));
}

MMBitmap VPLSketch::ThumbnailToKeep(std::vector<uint8_t>& pixels) const {
  VPLSketchHeader header;
  bool held = false;
  {
    UUFile file(mDirectory, mFileName);
    held = file.IsOpen() && ReadListedHeader(file, header) != VPLSketchHeaderState::kRefused;
  }
  MMBitmap thumbnail =
      held ? BitmapOver(pixels, header.mWidth, header.mHeight, header.mBytesPerPixel) : MMBitmap();
  if (!held || !ReadThumbnail(thumbnail)) {
    thumbnail = BitmapOver(pixels, kVPLSketchThumbnailSize, kVPLSketchThumbnailSize,
                           kVPLSketchThumbnailBytesPerPixel);
  }
  return thumbnail;
}

// The flag alone never hides a record: one damaged byte must not open a
// full sketch as blank and let the next save write over it. A read is
// whole only when the header is sound, the flag agrees and the record ends
// where the file does.
bool VPLSketch::ReadCreation(VPLSketchCreation& creation) const {
  UUFile file(mDirectory, mFileName);
  VPLSketchHeader header;
  if (!file.IsOpen()) return false;
  const VPLSketchHeaderState state = ReadListedHeader(file, header);
  if (state == VPLSketchHeaderState::kRefused) return false;
  const auto skip = static_cast<int32_t>(ThumbnailBytes(header));
  if (!file.Seek(skip, FILE_CURRENT, nullptr)) return false;
  if (!header.mHasCreation && BytesLeft(file) == 0) return false;
  return creation.Read(file) && state == VPLSketchHeaderState::kSound && header.mHasCreation &&
         BytesLeft(file) == 0;
}

bool VPLSketch::IsBlank() const {
  UUFile file(mDirectory, mFileName);
  VPLSketchHeader header;
  return file.IsOpen() && VPLReadSketchHeader(file, header) == VPLSketchHeaderState::kSound &&
         !header.mHasCreation && BytesLeft(file) == ThumbnailBytes(header);
}

bool VPLSketch::CopyTo(UUWriter& writer) const {
  int64_t size = 0;
  if (!UUGetFileSize(mDirectory, mFileName, size) || size < 0 || size > kMostSketchBytes) {
    return false;
  }
  UUFile file(mDirectory, mFileName);
  std::vector<uint8_t> piece(static_cast<size_t>(std::min(size, kCopyPieceBytes)));
  bool copied = file.IsOpen();
  for (int64_t left = size; copied && left > 0; left -= kCopyPieceBytes) {
    const auto bytes = static_cast<uint32_t>(std::min(left, kCopyPieceBytes));
    copied = file.Read(piece.data(), bytes) && writer.Write(piece.data(), bytes);
  }
  return copied;
}

bool VPLSketch::Keep() const {
  if (!UUFileExists(mDirectory, mFileName)) return true;
  int64_t size = 0;
  if (!UUGetFileSize(mDirectory, mFileName, size)) return false;
  char name[kUUPathCapacity];
  const std::string word = std::string(mFileName) + kKeptWord;
  if (size <= kMostCopiedBytes && UUFile(mDirectory, mFileName).IsOpen()) {
    VPLSafeFile kept(mDirectory);
    return CopyTo(kept.Stream()) && kept.TakeFreeName(word.c_str(), name);
  }
  // A file the child may not read (restored by another user, or of mode
  // 000) is kept unread, its owner and mode with it, for whoever may read
  // it. The sketch keeps its own name until its save replaces it, so that
  // a save that fails leaves it where it was; where no second name can be
  // given (a file system without them, or another user's file, which the
  // kernel may let no one else link), it is moved.
  char path[kUUPathCapacity];
  return UUMakeFilePath(path, mDirectory, mFileName) &&
         (VPLLinkToFreeName(path, mDirectory, word.c_str(), name) ||
          VPLMoveToFreeName(path, mDirectory, word.c_str(), name));
}

std::vector<std::string> VPLSketch::KeptCopyNames() const {
  KeptCopyCollector collector(std::string(mFileName) + kKeptMark);
  UUForEachDirectoryEntry(mDirectory, collector);
  return std::move(collector.mNames);
}

void VPLSketch::RemoveKeptCopies() const {
  for (const std::string& name : KeptCopyNames()) UUDeleteFile(mDirectory, name.c_str());
}

bool VPLSketch::MoveKeptCopies(const UUDirectory& folder, const char* name) const {
  std::vector<std::string> names = KeptCopyNames();
  // Behind one mark, a shorter number is a smaller one.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  const std::string word = std::string(name) + kKeptWord;
  bool moved = true;
  for (const std::string& kept : names) {
    char from[kUUPathCapacity];
    char to[kUUPathCapacity];
    moved = UUMakeFilePath(from, mDirectory, kept.c_str()) &&
            VPLMoveToFreeName(from, folder, word.c_str(), to) && moved;
  }
  return moved;
}

bool VPLSketch::ReadThumbnail(MMBitmap& thumbnail) const {
  UUFile file(mDirectory, mFileName);
  VPLSketchHeader header;
  if (!file.IsOpen() || ReadListedHeader(file, header) == VPLSketchHeaderState::kRefused ||
      !Fits(header, thumbnail)) {
    return false;
  }
  const auto rowBytes = static_cast<uint32_t>(header.mWidth * header.mBytesPerPixel);
  bool read = true;
  for (int32_t row = 0; read && row < header.mHeight; ++row) {
    const int32_t y = thumbnail.mRect.mTop + row;
    read = file.Read(thumbnail.GetPixelAddress(thumbnail.mRect.mLeft, y), rowBytes);
  }
  return read;
}
