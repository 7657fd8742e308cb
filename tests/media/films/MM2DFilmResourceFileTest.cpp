/*
 * Checks that film resource files written by MM2DFilmResourceFile's own writer read back with the
 * same per-film fields, shared palettes, subfile names and subfile sizes. Each check runs on the
 * file as written (little-endian) and again after its header has been byte-reversed field by field
 * into big-endian form. WriteFilms creates the file, lets a describe function set the fields,
 * rewrites the header and then appends each film's data, so tests can inspect raw bytes at offsets
 * from FilmTableStart. The edge tests patch or cut those bytes to probe the empty table,
 * descriptor counting, the palette selector byte, refused damaged tables and reopening.
 */
#include "media/films/MM2DFilmResourceFile.h"

#include "foundation/af/AFError.h"
#include "tests/support/ResourceFileFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace resource_fixtures;

constexpr int32_t kNameBytes = MMResourceFileWithNamedSubfiles::kNameSize;

// Where the film table of a file of n films starts.
constexpr int32_t FilmTableStart(int32_t n) {
  // Skips the n+1 four-byte offsets, a two-byte field and n names each followed by four bytes. For
  // two films that is kOffsetTableStart + 12 + 2 + 2 * (kNameBytes + 4).
  return MMGenericResourceFile::kOffsetTableStart + 4 * (n + 1) + 2 + (kNameBytes + 4) * n;
}

// Every field of entry i is an 8-bit value computed from i and the seed; for example, seed 3 and
// entry 1 give {1, 3, 2, 254}.
MMPalette NumberedPalette(uint8_t seed) {
  MMPalette palette;
  for (int i = 0; i < 256; ++i) {
    palette.mEntries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(seed),
                           static_cast<uint8_t>(i ^ seed), static_cast<uint8_t>(255 - i)};
  }
  return palette;
}

// Two films: a palettized one with one 16-bit stereo track and a shared
// palette, and a 32-bit one without sound; two shared palettes.
void DescribeFilms(MM2DFilmResourceFile& file) {
  // Film 0 uses palette kind 2 with shared palette 1, while film 1 gets kind 1 with index 7, which
  // the read-back test expects as -1. The data rate of -2 checks that the 16-bit field is
  // sign-extended when read.
  ASSERT_TRUE(file.SetPalettized(0, 1));
  ASSERT_TRUE(file.SetSubFormat(0, 2));
  ASSERT_TRUE(file.SetFlagBit4(0, 1));
  ASSERT_TRUE(file.AddPalettes(2));
  ASSERT_TRUE(file.SetPalette(0, NumberedPalette(3)));
  ASSERT_TRUE(file.SetPalette(1, NumberedPalette(9)));
  ASSERT_TRUE(file.SetPaletteKind(0, 2, 1));
  ASSERT_TRUE(file.SetRectangle(0, UURect(-16, 16, 304, 256)));
  ASSERT_TRUE(file.SetWorkBufferSize(0, 76800));
  ASSERT_TRUE(file.SetSoundTrackCount(0, 1));
  ASSERT_TRUE(file.SetSoundRateCode(0, 0, 1));
  ASSERT_TRUE(file.SetSound16Bit(0, 0, 1));
  ASSERT_TRUE(file.SetSoundStereo(0, 0, 1));
  ASSERT_TRUE(file.SetSoundLeadTime(0, 250));
  ASSERT_TRUE(file.SetPreloadSize(0, 4096));
  ASSERT_TRUE(file.SetDataRate(0, -2));
  ASSERT_TRUE(file.SetFlagBit5(1, 1));
  ASSERT_TRUE(file.SetPaletteKind(1, 1, 7));
  ASSERT_TRUE(file.SetRectangle(1, UURect(0, 0, 64, 48)));
  ASSERT_TRUE(file.SetSubfileName(0, "intro"));
  ASSERT_TRUE(file.SetSubfileName(1, "outro"));
}

// Writes the films with the file's own writer, each subfile holding data.
void WriteFilms(const std::string& name, int16_t count,
                void (*describe)(MM2DFilmResourceFile&) = DescribeFilms) {
  MM2DFilmResourceFile file;
  ASSERT_TRUE(file.Create(TempDirectory(), name.c_str(), UUFileOptions(), count, 5));
  describe(file);
  // The palettes grew the header: the data goes after its final size.
  ASSERT_TRUE(file.RewriteHeader());
  // Each film's data goes at the current end of the stream after its offset is recorded. Film k
  // gets 10 + k bytes of value k, so film 1 is 11 bytes, as GetSubfileSize(1) expects.
  for (int16_t film = 0; film < count; ++film) {
    UURecoverableCDFile& stream = file.GetFile();
    int32_t position = 0;
    stream.Seek(0, kUUSeekFromEnd, &position);
    ASSERT_TRUE(file.SetSubfileOffset(film, position));
    const std::vector<uint8_t> data(static_cast<size_t>(10 + film), static_cast<uint8_t>(film));
    stream.Write(data.data(), static_cast<uint32_t>(data.size()));
  }
  ASSERT_TRUE(file.RecordEndOffset());
  ASSERT_TRUE(file.Close(true));
}

