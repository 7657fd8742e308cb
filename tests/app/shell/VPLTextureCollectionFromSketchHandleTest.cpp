/*
 * Tests the collection that shows sketch files by their thumbnails. The fixture writes one sketch
 * named "Sketch 1" with a patterned thumbnail. Each test adds it as an entry and draws it into a
 * cell the thumbnail's size, or checks the ids the collection hands out. DrawEntry takes MMItemOf
 * of an id.
 */
#include "app/shell/VPLTextureCollectionFromSketchHandle.h"

#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/shell/SketchTestSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kSketchThumbnailSide = kVPLSketchThumbnailSize;
const UURect kCell(0, 0, kSketchThumbnailSide, kSketchThumbnailSide);

// The pixels of the cell that are not black.
int32_t LitPixels(MMSurface& surface) {
  // The mask ignores the top byte, so only colour counts as lit.
  constexpr uint32_t kColour = 0x00FFFFFF;
  int32_t lit = 0;
  for (int32_t y = 0; y < kSketchThumbnailSide; ++y) {
    for (int32_t x = 0; x < kSketchThumbnailSide; ++x) {
      lit += (shell_test::SurfacePixel(surface, x, y) & kColour) != 0 ? 1 : 0;
    }
  }
  return lit;
}

class VPLTextureCollectionFromSketchHandleTest : public ::testing::Test {
 protected:
  VPLTextureCollectionFromSketchHandleTest() {
    // An empty host file is written first so that the sketch can be opened by name. Its thumbnail
    // is then written from a pattern made with seed 4.
    sketch_test::WriteHostFile(mScratch.HostPath("Sketch 1"), {});
    mSketch = std::make_unique<VPLSketch>(mScratch.Directory(), "Sketch 1");
    mSketch->Write(nullptr,
                   *sketch_test::PatternBitmap(kSketchThumbnailSide, kSketchThumbnailSide, 4));
  }
  UUOwned<MMSurface> NewSurface() {
    return UUOwned<MMSurface>(WinMMCreateOffscreenSurface(32, kCell, AFPalette()));
  }

  ScratchDirectory mScratch;
  std::unique_ptr<VPLSketch> mSketch;
  VPLTextureCollectionFromSketchHandle mCollection;
};

TEST_F(VPLTextureCollectionFromSketchHandleTest, EachRefreshSwitchesToThePartnerId) {
  const MMResourceId first = mCollection.AddEntry(kCell, *mSketch);
  // Each refresh of an entry alternates its id between two partners that differ only in the low
  // bit.
  EXPECT_EQ(first, 4 << 16 | 1);
  const MMResourceId second = mCollection.SetEntry(first, kCell, *mSketch);
  EXPECT_EQ(second, 4 << 16 | 0);
  EXPECT_EQ(mCollection.SetEntry(second, kCell, *mSketch), 4 << 16 | 1);
}

TEST_F(VPLTextureCollectionFromSketchHandleTest, ThumbnailIsReadFromTheFile) {
  const MMResourceId id = mCollection.AddEntry(kCell, *mSketch);
  UUOwned<MMSurface> surface = NewSurface();
  ASSERT_TRUE(mCollection.DrawEntry(MMItemOf(id), surface.Get()));
  // All 32 bits of the pixel are compared, so the top byte written by the pattern must survive the
  // draw.
  EXPECT_EQ(shell_test::SurfacePixel(*surface, 3, 2), 3u + 2u * 256u + (4u << 24));
}

// A listed sketch of which nothing can be read still shows, as a new one:
// black, over whatever the cell's surface showed before (its thumbnail
// while the sketch could still be read).
TEST_F(VPLTextureCollectionFromSketchHandleTest, UnreadableThumbnailDrawsBlack) {
  const MMResourceId id = mCollection.AddEntry(kCell, *mSketch);
  UUOwned<MMSurface> surface = NewSurface();
  ASSERT_TRUE(mCollection.DrawEntry(MMItemOf(id), surface.Get()));
  ASSERT_GT(LitPixels(*surface), 0);
  // The file's bytes are replaced by content that cannot be read as a sketch.
  sketch_test::WriteHostFile(mScratch.HostPath("Sketch 1"), std::vector<uint8_t>(1000, 0x5A));
  // The draw still succeeds but paints black over the earlier thumbnail, so every pixel must now
  // be unlit.
  ASSERT_TRUE(mCollection.DrawEntry(MMItemOf(id), surface.Get()));
  EXPECT_EQ(LitPixels(*surface), 0);
}

TEST_F(VPLTextureCollectionFromSketchHandleTest, RemovedSketchDrawsNothing) {
  const MMResourceId id = mCollection.AddEntry(kCell, *mSketch);
  mSketch.reset();
  std::remove(mScratch.HostPath("Sketch 1").c_str());
  UUOwned<MMSurface> surface = NewSurface();
  EXPECT_FALSE(mCollection.DrawEntry(MMItemOf(id), surface.Get()));
  // Item 7 was never added and is refused in the same way as the removed sketch.
  EXPECT_FALSE(mCollection.DrawEntry(7, surface.Get()));
}

}  // namespace
