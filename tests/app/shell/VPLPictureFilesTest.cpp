#include "app/shell/VPLPictureFiles.h"

#include "app/shell/VPLPictureLimits.h"
#include "foundation/uu/UUFileSystem.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/JpegTestFiles.h"
#include "tests/app/shell/ProgramPool.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/OwnChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace {

using jpeg_test::JpegCoding;
using jpeg_test::WriteRawJpeg;
using shell_test::PatternPixel;
using shell_test::RunCommand;

constexpr int32_t kPictureWidth = 800;
constexpr int32_t kPictureHeight = 600;
constexpr uintmax_t kBmpSize = 1920054;
constexpr int32_t kSeed = 3;
// JPEG is lossy: the decoded picture stays within this mean difference.
constexpr double kJpegMeanDifference = 4.0;
constexpr int kSmallSide = 16;
// What a texture of the chooser needs covered.
constexpr UUPoint kSmallFit{32, 32};

// A surface that answers the image description it is given, as a surface
// of any size (also sizes no DIB section takes) would.
class BitmapSurface : public MMSurface {
 public:
  explicit BitmapSurface(const MMBitmap& bitmap) : mBitmap(bitmap) {}
  UURect GetRect() const override { return mBitmap.mRect; }
  int32_t GetPixelFormat() const override { return kMMFormat32; }
  bool GetImageDescription(MMBitmap& bitmap) const override {
    bitmap = mBitmap;
    return true;
  }

 private:
  MMBitmap mBitmap;
};

MMBitmap Bitmap32(std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4 + 4, 0x40);
  MMBitmap bitmap;
  bitmap.mBitsPerPixel = 32;
  bitmap.mBytesPerPixel = 4;
  bitmap.mFormat = kMMFormat32;
  bitmap.mSubFormat = kMMSubFormatCopy;
  bitmap.mRect = UURect(0, 0, width, height);
  bitmap.mPixels = pixels.data();
  bitmap.mPitch = width * 4;
  return bitmap;
}

class VPLPictureFilesTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const {
    char path[kUUPathCapacity];
    UUMakeFilePath(path, mScratch.Directory(), name);
    return path;
  }
  std::string Host(const char* name) const { return mScratch.HostPath(name); }
  bool Exists(const char* name) const { return std::filesystem::exists(Host(name)); }
  size_t FileCount() const {
    auto entries = std::filesystem::directory_iterator(Host(""));
    return static_cast<size_t>(std::distance(begin(entries), end(entries)));
  }
  // The picture ffmpeg decodes from a file, as blue, green, red, alpha.
  std::vector<uint8_t> Decode(const char* name) const {
    const std::string output = RunCommand("ffmpeg -v error -i '" + Host(name) +
                                          "' -f rawvideo -pix_fmt bgra - 2>/dev/null");
    return {output.begin(), output.end()};
  }

  ScratchDirectory mScratch;
  UUOwned<MMSurface> mSurface = shell_test::PatternSurface(kPictureWidth, kPictureHeight, kSeed);
};

TEST_F(VPLPictureFilesTest, BmpIsTheSurfaceRowsBottomUpThatEveryViewerReads) {
  ASSERT_TRUE(VPLSavePicture(kVPLPictureBmp, mSurface.Get(), mScratch.Directory(), "p.bmp"));
  EXPECT_EQ(std::filesystem::file_size(Host("p.bmp")), kBmpSize);
  EXPECT_EQ(FileCount(), 1u);  // the temporary name is gone
  EXPECT_NE(RunCommand("file -b '" + Host("p.bmp") + "'")
                .find("PC bitmap, Windows 3.x format, 800 x 600 x 32, cbSize 1920054, "
                      "bits offset 54"),
            std::string::npos);
  const std::vector<uint8_t> decoded = Decode("p.bmp");
  ASSERT_EQ(decoded.size(), static_cast<size_t>(kPictureWidth) * kPictureHeight * 4);
  int mismatches = 0;
  for (int32_t y = 0; y < kPictureHeight; ++y) {
    for (int32_t x = 0; x < kPictureWidth; ++x) {
      const uint8_t* p =
          &decoded[(static_cast<size_t>(y) * kPictureWidth + static_cast<size_t>(x)) * 4];
      const uint32_t bgr = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
      mismatches += bgr != PatternPixel(x, y, kSeed) ? 1 : 0;
    }
  }
  EXPECT_EQ(mismatches, 0);
  // The file's first row is the picture's bottom row.
  std::FILE* file = std::fopen(Host("p.bmp").c_str(), "rb");
  uint8_t first[4] = {};
  std::fseek(file, 54, SEEK_SET);
  ASSERT_EQ(std::fread(first, 1, 4, file), 4u);
  std::fclose(file);
  EXPECT_EQ(static_cast<uint32_t>(first[0] | first[1] << 8 | first[2] << 16),
            PatternPixel(0, kPictureHeight - 1, kSeed));
}