// Turns a little-endian file's header big-endian, field by field.
class ByteOrderFlipper {
 public:
  // Holds a reference to the caller's buffer, so every swap lands in it; the cursor starts at byte
  // 0 and only moves forward.
  explicit ByteOrderFlipper(std::vector<uint8_t>& bytes) : mBytes(bytes) {}
  ByteOrderFlipper& Skip(int32_t n) {
    mAt += n;
    return *this;
  }
  // Reverses each of n consecutive fields of width bytes in place and moves past them. Width 2
  // swaps one pair of bytes and width 4 swaps two pairs.
  ByteOrderFlipper& Swap(int32_t width, int32_t n) {
    for (int32_t i = 0; i < n; ++i, mAt += width) {
      for (int32_t k = 0; k < width / 2; ++k) {
        std::swap(mBytes[static_cast<size_t>(mAt + k)],
                  mBytes[static_cast<size_t>(mAt + width - 1 - k)]);
      }
    }
    return *this;
  }

 private:
  std::vector<uint8_t>& mBytes;
  int32_t mAt = 0;
};

// Writes 'MM' at bytes 16 and 17, then walks the header from byte 18, reversing every 2- and
// 4-byte field in file order while skipping names and byte-wide fields. n is the film count and m
// the palette count, and each palette is 256 four-byte entries.
void FlipToBigEndian(const std::string& name, int32_t n, int32_t m) {
  std::vector<uint8_t> bytes = ReadBytes(name);
  bytes[16] = 'M';
  bytes[17] = 'M';
  ByteOrderFlipper flip(bytes);
  flip.Skip(18).Swap(2, 1).Swap(4, 1).Swap(2, 1).Swap(4, 2).Swap(2, 1).Swap(4, n + 1);
  flip.Swap(2, 1).Skip(kNameBytes * n).Swap(4, n);
  // Rectangles are swapped as 2 * n 32-bit words, which also swaps the order of the two 16-bit
  // coordinates packed in each word.
  flip.Swap(2, 1).Skip(2 * n).Swap(4, 2 * n).Swap(4, n).Skip(4 * n);
  flip.Swap(2, n).Swap(4, n).Swap(2, n).Swap(2, 1).Swap(4, 256 * m);
  WriteBytes(name, bytes);
}

// Each test runs on the file as written and, when the parameter is true, on its big-endian form;
// Open passes the negated parameter as its last argument.
class MM2DFilmResourceFileTest : public testing::TestWithParam<bool> {
 protected:
  void TearDown() override { Remove(mName); }
  bool Open(MM2DFilmResourceFile& file) {
    return file.Open(TempDirectory(), mName.c_str(), true, !GetParam());
  }
  void WriteInOrder() {
    WriteFilms(mName, 2);
    if (GetParam()) FlipToBigEndian(mName, 2, 2);
  }

  // Without the slashes of the parameterised test's name.
  std::string mName = [] {
    std::string name = UniqueName("films.mmf");
    for (char& c : name) c = c == '/' ? '-' : c;
    return name;
  }();
};

