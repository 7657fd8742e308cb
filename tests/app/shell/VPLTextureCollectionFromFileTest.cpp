/*
 * Tests the collection that lists the picture files of one folder as textures. Each test saves
 * pictures into a scratch folder, calls Load on it, and then checks four things: the ids and names
 * the collection reports, how DrawEntry fills a square texture-sized surface, what happens once a
 * listed file is gone, and how RenewChangedPictures makes textures again for every device after a
 * picture is replaced. DrawEntry is always given MMItemOf of an id, or a plain index.
 */
#include "app/shell/VPLTextureCollectionFromFile.h"

#include "app/shell/VPLPictureFiles.h"
#include "app/shell/VPLPictureImport.h"
#include "mm3d/MM3DDriverTextureMap.h"
#include "mm3d/MM3DDriverTextureStrategy.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/mm3d/drivers/RecordingDriver.h"
#include "tests/support/ForeignNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

constexpr int32_t kTextureSide = VPLTextureCollectionFromFile::kTextureSide;
// The ids the tests expect carry 1 above bit 16 and the picture's place in the name order in the
// low 16 bits.
constexpr MMResourceId kFirst = 1 << 16 | 0;
constexpr MMResourceId kSecond = 1 << 16 | 1;

// Each test gets a fresh scratch folder and an empty collection, which the test must Load before
// asking it anything.
class VPLTextureCollectionFromFileTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE in a void helper only leaves the helper, so a failed save is reported but the
  // calling test runs on. Different seeds give different patterns.
  void SavePicture(int32_t type, const char* name, int32_t width, int32_t height,
                   int32_t seed = 5) {
    UUOwned<MMSurface> picture = shell_test::PatternSurface(width, height, seed);
    ASSERT_TRUE(VPLSavePicture(type, picture.Get(), mScratch.Directory(), name));
  }
  // The entry drawn as the renderer draws it, on a surface of its size.
  UUOwned<MMSurface> Draw(MMResourceId id) {
    UUOwned<MMSurface> surface(
        WinMMCreateOffscreenSurface(32, UURect(0, 0, kTextureSide, kTextureSide), AFPalette()));
    // EXPECT rather than ASSERT, so the surface is still returned and compared after a failed
    // draw.
    EXPECT_TRUE(mCollection.DrawEntry(MMItemOf(id), surface.Get()));
    return surface;
  }

  shell_test::ShellScripts mScripts;
  ScratchDirectory mScratch;
  VPLTextureCollectionFromFile mCollection;
};

TEST_F(VPLTextureCollectionFromFileTest, PicturesAreListedInNameOrderWhateverTheirCase) {
  SavePicture(kVPLPictureJpeg, "b.jpg", 16, 16);
  SavePicture(kVPLPictureBmp, "A.BMP", 16, 16);
  // A file the picture reader does not take must be skipped, leaving only two entries.
  std::ofstream(mScratch.HostPath("notes.txt")) << "not a picture";
  ASSERT_TRUE(mCollection.Load(mScratch.Directory()));

  EXPECT_EQ(mCollection.GetCount(), 2);
  EXPECT_EQ(mCollection.GetTextureId(0), kFirst);
  EXPECT_EQ(mCollection.GetTextureId(1), kSecond);
  // An index past the end gives kMMNoResource, not an error.
  EXPECT_EQ(mCollection.GetTextureId(2), kMMNoResource);
  // Names are found whatever their case.
  EXPECT_EQ(mCollection.FindTextureId("a.bmp"), kFirst);
  EXPECT_EQ(mCollection.FindTextureId("B.JPG"), kSecond);
  EXPECT_EQ(mCollection.FindTextureId("notes.txt"), kMMNoResource);

  char name[kUUPathCapacity] = {};
  ASSERT_TRUE(mCollection.GetTextureFileName(kSecond, name));
  EXPECT_STREQ(name, "b.jpg");
  // An id whose upper part is not the collection's is refused, even though its low part names a
  // listed picture.
  EXPECT_FALSE(mCollection.GetTextureFileName(4 << 16 | 1, name));
  EXPECT_FALSE(mCollection.GetTextureFileName(kMMNoResource, name));
}

