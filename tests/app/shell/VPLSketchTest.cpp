#include "app/shell/VPLSketch.h"

#include "foundation/uu/UUFile.h"
#include "foundation/uu/UUMemory.h"
#include "tests/app/shell/SketchTestSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/support/HostFiles.h"
#include "tests/support/LargeFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using sketch_test::FakeCreation;
using sketch_test::kSketchSignature;
using sketch_test::PatternBitmap;
using sketch_test::SketchBytes;
using sketch_test::WriteHostFile;
using vpl::test::ReadHostBytes;

namespace {

constexpr int32_t kTime = 0x12345678;
constexpr int16_t kSize = 256;
constexpr size_t kThumbnailBytes = 256 * 256 * 4;
// A copy that a refused sketch never reaches.
constexpr int32_t kTinyCopy = 16;

class VPLSketchTest : public ::testing::Test {
 protected:
  VPLSketch MakeSketch(const std::vector<uint8_t>& bytes) {
    WriteHostFile(mScratch.HostPath("Sketch 1"), bytes);
    return VPLSketch(mScratch.Directory(), "Sketch 1");
  }
  std::vector<uint8_t> FileBytes() { return ReadHostBytes(mScratch.HostPath("Sketch 1")); }
  // The sketch written whole with the thumbnail and the record; its bytes.
  std::vector<uint8_t> WriteWhole(VPLSketch& sketch, const MMBitmap& thumbnail,
                                  FakeCreation& record) {
    EXPECT_TRUE(sketch.Write(&record, thumbnail));
    return FileBytes();
  }

