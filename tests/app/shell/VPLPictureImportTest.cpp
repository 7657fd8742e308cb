#include "app/shell/VPLPictureImport.h"

#include "app/shell/VPLPictureFiles.h"
#include "foundation/uu/UUFileSystem.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/platform/win32/GdiTestPixels.h"
#include "tests/support/BmpFixtures.h"
#include "tests/support/DamagedBmpFixtures.h"
#include "tests/support/EveryBmpForm.h"
#include "tests/support/HostFiles.h"
#include "tests/support/LargeFiles.h"
#include "tests/support/MaskedBmpFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using bmp_fixtures::BmpFixture;
using shell_test::SurfacePixel;

const UURect kTarget(0, 0, 256, 256);
constexpr uint32_t kOpaqueMask = 0x00FFFFFF;

// A 32-bit BMP whose 2 x 2 blocks average exactly to a value of their own:
// each block is its base value, plus one on one diagonal and minus one on
// the other.
BmpFixture BlockFile(const std::string& name, int width, int height) {
  std::vector<uint8_t> rows;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const int base = 2 + ((x / 2 + y / 2) % 120) * 2;
      const int value = base + (((x + y) & 1) != 0 ? 1 : -1);
      for (int c = 0; c < 3; ++c) rows.push_back(static_cast<uint8_t>(value + c));
      rows.push_back(0);
    }
  }
  bmp_fixtures::InfoFields f{.mWidth = width, .mHeight = height, .mBits = 32};
  return {name, bmp_fixtures::BmpFile(bmp_fixtures::InfoHeader(f), {}, rows)};
}

int32_t Le(const std::vector<uint8_t>& bytes, size_t offset, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<size_t>(i)];
  return static_cast<int32_t>(value);
}

// The whole picture decoded at once, as the platform draws it, and each
// fold x fold square of it averaged: the small picture as it was made
// before pictures were read in bands.
std::vector<uint32_t> WholePictureFolded(const BmpFixture& file, int width, int height, int fold) {
  vpl::test::DibCanvas whole(width, -height, 32);
  const std::vector<uint8_t>& b = file.mBytes;
  StretchDIBits(whole.dc(), 0, 0, width, height, 0, 0, width, height, b.data() + Le(b, 10, 4),
                reinterpret_cast<const BITMAPINFO*>(b.data() + 14), DIB_RGB_COLORS, SRCCOPY);
  std::vector<uint32_t> folded;
  for (int y = 0; y < height / fold; ++y) {
    for (int x = 0; x < width / fold; ++x) {
      uint32_t sums[3] = {};
      for (int i = 0; i < fold * fold; ++i) {
        const uint8_t* p = whole.Address(x * fold + i % fold, y * fold + i / fold);
        for (int c = 0; c < 3; ++c) sums[c] += p[c];
      }
      const auto area = static_cast<uint32_t>(fold * fold);
      folded.push_back(sums[0] / area | (sums[1] / area) << 8 | (sums[2] / area) << 16);
    }
  }
  return folded;
}

std::vector<uint32_t> PixelsOf(MMSurface& surface) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < surface.GetRect().GetHeight(); ++y) {
    for (int x = 0; x < surface.GetRect().GetWidth(); ++x) {
      pixels.push_back(SurfacePixel(surface, x, y) & kOpaqueMask);
    }
  }
  return pixels;
}

// Rows of 24 and 32 bits without masks are folded straight from the file,
// without the platform.
bool FoldedFromTheFile(const BmpFixture& file) {
  const std::vector<uint8_t>& b = file.mBytes;
  const bool core = b[14] == 12;
  const int bits = Le(b, core ? 24 : 28, 2);
  const int compression = core ? 0 : Le(b, 30, 4);
  return compression == 0 && (bits == 24 || bits == 32);
}