TEST_F(VPLPictureFilesTest, BmpReplacesAnEarlierFileWholeAndFailsCleanlyWithoutAFolder) {
  shell_test::RunCommand("echo old > '" + Host("p.bmp") + "'");
  ASSERT_TRUE(VPLWriteBmpFile(mSurface.Get(), mScratch.Directory(), "p.bmp"));
  EXPECT_EQ(std::filesystem::file_size(Host("p.bmp")), kBmpSize);
  UUDirectory missing;
  missing.Set((std::string(mScratch.Directory().Text()) + "missing\\").c_str());
  EXPECT_FALSE(VPLSavePicture(kVPLPictureBmp, mSurface.Get(), missing, "p.bmp"));
}

TEST_F(VPLPictureFilesTest, JpegIsABaselinePictureCloseToTheSurface) {
  ASSERT_TRUE(VPLSavePicture(kVPLPictureJpeg, mSurface.Get(), mScratch.Directory(), "p.jpg"));
  EXPECT_EQ(FileCount(), 1u);  // the disk probe is gone
  const std::string probe = RunCommand(
      "ffprobe -v error -show_entries stream=codec_name,profile,width,height -of "
      "default=noprint_wrappers=1 '" +
      Host("p.jpg") + "'");
  EXPECT_NE(probe.find("codec_name=mjpeg"), std::string::npos) << probe;
  EXPECT_NE(probe.find("profile=Baseline"), std::string::npos) << probe;
  EXPECT_NE(probe.find("width=800\nheight=600"), std::string::npos) << probe;
  const std::vector<uint8_t> decoded = Decode("p.jpg");
  ASSERT_EQ(decoded.size(), static_cast<size_t>(kPictureWidth) * kPictureHeight * 4);
  double difference = 0;
  for (int32_t y = 0; y < kPictureHeight; ++y) {
    for (int32_t x = 0; x < kPictureWidth; ++x) {
      const uint8_t* p =
          &decoded[(static_cast<size_t>(y) * kPictureWidth + static_cast<size_t>(x)) * 4];
      const uint32_t source = PatternPixel(x, y, kSeed);
      for (int c = 0; c < 3; ++c) difference += std::abs(p[c] - int((source >> (8 * c)) & 0xFF));
    }
  }
  EXPECT_LT(difference / (double(kPictureWidth) * kPictureHeight * 3), kJpegMeanDifference);
}

TEST_F(VPLPictureFilesTest, JpegReadsBackWhatWasWritten) {
  ASSERT_TRUE(VPLSavePicture(kVPLPictureJpeg, mSurface.Get(), mScratch.Directory(), "p.jpg"));
  UUOwned<MMBitmapWithPixels> bitmap(VPLReadJpegFile(Path("p.jpg").c_str()));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->mRect, UURect(0, 0, kPictureWidth, kPictureHeight));
  const uint8_t* p = bitmap->GetPixelAddress(100, 50);
  const uint32_t source = PatternPixel(100, 50, kSeed);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], (source >> (8 * c)) & 0xFF, 12);
  EXPECT_EQ(p[3], 0);
}

// Failures of the JPEG library while writing come back as false: the save
// leaves no file, shows no message, and the process goes on.
TEST_F(VPLPictureFilesTest, JpegSizesTheLibraryRefusesFailWithoutAFile) {
  struct Case {
    int32_t width;
    int32_t height;
  };
  for (const Case& c : {Case{0, 10}, Case{70000, 1}}) {
    std::vector<uint8_t> pixels;
    BitmapSurface surface(Bitmap32(pixels, c.width, c.height));
    const int boxes = vpl::platform::MessageBoxCount();
    EXPECT_FALSE(VPLSavePicture(kVPLPictureJpeg, &surface, mScratch.Directory(), "p.jpg"))
        << c.width << " x " << c.height;
    EXPECT_EQ(FileCount(), 0u);
    EXPECT_EQ(vpl::platform::MessageBoxCount(), boxes);
  }
}