TEST_F(VPLTextureCollectionFromFileTest, PicturesAreFittedThenStretchedOverTheWholeTexture) {
  const struct {
    int32_t width;
    int32_t height;
    int32_t fittedWidth;
    int32_t fittedHeight;
  } cases[] = {{256, 64, 128, 32}, {64, 64, 64, 64}};
  for (const auto& c : cases) {
    SavePicture(kVPLPictureBmp, ("p" + std::to_string(c.width) + ".bmp").c_str(), c.width,
                c.height);
  }
  ASSERT_TRUE(mCollection.Load(mScratch.Directory()));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string name = "p" + std::to_string(c.width) + ".bmp";
    UUOwned<MMSurface> fitted = VPLLoadPictureToFit(mScratch.Directory(), name.c_str(),
                                                    UURect(0, 0, kTextureSide, kTextureSide));
    ASSERT_TRUE(fitted);
    ASSERT_EQ(fitted->GetRect().GetWidth(), c.fittedWidth);
    ASSERT_EQ(fitted->GetRect().GetHeight(), c.fittedHeight);

    UUOwned<MMSurface> texture = Draw(mCollection.FindTextureId(name.c_str()));
    // Texel (x * xScale, y * yScale) of the texture should match pixel (x, y) of the fitted
    // picture. In the 128 x 32 case the y scale is four times the x scale, which checks the
    // stretch on each axis.
    const int32_t xScale = kTextureSide / c.fittedWidth;
    const int32_t yScale = kTextureSide / c.fittedHeight;
    for (const auto& [x, y] : {std::pair{0, 0}, {5, 7}, {c.fittedWidth - 1, c.fittedHeight - 1}}) {
      // The masks compare colour only and ignore the top byte.
      EXPECT_EQ(shell_test::SurfacePixel(*texture, x * xScale, y * yScale) & 0xFFFFFF,
                shell_test::SurfacePixel(*fitted, x, y) & 0xFFFFFF);
    }
  }
}

// Pictures a family named in any language, or copied from a system that
// was not UTF-8, are listed and drawn as themselves, not as a plain colour.
TEST_F(VPLTextureCollectionFromFileTest, PicturesOfAnyNameAreListedAndDrawn) {
  constexpr int32_t kPictureSide = 16;
  const std::vector<std::string>& names = vpl::test::ForeignHostNames();
  for (size_t i = 0; i < names.size(); ++i) {
    // Each picture is saved under a plain name and then renamed on the host, so the writer never
    // handles the foreign name. Seed i makes every picture different.
    SavePicture(kVPLPictureBmp, "saved.bmp", kPictureSide, kPictureSide, static_cast<int32_t>(i));
    std::filesystem::rename(mScratch.HostPath("saved.bmp"), mScratch.HostPath(names[i] + ".bmp"));
  }
  ASSERT_TRUE(mCollection.Load(mScratch.Directory()));
  ASSERT_EQ(mCollection.GetCount(), static_cast<int32_t>(names.size()));
  for (int32_t n = 0; n < mCollection.GetCount(); ++n) {
    const MMResourceId id = mCollection.GetTextureId(n);
    char name[kUUPathCapacity] = {};
    ASSERT_TRUE(mCollection.GetTextureFileName(id, name));
    SCOPED_TRACE(name);
    UUOwned<MMSurface> picture =
        VPLLoadPictureToFit(mScratch.Directory(), name, UURect(0, 0, kPictureSide, kPictureSide));
    ASSERT_TRUE(picture);
    UUOwned<MMSurface> texture = Draw(id);
    const int32_t scale = kTextureSide / kPictureSide;
    for (const auto& [x, y] : {std::pair{0, 0}, {5, 7}, {kPictureSide - 1, kPictureSide - 1}}) {
      EXPECT_EQ(shell_test::SurfacePixel(*texture, x * scale, y * scale) & 0xFFFFFF,
                shell_test::SurfacePixel(*picture, x, y) & 0xFFFFFF);
    }
  }
}