  ScratchDirectory mScratch;
};

TEST_F(VPLSketchTest, CreationWrittenAndReadBackEqualsItself) {
  VPLSketch sketch =
      MakeSketch(SketchBytes(kTime, kSketchSignature, 0, kSize, kSize, 4, kThumbnailBytes));
  FakeCreation written({1, 2, 3, 250, 0, 7});
  const auto thumbnail = PatternBitmap(kSize, kSize, 9);
  ASSERT_TRUE(sketch.Write(&written, *thumbnail));

  FakeCreation read;
  ASSERT_TRUE(sketch.ReadCreation(read));
  EXPECT_EQ(read.Bytes(), written.Bytes());
  const auto back = PatternBitmap(kSize, kSize, 0);
  ASSERT_TRUE(sketch.ReadThumbnail(*back));
  EXPECT_EQ(std::memcmp(back->mPixels, thumbnail->mPixels, kThumbnailBytes), 0);
  EXPECT_EQ(FileBytes()[14], 1);
}

TEST_F(VPLSketchTest, WithoutCreationTheThumbnailReadsButTheCreationStaysUntouched) {
  VPLSketch sketch = MakeSketch(SketchBytes(kTime, kSketchSignature, 0, kSize, kSize, 4, 0));
  const auto thumbnail = PatternBitmap(kSize, kSize, 3);
  ASSERT_TRUE(sketch.Write(nullptr, *thumbnail));
  FakeCreation creation({42});
  EXPECT_FALSE(sketch.ReadCreation(creation));
  EXPECT_EQ(creation.Bytes(), std::vector<uint8_t>{42});
  const auto back = PatternBitmap(kSize, kSize, 0);
  ASSERT_TRUE(sketch.ReadThumbnail(*back));
  EXPECT_EQ(std::memcmp(back->mPixels, thumbnail->mPixels, kThumbnailBytes), 0);
}

TEST_F(VPLSketchTest, ThumbnailOfAnotherSizeReadsNoRow) {
  VPLSketch sketch =
      MakeSketch(SketchBytes(kTime, kSketchSignature, 0, kSize, kSize, 4, kThumbnailBytes));
  const auto small = PatternBitmap(128, 128, 7);
  const auto before = PatternBitmap(128, 128, 7);
  EXPECT_FALSE(sketch.ReadThumbnail(*small));
  EXPECT_EQ(std::memcmp(small->mPixels, before->mPixels, 128 * 128 * 4), 0);
}

TEST_F(VPLSketchTest, RewriteKeepsTheTimeAndLeavesTheExactLength) {
  VPLSketch sketch =
      MakeSketch(SketchBytes(kTime, kSketchSignature, 0, kSize, kSize, 4, kThumbnailBytes));
  EXPECT_EQ(sketch.GetCreationTime(), kTime);
  const auto thumbnail = PatternBitmap(kSize, kSize, 1);
  FakeCreation large(std::vector<uint8_t>(5000, 0xAB));
  ASSERT_TRUE(sketch.Write(&large, *thumbnail));
  FakeCreation shorter({9, 9});
  ASSERT_TRUE(sketch.Write(&shorter, *thumbnail));

  const std::vector<uint8_t> bytes = FileBytes();
  const std::vector<uint8_t> time(bytes.begin(), bytes.begin() + 4);
  EXPECT_EQ(time, (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(bytes.size(), kVPLSketchHeaderSize + kThumbnailBytes + 4 + 2);
}

TEST_F(VPLSketchTest, RewriteLeavesNoTemporaryFile) {
  VPLSketch sketch =
      MakeSketch(SketchBytes(kTime, kSketchSignature, 0, kSize, kSize, 4, kThumbnailBytes));
  const auto thumbnail = PatternBitmap(kSize, kSize, 1);
  ASSERT_TRUE(sketch.Write(nullptr, *thumbnail));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(mScratch.HostPath(""))) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// A signature a few bytes away from the program's, or any signature beside
// the flag and thumbnail sizes the program writes, is the program's sketch
// damaged; a foreign signature with other sizes is no sketch at all.
TEST_F(VPLSketchTest, ANearSignatureOrTheProgramsOwnSizesMakeADamagedSketch) {
  constexpr int16_t kOtherSize = 16;
  const std::string kZeros(10, '\0');
  const std::string kFiveBytesOff("vpl3dV1.0\0", 10);
  const struct {
    const char* what;
    std::string signature;
    uint8_t flag;
    int16_t size;
    VPLSketchHeaderState state;
  } cases[] = {
      {"exact", kSketchSignature, 1, kSize, VPLSketchHeaderState::kSound},
      {"exact, other sizes", kSketchSignature, 7, kOtherSize, VPLSketchHeaderState::kSound},
      {"first byte", std::string("WPL3Dv1.0\0", 10), 1, kSize, VPLSketchHeaderState::kDamaged},
      {"the NUL", "VPL3Dv1.0\xff", 0, kSize, VPLSketchHeaderState::kDamaged},
      {"three bytes, other sizes", std::string("VPX3Ev1.1\0", 10), 7, kOtherSize,
       VPLSketchHeaderState::kDamaged},
      {"five bytes", kFiveBytesOff, 1, kSize, VPLSketchHeaderState::kDamaged},
      {"zeroed", kZeros, 0, kSize, VPLSketchHeaderState::kDamaged},
      {"four bytes, other sizes", std::string("VPX3Ev2.2\0", 10), 1, kOtherSize,
       VPLSketchHeaderState::kRefused},
      {"five bytes, a flag of neither", kFiveBytesOff, 2, kSize, VPLSketchHeaderState::kRefused},
      {"zeroed, other sizes", kZeros, 0, kOtherSize, VPLSketchHeaderState::kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto pixels = static_cast<size_t>(c.size * c.size * 4);
    VPLSketch sketch =
        MakeSketch(SketchBytes(kTime, c.signature, c.flag, c.size, c.size, 4, pixels));
    const bool listed = c.state != VPLSketchHeaderState::kRefused;
    EXPECT_EQ(VPLIsSketchFile(mScratch.Directory(), "Sketch 1"), listed);
    UUFile file(mScratch.Directory(), "Sketch 1");
    VPLSketchHeader header;
    EXPECT_EQ(VPLReadSketchHeader(file, header), c.state);
    // A sketch's readers read the program's thumbnail from any file that
    // can hold it.
    const auto thumbnail = PatternBitmap(c.size, c.size, 0);
    EXPECT_EQ(sketch.ReadThumbnail(*thumbnail), listed || c.size == kSize);
  }
}

// A header lost whole, in a file that still holds the thumbnail, leaves the
// thumbnail and the record where the program writes them; the read is never
// whole. A file that cannot hold the thumbnail gives nothing to read.
TEST_F(VPLSketchTest, AHeaderLostWholeReadsWhatStandsWhereTheProgramWritesIt) {
  constexpr uint32_t kSeed = 91;
  VPLSketch sketch = MakeSketch({});
  const auto thumbnail = PatternBitmap(kSize, kSize, 9);
  FakeCreation written({1, 2, 3, 4});
  const std::vector<uint8_t> whole = WriteWhole(sketch, *thumbnail, written);
  const auto zeroed = [&whole](size_t bytes, size_t length) {
    std::vector<uint8_t> damaged(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
    std::fill_n(damaged.begin(), bytes, 0);
    return damaged;
  };
  std::vector<uint8_t> changed = whole;
  sketch_test::ChangeFirstBytes(changed, kVPLSketchHeaderSize, kSeed);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    // The bytes at the file's start that no longer hold what was written.
    size_t damaged;
    bool read;
  } cases[] = {
      {"first sector zeroed", zeroed(512, whole.size()), 512, true},
      {"first 4096 bytes zeroed", zeroed(4096, whole.size()), 4096, true},
      {"every header byte changed", changed, kVPLSketchHeaderSize, true},
      {"header zeroed in a cut file", zeroed(kVPLSketchHeaderSize, 1000), kVPLSketchHeaderSize,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHostFile(mScratch.HostPath("Sketch 1"), c.bytes);
    FakeCreation read({42});
    EXPECT_FALSE(sketch.ReadCreation(read));
    EXPECT_EQ(read.Bytes(), c.read ? written.Bytes() : std::vector<uint8_t>{42});
    const auto back = PatternBitmap(kSize, kSize, 0);
    ASSERT_EQ(sketch.ReadThumbnail(*back), c.read);
    if (!c.read) continue;
    const size_t kept = c.damaged - kVPLSketchHeaderSize;
    EXPECT_EQ(std::memcmp(back->mPixels + kept, thumbnail->mPixels + kept, kThumbnailBytes - kept),
              0);
  }
}

// What a damaged signature's file holds is read, and the read is never
// whole, so that the file is kept before the part read is saved over it.
TEST_F(VPLSketchTest, ADamagedSignatureReadsTheRecordButNeverWhole) {
  constexpr size_t kSignatureByte = 6;
  VPLSketch sketch = MakeSketch({});
  const auto thumbnail = PatternBitmap(kSize, kSize, 9);
  FakeCreation written({1, 2, 3});
  for (VPLSketchCreation* creation :
       {static_cast<VPLSketchCreation*>(&written), static_cast<VPLSketchCreation*>(nullptr)}) {
    ASSERT_TRUE(sketch.Write(creation, *thumbnail));
    std::vector<uint8_t> bytes = FileBytes();
    bytes[kSignatureByte] ^= 1;
    WriteHostFile(mScratch.HostPath("Sketch 1"), bytes);
    FakeCreation read;
    EXPECT_FALSE(sketch.ReadCreation(read));
    EXPECT_EQ(read.Bytes(), creation != nullptr ? written.Bytes() : std::vector<uint8_t>{});
    EXPECT_FALSE(sketch.IsBlank());
  }
}

// Every sketch the program writes holds its own thumbnail: one damaged byte
// of its sizes leaves the thumbnail and the record read where they stand,
// and the read never whole.
TEST_F(VPLSketchTest, DamagedThumbnailSizesReadTheRecordWhereItStands) {
  constexpr size_t kFirstSize = 15;
  constexpr size_t kSizeBytes = 6;
  VPLSketch sketch = MakeSketch({});
  const auto thumbnail = PatternBitmap(kSize, kSize, 9);
  FakeCreation written({1, 2, 3, 4});
  const std::vector<uint8_t> whole = WriteWhole(sketch, *thumbnail, written);
  for (size_t at = kFirstSize; at < kFirstSize + kSizeBytes; ++at) {
    for (const uint8_t value : {static_cast<uint8_t>(whole[at] ^ 1), uint8_t{0}, uint8_t{0xFF}}) {
      if (value == whole[at]) continue;
      SCOPED_TRACE(testing::Message() << "byte " << at << " = " << int{value});
      std::vector<uint8_t> damaged = whole;
      damaged[at] = value;
      WriteHostFile(mScratch.HostPath("Sketch 1"), damaged);
      FakeCreation read;
      EXPECT_FALSE(sketch.ReadCreation(read));
      EXPECT_EQ(read.Bytes(), written.Bytes());
      const auto back = PatternBitmap(kSize, kSize, 0);
      ASSERT_TRUE(sketch.ReadThumbnail(*back));
      EXPECT_EQ(std::memcmp(back->mPixels, thumbnail->mPixels, kThumbnailBytes), 0);
      EXPECT_TRUE(VPLIsSketchFile(mScratch.Directory(), "Sketch 1"));
    }
  }
}

TEST_F(VPLSketchTest, DamagedHeadersAreRefusedAndTheCreationStaysUntouched) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"negative width", SketchBytes(kTime, kSketchSignature, 1, -256, kSize, 4, kThumbnailBytes)},
      {"zero height", SketchBytes(kTime, kSketchSignature, 1, kSize, 0, 4, kThumbnailBytes)},
      {"no bytes per pixel",
       SketchBytes(kTime, kSketchSignature, 1, kSize, kSize, 0, kThumbnailBytes)},
      {"five bytes per pixel",
       SketchBytes(kTime, kSketchSignature, 1, kSize, kSize, 5, kThumbnailBytes)},
      {"huge thumbnail", SketchBytes(kTime, kSketchSignature, 1, 32767, 32767, 4, kThumbnailBytes)},
      {"truncated thumbnail", SketchBytes(kTime, kSketchSignature, 1, kSize, kSize, 4, 1000)},
      {"truncated header", {0x78, 0x56, 0x34, 0x12, 'V', 'P', 'L'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VPLSketch sketch = MakeSketch(c.bytes);
    FakeCreation creation({42});
    EXPECT_FALSE(sketch.ReadCreation(creation));
    EXPECT_EQ(creation.Bytes(), std::vector<uint8_t>{42});
  }
}

TEST_F(VPLSketchTest, LongNamesAreCutWithinTheirBuffer) {
  const std::string longName(400, 'n');
  const VPLSketch sketch(mScratch.Directory(), longName.c_str());
  EXPECT_EQ(std::strlen(sketch.GetFileName()), 259u);
  EXPECT_EQ(sketch.GetCreationTime(), 0);
}

using vpl::test::LargeFileSize;

// A sketch the program wrote, grown sparse to the table's size: what it
// was is still at its start.
class VPLSketchLargeTest : public VPLSketchTest,
                           public ::testing::WithParamInterface<LargeFileSize> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mSketch.Write(&mCreation, *PatternBitmap(kSize, kSize, 1)));
    const std::string path = mScratch.HostPath("Sketch 1");
    if (!vpl::test::MakeSparseFile(path, GetParam().mBytes, ReadHostBytes(path))) {
      GTEST_SKIP() << "this file system holds no sparse files";
    }
  }
  bool Reachable() const { return GetParam().mBytes <= vpl::test::kLargestReachable; }

  VPLSketch mSketch{mScratch.Directory(), "Sketch 1", kTime};
  FakeCreation mCreation{{1, 2, 3}};
  const vpl::test::ReadCounter mReads;
};

// Past a signed position the header is refused by the file's whole size,
// with the system's own error; no read is ever whole.
TEST_P(VPLSketchLargeTest, ASketchPastAPositionsReachIsRefusedBySize) {
  UUFile file(mScratch.Directory(), "Sketch 1");
  VPLSketchHeader header;
  EXPECT_EQ(VPLReadSketchHeader(file, header) == VPLSketchHeaderState::kRefused, !Reachable());
  EXPECT_EQ(file.GetError(),
            Reachable() ? kUUNoError : static_cast<UUStreamError>(ERROR_FILE_TOO_LARGE));
  FakeCreation read;
  EXPECT_FALSE(mSketch.ReadCreation(read));
  uint8_t copied[kTinyCopy];
  UUMemory copy(copied, kTinyCopy);
  if (!Reachable()) EXPECT_FALSE(mSketch.CopyTo(copy));
  EXPECT_LT(mReads.BytesRead(), vpl::test::kMostBytesReadForARefusal);
}

// The kept copy is the whole file under a second name, unread; the sketch
// keeps its own name until the save replaces it, which then keeps the
// thumbnail it holds where one can be read.
TEST_P(VPLSketchLargeTest, KeepingNamesTheWholeFileAsideUnreadAndTheSaveKeepsItsThumbnail) {
  const std::string kept = mScratch.HostPath("Sketch 1.kept 1");
  ASSERT_TRUE(mSketch.Keep());
  EXPECT_TRUE(std::filesystem::exists(mScratch.HostPath("Sketch 1")));
  ASSERT_TRUE(mSketch.WriteKeepingThumbnail(mCreation));
  EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(kept)), GetParam().mBytes);
  FakeCreation read;
  EXPECT_TRUE(mSketch.ReadCreation(read));
  EXPECT_EQ(read.Bytes(), mCreation.Bytes());
  const auto thumbnail = PatternBitmap(kSize, kSize, 0);
  ASSERT_TRUE(mSketch.ReadThumbnail(*thumbnail));
  // Past a stream's reach no thumbnail is read, and the save's is black.
  const auto drawn = PatternBitmap(kSize, kSize, 1);
  const std::vector<uint8_t> black(kThumbnailBytes, 0);
  const void* held = Reachable() ? static_cast<const void*>(drawn->mPixels) : black.data();
  EXPECT_EQ(std::memcmp(thumbnail->mPixels, held, kThumbnailBytes), 0);
  EXPECT_LT(mReads.BytesRead(), vpl::test::kMostBytesReadForARefusal);
}

INSTANTIATE_TEST_SUITE_P(Sizes, VPLSketchLargeTest, ::testing::ValuesIn(vpl::test::kLargeFileSizes),
                         vpl::test::SizeName);

}  // namespace
