/*
 * Builds a one-picture cursor file and an animated RIFF cursor that wraps it, byte by byte. It
 * checks that ReadCursorFile decodes both to the same 2 x 2 ARGB image and hot spot, pulls a far
 * hot spot onto the picture, and refuses every truncation and three damaged headers. Other tests
 * load cursors with LoadCursorFromFileA from a path mapped by ToWindowsPath. FileCursorImage must
 * work only until DestroyCursor. A pipe or folder must be refused without blocking, and the
 * module's resources must match cursor names in any case but give only icon 1.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/CursorFile.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/user.h"
#include "tests/support/NamedPipe.h"

namespace {

using vpl::platform::CursorImage;
using vpl::platform::ReadCursorFile;

// Writes the low 16 bits little-endian and drops the rest, which Put32 relies on when it passes
// value >> 16.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
// Low half first: 0x00FFFFFF comes out as FF FF FF 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A 2 x 2 cursor of 1 bit per pixel: black and white on top, the bottom
// row transparent; its hot spot at (1, 0).
std::vector<uint8_t> SmallCursor() {
  std::vector<uint8_t> picture;
  // Height 4 counts the colour picture and the mask stacked, twice the 2 rows shown.
  Put32(picture, 40);
  Put32(picture, 2);
  Put32(picture, 4);  // colour and mask
  Put16(picture, 1);
  Put16(picture, 1);
  // Compression and the rest of the header are zero; a nonzero compression word at picture offset
  // 16 is one of the damaged files refused below.
  for (int i = 0; i < 6; ++i) Put32(picture, 0);
  Put32(picture, 0x000000);  // palette: black, white
  Put32(picture, 0xFFFFFF);
  // Each row is one bit per pixel padded to 4 bytes; 0x40 leaves bit 7 clear (palette 0, black)
  // for the left pixel and sets bit 6 (white) for the right.
  Put32(picture, 0x00000000);  // colour rows, bottom-up: bottom row
  Put32(picture, 0x00000040);  // top row: black, white
  // Mask bits 0xC0 cover both bottom pixels, so they come out with alpha 0, while the clear top
  // mask keeps the top row opaque.
  Put32(picture, 0x000000C0);  // mask rows: bottom transparent
  Put32(picture, 0x00000000);
  std::vector<uint8_t> file;
  // Header of reserved 0, type 2 and one entry; the 16-byte entry gives 2 x 2, 2 colours, hot spot
  // (1, 0), the picture's size and its offset 22 = 6 + 16.
  Put16(file, 0);
  Put16(file, 2);
  Put16(file, 1);
  file.insert(file.end(), {2, 2, 2, 0});
  Put16(file, 1);
  Put16(file, 0);
  Put32(file, static_cast<uint32_t>(picture.size()));
  Put32(file, 22);
  file.insert(file.end(), picture.begin(), picture.end());
  return file;
}

// Wraps one cursor file as the single icon chunk of a RIFF ACON body: a 4-byte anih chunk of
// zeros, then a LIST of type fram.
std::vector<uint8_t> AnimatedCursor(const std::vector<uint8_t>& frame) {
  std::vector<uint8_t> list;
  PutTag(list, "fram");
  PutTag(list, "icon");
  Put32(list, static_cast<uint32_t>(frame.size()));
  list.insert(list.end(), frame.begin(), frame.end());
  // RIFF chunks are padded to an even length; SmallCursor's 86 bytes need no pad.
  if (frame.size() % 2 != 0) list.push_back(0);
  std::vector<uint8_t> body;
  PutTag(body, "ACON");
  PutTag(body, "anih");
  Put32(body, 4);
  Put32(body, 0);
  PutTag(body, "LIST");
  Put32(body, static_cast<uint32_t>(list.size()));
  body.insert(body.end(), list.begin(), list.end());
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// The top row comes first in argb although stored bottom-up; for the transparent bottom row only
// alpha is checked.
void ExpectSmallCursor(const CursorImage& image) {
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.hotX, 1);
  EXPECT_EQ(image.hotY, 0);
  ASSERT_EQ(image.argb.size(), 4u);
  EXPECT_EQ(image.argb[0], 0xFF000000u);
  EXPECT_EQ(image.argb[1], 0xFFFFFFFFu);
  EXPECT_EQ(image.argb[2] >> 24, 0u);
  EXPECT_EQ(image.argb[3] >> 24, 0u);
}

TEST(CursorFileTest, ReadsTheFirstPictureOfCursorAndAnimatedCursorFiles) {
  CursorImage image;
  ASSERT_TRUE(ReadCursorFile(SmallCursor(), image));
  ExpectSmallCursor(image);
  CursorImage frame;
  ASSERT_TRUE(ReadCursorFile(AnimatedCursor(SmallCursor()), frame));
  ExpectSmallCursor(frame);
}

TEST(CursorFileTest, AHotSpotOffThePictureIsPulledOntoItsEdge) {
  std::vector<uint8_t> file = SmallCursor();
  // The entry's hot spot x is at file bytes 10 and 11, y at 12; the reader must pull (500, 7) to
  // the last column and row, (1, 1).
  file[10] = 0xF4;  // hot spot (500, 7) on a 2 x 2 picture
  file[11] = 0x01;
  file[12] = 7;
  CursorImage image;
  ASSERT_TRUE(ReadCursorFile(file, image));
  EXPECT_EQ(image.hotX, 1);
  EXPECT_EQ(image.hotY, 1);
}

TEST(CursorFileTest, DamagedFilesAreRefusedAtEveryLength) {
  for (const std::vector<uint8_t>& whole : {SmallCursor(), AnimatedCursor(SmallCursor())}) {
    // Every prefix shorter than the whole, the empty one included, must be refused, for both the
    // plain and the animated file.
    for (size_t length = 0; length < whole.size(); ++length) {
      CursorImage image;
      EXPECT_FALSE(ReadCursorFile(
          std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length)),
          image))
          << length;
    }
  }
  std::vector<uint8_t> compressed = SmallCursor();
  compressed[22 + 16] = 1;
  std::vector<uint8_t> huge = SmallCursor();
  huge[22 + 5] = 0x10;  // width 4096
  std::vector<uint8_t> offsetOutside = SmallCursor();
  // File byte 21 is the top byte of the entry's picture offset (entry at 6, offset field at 12),
  // which sends the offset far past the 86-byte file.
  offsetOutside[6 + 15] = 0x80;
  CursorImage image;
  EXPECT_FALSE(ReadCursorFile(compressed, image));
  EXPECT_FALSE(ReadCursorFile(huge, image));
  EXPECT_FALSE(ReadCursorFile(offsetOutside, image));
}

TEST(CursorFileTest, LoadingMakesACursorUntilItIsDestroyed) {
  const std::string path = ::testing::TempDir() + "vpl_empty_cursor.cur";
  const std::vector<uint8_t> bytes = SmallCursor();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const std::string windows = vpl::platform::ToWindowsPath(path);
  HCURSOR cursor = LoadCursorFromFileA(windows.c_str());
  ASSERT_NE(cursor, nullptr);
  CursorImage image;
  EXPECT_TRUE(vpl::platform::FileCursorImage(cursor, image));
  EXPECT_TRUE(DestroyCursor(cursor));
  // A second DestroyCursor on the same handle fails, and FileCursorImage then refuses the stale
  // handle.
  EXPECT_FALSE(DestroyCursor(cursor));
  EXPECT_FALSE(vpl::platform::FileCursorImage(cursor, image));
  std::remove(path.c_str());
  // Once the file is removed, loading fails and sets ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(LoadCursorFromFileA(windows.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A named pipe or a folder where a cursor file lies is refused at once, as
// every other file the program reads.
TEST(CursorFileTest, OnlyARegularFileLoadsAndNoOpenWaits) {
  const std::filesystem::path folder = ::testing::TempDir();
  const std::filesystem::path pipe = folder / "pipe.cur";
  ASSERT_TRUE(vpl::test::MakeNamedPipe(pipe));
  std::filesystem::create_directory(folder / "folder.cur");
  const bool ended = vpl::test::EndsWithoutAWriter({pipe}, [&] {
    for (const char* name : {"pipe.cur", "folder.cur"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(LoadCursorFromFileA(vpl::platform::ToWindowsPath(folder / name).c_str()), nullptr);
      // Both the pipe and the folder fail with ERROR_ACCESS_DENIED rather than a not-found error.
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
  });
  EXPECT_TRUE(ended);
}

}  // namespace

TEST(CursorFileTest, TheProgramModuleHoldsAnEmptyCursorAndItsIcon) {
  const HINSTANCE program = GetModuleHandleA(nullptr);
  const HCURSOR empty = LoadCursorA(program, "EmptyCursor.cur");
  ASSERT_NE(empty, nullptr);
  vpl::platform::CursorImage image;
  ASSERT_TRUE(vpl::platform::FileCursorImage(empty, image));
  EXPECT_GT(image.width, 0);
  // Every pixel of the resource cursor must have alpha 0.
  for (const uint32_t pixel : image.argb) ASSERT_EQ(pixel >> 24, 0u);
  // Resource names match whatever the letter case and give back the handle of the first load.
  EXPECT_EQ(LoadCursorA(program, "emptyCursor.cur"), empty);
  EXPECT_NE(LoadIconA(program, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(LoadCursorA(program, "other.cur"), nullptr);
  EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCEA(2)), nullptr);
}
