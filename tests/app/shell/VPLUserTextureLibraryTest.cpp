#include "app/shell/VPLUserTextureLibrary.h"

#include "app/creation/VPLObjButtonToolFill.h"
#include "app/objects/VPLObjDynamicPreview.h"
#include "app/objects/VPLObjEventGrpCtrlScrollScripted.h"
#include "app/objects/VPLServices.h"
#include "app/shell/VPLPictureFiles.h"
#include "app/shell/VPLPictureLimits.h"
#include "app/shell/VPLTextureCollectionFromFile.h"
#include "tests/app/creation/PaletteStage.h"
#include "tests/app/shell/JpegTestFiles.h"
#include "tests/app/shell/ProgramPool.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/support/BmpFixtures.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/MaskedBmpFixtures.h"
#include "tests/support/NamedPipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

using palette_stage::kFill;

constexpr int32_t kLibraryPictureSide = 64;
const AFColor kLibraryRed(AFRGB(255, 0, 0));
const char* const kPicture = "picture.jpg";

// The bytes of a red JPEG made by the program's own writer, and the same
// bytes with a frame header that claims more than the largest picture.
struct PictureBytes {
  std::string mGood;
  std::string mRefused;
};

// The fill tool's chooser on the real stage over the program's data files,
// with one picture of the child's in its Textures folder.
class VPLUserTextureLibraryTest : public palette_stage::PaletteTest {
 protected:
  void SetUp() override {
    mBytes = MakeBytes();
    PutPicture(mBytes.mRefused, mWritten);
    ASSERT_TRUE(mPictures.Load(mScratch.Directory()));
    VPLGetServices().mUserTextures = &mPictures;
    PaletteTest::SetUp();
  }
  void TearDown() override { VPLGetServices().mUserTextures = nullptr; }