TEST_F(VPLPictureFilesTest, JpegFailsWithoutAFileOrMessageWhenTheDiskCannotHoldTheRawImage) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may grow to a little less than the probe's height + 1 rows.
    const rlim_t limit = static_cast<rlim_t>(kPictureWidth) * 4 * kPictureHeight;
    const rlimit size{limit, limit};
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &size);
    const int boxes = vpl::platform::MessageBoxCount();
    const bool saved =
        VPLSavePicture(kVPLPictureJpeg, mSurface.Get(), mScratch.Directory(), "p.jpg");
    _exit(!saved && FileCount() == 0 && vpl::platform::MessageBoxCount() == boxes ? 0 : 1);
  }
  const int status = vpl::test::StatusWithin(child);
  ASSERT_TRUE(status >= 0 && WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(VPLPictureFilesTest, OtherExportTypesWriteNothingAndFail) {
  for (int32_t type : {0, 3}) {
    EXPECT_FALSE(VPLSavePicture(type, mSurface.Get(), mScratch.Directory(), "p")) << type;
  }
  EXPECT_EQ(FileCount(), 0u);
}

TEST_F(VPLPictureFilesTest, GreyJpegGivesGreyPixelsOfItsOwnSamples) {
  constexpr int kGreyWidth = 37;
  constexpr int kGreyHeight = 5;
  WriteRawJpeg(Host("grey.jpg"), kGreyWidth, kGreyHeight, 1, JCS_GRAYSCALE,
               [](int, int, int) { return 90; });
  UUOwned<MMBitmapWithPixels> bitmap(VPLReadJpegFile(Path("grey.jpg").c_str()));
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(bitmap->mRect, UURect(0, 0, kGreyWidth, kGreyHeight));
  for (int y = 0; y < kGreyHeight; ++y) {
    for (int x = 0; x < kGreyWidth; ++x) {
      const uint8_t* p = bitmap->GetPixelAddress(x, y);
      EXPECT_EQ(p[0], 90);
      EXPECT_EQ(p[1], 90);
      EXPECT_EQ(p[2], 90);
      EXPECT_EQ(p[3], 0);
    }
  }
}

TEST_F(VPLPictureFilesTest, DamagedJpegsGiveNothingAndCloseTheFile) {
  ASSERT_TRUE(VPLSavePicture(kVPLPictureJpeg, mSurface.Get(), mScratch.Directory(), "p.jpg"));
  const uintmax_t size = std::filesystem::file_size(Host("p.jpg"));
  std::filesystem::copy_file(Host("p.jpg"), Host("truncated.jpg"));
  std::filesystem::resize_file(Host("truncated.jpg"), size / 2);
  std::filesystem::copy_file(Host("p.jpg"), Host("corrupt.jpg"));
  std::FILE* file = std::fopen(Host("corrupt.jpg").c_str(), "r+b");
  std::fseek(file, 2, SEEK_SET);
  std::fputs("garbage where the tables were", file);
  std::fclose(file);
  WriteRawJpeg(Host("two.jpg"), 8, 8, 2, JCS_UNKNOWN,
               [](int x, int y, int c) { return x + y + c; });
  for (const char* name : {"truncated.jpg", "corrupt.jpg", "two.jpg", "missing.jpg"}) {
    const int descriptors = shell_test::OpenDescriptorCount();
    EXPECT_EQ(VPLReadJpegFile(Path(name).c_str()), nullptr) << name;
    EXPECT_EQ(shell_test::OpenDescriptorCount(), descriptors) << name;
  }
}

// Stray bytes before a marker are a warning of the library, common in real
// photos that decode whole: the picture is read as if they were not there.
TEST_F(VPLPictureFilesTest, StrayBytesBeforeAMarkerStillGiveThePicture) {
  ASSERT_TRUE(VPLSavePicture(kVPLPictureJpeg, mSurface.Get(), mScratch.Directory(), "p.jpg"));
  std::ifstream clean(Host("p.jpg"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(clean)), std::istreambuf_iterator<char>());
  const std::string startOfScan("\xFF\xDA", 2);
  const size_t scan = bytes.find(startOfScan);
  ASSERT_NE(scan, std::string::npos);
  bytes.insert(scan, "stray");
  std::ofstream(Host("stray.jpg"), std::ios::binary) << bytes;
  UUOwned<MMBitmapWithPixels> clean32(VPLReadJpegFile(Path("p.jpg").c_str()));
  UUOwned<MMBitmapWithPixels> stray32(VPLReadJpegFile(Path("stray.jpg").c_str()));
  ASSERT_TRUE(clean32);
  ASSERT_TRUE(stray32);
  ASSERT_EQ(stray32->mRect, clean32->mRect);
  EXPECT_EQ(std::memcmp(stray32->GetPixelAddress(0, 0), clean32->GetPixelAddress(0, 0),
                        size_t{kPictureWidth} * 4),
            0);
  EXPECT_EQ(std::memcmp(stray32->GetPixelAddress(0, kPictureHeight - 1),
                        clean32->GetPixelAddress(0, kPictureHeight - 1), size_t{kPictureWidth} * 4),
            0);
}

// A grey picture of one level, small in the file whatever its size.
void WriteGreyJpeg(const std::string& hostPath, int width, int height,
                   const JpegCoding& coding = {}) {
  WriteRawJpeg(
      hostPath, width, height, 1, JCS_GRAYSCALE, [](int, int, int) { return 90; }, coding);
}

// The DC first, then each AC coefficient on its own, in one pass or in two
// of successive approximation.
std::vector<jpeg_scan_info> ProgressionScans(int passes) {
  std::vector<jpeg_scan_info> scans{{.comps_in_scan = 1, .Ss = 0, .Se = 0, .Ah = 0, .Al = 0}};
  const int low = passes - 1;
  for (int k = 1; k < DCTSIZE2; ++k) {
    scans.push_back({.comps_in_scan = 1, .Ss = k, .Se = k, .Ah = 0, .Al = low});
    if (low > 0) scans.push_back({.comps_in_scan = 1, .Ss = k, .Se = k, .Ah = low, .Al = 0});
  }
  return scans;
}

// Gives the file's frame header other sides, the rest of the file as it was.
void ClaimSize(const std::string& hostPath, int width, int height) {
  std::fstream file(hostPath, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t frame = std::string::npos;
  for (const char kind : {'\xC0', '\xC2', '\xC9', '\xCA'}) {
    frame = std::min(frame, bytes.find({'\xFF', kind}));
  }
  ASSERT_NE(frame, std::string::npos);
  // Marker, length and precision come before the height and the width.
  const char sides[] = {static_cast<char>(height >> 8), static_cast<char>(height),
                        static_cast<char>(width >> 8), static_cast<char>(width)};
  file.seekp(static_cast<std::streamoff>(frame + 5));
  file.write(sides, sizeof sides);
}

// What is decoded counts: a picture read whole is refused past the largest
// picture. One read to fit a small size is decoded at a reduced scale and
// folded as it comes into the smallest picture that still covers the size,
// so only what the library holds and spends limits it.
TEST_F(VPLPictureFilesTest, JpegDecodedLargerThanTheLargestPictureIsRefused) {
  constexpr int kSquareSide = 4096;
  constexpr int kWideSide = 32767;
  constexpr int kWideRows = 512;
  static_assert(int64_t{kSquareSide} * kSquareSide == kVPLLargestPicturePixels);
  static_assert(int64_t{kWideSide} * (kWideRows + 1) > kVPLLargestPicturePixels);
  const UURect kRefused;
  // The reduced 513 x 512 in folds of 16, and 4095 x 64, whose fit in the
  // square is a strip of 32 x 1, in folds of 64.
  const UURect kFoldedSquare(0, 0, kSmallFit.mX, kSmallFit.mY);
  const UURect kFoldedWide(0, 0, 63, 1);
  const struct {
    int width;
    int height;
    bool fit;
    UURect read;
  } cases[] = {{kSquareSide, kSquareSide, false, UURect(0, 0, kSquareSide, kSquareSide)},
               {kSquareSide + 1, kSquareSide, false, kRefused},
               {kSquareSide, kSquareSide + 1, false, kRefused},
               {kWideSide, kWideRows, false, UURect(0, 0, kWideSide, kWideRows)},
               {kWideSide, kWideRows + 1, false, kRefused},
               {kWideSide + 1, 1, false, kRefused},
               {kSquareSide + 1, kSquareSide, true, kFoldedSquare},
               {kWideSide, kWideRows + 1, true, kFoldedWide},
               {kWideSide + 1, 1, true, kRefused}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                 (c.fit ? " to fit" : " whole"));
    WriteGreyJpeg(Host("p.jpg"), c.width, c.height);
    UUOwned<MMBitmapWithPixels> bitmap(c.fit
                                           ? VPLReadJpegFileToFit(Path("p.jpg").c_str(), kSmallFit)
                                           : VPLReadJpegFile(Path("p.jpg").c_str()));
    EXPECT_EQ(bitmap.Get() != nullptr ? bitmap->mRect : kRefused, c.read);
  }
}

// A camera's photo, baseline or progressive, of more pixels than the
// largest picture is read to fit at an eighth of its sides, folded into the
// smallest picture that covers its fit in the size, its colours kept.
TEST_F(VPLPictureFilesTest, CameraPhotoLargerThanTheLargestPictureIsReadReduced) {
  constexpr int kPhotoWidth = 4800;
  constexpr int kPhotoHeight = 3600;
  constexpr int kReduction = 8;
  constexpr int kFitHeight = kSmallFit.mX * kPhotoHeight / kPhotoWidth;
  constexpr int kFold = kPhotoHeight / kReduction / kFitHeight;
  constexpr uint8_t kLeastRed = 200;
  static_assert(int64_t{kPhotoWidth} * kPhotoHeight > kVPLLargestPicturePixels);
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    jpeg_test::WriteRedPhoto(Host("photo.jpg"), kPhotoWidth, kPhotoHeight, progressive);
    UUOwned<MMBitmapWithPixels> bitmap(VPLReadJpegFileToFit(Path("photo.jpg").c_str(), kSmallFit));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->mRect,
              UURect(0, 0, kPhotoWidth / kReduction / kFold, kPhotoHeight / kReduction / kFold));
    EXPECT_GE(bitmap->GetPixelAddress(kSmallSide, kSmallSide)[2], kLeastRed);
  }
}