class VPLPictureImportTest : public ::testing::Test {
 protected:
  void Write(const BmpFixture& fixture) {
    std::ofstream(mScratch.HostPath(fixture.mName), std::ios::binary)
        .write(reinterpret_cast<const char*>(fixture.mBytes.data()),
               static_cast<std::streamsize>(fixture.mBytes.size()));
  }
  UUOwned<MMSurface> Load(const std::string& name, const UURect& target = kTarget) {
    return VPLLoadPictureToFit(mScratch.Directory(), name.c_str(), target);
  }
  void SaveJpeg(const char* name, int32_t width, int32_t height) {
    UUOwned<MMSurface> surface = shell_test::PatternSurface(width, height, 1);
    ASSERT_TRUE(VPLSavePicture(kVPLPictureJpeg, surface.Get(), mScratch.Directory(), name));
  }

  shell_test::ShellScripts mScripts;
  ScratchDirectory mScratch;
};

TEST_F(VPLPictureImportTest, PicturesShrinkToFitWithTheirProportionsAndNeverGrow) {
  struct Case {
    int width;
    int height;
    UURect expected;
  };
  for (const Case& c :
       {Case{100, 50, UURect(0, 0, 100, 50)}, Case{512, 256, UURect(0, 0, 256, 128)},
        Case{300, 600, UURect(0, 0, 128, 256)}}) {
    const std::string name = "block" + std::to_string(c.width) + ".bmp";
    Write(BlockFile(name, c.width, c.height));
    UUOwned<MMSurface> surface = Load(name);
    ASSERT_TRUE(surface) << name;
    EXPECT_EQ(surface->GetRect(), c.expected) << name;
  }
}