  // A picture of one colour as the program's writer makes it.
  std::string PictureOf(const AFColor& colour) {
    UUOwned<MMSurface> surface(WinMMCreateOffscreenSurface(
        32, UURect(0, 0, kLibraryPictureSide, kLibraryPictureSide), AFPalette()));
    surface->FillRect(surface->GetRect(), colour);
    EXPECT_TRUE(VPLSavePicture(kVPLPictureJpeg, surface.Get(), mScratch.Directory(), kPicture));
    std::ifstream file(mScratch.HostPath(kPicture), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  PictureBytes MakeBytes() {
    PictureBytes bytes;
    bytes.mGood = PictureOf(kLibraryRed);
    bytes.mRefused = bytes.mGood;
    // The baseline frame header: marker, length, precision, height, width.
    const size_t frame = bytes.mRefused.find("\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    bytes.mRefused.replace(frame + 5, 4, "\x7F\xFF\x7F\xFF", 4);
    return bytes;
  }
  // The file holds the bytes and was last written at that time.
  void PutPicture(const std::string& bytes, std::filesystem::file_time_type written) {
    const std::string host = mScratch.HostPath(kPicture);
    std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::last_write_time(host, written);
  }

  VPLObjButtonToolFill& Fill() { return ButtonAs<VPLObjButtonToolFill>(kFill); }
  VPLObjEventGrpCtrlScrollScriptedTextures& Chooser() { return *Fill().GetTextureChooser(); }
  // Engages the fill tool and scrolls its chooser to the child's picture,
  // the last of its items, in its first cell.
  void ScrollToThePicture() {
    ClickButton(kFill);
    const auto picture = static_cast<int16_t>(Chooser().GetItemCount() - 1);
    Chooser().SetOffset(static_cast<int16_t>(picture - 1));
    Click(*Chooser().GetForwardButton());
    ASSERT_EQ(Chooser().GetOffset(), picture);
  }
  // One step back and forth: the chooser draws the picture's cell anew.
  void ScrollAwayAndBack() {
    Click(*Chooser().GetBackButton());
    Click(*Chooser().GetForwardButton());
  }
  bool PictureShown() { return IsRedAt(*Chooser().GetChild(0)); }
  bool IsRedAt(const VPLObj& object) {
    const Rgb shown = mStage.PixelAt(CentreOf(object));
    return shown.mRed > 2 * shown.mGreen && shown.mRed > 2 * shown.mBlue;
  }
  bool IsBlueAt(const VPLObj& object) {
    const Rgb shown = mStage.PixelAt(CentreOf(object));
    return shown.mBlue > 2 * shown.mGreen && shown.mBlue > 2 * shown.mRed;
  }
  void ExpectPhotoShown(bool progressive) {
    constexpr int kPhotoWidth = 4800;
    constexpr int kPhotoHeight = 3600;
    static_assert(int64_t{kPhotoWidth} * kPhotoHeight > kVPLLargestPicturePixels);
    jpeg_test::WriteRedPhoto(mScratch.HostPath(kPicture), kPhotoWidth, kPhotoHeight, progressive);
    std::filesystem::last_write_time(mScratch.HostPath(kPicture), mWritten);
    ScrollToThePicture();
    EXPECT_TRUE(PictureShown());
  }
  // The chooser shows the first bytes, and keeps showing them when the file
  // holds the next under the same stamp, until the stamp changes.
  void ExpectReadOncePerVersion(const std::string& first, const std::string& next) {
    constexpr int kSteps = 3;
    const bool firstShown = &first == &mBytes.mGood;
    PutPicture(first, mWritten);
    ScrollToThePicture();
    EXPECT_EQ(PictureShown(), firstShown);
    PutPicture(next, mWritten);
    for (int step = 0; step < kSteps; ++step) {
      ScrollAwayAndBack();
      EXPECT_EQ(PictureShown(), firstShown) << step;
    }
    PutPicture(next, mWritten + std::chrono::seconds(1));
    ScrollAwayAndBack();
    EXPECT_EQ(PictureShown(), !firstShown);
  }

  ScratchDirectory mScratch;
  VPLTextureCollectionFromFile mPictures;
  PictureBytes mBytes;
  const std::filesystem::file_time_type mWritten =
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
};

// The chooser draws its cells anew at every step, and a photo takes long to
// decode: a picture, refused or shown, is read once, and not again until
// its file changes. With its stamp kept, the file may even become another
// picture unseen.
TEST_F(VPLUserTextureLibraryTest, ARefusedPictureIsReadAgainOnlyOnceItsFileChanges) {
  ExpectReadOncePerVersion(mBytes.mRefused, mBytes.mGood);
}

TEST_F(VPLUserTextureLibraryTest, AShownPictureIsReadAgainOnlyOnceItsFileChanges) {
  ExpectReadOncePerVersion(mBytes.mGood, mBytes.mRefused);
}

// A picture the child chose to paint with stays in use while another tool
// is current; replaced in the folder meanwhile, the new picture shows at
// the chooser's next showing, in its cell and on the preview it paints.
TEST_F(VPLUserTextureLibraryTest, APictureReplacedWhileInUseShowsAtTheChoosersNextShowing) {
  const AFColor blue(AFRGB(0, 0, 255));
  const std::string bluePicture = PictureOf(blue);
  PutPicture(mBytes.mGood, mWritten);
  ScrollToThePicture();
  Click(*Chooser().GetChild(0));
  ASSERT_TRUE(PictureShown());
  ClickButton(palette_stage::kSelect);
  PutPicture(bluePicture, mWritten + std::chrono::seconds(1));
  ScrollToThePicture();
  EXPECT_TRUE(IsBlueAt(*Chooser().GetChild(0)));
  ASSERT_NE(Fill().GetPreview(), nullptr);
  EXPECT_TRUE(IsBlueAt(*Fill().GetPreview()));
}

// A camera's photo of more pixels than the program ever shows is decoded
// at a reduced scale, baseline or progressive, and becomes a paint.
TEST_F(VPLUserTextureLibraryTest, ABaselineCameraPhotoShows) { ExpectPhotoShown(false); }

TEST_F(VPLUserTextureLibraryTest, AProgressiveCameraPhotoShows) { ExpectPhotoShown(true); }

// BMPs at the largest picture, in colour (12 million pixels) and in a
// palette (4096 x 4096), drawn into a chooser's cell with the program's own
// memory pool current, which cannot hold them: each is decoded beside the
// pool, which keeps only the small picture. (Large photos are the photo
// benchmark's: they take long to write.)
TEST(VPLUserTextureTest, LargeBmpsShowWithTheProgramsPool) {
  constexpr int32_t kCellSide = 128;
  const shell_test::ShellScripts extensions;
  ScratchDirectory scratch;
  const ProgramPool pool;
  for (const bmp_fixtures::BmpFixture& fixture :
       {bmp_fixtures::DirectFile("colour-12-megapixels.bmp", 24, 4000, 3000),
        bmp_fixtures::IndexedFile("palette-4096-square.bmp", 8, 4096, 4096)}) {
    SCOPED_TRACE(fixture.mName);
    std::ofstream(scratch.HostPath(fixture.mName), std::ios::binary)
        .write(reinterpret_cast<const char*>(fixture.mBytes.data()),
               static_cast<std::streamsize>(fixture.mBytes.size()));
    const VPLUserTexture texture(scratch.Directory(), fixture.mName.c_str());
    UUOwned<MMSurface> cell(
        WinMMCreateOffscreenSurface(32, UURect(0, 0, kCellSide, kCellSide), AFPalette()));
    EXPECT_TRUE(texture.Draw(cell.Get()));
  }
}

// A panorama of 32000 x 140, whose fit in a cell is a strip of 128 x 1, is
// read reduced and folded to that strip with the program's own pool, which
// cannot hold it whole.
TEST(VPLUserTextureTest, AWidePanoramaShowsWithTheProgramsPool) {
  constexpr int32_t kCellSide = 128;
  constexpr int kPanoramaWidth = 32000;
  constexpr int kPanoramaHeight = 140;
  constexpr int kGrey = 128;
  const shell_test::ShellScripts extensions;
  ScratchDirectory scratch;
  jpeg_test::WriteRawJpeg(scratch.HostPath(kPicture), kPanoramaWidth, kPanoramaHeight, 1,
                          JCS_GRAYSCALE, [](int, int, int) { return kGrey; });
  const ProgramPool pool;
  const VPLUserTexture texture(scratch.Directory(), kPicture);
  UUOwned<MMSurface> cell(
      WinMMCreateOffscreenSurface(32, UURect(0, 0, kCellSide, kCellSide), AFPalette()));
  EXPECT_TRUE(texture.Draw(cell.Get()));
}

// A photo of about 2 million pixels, which the chooser reads whole, that
// its camera names turned a quarter right: with the program's own pool
// current, its cell shows it upright, the quarters where the child held
// them, and the pool never held two such pictures at once: it cannot,
// beside what the running program keeps in it.
TEST(VPLUserTextureTest, ATurnedPhotoShowsUprightWithTheProgramsPool) {
  constexpr int32_t kCellSide = 128;
  constexpr int kTurnedRight = 6;
  constexpr int kWidth = 1920;
  constexpr int kHeight = 1080;
  const shell_test::ShellScripts extensions;
  ScratchDirectory scratch;
  jpeg_test::WriteQuarters(scratch.HostPath(kPicture), kWidth, kHeight, kTurnedRight);
  const ProgramPool pool;
  const VPLUserTexture texture(scratch.Directory(), kPicture);
  UUOwned<MMSurface> cell(
      WinMMCreateOffscreenSurface(32, UURect(0, 0, kCellSide, kCellSide), AFPalette()));
  ASSERT_TRUE(texture.Draw(cell.Get()));
  EXPECT_LT(pool.GetPeakBytesInUse(), 2 * 4 * kWidth * kHeight);
  const auto quarterAt = [&](int32_t x, int32_t y) {
    const uint32_t pixel = shell_test::SurfacePixel(*cell, x, y);
    const uint8_t bgr[] = {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8),
                           static_cast<uint8_t>(pixel >> 16)};
    return jpeg_test::QuarterOf(bgr);
  };
  EXPECT_EQ(quarterAt(kCellSide / 4, kCellSide / 4), jpeg_test::kBlue);
  EXPECT_EQ(quarterAt(3 * kCellSide / 4, kCellSide / 4), jpeg_test::kRed);
}

// A BMP of 32 bits whose fourth byte is 255, as many writers store it, in
// the Textures folder: its cell in the chooser shows its own colours, not
// white.
TEST(VPLUserTextureTest, A32BitBmpShowsItsOwnColoursInItsCell) {
  constexpr int32_t kCellSide = 64;
  constexpr int32_t kPictureSide = 48;
  constexpr uint32_t kColour = 0xFFFFFF;
  const shell_test::ShellScripts extensions;
  ScratchDirectory scratch;
  const bmp_fixtures::MaskedForm form = bmp_fixtures::MaskedFormNamed("rgb32-fourth-255");
  const bmp_fixtures::BmpFixture picture =
      bmp_fixtures::MaskedFile(form, kPictureSide, kPictureSide);
  std::ofstream(scratch.HostPath(picture.mName), std::ios::binary)
      .write(reinterpret_cast<const char*>(picture.mBytes.data()),
             static_cast<std::streamsize>(picture.mBytes.size()));
  VPLUserTextureLibrary library(scratch.Directory());
  ASSERT_TRUE(library.Scan());
  ASSERT_EQ(library.GetCount(), 1);
  UUOwned<MMSurface> cell(
      WinMMCreateOffscreenSurface(32, UURect(0, 0, kCellSide, kCellSide), AFPalette()));
  ASSERT_TRUE(library.GetTextureAt(0)->Draw(cell.Get()));
  EXPECT_EQ(shell_test::SurfacePixel(*cell, kCellSide / 2, kCellSide / 4) & kColour,
            form.mShown[0]);
  EXPECT_EQ(shell_test::SurfacePixel(*cell, kCellSide / 2, 3 * kCellSide / 4) & kColour,
            form.mShown[1]);
}

// Named pipes among the pictures, whose open would wait for a writer: the
// chooser lists the pictures alone, and a pipe named to be drawn is
// refused at once, so no tool waits on it.
TEST(VPLUserTextureTest, NamedPipesInTheFolderAreNeitherListedNorWaitedOn) {
  constexpr int32_t kCellSide = 16;
  const shell_test::ShellScripts extensions;
  ScratchDirectory scratch;
  const bmp_fixtures::BmpFixture picture = bmp_fixtures::DirectFile("picture.bmp", 24, 4, 4);
  std::ofstream(scratch.HostPath(picture.mName), std::ios::binary)
      .write(reinterpret_cast<const char*>(picture.mBytes.data()),
             static_cast<std::streamsize>(picture.mBytes.size()));
  const char* const pipes[] = {"pipe.bmp", "pipe.jpg"};
  for (const char* pipe : pipes) ASSERT_TRUE(vpl::test::MakeNamedPipe(scratch.HostPath(pipe)));
  VPLUserTextureLibrary library(scratch.Directory());
  ASSERT_TRUE(library.Scan());
  EXPECT_EQ(library.GetCount(), 1);
  EXPECT_EQ(library.FindByName(picture.mName.c_str()), 0);
  for (const char* pipe : pipes) {
    bool drawn = true;
    EXPECT_TRUE(vpl::test::EndsWithoutAWriter({scratch.HostPath(pipe)}, [&] {
      UUOwned<MMSurface> cell(
          WinMMCreateOffscreenSurface(32, UURect(0, 0, kCellSide, kCellSide), AFPalette()));
      drawn = VPLUserTexture(scratch.Directory(), pipe).Draw(cell.Get());
    })) << pipe;
    EXPECT_FALSE(drawn) << pipe;
  }
}

// A picture a family named in 60 letters of any script is listed under a
// name that keeps its extension, and becomes a paint: its cell is red.
TEST(VPLUserTextureTest, APictureOfALongNameInAnyScriptBecomesAPaint) {
  constexpr int32_t kCellSide = 16;
  const shell_test::ShellScripts extensions;
  for (const std::string& name : vpl::test::LongHostNames()) {
    SCOPED_TRACE(name);
    ScratchDirectory scratch;
    jpeg_test::WriteRedPhoto(scratch.HostPath(name + ".jpg"), 64, 64, false);
    VPLUserTextureLibrary library(scratch.Directory());
    ASSERT_TRUE(library.Scan());
    ASSERT_EQ(library.GetCount(), 1);
    const VPLUserTexture& texture = *library.GetTextureAt(0);
    EXPECT_TRUE(std::string_view(texture.GetFileName()).ends_with(".jpg"));
    UUOwned<MMSurface> cell(
        WinMMCreateOffscreenSurface(32, UURect(0, 0, kCellSide, kCellSide), AFPalette()));
    ASSERT_TRUE(texture.Draw(cell.Get()));
    const uint32_t shown = shell_test::SurfacePixel(*cell, kCellSide / 2, kCellSide / 2);
    EXPECT_GT((shown >> 16) & 0xFF, 2 * ((shown >> 8) & 0xFF)) << std::hex << shown;
  }
}

}  // namespace