// Each scan may go over the whole picture again for a few bytes of the
// file: a picture of endless scans is refused, where a finely split
// progression of real pictures is read.
TEST_F(VPLPictureFilesTest, JpegOfTooManyScansIsRefused) {
  for (const auto& [passes, read] : {std::pair{1, true}, {2, false}}) {
    const JpegCoding coding{.scans = ProgressionScans(passes)};
    SCOPED_TRACE(std::to_string(coding.scans.size()) + " scans");
    WriteGreyJpeg(Host("p.jpg"), kSmallSide, kSmallSide, coding);
    UUOwned<MMBitmapWithPixels> bitmap(VPLReadJpegFile(Path("p.jpg").c_str()));
    EXPECT_EQ(bitmap.Get() != nullptr, read);
  }
}

// Past the end of arithmetic-coded data the library decodes on without a
// warning: a short file written so decodes the whole picture it claims.
JpegCoding ArithmeticCoding(bool progressive) {
  JpegCoding coding{.arithmetic = true};
  if (progressive) {
    coding.scans = {{.comps_in_scan = 1, .Ss = 0, .Se = 0},
                    {.comps_in_scan = 1, .Ss = 1, .Se = DCTSIZE2 - 1}};
  }
  return coding;
}

// A progressive picture keeps all its coefficients until its last scan: it
// is read while they fit the library's memory and its time, and refused
// when they do not.
// A baseline picture, held a few rows at a time, is refused when decoding
// it would take too long: an arithmetic-coded one of 65500 x 65500 decodes
// on past its few bytes over every block it claims.
TEST_F(VPLPictureFilesTest, JpegIsReadWhileWhatItsDecodingHoldsFits) {
  constexpr int kFittingSide = 4096;
  constexpr int kOverflowingSide = 13000;
  constexpr int kLargestSide = 65500;
  const UURect kRefused;
  const struct {
    bool progressive;
    int side;
    UURect read;
  } cases[] = {{true, kFittingSide, UURect(0, 0, kSmallFit.mX, kSmallFit.mY)},
               {true, kOverflowingSide, kRefused},
               {false, kLargestSide, kRefused}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + (c.progressive ? " progressive" : " baseline"));
    WriteGreyJpeg(Host("p.jpg"), kSmallSide, kSmallSide, ArithmeticCoding(c.progressive));
    ClaimSize(Host("p.jpg"), c.side, c.side);
    UUOwned<MMBitmapWithPixels> bitmap(VPLReadJpegFileToFit(Path("p.jpg").c_str(), kSmallFit));
    EXPECT_EQ(bitmap.Get() != nullptr ? bitmap->mRect : kRefused, c.read);
  }
}