TEST_F(VPLPictureImportTest, HalvedPictureIsMadeOfExactTwoByTwoAverages) {
  Write(BlockFile("half.bmp", 512, 256));
  UUOwned<MMSurface> surface = Load("half.bmp");
  ASSERT_TRUE(surface);
  int mismatches = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 256; ++x) {
      const uint32_t base = static_cast<uint32_t>(2 + ((x + y) % 120) * 2);
      const uint32_t expected = base | (base + 1) << 8 | (base + 2) << 16;
      mismatches += (SurfacePixel(*surface, x, y) & kOpaqueMask) != expected ? 1 : 0;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(VPLPictureImportTest, EveryKindOfBmpIsReadAtItsOwnSize) {
  for (const BmpFixture& fixture : bmp_fixtures::AllBmpFixtures()) {
    Write(fixture);
    UUOwned<MMSurface> surface = Load(fixture.mName);
    ASSERT_TRUE(surface) << fixture.mName;
    // Core headers hold 16-bit sides; the others are read from their
    // first 40 bytes, top-down files storing a negative height.
    const std::vector<uint8_t>& b = fixture.mBytes;
    const bool core = b[14] == 12;
    const int width = Le(b, 18, core ? 2 : 4);
    const int height = std::abs(Le(b, core ? 20 : 22, core ? 2 : 4));
    EXPECT_EQ(surface->GetRect(), UURect(0, 0, width, height)) << fixture.mName;
  }
}

// At its own size, and folded where it is at least twice its fit each way:
// straight from the file's rows of 24 bits, through the platform's decoding
// a band at a time for 16.
TEST_F(VPLPictureImportTest, TopDownRowsKeepTheirTopRowOnTop) {
  for (const int bits : {24, 16}) {
    for (const UUPoint size : {UUPoint{5, 3}, UUPoint{1024, 512}}) {
      SCOPED_TRACE(std::to_string(size.mX) + " x " + std::to_string(size.mY) + " of " +
                   std::to_string(bits) + " bits");
      const BmpFixture topDown = bmp_fixtures::DirectFile("topdown.bmp", bits, size.mX, -size.mY);
      const BmpFixture bottomUp = bmp_fixtures::DirectFile("bottomup.bmp", bits, size.mX, size.mY);
      Write(topDown);
      Write(bottomUp);
      UUOwned<MMSurface> a = Load(topDown.mName);
      UUOwned<MMSurface> b = Load(bottomUp.mName);
      ASSERT_TRUE(a && b);
      ASSERT_EQ(a->GetRect(), b->GetRect());
      int mismatches = 0;
      for (int y = 0; y < a->GetRect().GetHeight(); ++y) {
        for (int x = 0; x < a->GetRect().GetWidth(); ++x) {
          mismatches +=
              (SurfacePixel(*a, x, y) & kOpaqueMask) != (SurfacePixel(*b, x, y) & kOpaqueMask);
        }
      }
      EXPECT_EQ(mismatches, 0);
    }
  }
}

// Eight times its fit each way, a picture is folded a band of eight rows at
// a time. Every form, damaged run-length streams among them, gives the
// small picture that decoding it whole and folding that gave, and each of
// its rows is read once (a run-length stream is read once, bottom row
// first, the lines its deltas skip included).
TEST_F(VPLPictureImportTest, EveryFormFoldedInBandsIsTheWholePictureFolded) {
  constexpr int kFold = 8;
  const UURect cell(0, 0, 12, 8);
  const int width = cell.GetWidth() * kFold;
  const int height = cell.GetHeight() * kFold;
  for (const bmp_fixtures::BmpForm& form : bmp_fixtures::EveryBmpForm()) {
    SCOPED_TRACE(form.mName);
    BmpFixture file = form.mMake(width, height);
    file.mName = form.mName + ".bmp";
    Write(file);
    const int64_t before = vpl::platform::DibRowsRead();
    UUOwned<MMSurface> folded = Load(file.mName, cell);
    const int64_t rowsRead = vpl::platform::DibRowsRead() - before;
    ASSERT_TRUE(folded);
    ASSERT_EQ(folded->GetRect(), cell);
    EXPECT_EQ(PixelsOf(*folded), WholePictureFolded(file, width, height, kFold));
    EXPECT_EQ(rowsRead, FoldedFromTheFile(file) ? 0 : height);
  }
}

// The first and last pixels of the top half, then of the bottom half.
std::vector<uint32_t> HalvesOf(MMSurface& surface) {
  const int32_t width = surface.GetRect().GetWidth();
  const int32_t height = surface.GetRect().GetHeight();
  std::vector<uint32_t> pixels;
  for (const UUPoint at : {UUPoint{0, 0}, UUPoint{width - 1, height / 2 - 1},
                           UUPoint{0, height / 2}, UUPoint{width - 1, height - 1}}) {
    pixels.push_back(SurfacePixel(surface, at.mX, at.mY) & kOpaqueMask);
  }
  return pixels;
}

// Rows of 16 and 32 bits show their own colours whatever their masks and
// header, whether decoded whole at their own size or folded a band at a
// time at twice their fit each way; the fourth byte of 32 bits without
// masks is no colour, nor transparency. Masks no picture has are refused
// at both sizes.
TEST_F(VPLPictureImportTest, MaskedRowsShowTheirOwnColoursAtEverySize) {
  const UUPoint kWhole{40, 30};
  const UUPoint kFolded{2 * kTarget.GetWidth(), 2 * kTarget.GetHeight()};
  for (const bmp_fixtures::MaskedForm& form : bmp_fixtures::MaskedForms()) {
    for (const UUPoint size : {kWhole, kFolded}) {
      SCOPED_TRACE(form.mName + " of " + std::to_string(size.mX) + " x " + std::to_string(size.mY));
      const BmpFixture file = bmp_fixtures::MaskedFile(form, size.mX, size.mY);
      Write(file);
      UUOwned<MMSurface> shown = Load(file.mName);
      if (form.mShown[0] == bmp_fixtures::kRefused) {
        EXPECT_FALSE(shown);
        continue;
      }
      EXPECT_TRUE(shown);
      if (!shown) continue;
      const uint32_t top = form.mShown[0], bottom = form.mShown[1];
      EXPECT_EQ(HalvesOf(*shown), (std::vector<uint32_t>{top, top, bottom, bottom}));
    }
  }
}

TEST_F(VPLPictureImportTest, EveryDamagedHeaderGivesNothing) {
  for (const BmpFixture& fixture : bmp_fixtures::DamagedBmpFixtures()) {
    Write(fixture);
    EXPECT_FALSE(Load(fixture.mName)) << fixture.mName;
  }
}

TEST_F(VPLPictureImportTest, JpegExtensionInAnyCaseTakesTheJpegDecoder) {
  SaveJpeg("upper.JPG", 64, 32);
  SaveJpeg("lower.jpg", 64, 32);
  for (const char* name : {"upper.JPG", "lower.jpg"}) {
    UUOwned<MMSurface> surface = Load(name);
    ASSERT_TRUE(surface) << name;
    EXPECT_EQ(surface->GetRect(), UURect(0, 0, 64, 32)) << name;
  }
}

TEST_F(VPLPictureImportTest, OtherNamesAndMissingFilesGiveNothing) {
  SaveJpeg("photo.png", 8, 8);
  EXPECT_FALSE(Load("photo.png"));
  EXPECT_FALSE(Load("missing.jpg"));
  EXPECT_FALSE(Load("missing.bmp"));
}

// A camera's photo is too large for the memory pool whole: it is decoded
// at the smallest scale that still covers its fit in the target.
TEST_F(VPLPictureImportTest, LargePhotoIsDecodedReducedAndStillFits) {
  SaveJpeg("camera.jpg", 2048, 1536);
  char path[kUUPathCapacity];
  ASSERT_TRUE(UUMakeFilePath(path, mScratch.Directory(), "camera.jpg"));
  UUOwned<MMBitmapWithPixels> reduced(VPLReadJpegFileToFit(path, UUPoint{128, 128}));
  ASSERT_TRUE(reduced);
  EXPECT_EQ(reduced->mRect, UURect(0, 0, 128, 96));
  UUOwned<MMSurface> surface = Load("camera.jpg", UURect(0, 0, 128, 128));
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->GetRect(), UURect(0, 0, 128, 96));
}

