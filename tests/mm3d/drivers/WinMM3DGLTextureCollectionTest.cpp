/*
 * Tests the GL texture collection through the driver's collection, cast to the GL type for its
 * slot queries: slot reuse after release, mipmap uploads down to one pixel, box-filtered levels,
 * which texture stays bound after a load, and palette expansion. GL calls are counted by wrapping
 * entries in the dispatch table.
 */
#include "mm3d/drivers/win/WinMM3DGLTextureCollection.h"

#include "tests/mm3d/drivers/DriverFixture.h"
#include "tests/mm3d/drivers/GLCallCounter.h"

#include "tests/mm3d/drivers/BlankTextureImage.h"

#include <gtest/gtest.h>

#include <vector>

using vpl::test::BlankTextureImage;

namespace {

constexpr MM3DDriverTextureFormat kPlain{kMM3DTextureRgb565, kMM3DFilterNearest, 0};
constexpr MM3DDriverTextureFormat kMipmapped{kMM3DTextureArgb4444, kMM3DFilterBilinearMipLinear, 0};

class WinMM3DGLTextureCollectionTest : public GLDriverFixture {
 protected:
  MM3DDriverTextureCollection& Textures() { return mDriver->GetTextureCollection(); }
  // The cast assumes the driver's collection is a WinMM3DGLTextureCollection.
  WinMM3DGLTextureCollection& GLTextures() {
    return static_cast<WinMM3DGLTextureCollection&>(Textures());
  }
};

TEST_F(WinMM3DGLTextureCollectionTest, SlotsFillFromZeroAndFreeWithTheLastHandle) {
  std::vector<MM3DDriverTextureHandle> handles;
  for (int i = 0; i < 3; ++i) handles.push_back(Textures().Load(kPlain, BlankTextureImage(8, 8)));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(handles[static_cast<size_t>(i)].GetSlot(), i);
    EXPECT_TRUE(GLTextures().IsLoaded(i));
  }
  auto& deleted = CountCalls<30>(GL().mDispatch.glDeleteTextures);
  // Releasing the last handle to slot 1 deletes its one GL texture and frees the slot, which the
  // next load takes.
  handles[1].Release();
  EXPECT_FALSE(GLTextures().IsLoaded(1));
  EXPECT_EQ(deleted.sCount, 1);
  EXPECT_EQ(Textures().Load(kPlain, BlankTextureImage(8, 8)).GetSlot(), 1);
}

TEST_F(WinMM3DGLTextureCollectionTest, MipmappedTextureGetsLevelsDownToOnePixel) {
  auto& uploads = CountCalls<31>(GL().mDispatch.glTexImage2D);
  MM3DDriverTextureHandle plain = Textures().Load(kPlain, BlankTextureImage(256, 64));
  EXPECT_EQ(uploads.sCount, 1);
  uploads.sCount = 0;
  MM3DDriverTextureHandle mipmapped = Textures().Load(kMipmapped, BlankTextureImage(256, 64));
  // 256x64 halves to 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1, the height staying 1 once
  // reached: nine uploads, the last at level 8.
  EXPECT_EQ(uploads.sCount, 9);
  const auto& [target, level, format, width, height, border, layout, type, pixels] = uploads.sLast;
  EXPECT_EQ(level, 8);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  // ARGB4444 is uploaded with the GL_RGBA4 internal format.
  EXPECT_EQ(format, GL_RGBA4);
}

// Levels sample the box-filtered image: a texture of a black and a white
// half seen from far shows their average.
TEST_F(WinMM3DGLTextureCollectionTest, SmallestLevelAveragesTheImage) {
  MM3DRenderStateBlock block = OpaqueBlock();
  block.mStages[0].mTexture = Textures().Load(
      MM3DDriverTextureFormat{kMM3DTextureArgb8888, kMM3DFilterNearestMipNearest, 0},
      SolidImage({0, 0, 0}, {255, 255, 255}));
  BeginFrame();
  // One pixel's width, 2/kSize of clip space, in the bottom left corner, so the mip filter samples
  // the smallest level.
  Draw(Quad{.mLeft = -1, .mBottom = -1, .mRight = -1 + 2.0f / kSize, .mTop = -1 + 2.0f / kSize},
       block);
  EndFrame();
  // Black and white average to about 127 per channel.
  EXPECT_TRUE(Near(PixelAt(0, kSize - 1), {127, 127, 127})) << PixelAt(0, kSize - 1);
  block.Reset();
}

TEST_F(WinMM3DGLTextureCollectionTest, LoadingKeepsTheSelectedSlotBound) {
  std::vector<MM3DDriverTextureHandle> handles;
  for (int i = 0; i < 4; ++i) handles.push_back(Textures().Load(kPlain, BlankTextureImage(8, 8)));
  mDriver->SetTexture(handles[3]);
  auto& binds = CountCalls<32>(GL().mDispatch.glBindTexture);
  MM3DDriverTextureHandle loaded = Textures().Load(kPlain, BlankTextureImage(8, 8));
  EXPECT_EQ(loaded.GetSlot(), 4);
  EXPECT_EQ(GLTextures().GetSelectedSlot(), 3);
  // Element 1 of glBindTexture's arguments is the texture name; the load's last bind was slot 3's,
  // so the load rebound the selected texture after its upload.
  const GLuint lastBound = std::get<1>(binds.sLast);
  mDriver->SetTexture(loaded);
  const GLuint loadedName = std::get<1>(binds.sLast);
  EXPECT_NE(lastBound, loadedName);
  mDriver->SetTexture(handles[3]);
  EXPECT_EQ(std::get<1>(binds.sLast), lastBound);
  mDriver->SetTexture(MM3DDriverTextureHandle());
}

TEST_F(WinMM3DGLTextureCollectionTest, LoadingWithoutSelectionUnbinds) {
  auto& binds = CountCalls<33>(GL().mDispatch.glBindTexture);
  MM3DDriverTextureHandle loaded = Textures().Load(kPlain, BlankTextureImage(8, 8));
  // With no slot selected, a load ends by binding texture 0.
  EXPECT_EQ(std::get<1>(binds.sLast), 0u);
  EXPECT_EQ(GLTextures().GetSelectedSlot(), -1);
}

TEST_F(WinMM3DGLTextureCollectionTest, PalettedImageIsExpanded) {
  const MM3DPaletteEntry palette[2] = {{0, 0, 0, 255}, {0, 180, 0, 255}};
  auto pixels = std::make_unique<uint8_t[]>(64);
  std::fill_n(pixels.get(), 64, 1);
  MM3DDriverTextureImage image(8, 8, std::move(pixels), 2, palette, 1);
  MM3DRenderStateBlock block = OpaqueBlock();
  block.mStages[0].mTexture = Textures().Load(kPlain, image);
  BeginFrame();
  Draw(Quad{}, block);
  // Every index is 1, so the palette's green fills the quad; as RGB565, 180 becomes 44 of 63 and
  // reads back as about 178, inside the tolerance of 4.
  EXPECT_TRUE(Near(Centre(), {0, 180, 0}, 4));
  block.Reset();
}

}  // namespace