// Whether reading the file to fit the size refuses it, and how much the
// reading grew the memory, in a child of its own.
struct ForkedRead {
  bool refused;
  long growthKiB;
};
ForkedRead ReadInAChild(const std::string& path, const UUPoint& fit) {
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const pid_t child = fork();
  if (child == 0) _exit(VPLReadJpegFileToFit(path.c_str(), fit) == nullptr ? 0 : 1);
  rusage usage{};
  const int status = vpl::test::StatusWithin(child, vpl::test::kWaitBound, &usage);
  if (status < 0 || !WIFEXITED(status)) {
    ADD_FAILURE() << "the child did not end by itself";
    return {false, 0};
  }
  return {WEXITSTATUS(status) == 0, usage.ru_maxrss - before.ru_maxrss};
}

constexpr long kMostGrowthKiB = 64 * 1024;

// A short progressive file that claims a huge picture is refused before
// the library takes the memory its coefficients would need.
TEST_F(VPLPictureFilesTest, JpegClaimingAHugePictureCostsNoMemory) {
  constexpr int kClaimedWidth = 25619;
  constexpr int kClaimedHeight = 23819;
  WriteGreyJpeg(Host("p.jpg"), kSmallSide, kSmallSide, ArithmeticCoding(true));
  ClaimSize(Host("p.jpg"), kClaimedWidth, kClaimedHeight);
  const ForkedRead read = ReadInAChild(Path("p.jpg"), kSmallFit);
  EXPECT_TRUE(read.refused);
  EXPECT_LT(read.growthKiB, kMostGrowthKiB);
}

