// Writes the sketch fuzzer's seed corpus with the program's own writer: a
// blank sketch, a sketch with a creation record, the same with one byte of
// its signature or of its thumbnail's sizes damaged, with its first sector
// zeroed and with every byte of its header changed, a small thumbnail and
// a sketchbook index, plain and naming the book whose refused work it takes.

#include "app/shell/VPLSketch.h"
#include "foundation/uu/UUFile.h"
#include "foundation/uu/UUFileSystem.h"
#include "tests/fuzz/SeedFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

class SmallCreation : public VPLSketchCreation {
 public:
  bool Write(UURandomAccessStream& stream) override {
    const int32_t size = 3;
    const uint8_t bytes[] = {1, 2, 3};
    return stream.WriteInt32s(&size, 1) && stream.Write(bytes, 3);
  }
  bool Read(UURandomAccessStream&) override { return false; }
};

bool WriteSketchSeed(const std::string& directory, const std::string& name, int32_t side,
                     VPLSketchCreation* creation) {
  std::unique_ptr<MMBitmapWithPixels> thumbnail(
      MMBitmapWithPixels::Create(UURect(0, 0, side, side), kMMFormat32, nullptr));
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side * 4; ++x)
      thumbnail->GetPixelAddress(0, y)[x] = static_cast<uint8_t>(x + y);
  }
  UUDirectory corpus;
  corpus.Set(directory.c_str());
  UUFile file(corpus, name.c_str(), kUUFileCreate, UUFileOptions{});
  return VPLWriteSketch(file, 0x5F000000, creation, *thumbnail) && file.Close();
}

// A copy of a seed with the bytes from offset on changed.
bool WriteDamagedSeed(const std::string& directory, const std::string& from,
                      const std::string& name, size_t offset, const std::vector<uint8_t>& damage) {
  std::FILE* file = std::fopen((SeedDirectory(directory) + from).c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<uint8_t> bytes;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(file);
  if (offset + damage.size() > bytes.size()) return false;
  std::copy(damage.begin(), damage.end(), bytes.begin() + static_cast<ptrdiff_t>(offset));
  return WriteSeedFile(directory, name, bytes);
}

}  // namespace

int main(int argumentCount, char** arguments) {
  if (argumentCount != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", arguments[0]);
    return 2;
  }
  const std::string windows = SeedWindowsDirectory(arguments[1]);
  SmallCreation creation;
  // A letter of the signature, and the thumbnail's height.
  constexpr size_t kSignatureLetter = 6;
  constexpr size_t kHeightHighByte = 18;
  // A lost first sector, and a header none of whose bytes stayed.
  constexpr size_t kSectorSize = 512;
  const std::vector<uint8_t> scrambled = {0x91, 0x0E, 0xC4, 0x37, 0x5B, 0xE2, 0x08,
                                          0x7D, 0xA6, 0x13, 0xF0, 0x4C, 0x29, 0xB8,
                                          0x66, 0xD1, 0x3A, 0x85, 0x1F, 0xCB, 0x72};
  const bool written =
      WriteSketchSeed(windows, "blank", kVPLSketchThumbnailSize, nullptr) &&
      WriteSketchSeed(windows, "creation", kVPLSketchThumbnailSize, &creation) &&
      WriteDamagedSeed(arguments[1], "creation", "signature", kSignatureLetter, {'X'}) &&
      WriteDamagedSeed(arguments[1], "creation", "sizes", kHeightHighByte, {0x7F}) &&
      WriteDamagedSeed(arguments[1], "creation", "sector", 0,
                       std::vector<uint8_t>(kSectorSize, 0)) &&
      WriteDamagedSeed(arguments[1], "creation", "header", 0, scrambled) &&
      WriteSketchSeed(windows, "small", 4, &creation) &&
      WriteSeedFile(arguments[1], "index", {0, 0, 0, 0x5F, 2, 0, 3, 0}) &&
      WriteSeedFile(arguments[1], "index-taking",
                    {0, 0, 0, 0x5F, 2, 0, 3, 0, 4, 'B', 'o', 'o', 'k'});
  return written ? 0 : 1;
}