TEST(VPLFitPictureRectTest, CentresTheLargestRectangleOfTheSourceProportions) {
  struct Case {
    UURect source;
    UURect target;
    UURect expected;
  };
  for (const Case& c :
       {Case{UURect(0, 0, 300, 600), UURect(10, 20, 266, 276), UURect(74, 20, 202, 276)},
        Case{UURect(0, 0, 512, 256), UURect(0, 0, 256, 256), UURect(0, 64, 256, 192)},
        Case{UURect(0, 0, 400, 400), UURect(0, 0, 256, 128), UURect(64, 0, 192, 128)}}) {
    EXPECT_EQ(VPLFitPictureRect(c.source, c.target), c.expected);
  }
}

using vpl::test::LargeFileSize;

class VPLPictureImportLargeTest : public VPLPictureImportTest,
                                  public ::testing::WithParamInterface<LargeFileSize> {
 protected:
  // The file grown sparse to the table's size, its picture still whole at
  // its start; false when the file system cannot hold it so.
  bool Grow(const std::string& name) {
    const std::string path = mScratch.HostPath(name);
    return vpl::test::MakeSparseFile(path, GetParam().mBytes, vpl::test::ReadHostBytes(path));
  }
};

// A picture far past the readers' bounds is refused by its whole size, not
// read as what its low 32 bits say (4 GiB and 100 bytes are not 100 bytes),
// and not read at all.
TEST_P(VPLPictureImportLargeTest, APictureIsRefusedByItsWholeSizeUnread) {
  Write(BlockFile("small.bmp", 2, 2));
  SaveJpeg("small.jpg", 8, 8);
  for (const char* name : {"small.bmp", "small.jpg"}) {
    ASSERT_TRUE(Load(name)) << name;
    if (!Grow(name)) GTEST_SKIP() << "this file system holds no sparse files";
    const vpl::test::ReadCounter reads;
    EXPECT_FALSE(Load(name)) << name;
    EXPECT_LT(reads.BytesRead(), vpl::test::kMostBytesReadForARefusal) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, VPLPictureImportLargeTest,
                         ::testing::ValuesIn(vpl::test::kLargeFileSizes), vpl::test::SizeName);

}  // namespace