TEST_P(MM2DFilmResourceFileTest, TableReadsBackWhatTheWriterWrote) {
  WriteInOrder();
  MM2DFilmResourceFile file;
  ASSERT_TRUE(Open(file));
  EXPECT_EQ(file.IsSwapped(), GetParam());
  ASSERT_EQ(file.GetSubfileCount(), 2);
  EXPECT_STREQ(file.GetSubfileName(1), "outro");
  EXPECT_EQ(file.GetSubfileSize(1), 11);

  EXPECT_EQ(file.IsPalettized(0), 1);
  EXPECT_EQ(file.GetSubFormat(0), 2);
  // Flag bit 3 and sound compression were never set, so they read back as 0.
  EXPECT_EQ(file.GetFlagBit3(0), 0);
  EXPECT_EQ(file.GetFlagBit4(0), 1);
  EXPECT_EQ(file.GetFlagBit5(0), 0);
  EXPECT_EQ(file.GetPaletteKind(0), 2);
  EXPECT_EQ(file.GetPaletteIndex(0), 1);
  EXPECT_EQ(file.GetRectangle(0), UURect(-16, 16, 304, 256));
  EXPECT_EQ(file.GetWorkBufferSize(0), 76800);
  EXPECT_EQ(file.GetSoundTrackCount(0), 1);
  EXPECT_EQ(file.GetSoundRateCode(0, 0), 1);
  EXPECT_EQ(file.IsSound16Bit(0, 0), 1);
  EXPECT_EQ(file.IsSoundStereo(0, 0), 1);
  EXPECT_EQ(file.IsSoundCompressed(0, 0), 0);
  EXPECT_EQ(file.GetSoundLeadTime(0), 250);
  EXPECT_EQ(file.GetPreloadSize(0), 4096);
  EXPECT_EQ(file.GetDataRate(0), -2);  // sign-extended

  EXPECT_EQ(file.IsPalettized(1), 0);
  EXPECT_EQ(file.GetFlagBit5(1), 1);
  EXPECT_EQ(file.GetPaletteKind(1), 1);
  // Kind 1 does not keep the index given to SetPaletteKind.
  EXPECT_EQ(file.GetPaletteIndex(1), -1);
  EXPECT_EQ(file.GetSoundTrackCount(1), 0);

  ASSERT_EQ(file.GetPaletteCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    const MMPalette expected = NumberedPalette(i == 0 ? 3 : 9);
    const MMPalette& palette = file.GetPalette(i);
    // Samples every 51st entry (0, 51, ..., 255) and compares two of the four fields.
    for (int k = 0; k < 256; k += 51) {
      EXPECT_EQ(palette.mEntries[k].mRed, expected.mEntries[k].mRed);
      EXPECT_EQ(palette.mEntries[k].mTransparency, expected.mEntries[k].mTransparency);
    }
  }
  EXPECT_TRUE(file.Close(false));
}

TEST_P(MM2DFilmResourceFileTest, TableIsLaidOutFieldByField) {
  WriteInOrder();
  const std::vector<uint8_t> bytes = ReadBytes(mName);
  // Rebuilds the expected film table with the fixture's Bytes writer, built for the same byte
  // order, and compares it with the file from FilmTableStart(2) on.
  resource_fixtures::Bytes table(GetParam());
  table.U16(7).U8(0x15).U8(0x20).U8(0x03).U8(0x01);
  // Each rectangle is two 32-bit words, each packing two 16-bit coordinates with the first in the
  // low half. So 0x0010FFF0 is -16 then 16, 0x01000130 is 304 then 256, and film 1's 0 and
  // 0x00300040 give 0, 0, 64, 48.
  table.U32(0x0010FFF0).U32(0x01000130).U32(0).U32(0x00300040);
  // Work buffer sizes come first, then four descriptor bytes per film: film 0 has one track
  // described by 0x4D, and film 1 has none.
  table.U32(76800).U32(0).U8(0x4D).U8(0).U8(0).U8(0).U32(0);
  // Lead times, preload sizes and data rates follow, with -2 stored as 0xFFFE, one value per film
  // for each field, and finally the palette count of 2.
  table.U16(250).U16(0).U32(4096).U32(0).U16(0xFFFE).U16(0).U16(2);
  const size_t start = FilmTableStart(2);
  const auto from = bytes.begin() + static_cast<ptrdiff_t>(start);
  EXPECT_EQ(std::vector<uint8_t>(from, from + static_cast<ptrdiff_t>(table.Size())), table.Get());
  // After the table come the two 1024-byte palettes and the two films' data of 10 and 11 bytes.
  EXPECT_EQ(bytes.size(), start + table.Size() + 2 * 1024 + 10 + 11);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, MM2DFilmResourceFileTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& test) {
                           return std::string(test.param ? "BigEndian" : "LittleEndian");
                         });

class MM2DFilmResourceFileEdgeTest : public testing::Test {
 protected:
  void TearDown() override { Remove(mName); }
  std::string mName = UniqueName("films.mmf");
};

// With no films, the table is just version 7 and a palette count of 0, as two little-endian 16-bit
// values.
TEST_F(MM2DFilmResourceFileEdgeTest, EmptyFileHasAFourByteTable) {
  WriteFilms(mName, 0, [](MM2DFilmResourceFile&) {});
  const std::vector<uint8_t> bytes = ReadBytes(mName);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(FilmTableStart(0) + 4));
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{7, 0, 0, 0}));
  MM2DFilmResourceFile file;
  ASSERT_TRUE(file.Open(TempDirectory(), mName.c_str(), true, true));
  EXPECT_EQ(file.GetPaletteCount(), 0);
  file.Close(false);
}

