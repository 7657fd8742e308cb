// Cursor files: the icon and cursor directory with its device-independent
// pictures, and the animated-cursor container around them.

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/win32/CursorFile.h"
#include "platform/win32/ErrnoMapping.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/RegularFile.h"

namespace vpl::platform {
namespace {

// The directory's header holds a zero word, the type (1 or 2) and the entry count; each 16-byte
// entry holds the hot spot at 4 and 6 and the picture's byte size and offset at 8 and 12.
constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
// The info header's fields read below: its own size at 0, width at 4, doubled height at 8, bit
// count at 14, compression at 16 and colours used at 32.
constexpr size_t kInfoHeader = 40;
// Width and half the stored height may each be at most 256 pixels.
constexpr int32_t kLargestSide = 256;
// A file longer than 16 MiB is refused before any byte of it is read.
constexpr size_t kLargestFile = 16 * 1024 * 1024;

// Little-endian reads that fail instead of reading past the end.
class ByteView {
 public:
  ByteView(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  // Written as two comparisons so that offset + count never overflows: with size 10, offset 8 and
  // count 4, 4 <= 10 - 8 fails. A count of 0 at offset == size passes.
  bool Has(size_t offset, size_t count) const { return offset <= mSize && count <= mSize - offset; }
  // U16 and U32 read without checking; each caller proves the bytes present with Has first.
  uint16_t U16(size_t offset) const {
    return static_cast<uint16_t>(mData[offset] | mData[offset + 1] << 8);
  }
  uint32_t U32(size_t offset) const {
    return static_cast<uint32_t>(U16(offset)) | static_cast<uint32_t>(U16(offset + 2)) << 16;
  }
  const uint8_t* At(size_t offset) const { return mData + offset; }
  size_t Size() const { return mSize; }
  // Sub does not check either: callers pass a range Has has already accepted.
  ByteView Sub(size_t offset, size_t count) const { return ByteView(mData + offset, count); }

 private:
  const uint8_t* mData;
  size_t mSize;
};

// Each row is padded to a whole number of 32-bit words: width 10 at 24 bits is 240 bits, (240 +
// 31) / 32 = 8 words, 32 bytes.
size_t RowBytes(int32_t width, int32_t bits) {
  return ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
}

// Palette entries are four bytes, blue, green, red and one unused; an index past the table gives
// 0, so a pixel naming colour 20 of a 16-entry table is black.
uint32_t PaletteColour(ByteView palette, size_t index) {
  if (!palette.Has(index * 4, 4)) return 0;
  const uint8_t* entry = palette.At(index * 4);
  return static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[1]) << 8 | entry[0];
}

// The leftmost pixel sits in the high bits: at 1 bit x = 3 is bit 4 of byte 0, at 4 bits x = 5 is
// the low nibble of byte 2. Palette and 24-bit pixels come back with alpha 0; the default case is
// 32-bit blue, green, red, alpha.
uint32_t XorPixel(const uint8_t* row, int32_t x, int32_t bits, ByteView palette) {
  switch (bits) {
    case 1:
      return PaletteColour(palette, static_cast<size_t>((row[x / 8] >> (7 - x % 8)) & 1));
    case 4:
      return PaletteColour(palette,
                           static_cast<size_t>((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF));
    case 8:
      return PaletteColour(palette, row[x]);
    case 24:
      return static_cast<uint32_t>(row[x * 3 + 2]) << 16 |
             static_cast<uint32_t>(row[x * 3 + 1]) << 8 | row[x * 3];
    default: {
      const uint8_t* p = row + x * 4;
      return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
             static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
  }
}

// One picture: the info header, the colour table, the colour rows and the
// transparency mask rows, both bottom-up.
bool ReadPicture(ByteView picture, int32_t hotX, int32_t hotY, CursorImage& image) {
  // The palette starts where the header says it ends, so longer headers are accepted and shorter
  // ones refused.
  if (!picture.Has(0, kInfoHeader) || picture.U32(0) < kInfoHeader) return false;
  const auto width = static_cast<int32_t>(picture.U32(4));
  // The stored height counts the colour rows and the mask rows together: a 32 x 32 picture stores
  // 64.
  const auto doubledHeight = static_cast<int32_t>(picture.U32(8));
  const int32_t bits = picture.U16(14);
  // A nonzero compression field is refused, so only uncompressed rows are read.
  if (picture.U32(16) != 0 || width <= 0 || width > kLargestSide || doubledHeight <= 0 ||
      doubledHeight > 2 * kLargestSide || doubledHeight % 2 != 0) {
    return false;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  const int32_t height = doubledHeight / 2;
  const auto rows = static_cast<size_t>(height);
  const uint32_t used = picture.U32(32);
  // A palette picture uses its colours-used count when it is nonzero and below 2^bits, otherwise
  // the full 2^bits; 24- and 32-bit pictures have no table. At 4 bits, 0 used gives 16 entries.
  const size_t colours = bits <= 8 ? (used != 0 && used < (1u << bits) ? used : 1u << bits) : 0;
  const size_t paletteOffset = picture.U32(0);
  // Palette, colour rows and mask rows follow each other: a 32 x 32 picture at 4 bits with a
  // 40-byte header has its palette at 40, colour rows (16 bytes each) at 104 and mask rows (4
  // bytes each) at 616, 744 bytes in all.
  const size_t colourOffset = paletteOffset + colours * 4;
  const size_t colourRow = RowBytes(width, bits);
  const size_t maskOffset = colourOffset + colourRow * rows;
  const size_t maskRow = RowBytes(width, 1);
  // All three regions are proven inside the picture here, so the per-pixel reads below need no
  // checks.
  if (!picture.Has(paletteOffset, colours * 4) || !picture.Has(colourOffset, colourRow * rows) ||
      !picture.Has(maskOffset, maskRow * rows)) {
    return false;
  }
  const ByteView palette = picture.Sub(paletteOffset, colours * 4);
  // A hot spot off the picture is one no pointer can have: it is pulled
  // onto the nearest edge pixel.
  image = CursorImage{width, height, std::min(hotX, width - 1), std::min(hotY, height - 1),
                      std::vector<uint32_t>(static_cast<size_t>(width) * rows)};
  bool anyAlpha = false;
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up; height - 1 - y puts the top row first in argb.
    const uint8_t* row = picture.At(colourOffset + colourRow * static_cast<size_t>(height - 1 - y));
    const uint8_t* mask = picture.At(maskOffset + maskRow * static_cast<size_t>(height - 1 - y));
    for (int32_t x = 0; x < width; ++x) {
      uint32_t pixel = XorPixel(row, x, bits, palette);
      // A 32-bit picture keeps its own alpha; only whether any pixel has some is noted.
      if (bits == 32) {
        anyAlpha = anyAlpha || (pixel >> 24) != 0;
      } else {
        // A set mask bit makes the pixel fully transparent; a clear one makes it opaque.
        const bool transparent = ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
        pixel |= transparent ? 0u : 0xFF000000u;
      }
      image.argb[static_cast<size_t>(y * width + x)] = pixel;
    }
  }
  // 32-bit pictures without any alpha use their mask.
  if (bits == 32 && !anyAlpha) {
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* mask = picture.At(maskOffset + maskRow * static_cast<size_t>(height - 1 - y));
      for (int32_t x = 0; x < width; ++x) {
        // A clear mask bit makes the pixel opaque; set bits leave it at alpha 0.
        if (((mask[x / 8] >> (7 - x % 8)) & 1) == 0)
          image.argb[static_cast<size_t>(y * width + x)] |= 0xFF000000u;
      }
    }
  }
  return true;
}

// Only the first entry is read, whatever the count; an icon (type 1) gets hot spot 0, 0.
bool ReadIconDirectory(ByteView file, CursorImage& image) {
  if (!file.Has(0, kDirectoryHeader) || file.U16(0) != 0) return false;
  const uint16_t type = file.U16(2);
  if ((type != 1 && type != 2) || file.U16(4) == 0 ||
      !file.Has(kDirectoryHeader, kDirectoryEntry)) {
    return false;
  }
  const size_t entry = kDirectoryHeader;
  const uint32_t size = file.U32(entry + 8);
  const uint32_t offset = file.U32(entry + 12);
  if (!file.Has(offset, size)) return false;
  const int32_t hotX = type == 2 ? file.U16(entry + 4) : 0;
  const int32_t hotY = type == 2 ? file.U16(entry + 6) : 0;
  return ReadPicture(file.Sub(offset, size), hotX, hotY, image);
}

// Compares exactly four bytes, so each tag must have four characters.
bool IsTag(ByteView view, size_t offset, std::string_view tag) {
  return view.Has(offset, 4) && std::memcmp(view.At(offset), tag.data(), 4) == 0;
}

// The first "icon" chunk of the "fram" list of a RIFF "ACON" file.
bool ReadAnimatedCursor(ByteView file, CursorImage& image) {
  // The RIFF size word at 4 is not read; chunks are walked from offset 12.
  if (!IsTag(file, 0, "RIFF") || !IsTag(file, 8, "ACON")) return false;
  // Each chunk is an id, a size and its data padded to an even length: a chunk of size 5 at offset
  // 12 puts the next one at 26. A chunk whose size runs past the end fails the whole file.
  for (size_t offset = 12; file.Has(offset, 8);) {
    const uint32_t size = file.U32(offset + 4);
    if (!file.Has(offset + 8, size)) return false;
    if (IsTag(file, offset, "LIST") && IsTag(file, offset + 8, "fram")) {
      // The list's data starts with its type, so its subchunks begin 12 bytes in and take size - 4
      // bytes.
      const ByteView list = file.Sub(offset + 12, size >= 4 ? size - 4 : 0);
      for (size_t inner = 0; list.Has(inner, 8);) {
        const uint32_t chunk = list.U32(inner + 4);
        if (!list.Has(inner + 8, chunk)) return false;
        // The first icon chunk alone is read, as an icon directory; any later frames are ignored.
        if (IsTag(list, inner, "icon")) return ReadIconDirectory(list.Sub(inner + 8, chunk), image);
        inner += 8 + chunk + (chunk & 1);
      }
      // A frame list without an icon ends the search; later chunks are not looked at.
      return false;
    }
    offset += 8 + size + (size & 1);
  }
  return false;
}

constexpr int32_t kProgramPictureSize = 32;
constexpr char kEmptyCursorName[] = "emptyCursor.cur";
constexpr uintptr_t kProgramIconId = 1;

// Cursors made from files, by handle.
// Handles are counted, never reused, so that a new cursor is never taken
// for one destroyed before it.
struct FileCursors {
  std::mutex mutex;
  // Handles count up from 0x10000 and are never handed out twice.
  uintptr_t nextHandle = 0x10000;
  std::unordered_map<HCURSOR, std::unique_ptr<CursorImage>> cursors;
};
FileCursors& TheFileCursors() {
  // Allocated once and never deleted, so the table stays usable whatever runs at exit.
  static auto* cursors = new FileCursors;
  return *cursors;
}

// The file's bytes, from a regular file alone and with an open that never
// waits; false with the error set, the open's or ERROR_INVALID_DATA for a
// file longer than any cursor, which is not read.
bool ReadCursorBytes(const std::string& hostPath, std::vector<uint8_t>& bytes) {
  struct stat status {};
  // The open also fills status, whose size decides whether the file is read.
  const int descriptor = OpenRegularFile(hostPath, O_RDONLY, 0, &status);
  if (descriptor < 0) {
    SetLastErrorFromErrno();
    return false;
  }
  const bool fits = status.st_size <= static_cast<off_t>(kLargestFile);
  // An oversized file gets an empty buffer, so the loop below reads nothing.
  bytes.resize(fits ? static_cast<size_t>(status.st_size) : 0);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = read(descriptor, bytes.data() + done, bytes.size() - done);
    // A read cut short by a signal is retried; end of file or any other error stops with what was
    // read.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    done += static_cast<size_t>(count);
  }
  close(descriptor);
  // A file that came out shorter than its status said keeps only the bytes read; the parser then
  // judges them.
  bytes.resize(done);
  if (!fits) SetLastError(ERROR_INVALID_DATA);
  return fits;
}

}  // namespace

bool ReadCursorFile(const std::vector<uint8_t>& bytes, CursorImage& image) {
  const ByteView file(bytes.data(), bytes.size());
  // A file that is not RIFF ACON falls through to the plain directory, whose first word must be 0.
  return ReadAnimatedCursor(file, image) || ReadIconDirectory(file, image);
}

// Takes ownership of the image and files it under the next counted handle, under the table's lock.
HCURSOR AddCursorImage(std::unique_ptr<CursorImage> image) {
  FileCursors& all = TheFileCursors();
  std::lock_guard lock(all.mutex);
  auto* handle = reinterpret_cast<HCURSOR>(all.nextHandle++);
  all.cursors.emplace(handle, std::move(image));
  return handle;
}

HCURSOR ProgramCursor(LPCSTR name) {
  // Built once at the first call, whatever the name: a fully transparent 32 x 32 picture.
  static const HCURSOR empty = [] {
    auto image = std::make_unique<CursorImage>();
    image->width = image->height = kProgramPictureSize;
    image->argb.assign(kProgramPictureSize * kProgramPictureSize, 0);
    return AddCursorImage(std::move(image));
  }();
  // Only the name emptyCursor.cur, in any case, gives the cursor; integer resources and other
  // names give null.
  if (IS_INTRESOURCE(name) || strcasecmp(name, kEmptyCursorName) != 0) return nullptr;
  return empty;
}

// The program's icon: a yellow disc with a blue rim on a clear ground.
HICON ProgramIcon(LPCSTR name) {
  static const HCURSOR icon = [] {
    auto image = std::make_unique<CursorImage>();
    image->width = image->height = kProgramPictureSize;
    const int32_t middle = kProgramPictureSize / 2;
    for (int32_t y = 0; y < kProgramPictureSize; ++y) {
      for (int32_t x = 0; x < kProgramPictureSize; ++x) {
        // d is the squared distance from the centre (16, 16): below 144 (radius 12) yellow, below
        // 225 (radius 15) the rim, beyond it alpha 0; the pixel at (16, 4), with d = 144, is rim.
        const int32_t d = (x - middle) * (x - middle) + (y - middle) * (y - middle);
        image->argb.push_back(d < 144 ? 0xFFF2C94Cu : d < 225 ? 0xFF2F80EDu : 0u);
      }
    }
    return AddCursorImage(std::move(image));
  }();
  // Only integer resource 1 names the icon; any string name gives null.
  return name == MAKEINTRESOURCEA(kProgramIconId) ? reinterpret_cast<HICON>(icon) : nullptr;
}

bool FileCursorImage(HCURSOR cursor, CursorImage& image) {
  FileCursors& all = TheFileCursors();
  std::lock_guard lock(all.mutex);
  const auto found = all.cursors.find(cursor);
  if (found == all.cursors.end()) return false;
  // The image is copied out under the lock, so a DestroyCursor afterwards cannot take it from
  // under the caller.
  image = *found->second;
  return true;
}

}  // namespace vpl::platform

using namespace vpl::platform;

HCURSOR LoadCursorFromFileA(LPCSTR fileName) {
  std::vector<uint8_t> bytes;
  // The Windows path is mapped to a host path first; a failed read keeps the error ReadCursorBytes
  // set.
  if (!ReadCursorBytes(ToHostPath(fileName), bytes)) return nullptr;
  auto image = std::make_unique<CursorImage>();
  if (!ReadCursorFile(bytes, *image)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return AddCursorImage(std::move(image));
}

BOOL DestroyCursor(HCURSOR cursor) {
  FileCursors& all = TheFileCursors();
  std::lock_guard lock(all.mutex);
  // FALSE for a handle not in the table, including one already destroyed.
  return all.cursors.erase(cursor) != 0 ? TRUE : FALSE;
}
