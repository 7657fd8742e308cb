/*
 * Checks the generic resource-file header through two subclasses of
 * MMResourceFileWithNamedSubfiles that differ only in kind code, tag and error base. Files are
 * either written by the class itself (WriteSounds) or built byte by byte with NamedHeader, then
 * reopened to compare fields, byte order, checksum and error codes. The layout the tests rely on:
 * an 18-byte tag with byte-order mark, then version, a checksum at byte 20, collection, two
 * stamps, a 16-bit count at 34, N + 1 offsets from 36, a named-table version, 32-byte names and
 * 32-bit values.
 */
#include "mm/resources/MMGenericResourceFile.h"

#include "foundation/uu/UUCrc32.h"
#include "mm/resources/MMResourceFileWithNamedSubfiles.h"
#include "tests/support/LargeFiles.h"
#include "tests/support/ResourceFileFixtures.h"
#include "tests/support/ResourceFileTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace resource_fixtures;

class SoundFile : public MMResourceFileWithNamedSubfiles {
 public:
  // Failures report this error base, combined with a file-error offset, as the bad-file tests
  // check for the picture kind.
  SoundFile() : MMResourceFileWithNamedSubfiles(MME_SOUND_RESOURCE_FILE_NOT_FOUND) {}
  const char* GetKindCode() const override { return "MMA"; }
  const char* GetTag() const override { return "DAZE Sounds"; }
};

class PictureKind : public MMResourceFileWithNamedSubfiles {
 public:
  PictureKind() : MMResourceFileWithNamedSubfiles(MME_PICTURE_RESOURCE_FILE_NOT_FOUND) {}
  const char* GetKindCode() const override { return "MMP"; }
  const char* GetTag() const override { return "DAZE Pictures"; }
};

class MMGenericResourceFileTest : public ResourceFileTest {
 protected:
  // Writes a sound file of three named subfiles with the system's writer.
  std::string WriteSounds() {
    const std::string name = Name("sounds");
    SoundFile file;
    // Three subfiles in collection 7, as the reader test expects.
    EXPECT_TRUE(file.Create(TempDirectory(), name.c_str(), UUFileOptions(), 3, 7));
    UURecoverableCDFile& stream = file.GetFile();
    const char* contents[] = {"alpha", "", "gamma!"};
    for (int32_t i = 0; i < 3; ++i) {
      int32_t position = 0;
      // Each subfile starts at the current end of the file, so offsets run back to back. After the
      // 162-byte header, "alpha", "" and "gamma!" start at 162, 167 and 167, and the file ends at
      // 173.
      stream.Seek(0, kUUSeekFromEnd, &position);
      file.SetSubfileOffset(i, position);
      stream.Write(contents[i], static_cast<uint32_t>(std::strlen(contents[i])));
      file.SetSubfileName(i, (std::string("name") + std::to_string(i)).c_str());
      file.SetSubfileValue(i, 100u + static_cast<uint32_t>(i));
    }
    file.SetStamp1(0x11223344);
    // Records the end offset as the extra table entry, which the reader returns as offset N, the
    // file size.
    EXPECT_TRUE(file.RecordEndOffset());
    EXPECT_TRUE(file.Close(true));
    return name;
  }
};

// The header of a named file of N subfiles, built by hand: offsets follow
// the 42 + 40N header bytes, back to back.
Bytes NamedHeader(bool big, const char* tag, int16_t version,
                  const std::vector<std::string>& subfiles) {
  const uint16_t n = static_cast<uint16_t>(subfiles.size());
  Bytes bytes(big);
  // Version, checksum 0, collection 5, stamps 1 and 2, then the count N: the fixed 36 bytes, after
  // which the offsets start.
  bytes.Tag(tag).U16(static_cast<uint16_t>(version)).U32(0).U16(5).U32(1).U32(2).U16(n);
  // For "one" and "three", the offsets come out as 122 and 125, with an end offset of 130.
  uint32_t offset = 42 + 40u * n;
  for (const std::string& s : subfiles) {
    bytes.U32(offset);
    offset += static_cast<uint32_t>(s.size());
  }
  // The end offset, then named-table version 0; the bad-file test shows that a 1 here is refused.
  bytes.U32(offset).U16(0);
  // Names "nA", "nB", ... padded with 30 zeros to 32 bytes each, then the values 0x100 + i.
  for (uint16_t i = 0; i < n; ++i) bytes.Raw(std::string("n") + char('A' + i)).Zeros(30);
  for (uint16_t i = 0; i < n; ++i) bytes.U32(0x0100u + i);
  for (const std::string& s : subfiles) bytes.Raw(s);
  return bytes;
}