TEST_F(MM2DFilmResourceFileEdgeTest, TrackCountStopsAtFirstAbsentDescriptor) {
  WriteFilms(mName, 1, [](MM2DFilmResourceFile& file) {
    ASSERT_TRUE(file.SetSound16Bit(0, 0, 1));
    ASSERT_TRUE(file.SetSoundTrackCount(0, 2));  // clears the bit again
  });
  std::vector<uint8_t> bytes = ReadBytes(mName);
  // Film 0's descriptors follow the 2 version bytes and 14 bytes of its other fields: 2 per-film
  // bytes, 8 of rectangle and 4 of work buffer size.
  const size_t descriptors = FilmTableStart(1) + 2 + 14;
  EXPECT_EQ(bytes[descriptors], 0x40);
  // Marks the second descriptor absent but the third and fourth present. Counting stops at the
  // gap, so one track is read back.
  bytes[descriptors + 1] = 0x00;
  bytes[descriptors + 2] = 0x40;
  bytes[descriptors + 3] = 0x40;
  WriteBytes(mName, bytes);
  MM2DFilmResourceFile file;
  ASSERT_TRUE(file.Open(TempDirectory(), mName.c_str(), true, false));
  EXPECT_EQ(file.GetSoundTrackCount(0), 1);
  EXPECT_EQ(file.IsSound16Bit(0, 0), 0);
  file.Close(false);
}

TEST_F(MM2DFilmResourceFileEdgeTest, SelectorNamesSharedPalette) {
  WriteFilms(mName, 1,
             [](MM2DFilmResourceFile& file) { ASSERT_TRUE(file.SetPaletteKind(0, 2, 3)); });
  MM2DFilmResourceFile file;
  ASSERT_TRUE(file.Open(TempDirectory(), mName.c_str(), true, true));
  EXPECT_EQ(file.GetPaletteKind(0), 2);
  EXPECT_EQ(file.GetPaletteIndex(0), 3);
  file.Close(false);
  // The stored byte is not the index itself: index 3 under kind 2 is written as 5, in the second
  // of the film's two per-film bytes.
  EXPECT_EQ(ReadBytes(mName)[FilmTableStart(1) + 3], 5);
}

// A damaged table fails with the film kind's error.
TEST_F(MM2DFilmResourceFileEdgeTest, DamagedTablesAreRefused) {
  struct Case {
    const char* what;
    int32_t offset;  // from the table start
    std::vector<uint8_t> bytes;
    bool truncate;
    AFErrorCode error;
  };
  // This is the offset of the palette count from the table start with two films: 2 version bytes
  // plus 26 bytes of fields per film (2 + 8 + 4 + 4 + 2 + 4 + 2).
  const int32_t paletteCount = 2 + 26 * 2;
  // Versions either side of 7 are refused. A palette count of 3 needs a third 1024-byte palette
  // the file lacks, 0xFFFF reads as -1, and cutting at offset 20 ends the file inside the
  // rectangles.
  const Case cases[] = {
      {"version 6", 0, {6, 0}, false, MME_FILM_RESOURCE_FILE_BAD_VERSION_NUMBER},
      {"version 8", 0, {8, 0}, false, MME_FILM_RESOURCE_FILE_BAD_VERSION_NUMBER},
      {"palette count past the end", paletteCount, {3, 0}, false, MME_FILM_RESOURCE_FILE_BAD_READ},
      {"negative palette count",
       paletteCount,
       {0xFF, 0xFF},
       false,
       MME_FILM_RESOURCE_FILE_BAD_READ},
      {"table cut short", 20, {}, true, MME_FILM_RESOURCE_FILE_BAD_READ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a freshly written file and clears the error first, so the code checked
    // comes from this Open.
    WriteFilms(mName, 2);
    std::vector<uint8_t> bytes = ReadBytes(mName);
    const size_t at = FilmTableStart(2) + static_cast<size_t>(c.offset);
    if (c.truncate) bytes.resize(at);
    for (size_t i = 0; i < c.bytes.size(); ++i) bytes[at + i] = c.bytes[i];
    WriteBytes(mName, bytes);
    AFClearError();
    MM2DFilmResourceFile file;
    EXPECT_FALSE(file.Open(TempDirectory(), mName.c_str(), true, false));
    EXPECT_EQ(AFGetErrorCode(), c.error);
  }
}

// A second Open on the same object replaces the palettes loaded by the first instead of adding to
// them, so the count stays 2 and not 4.
TEST_F(MM2DFilmResourceFileEdgeTest, ReopenedObjectHoldsOnlyTheFilesPalettes) {
  WriteFilms(mName, 2);
  MM2DFilmResourceFile file;
  ASSERT_TRUE(file.Open(TempDirectory(), mName.c_str(), true, true));
  ASSERT_TRUE(file.Close(false));
  ASSERT_TRUE(file.Open(TempDirectory(), mName.c_str(), true, true));
  EXPECT_EQ(file.GetPaletteCount(), 2);
  file.Close(false);
}

}  // namespace