// Valid files of a few bytes that would hold the chooser for seconds: a
// hundred DC scans over a picture of 11,500 x 7,700, each passing over all
// its blocks again, and one arithmetic-coded scan that decodes on past its
// bytes over all the blocks of 16,000 x 16,000. Both are refused from
// their markers, before the library holds or decodes anything of them.
TEST_F(VPLPictureFilesTest, JpegWhoseScansWouldHoldTheChooserIsRefusedBeforeDecoding) {
  constexpr UUPoint kChooserCell{128, 128};
  for (const char* name : {"many-dc-scans-of-a-large-arithmetic-picture.jpg",
                           "claims-a-large-arithmetic-picture.jpg"}) {
    SCOPED_TRACE(name);
    const ForkedRead read =
        ReadInAChild(std::string(VPL_JPEG_CORPUS_DIR) + "/" + name, kChooserCell);
    EXPECT_TRUE(read.refused);
    EXPECT_LT(read.growthKiB, kMostGrowthKiB);
  }
}

// A JPEG file longer than the reader ever takes is refused before it is
// read, whatever it holds: a small picture with zeros after its end marker
// (a sparse file) is read up to the longest file, and one byte longer is
// refused without the memory its bytes would take.
TEST_F(VPLPictureFilesTest, JpegLongerThanTheLongestFileIsRefusedUnread) {
  constexpr uintmax_t kLongestFile = 32 * 1024 * 1024;
  constexpr long kUnreadGrowthKiB = kLongestFile / 1024 / 2;
  for (const auto& [length, read] : {std::pair{kLongestFile, true}, {kLongestFile + 1, false}}) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    WriteGreyJpeg(Host("p.jpg"), kSmallSide, kSmallSide);
    std::filesystem::resize_file(Host("p.jpg"), length);
    const ForkedRead forked = ReadInAChild(Path("p.jpg"), kSmallFit);
    EXPECT_EQ(forked.refused, !read);
    if (!read) EXPECT_LT(forked.growthKiB, kUnreadGrowthKiB);
  }
}

