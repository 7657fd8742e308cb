/*
 * Tests UUFile, the stream over one file named by a directory and a name, on files in a scratch
 * directory that are written either through the standard library or by UUFile itself. It checks
 * that failed opens keep the system code and stay closed, that typed values round trip, that the
 * open modes keep or truncate, that an error sticks until SetError clears it, and truncation,
 * writes to read-only files and closing twice. A parameterised suite opens sparse files of large
 * sizes and checks that the length comes back as 64 bits, that a 32-bit position past the signed
 * range is refused, and that a buffered stream reading the head reads little more.
 */
#include "foundation/uu/UUFile.h"

#include "ScratchDirectory.h"
#include "foundation/uu/UUBufferedRandomAccessStream.h"
#include "tests/support/LargeFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes through the standard library rather than UUFile, so reads are checked against bytes made
// independently; the stream closes at the end of the statement.
void WriteHostFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Byte i holds i modulo 256, since iota counts in uint8_t and wraps after 255.
Bytes Counting(size_t n) {
  Bytes bytes(n);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

TEST(UUFileTest, FailedOpensRecordTheSystemCodeAndLeaveTheFileClosed) {
  ScratchDirectory temp;
  // A directory path under the scratch directory that does not exist, ending in a backslash.
  const UUDirectory missing((std::string(temp.Directory().Text()) + "missing\\").c_str());
  struct Case {
    const UUDirectory* directory;
    int32_t mode;
    UUStreamError expected;
  } cases[] = {
      {&temp.Directory(), kUUFileRead, ERROR_FILE_NOT_FOUND},
      {&missing, kUUFileRead, ERROR_PATH_NOT_FOUND},
      {&missing, kUUFileCreate, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    UUFile file(*c.directory, "absent.bin", c.mode, UUFileOptions{});
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetError(), c.expected) << c.mode;
    uint8_t byte;
    // A read on the unopened file fails too.
    EXPECT_FALSE(file.Read(&byte, 1));
  }
  // No failed case left a file behind.
  EXPECT_FALSE(std::filesystem::exists(temp.HostPath("absent.bin")));
}

TEST(UUFileTest, TypedValuesRoundTripAndModesKeepOrTruncate) {
  ScratchDirectory temp;
  const int32_t values[] = {1, -2, 0x01020304};
  {
    UUFile file(temp.Directory(), "data.bin", kUUFileCreate, UUFileOptions{});
    ASSERT_TRUE(file.IsOpen());
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_TRUE(file.WriteByteOrderMark());
    EXPECT_TRUE(file.WriteInt32s(values, 3));
  }
  {
    UUFile file(temp.Directory(), "data.bin", kUUFileOpenOrCreate, UUFileOptions{});
    const int32_t replaced = 9;
    // Skipping the two-byte mark puts the write over values[0]; the later read gives 9 there and
    // values[2] unchanged, so this mode keeps the content.
    EXPECT_TRUE(file.Skip(2));
    EXPECT_TRUE(file.WriteInt32s(&replaced, 1));  // writing starts at the beginning
  }
  // Opened with the default mode, the file is read-only.
  UUFile file(temp.Directory(), "DATA.BIN");  // names are found whatever their case
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.IsReadOnly());
  int32_t back[3] = {};
  EXPECT_TRUE(file.ReadByteOrderMark());
  EXPECT_TRUE(file.ReadInt32s(back, 3));
  EXPECT_EQ(back[0], 9);
  EXPECT_EQ(back[2], values[2]);
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.IsOpen());

  // Create on an existing file truncates it to nothing.
  UUFile emptied(temp.Directory(), "data.bin", kUUFileCreate, UUFileOptions{});
  int64_t length = -1;
  EXPECT_TRUE(emptied.GetLength(&length));
  EXPECT_EQ(length, 0);
}

TEST(UUFileTest, ShortReadIs38AndTheErrorSticksUntilCleared) {
  ScratchDirectory temp;
  WriteHostFile(temp.HostPath("hundred.bin"), Counting(100));
  UUFile file(temp.Directory(), "hundred.bin");
  // From 95 only five of the hundred bytes remain for a read of ten.
  ASSERT_TRUE(file.Seek(95, kUUSeekFromStart, nullptr));
  Bytes out(10, 0xEE);
  EXPECT_FALSE(file.Read(out.data(), 10));
  EXPECT_EQ(file.GetError(), kUUErrorShortRead);
  // The five bytes that exist are copied (out[4] is byte 99), and out[5] keeps its fill value.
  EXPECT_EQ(out[4], 99);
  EXPECT_EQ(out[5], 0xEE);
  int32_t position = 0;
  // While the error stands even a valid seek fails and reports -1.
  EXPECT_FALSE(file.Seek(0, kUUSeekFromStart, &position));
  EXPECT_EQ(position, -1);

  // Clearing the error makes the stream usable again.
  file.SetError(kUUNoError);
  ASSERT_TRUE(file.Seek(10, kUUSeekFromStart, nullptr));
  int64_t length = 0;
  EXPECT_TRUE(file.GetLength(&length));
  EXPECT_EQ(length, 100);
  EXPECT_TRUE(file.Tell(&position));
  EXPECT_EQ(position, 10);

  // From 10, an offset of -11 would reach -1, refused with the negative-seek code.
  EXPECT_FALSE(file.Seek(-11, kUUSeekFromCurrent, &position));
  EXPECT_EQ(file.GetError(), static_cast<UUStreamError>(ERROR_NEGATIVE_SEEK));
}