TEST_F(MMGenericResourceFileTest, WriterAndReaderAgreeAndTheChecksumVerifies) {
  const std::string name = WriteSounds();
  SoundFile file;
  ASSERT_TRUE(file.Open(TempDirectory(), name.c_str(), true, true));
  EXPECT_EQ(file.GetCollectionNumber(), 7);
  EXPECT_EQ(file.GetStamp1(), 0x11223344u);
  ASSERT_EQ(file.GetSubfileCount(), 3);
  EXPECT_EQ(file.GetSubfileOffset(0), 42 + 40 * 3);
  EXPECT_EQ(file.GetSubfileSize(0), 5);
  EXPECT_EQ(file.GetSubfileSize(1), 0);
  EXPECT_EQ(file.GetSubfileSize(2), 6);
  EXPECT_STREQ(file.GetSubfileName(2), "name2");
  EXPECT_EQ(file.GetSubfileValue(1), 101u);
  const std::vector<uint8_t> bytes = ReadBytes(name);
  EXPECT_EQ(file.GetSubfileOffset(3), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(file.GetSubfileOffset(4), 0);  // outside the table
  UUCrc32 crc;
  // The checksum is a CRC-32 over everything from byte 24 (the collection number) onward, so the
  // tag, the version and the checksum field itself fall outside it.
  EXPECT_EQ(file.GetChecksum(),
            crc.Update(bytes.data() + 24, static_cast<uint32_t>(bytes.size() - 24)));
  // "DAZE Sounds" padded with zeros to 16 bytes, then "II" as the byte-order mark of native order.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 18),
            std::string("DAZE Sounds\0\0\0\0\0II", 18));
  EXPECT_TRUE(file.Close(true));  // opened for reading: nothing written
  EXPECT_EQ(ReadBytes(name), bytes);
}

TEST_F(MMGenericResourceFileTest, AnEmptyNamedFileIs42BytesInEitherOrder) {
  for (bool big : {false, true}) {
    const std::string name = Name(big ? "empty-big" : "empty");
    SoundFile file;
    // Big files are created with kUUSwappedByteOrder; the test takes native order to be the
    // little-endian one that Bytes(false) builds.
    ASSERT_TRUE(file.Create(TempDirectory(), name.c_str(), UUFileOptions(), 0, 0,
                            big ? kUUSwappedByteOrder : kUUNativeByteOrder));
    ASSERT_TRUE(file.RecordEndOffset());
    ASSERT_TRUE(file.Close(true));
    const std::vector<uint8_t> bytes = ReadBytes(name);
    Bytes expected(big);
    // With zero subfiles, the end offset is 42, the header's own size and the whole file.
    expected.Tag("DAZE Sounds").U16(3).U32(0).U16(0).U32(0).U32(0).U16(0).U32(42).U16(0);
    ASSERT_EQ(bytes.size(), 42u);
    // Everything but the checksum is as built by hand.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24, bytes.end()),
              std::vector<uint8_t>(expected.Get().begin() + 24, expected.Get().end()));
    // Bytes 20 to 23 hold the checksum; comparing bytes 0 to 20 and 24 onward skips it.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20),
              std::vector<uint8_t>(expected.Get().begin(), expected.Get().begin() + 20));
    SoundFile reread;
    ASSERT_TRUE(reread.Open(TempDirectory(), name.c_str(), true, true)) << big;
    EXPECT_EQ(reread.IsSwapped(), big);
    reread.Close(false);
  }
}

TEST_F(MMGenericResourceFileTest, BigEndianFileReadsLikeItsLittleEndianTwin) {
  const std::vector<std::string> subfiles = {"one", "three"};
  for (bool big : {false, true}) {
    const std::string name = Name(big ? "big" : "little");
    WriteBytes(name, NamedHeader(big, "DAZE Sounds", 3, subfiles).Get());
    SoundFile file;
    // The fourth argument is false, so the checksum is not verified; the hand-made header stores 0
    // there.
    ASSERT_TRUE(file.Open(TempDirectory(), name.c_str(), true, false)) << big;
    EXPECT_EQ(file.IsSwapped(), big);
    EXPECT_EQ(file.GetCollectionNumber(), 5);
    EXPECT_EQ(file.GetStamp2(), 2u);
    // 42 + 40 * 2 = 122; "three" gives subfile 1 a size of 5.
    EXPECT_EQ(file.GetSubfileOffset(0), 122);
    EXPECT_EQ(file.GetSubfileSize(1), 5);
    EXPECT_STREQ(file.GetSubfileName(1), "nB");
    EXPECT_EQ(file.GetSubfileValue(1), 0x101u);
    file.Close(false);
  }
}