using enum jpeg_test::Quarter;
using jpeg_test::Quarter;
using jpeg_test::WriteQuarters;

Quarter QuarterAt(const MMBitmapWithPixels& bitmap, int x, int y) {
  return jpeg_test::QuarterOf(bitmap.GetPixelAddress(x, y));
}

// Where the red quarter and the green one end up, for each orientation:
// left or right, top or bottom.
struct UprightCase {
  int orientation;
  bool turned;
  Quarter topLeft;
  Quarter topRight;
};
constexpr UprightCase kUprightCases[] = {{1, false, kRed, kGreen},  {2, false, kGreen, kRed},
                                         {3, false, kWhite, kBlue}, {4, false, kBlue, kWhite},
                                         {5, true, kRed, kBlue},    {6, true, kBlue, kRed},
                                         {7, true, kWhite, kGreen}, {8, true, kGreen, kWhite}};

// A photo the camera names turned or mirrored is read upright: a picture
// of four coloured quarters, stored as the camera saw it, comes back with
// each quarter where the child held it.
TEST_F(VPLPictureFilesTest, JpegIsReadUprightAsItsCameraWasHeld) {
  constexpr int kLong = 64;
  constexpr int kShort = 32;
  for (const auto& c : kUprightCases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation));
    WriteQuarters(Host("p.jpg"), kLong, kShort, c.orientation);
    UUOwned<MMBitmapWithPixels> bitmap(VPLReadJpegFile(Path("p.jpg").c_str()));
    ASSERT_TRUE(bitmap);
    const UUPoint size = c.turned ? UUPoint{kShort, kLong} : UUPoint{kLong, kShort};
    ASSERT_EQ(bitmap->mRect, UURect(0, 0, size.mX, size.mY));
    EXPECT_EQ(QuarterAt(*bitmap, size.mX / 4, size.mY / 4), c.topLeft);
    EXPECT_EQ(QuarterAt(*bitmap, size.mX * 3 / 4, size.mY / 4), c.topRight);
  }
}

// Photos of about 2 million pixels, up to the largest decoded whole (8 MiB
// of pixels) and one row past it, decoded reduced: turned or mirrored
// every way and read to fit the chooser's cell with the program's own pool
// current, as the program reads them, each comes back upright to its
// corners, and the pool never held two such pictures at once: it cannot,
// beside what the running program keeps in it.
TEST_F(VPLPictureFilesTest, PhotoAtTheEdgeOfTheWholeDecodeIsReadUprightInTheProgramsPool) {
  constexpr UUPoint kCell{128, 128};
  const struct {
    int width;
    int height;
    UUPoint read;  // as stored
  } sizes[] = {{1600, 1200, {1600, 1200}},
               {1920, 1080, {1920, 1080}},
               {2048, 1024, {2048, 1024}},
               {2048, 1025, {256, 129}}};
  for (const auto& size : sizes) {
    for (const auto& c : kUprightCases) {
      SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                   " orientation " + std::to_string(c.orientation));
      WriteQuarters(Host("p.jpg"), size.width, size.height, c.orientation);
      const ProgramPool pool;
      UUOwned<MMBitmapWithPixels> bitmap(VPLReadJpegFileToFit(Path("p.jpg").c_str(), kCell));
      ASSERT_TRUE(bitmap);
      const UUPoint read = c.turned ? UUPoint{size.read.mY, size.read.mX} : size.read;
      ASSERT_EQ(bitmap->mRect, UURect(0, 0, read.mX, read.mY));
      EXPECT_LT(pool.GetPeakBytesInUse(), 2 * 4 * read.mX * read.mY);
      EXPECT_EQ(QuarterAt(*bitmap, 0, 0), c.topLeft);
      EXPECT_EQ(QuarterAt(*bitmap, read.mX - 1, 0), c.topRight);
      EXPECT_EQ(QuarterAt(*bitmap, read.mX - 1, read.mY - 1), jpeg_test::Opposite(c.topLeft));
      EXPECT_EQ(QuarterAt(*bitmap, 0, read.mY - 1), jpeg_test::Opposite(c.topRight));
    }
  }
}

}  // namespace