TEST(UUFileTest, TruncateEndsTheFileAtThePosition) {
  ScratchDirectory temp;
  WriteHostFile(temp.HostPath("cut.bin"), Counting(50));
  UUFile file(temp.Directory(), "cut.bin", kUUFileOpenOrCreate, UUFileOptions{});
  ASSERT_TRUE(file.Seek(20, kUUSeekFromStart, nullptr));
  // Truncation cuts at the current position, 20, not at the end.
  EXPECT_TRUE(file.Truncate());
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(std::filesystem::file_size(temp.HostPath("cut.bin")), 20u);
}

TEST(UUFileTest, WritingAReadOnlyFileFailsWithTheSystemCode) {
  ScratchDirectory temp;
  WriteHostFile(temp.HostPath("ro.bin"), Counting(4));
  UUFile file(temp.Directory(), "ro.bin");
  const uint8_t byte = 1;
  // The default open is read-only, so the write fails with the short-write code.
  EXPECT_FALSE(file.Write(&byte, 1));
  EXPECT_EQ(file.GetError(), kUUErrorShortWrite);
}

TEST(UUFileTest, ClosingAClosedFileRecordsTheInvalidHandle) {
  // A default-constructed file is not open, so Close fails and records the invalid-handle code.
  UUFile file;
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(file.GetError(), static_cast<UUStreamError>(ERROR_INVALID_HANDLE));
}

using vpl::test::LargeFileSize;

// A sparse file of the table's size whose first bytes count up, opened for
// reading at kStart.
class UUFileLargeTest : public ::testing::TestWithParam<LargeFileSize> {
 protected:
  // A GTEST_SKIP in SetUp also skips the test body.
  void SetUp() override {
    if (!vpl::test::MakeSparseFile(mTemp.HostPath("large.bin"), GetParam().mBytes,
                                   Counting(kHeadBytes))) {
      GTEST_SKIP() << "this file system holds no sparse files";
    }
    // The file is opened for reading and moved to kStart before each test.
    ASSERT_TRUE(mFile.Open(mTemp.Directory(), "large.bin", kUUFileRead, UUFileOptions{}));
    ASSERT_TRUE(mFile.Seek(kStart, kUUSeekFromStart, nullptr));
  }
  // More than the low 32 bits of the table's last sizes leave.
  static constexpr size_t kHeadBytes = 128;
  // A nonzero start lets the tests see that the position has not moved.
  static constexpr int32_t kStart = 4;

  ScratchDirectory mTemp;
  UUFile mFile;
};

// GetLength reports the full 64-bit size and leaves the position at kStart.
TEST_P(UUFileLargeTest, LengthIsTheWholeSizeAndLeavesThePosition) {
  int64_t length = 0;
  EXPECT_TRUE(mFile.GetLength(&length));
  EXPECT_EQ(length, GetParam().mBytes);
  int32_t position = 0;
  EXPECT_TRUE(mFile.Tell(&position));
  EXPECT_EQ(position, kStart);
}

// A position past 2^31 - 1 is refused, never answered wrapped, and the
// file stays where it stood.
TEST_P(UUFileLargeTest, TheEndIsReachedOnlyWithinASignedPosition) {
  const int64_t size = GetParam().mBytes;
  // Only sizes up to kLargestReachable can be given as a 32-bit position; past it the seek fails,
  // reports -1 and records the too-large code.
  const bool reachable = size <= vpl::test::kLargestReachable;
  int32_t end = 0;
  EXPECT_EQ(mFile.Seek(0, kUUSeekFromEnd, &end), reachable);
  EXPECT_EQ(end, reachable ? size : -1);
  EXPECT_EQ(mFile.GetError(),
            reachable ? kUUNoError : static_cast<UUStreamError>(ERROR_FILE_TOO_LARGE));
  if (reachable) return;
  // Clearing the error shows the refused seek did not move the file.
  mFile.SetError(kUUNoError);
  int32_t position = 0;
  EXPECT_TRUE(mFile.Tell(&position));
  EXPECT_EQ(position, kStart);
}

// Reading ahead, a buffer takes the rest of the file a position reaches:
// the head reads whole, and nothing near the whole file is read.
TEST_P(UUFileLargeTest, ABufferReadsTheHeadAndNoMore) {
  const vpl::test::ReadCounter reads;
  uint8_t buffer[64];
  // A 64-byte buffer needs at least two fills to deliver the 128-byte head.
  UUBufferedRandomAccessStream stream(mFile, buffer, sizeof buffer);
  ASSERT_TRUE(stream.Seek(0, kUUSeekFromStart, nullptr));
  Bytes head(kHeadBytes);
  ASSERT_TRUE(stream.Read(head.data(), kHeadBytes));
  EXPECT_EQ(head, Counting(kHeadBytes));
  // The read count must stay below kMostBytesReadForARefusal, far short of the file's size.
  EXPECT_LT(reads.BytesRead(), vpl::test::kMostBytesReadForARefusal);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UUFileLargeTest, ::testing::ValuesIn(vpl::test::kLargeFileSizes),
                         vpl::test::SizeName);

}  // namespace