TEST_F(MMGenericResourceFileTest, BadFilesRaiseTheirKindsErrors) {
  const std::vector<std::string> two = {"ab", "cd"};
  Bytes truncated = NamedHeader(false, "DAZE Pictures", 3, two);
  // 40 bytes keep the 36 fixed bytes and only the first offset, so the table read runs short.
  std::vector<uint8_t> cut(truncated.Get().begin(), truncated.Get().begin() + 40);
  Bytes badMark = NamedHeader(false, "DAZE Pictures", 3, two);
  std::vector<uint8_t> mark = badMark.Get();
  // Bytes 16 and 17 are the byte-order mark, and "IM" is refused.
  mark[16] = 'I';
  mark[17] = 'M';
  Bytes badNamedVersion = NamedHeader(false, "DAZE Pictures", 3, two);
  std::vector<uint8_t> named = badNamedVersion.Get();
  named[36 + 12] = 1;  // the named-table version after three offsets
  std::vector<uint8_t> negative = NamedHeader(false, "DAZE Pictures", 3, two).Get();
  // The count at bytes 34 and 35 becomes 0xFFFF, which is -1 as a signed 16-bit value.
  negative[34] = 0xFF;
  negative[35] = 0xFF;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    AFFileErrorOffset error;
  } cases[] = {
      {"sound tag", NamedHeader(false, "DAZE Sounds", 3, two).Get(), AFO_BAD_HEADER},
      {"version 2", NamedHeader(false, "DAZE Pictures", 2, two).Get(), AFO_BAD_HEADER},
      {"version 4", NamedHeader(false, "DAZE Pictures", 4, two).Get(), AFO_BAD_HEADER},
      {"bad mark", mark, AFO_BAD_HEADER},
      {"named version 1", named, AFO_BAD_VERSION_NUMBER},
      {"truncated table", cut, AFO_BAD_READ},
      {"negative count", negative, AFO_BAD_HEADER},
      {"tag only", std::vector<uint8_t>(truncated.Get().begin(), truncated.Get().begin() + 10),
       AFO_BAD_HEADER},
  };
  for (const auto& c : cases) {
    const std::string name = Name("bad");
    WriteBytes(name, c.bytes);
    // The error is cleared first so that each case's error code is its own.
    AFClearError();
    PictureKind file;
    EXPECT_FALSE(file.Open(TempDirectory(), name.c_str(), true, false)) << c.what;
    EXPECT_EQ(AFGetErrorCode(), AFFileError(MME_PICTURE_RESOURCE_FILE_NOT_FOUND, c.error))
        << c.what;
    EXPECT_STREQ(AFGetErrorFileName(), name.c_str()) << c.what;
    EXPECT_FALSE(file.IsOpen());
    // The size is only asked for when the count is not negative; either way, a failed open must
    // report no subfile data.
    EXPECT_EQ(file.GetSubfileCount() >= 0 ? file.GetSubfileSize(0) : 0, 0) << c.what;
    EXPECT_EQ(ReadBytes(name), c.bytes) << "a read failure never deletes the file";
    Remove(name);
  }
}

// Offsets inside are signed 32-bit: a longer file is refused by its whole
// size, before its checksum would be worked out over gigabytes.
TEST_F(MMGenericResourceFileTest, AFileLongerThanItsOffsetsReachIsRefusedUnread) {
  const std::string name = WriteSounds();
  const std::vector<uint8_t> sound = ReadBytes(name);
  char path[kUUPathCapacity] = {};
  ASSERT_TRUE(UUMakeFilePath(path, TempDirectory(), name.c_str()));
  for (const vpl::test::LargeFileSize& size : vpl::test::kLargeFileSizes) {
    // Only sizes beyond the largest offset a signed 32-bit value can reach are tried.
    if (size.mBytes <= vpl::test::kLargestReachable) continue;
    // A sparse file of the given size holds the sound bytes, so no gigabytes are actually written.
    if (!vpl::test::MakeSparseFile(vpl::platform::ToHostPath(path), size.mBytes, sound)) {
      GTEST_SKIP() << "this file system holds no sparse files";
    }
    // Counts bytes read while in scope, to show that the refusal comes before any checksum pass.
    const vpl::test::ReadCounter reads;
    AFClearError();
    SoundFile file;
    EXPECT_FALSE(file.Open(TempDirectory(), name.c_str(), true, true)) << size.mName;
    EXPECT_EQ(AFGetErrorCode(), AFFileError(MME_SOUND_RESOURCE_FILE_NOT_FOUND, AFO_BAD_SEEK))
        << size.mName;
    EXPECT_LT(reads.BytesRead(), vpl::test::kMostBytesReadForARefusal) << size.mName;
  }
  Remove(name);
}

