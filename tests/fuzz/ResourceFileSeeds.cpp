// Writes the fuzzer's seed corpus with the system's own writers: a picture
// file holding a plain, a packed and an encoded picture, and a script file
// of two scripts with Macintosh texts; then adds the program's six data
// files as the build made them (VPL_DATA_DIR, else the build's own).

#include "foundation/uu/UUDirectory.h"
#include "mm/resources/MMPictureResourceFile.h"
#include "mm/resources/MMScriptFile.h"
#include "platform/win32/PathMapping.h"
#include "tests/fuzz/SeedFiles.h"
#include "tests/support/StoredPictures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using resource_fixtures::EncodedKeyedPicture;
using resource_fixtures::Pack;

// Builds a 2 by 2 picture from 16 bytes. It is stored as picture 2, the only entry marked as
// encoded.
std::vector<uint8_t> Encoded() {
  return EncodedKeyedPicture({0, 0, 0, 255, 1, 2, 3, 0, 9, 9, 9, 0, 0, 0, 0, 255}, 2, 2);
}

bool WritePictures(const UUDirectory& directory) {
  // 1036 bytes whose values are i*13 truncated to a byte. The same bytes are stored as-is for
  // picture 0 and packed for picture 1.
  std::vector<uint8_t> plain(1024 + 4 * 3, 0);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 13);
  const std::vector<std::vector<uint8_t>> stored = {plain, Pack(plain), Encoded()};
  MMPictureResourceFile file;
  if (!file.Create(directory, "pictures.mmp", UUFileOptions(), 3, 1)) return false;
  file.SetSharedPaletteCount(1);
  for (int16_t i = 0; i < 3; ++i) {
    file.SetEightBit(i, i < 2);
    file.SetEncoded(i, i == 2);
    file.SetSubFormat(i, 1);
    file.SetSize(i, i < 2 ? 3 : 2, i < 2 ? 4 : 2);
    file.SetPaletteSelector(i, i == 0 ? 1 : (i == 1 ? 2 : 0), 0);
    // Only the packed picture 1 records its unpacked length. The plain and encoded pictures record
    // 0.
    file.SetUnpackedSize(i, i == 1 ? static_cast<int32_t>(plain.size()) : 0);
    file.SetSubfileName(i, ("picture" + std::to_string(i)).c_str());
  }
  file.RewriteHeader();
  // Each picture's offset is the file's end when it is appended, so the pictures lie back to back
  // in order 0, 1, 2 after the header.
  for (int16_t i = 0; i < 3; ++i) {
    int32_t position = 0;
    file.GetFile().Seek(0, kUUSeekFromEnd, &position);
    file.SetSubfileOffset(i, position);
    file.GetFile().Write(stored[static_cast<size_t>(i)].data(),
                         static_cast<uint32_t>(stored[static_cast<size_t>(i)].size()));
  }
  file.RecordEndOffset();
  return file.Close(true);
}

// Rows of 8 bytes: int16 kind, int16 relative script id, int32 text
// offset; the texts follow.
bool WriteScripts(const UUDirectory& directory) {
  // Two rows. The first has kind 1, script id 2 and text offset 0. The second has kind 2, script
  // id -1 and text offset 6, which is where the second text starts after the 6 bytes of "Hello"
  // and its terminator.
  const uint8_t rows[] = {1, 0, 2, 0, 0, 0, 0, 0, 2, 0, 0xFF, 0xFF, 6, 0, 0, 0};
  const char texts[] = "Hello\0Caf\x8E";
  MMScriptFile file;
  if (!file.Create(directory, "scripts.mms", UUFileOptions(), 2, 2)) return false;
  file.SetLanguage(0);
  file.SetCodePage(1252);
  file.SetLayoutCount(1);
  file.SetLayoutRowSize(0, 8);
  file.InitLayoutNames(8);
  file.SetLayoutName(0, "rows");
  file.InitEntryNames(16);
  // Both entries get the same rows and texts, each appended at the file's end at a different
  // offset.
  for (int16_t i = 0; i < 2; ++i) {
    file.SetEntryName(i, i == 0 ? "first" : "second");
    file.SetEntryRowCount(i, 2);
    file.SetEntryLayout(i, 0);
    int32_t position = 0;
    file.GetFile().Seek(0, kUUSeekFromEnd, &position);
    file.SetSubfileOffset(i, position);
    file.GetFile().Write(rows, sizeof rows);
    file.GetFile().Write(texts, sizeof texts);
  }
  file.RecordEndOffset();
  return file.Close(true);
}

constexpr const char* kDataFiles[] = {"Hd.mms",    "vpl3d.MMP", "vpl3d.MMA",
                                      "vpl3d.MMF", "vpl3d.MMX", "vpl3d.MMM"};

// Takes the data folder from VPL_DATA_DIR unless it is unset or empty. The corpus path is
// converted back to a host path for std::filesystem. Existing files are overwritten. The first
// copy that fails is reported and returns false, and the copies made before it stay.
bool CopyDataFiles(const char* corpus) {
  const char* fromEnvironment = std::getenv("VPL_DATA_DIR");
  const std::filesystem::path data = fromEnvironment != nullptr && *fromEnvironment != '\0'
                                         ? fromEnvironment
                                         : VPL_DEFAULT_DATA_DIR;
  const std::filesystem::path to = vpl::platform::ToHostPath(corpus);
  std::error_code error;
  for (const char* name : kDataFiles) {
    std::filesystem::copy_file(data / name, to / name,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
      std::fprintf(stderr, "%s: %s\n", (data / name).c_str(), error.message().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  if (argumentCount != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", arguments[0]);
    return 2;
  }
  // LZO must be initialised before anything is compressed, which is why this call comes before
  // Pack runs inside WritePictures.
  lzo_init();
  const std::string windows = SeedWindowsDirectory(arguments[1]);
  const UUDirectory directory(windows.c_str());
  // The writers run in order and stop at the first failure.
  return WritePictures(directory) && WriteScripts(directory) && CopyDataFiles(windows.c_str()) ? 0
                                                                                               : 1;
}