TEST_F(VPLTextureCollectionFromFileTest, PictureThatCannotBeLoadedDrawsNothing) {
  SavePicture(kVPLPictureBmp, "gone.bmp", 16, 16);
  ASSERT_TRUE(mCollection.Load(mScratch.Directory()));
  // The entry stays listed after Load, but its file is deleted under it.
  std::remove(mScratch.HostPath("gone.bmp").c_str());
  UUOwned<MMSurface> surface(
      WinMMCreateOffscreenSurface(32, UURect(0, 0, kTextureSide, kTextureSide), AFPalette()));
  EXPECT_FALSE(mCollection.DrawEntry(0, surface.Get()));
  // Item 1 was never listed, so it fails as well.
  EXPECT_FALSE(mCollection.DrawEntry(1, surface.Get()));
}

// The screen's device and the device of pictures (the file screen's
// thumbnail, an export) each hold their own texture of a picture. The
// picture is replaced, and the device of pictures draws it first: at the
// chooser's next showing the screen's texture is made again, from the new
// file, and so is the other's.
TEST_F(VPLTextureCollectionFromFileTest, EveryDeviceRenewsAReplacedPicture) {
  constexpr int32_t kPictureSide = 16;
  constexpr int32_t kNewSeed = 9;
  SavePicture(kVPLPictureBmp, "p.bmp", kPictureSide, kPictureSide);
  ASSERT_TRUE(mCollection.Load(mScratch.Directory()));
  const MM3DDeviceMode mode(32, 32, 2, 0, 1);
  RecordingDriver screen(mode);
  RecordingDriver pictures(mode);
  MM3DStandardDriverTextureStrategy strategy;
  MM3DDriverTextureMap textures;
  textures.SetDriver(&screen, &strategy);
  // Asking the handle for its driver texture makes the screen's texture from the first file.
  MM3DTextureHandle handle = textures.GetHandle(kFirst, {0, 0, 0});
  handle.GetDriverTexture();

  SavePicture(kVPLPictureBmp, "p.bmp", kPictureSide, kPictureSide, kNewSeed);
  const auto written = std::filesystem::last_write_time(mScratch.HostPath("p.bmp"));
  // The write time is pushed two seconds later, so the replacement reads as changed even when both
  // saves fall within the file system's time resolution.
  std::filesystem::last_write_time(mScratch.HostPath("p.bmp"), written + std::chrono::seconds(2));
  // Drawing on the pictures device first makes its one texture from the new file. Switching back
  // leaves the screen holding the old one.
  textures.SwitchDriver(&pictures);
  handle.GetDriverTexture();
  textures.SwitchDriver(&screen);
  ASSERT_EQ(pictures.mTextures.mFirstTexels.size(), 1u);
  const uint32_t newTexel = pictures.mTextures.mFirstTexels.back();
  ASSERT_NE(newTexel, screen.mTextures.mFirstTexels.back());

  // After renewal the screen's texture must be made a second time, and its first texel must equal
  // the pictures device's.
  mCollection.RenewChangedPictures(textures);
  handle.GetDriverTexture();
  ASSERT_EQ(screen.mTextures.mFirstTexels.size(), 2u);
  EXPECT_EQ(screen.mTextures.mFirstTexels.back(), newTexel);
  textures.SwitchDriver(&pictures);
  handle.GetDriverTexture();
  // The pictures device also makes its texture again, so a renewal is not used up by whichever
  // device draws first.
  EXPECT_EQ(pictures.mTextures.mFirstTexels.size(), 2u);
  // The handle is released before the map is detached from every driver.
  handle.Release();
  textures.SetDriver(nullptr, nullptr);
}

}  // namespace