TEST_F(MMGenericResourceFileTest, OffsetsFarApartGiveNoSizeRatherThanOneThatWraps) {
  SoundFile file;
  ASSERT_TRUE(file.Create(TempDirectory(), Name("far").c_str(), UUFileOptions(), 2, 7));
  // INT32_MAX - INT32_MIN overflows int32, so the size of subfile 0 must come out as 0 instead of
  // a wrapped value.
  ASSERT_TRUE(file.SetSubfileOffset(0, INT32_MIN));
  ASSERT_TRUE(file.SetSubfileOffset(1, INT32_MAX));
  EXPECT_EQ(file.GetSubfileSize(0), 0);
  EXPECT_TRUE(file.Close(false));
}

TEST_F(MMGenericResourceFileTest, WrongChecksumMattersOnlyWhenVerifying) {
  const std::string name = WriteSounds();
  std::vector<uint8_t> bytes = ReadBytes(name);
  // Byte 21 lies inside the checksum field at bytes 20 to 23, so only the checksum becomes wrong.
  bytes[21] ^= 0x40;
  WriteBytes(name, bytes);
  SoundFile lenient;
  // The fourth argument asks for verification; the third argument is false in both opens.
  EXPECT_TRUE(lenient.Open(TempDirectory(), name.c_str(), false, false));
  lenient.Close(false);
  SoundFile strict;
  EXPECT_FALSE(strict.Open(TempDirectory(), name.c_str(), false, true));
  EXPECT_EQ(AFGetErrorCode(), MME_SOUND_RESOURCE_FILE_BAD_CHECKSUM);
}

TEST_F(MMGenericResourceFileTest, DummyAcceptsAnyTagAndSkippedNamesLeaveNoTable) {
  const std::string name = WriteSounds();
  MMDummyResourceFile dummy(MME_MODEL_RESOURCE_FILE_NOT_FOUND);
  // The dummy accepts the sound file's tag and still reads the subfile count.
  ASSERT_TRUE(dummy.Open(TempDirectory(), name.c_str(), false, true));
  EXPECT_EQ(dummy.GetSubfileCount(), 3);
  dummy.Close(false);

  SoundFile unnamed;
  // With the third argument false the names are skipped: no name comes back, yet the position is
  // past the whole 162-byte header, names and values included.
  ASSERT_TRUE(unnamed.Open(TempDirectory(), name.c_str(), false, false));
  EXPECT_EQ(unnamed.GetSubfileName(0), nullptr);
  int32_t position = 0;
  unnamed.GetFile().Tell(&position);
  EXPECT_EQ(position, 42 + 40 * 3);
  unnamed.Close(false);
}

TEST_F(MMGenericResourceFileTest, MissingFileAndUnwritableCreate) {
  SoundFile file;
  EXPECT_FALSE(file.Open(TempDirectory(), "vplres-no-such-file", false, false));
  EXPECT_EQ(AFGetErrorCode(), MME_SOUND_RESOURCE_FILE_BAD_OPEN_FOR_READ);
  EXPECT_STREQ(AFGetErrorFileName(), "vplres-no-such-file");
  // The system error recorded with the failure is ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(AFGetSystemErrorCode(), ERROR_FILE_NOT_FOUND);
  AFClearError();
  UUDirectory missing;
  // A directory under the temporary one that is never made, so Create cannot open for write.
  missing.Set((std::string(TempDirectory().Text()) + "vplres-no-such-dir").c_str());
  EXPECT_FALSE(file.Create(missing, "x", UUFileOptions(), 1, 0));
  EXPECT_EQ(AFGetErrorCode(), MME_SOUND_RESOURCE_FILE_BAD_OPEN_FOR_WRITE);
}

TEST_F(MMGenericResourceFileTest, SubfileRangesAreCheckedAgainstTheFile) {
  std::vector<uint8_t> bytes = NamedHeader(false, "DAZE Sounds", 3, {"abc", "de"}).Get();
  // In little-endian order, the second offset's low byte becomes 0xF0, which is 240, past the
  // 127-byte file (122 + "abc" + "de"). Subfile 0 now runs from 122 to 240, and subfile 1 starts
  // beyond the end.
  bytes[40] = 0xF0;  // the second offset far past the end
  const std::string name = Name("ranges");
  WriteBytes(name, bytes);
  SoundFile file;
  ASSERT_TRUE(file.Open(TempDirectory(), name.c_str(), false, false));
  int32_t offset = 0;
  int32_t size = 0;
  EXPECT_FALSE(file.GetSubfileRange(0, &offset, &size));  // ends past the file
  EXPECT_FALSE(file.GetSubfileRange(1, &offset, &size));
  EXPECT_FALSE(file.GetSubfileRange(2, &offset, &size));  // no such subfile
  file.Close(false);
}

}  // namespace
