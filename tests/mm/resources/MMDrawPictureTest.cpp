/*
 * Tests MMDrawPicture with a fixture collection of small pictures, reading results back as the
 * blue byte of each pixel of an 8 x 2 black offscreen surface. The tests cover stretching,
 * mirroring, keyed holes and clipping. After drawing, each test checks that the collection's
 * mLocks is back to 0, and most also check that References() matches the MMPictureReference
 * objects still alive. The last test draws on a stage's back surface instead, runs a frame and
 * samples the window shown on the X display.
 */
#include "mm/resources/MMDrawPicture.h"

#include "mm/drawing/MMDrawingSurface.h"
#include "mm/drawing/MMSystemFont.h"
#include "mm/stage/MMStageControl.h"
#include "tests/mm/drawing/OffscreenSurface.h"
#include "tests/mm/resources/PictureTestSupport.h"
#include "tests/mm/stage/VisualTestSupport.h"
#include "tests/support/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vpl::test::ScreenOnX;

struct MMDrawPictureTest : ::testing::Test {
  void SetUp() override {
    // Three 1 x 1 pictures whose blue bytes are 1, 2 and 3, so a drawn pixel shows which picture
    // it came from.
    for (uint8_t blue = 1; blue <= 3; ++blue) mColumns.push_back(mCollection.Add(1, 1, blue, 0, 0));
    // A 3 x 1 picture of blue 0; the first test reads its first column, the one this rectangle
    // covers, back as a hole.
    mPicture = mCollection.Add(3, 1, 0, 0, 0, UURect(0, 0, 1, 1));
  }
  std::vector<int> Row(int32_t y) { return vpl::test::BlueBytesOfRow(*mSurface, y); }
  FakePictureCollection mCollection{6};
  std::vector<int16_t> mColumns;
  int16_t mPicture = -1;
  vpl::test::OffscreenSurface mSurface = vpl::test::BlackOffscreenSurface(UURect(0, 0, 8, 2));
};

TEST_F(MMDrawPictureTest, DrawsStretchedMirroredAndKeyedThenUnlocks) {
  const MMPictureReference picture(&mCollection, mColumns[1]);
  // A 1 x 1 source stretched over columns 1 and 2, so both take blue 2 and every other column
  // stays 0.
  MMDrawPicture(mSurface.get(), picture, UURect(0, 0, 1, 1), UURect(1, 0, 3, 1), nullptr, nullptr);
  EXPECT_EQ(Row(0), (std::vector<int>{0, 2, 2, 0, 0, 0, 0, 0}));
  // Mirrored, the hole in the picture's first column lands on the last
  // and keeps what was under it.
  const MMPictureReference holed(&mCollection, mPicture);
  mSurface->FillRect(UURect(4, 1, 8, 2), AFColor(AFRGB(0, 0, 9)));
  // Source left 3 and right 0 mirror the picture: destination columns 4, 5 and 6 take picture
  // columns 2, 1 and 0. The hole lands on column 6, which keeps the 9 filled above, and column 7
  // lies outside the destination.
  MMDrawPicture(mSurface.get(), holed, UURect(3, 0, 0, 1), UURect(4, 1, 7, 2), nullptr, nullptr);
  EXPECT_EQ(Row(1), (std::vector<int>{0, 0, 0, 0, 0, 0, 9, 9}));
  EXPECT_EQ(mCollection.mLocks, 0);
  // Two references are alive at this point: picture and holed.
  EXPECT_EQ(mCollection.References(), 2);
}

TEST_F(MMDrawPictureTest, NothingIsDrawnOutsideTheSurfaceOrForAnEmptyReference) {
  const MMPictureReference picture(&mCollection, mColumns[0]);
  // Columns 20 to 22 lie wholly to the right of the 8-wide surface.
  MMDrawPicture(mSurface.get(), picture, UURect(0, 0, 1, 1), UURect(20, 0, 22, 1), nullptr,
                nullptr);
  MMDrawPicture(mSurface.get(), MMPictureReference(), UURect(0, 0, 1, 1), UURect(0, 0, 2, 1),
                nullptr, nullptr);
  EXPECT_EQ(Row(0), std::vector<int>(8, 0));
  EXPECT_EQ(mCollection.mLocks, 0);
  // Only picture is still alive; the empty temporary reference is gone by now.
  EXPECT_EQ(mCollection.References(), 1);
}

// A source rectangle that reaches past the picture has no pixels to give:
// nothing is read outside the picture and nothing is drawn.
TEST_F(MMDrawPictureTest, ASourceReachingPastThePictureDrawsNothing) {
  const MMPictureReference picture(&mCollection, mPicture);
  // In order: larger than the 3 x 1 picture, a negative left, mirrored past the left edge, and
  // zero width.
  for (const UURect& source :
       {UURect(0, 0, 40, 20), UURect(-5, 0, 2, 1), UURect(3, 0, -4, 1), UURect(3, 0, 3, 1)}) {
    MMDrawPicture(mSurface.get(), picture, source, UURect(0, 0, 8, 2), nullptr, nullptr);
  }
  EXPECT_EQ(Row(0), std::vector<int>(8, 0));
  EXPECT_EQ(Row(1), std::vector<int>(8, 0));
  EXPECT_EQ(mCollection.mLocks, 0);
}

// Shapes, a text and a picture drawn on the stage's back surface reach the
// window that the X server shows.
TEST_F(MMDrawPictureTest, ShapesTextAndAPictureReachTheScreenOnXDisplay) {
  if (!ScreenOnX::Available()) GTEST_SKIP() << "needs a real X display (VPL3D_XVFB)";
  StageOnTestThread run([&run](MMStage* stage) {
    return new (ALGlobalAllocator) LoggingAct(stage, run.mLog, "act");
  });
  run.Start();
  MMDrawingSurface* back = run.mStage->GetBackSurface();
  const UURect whole = run.mStage->GetLocalRect();
  // A white background lets the samples below tell drawn pixels from untouched ones.
  back->FillRect(whole, AFColor(AFRGB(255, 255, 255)));
  back->FillRect(UURect(10, 10, 60, 40), AFColor(AFRGB(255, 0, 0)));
  back->FillEllipse(UURect(100, 10, 160, 70), AFColor(AFRGB(0, 0, 255)));
  MMSystemFont font("DejaVu Sans", 32, 700, false, false);
  MMTextStyle style;
  style.mFont = &font;
  style.mColor = AFColor(AFRGB(0, 0, 0));
  back->DrawText("Plorvia", 20, 140, style);
  // The second column picture (blue 2) stretched over 40 x 30.
  const MMPictureReference picture(&mCollection, mColumns[1]);
  // The destination's right edge at 240 is exclusive, which is why (240, 25) below still reads
  // white.
  MMDrawPicture(back, picture, UURect(0, 0, 1, 1), UURect(200, 10, 240, 40), nullptr, nullptr);
  EXPECT_EQ(mCollection.mLocks, 0);
  // The test relies on invalidating the whole rectangle and running one frame to carry the back
  // surface to the window.
  run.mStage->GetAct()->Invalidate(whole);
  run.Frame();

  ScreenOnX screen;
  // (30, 20) lies inside the red rectangle filled above, and 0xFF0000 is its colour, so the
  // capture waits for the drawn frame.
  ASSERT_TRUE(screen.CaptureUntil(run.mWindow->GetHandle(), 30, 20, 0xFF0000));
  EXPECT_EQ(screen.At(130, 40), 0x0000FFu);  // the ellipse's centre
  EXPECT_EQ(screen.At(101, 11), 0xFFFFFFu);  // outside its curve
  EXPECT_EQ(screen.At(220, 25), 0x000002u);
  EXPECT_EQ(screen.At(240, 25), 0xFFFFFFu);
  // Counts pure black pixels in a box around the text drawn at (20, 140). More than 50 shows that
  // glyphs were inked, without pinning down their shapes.
  int inked = 0;
  for (int32_t y = 105; y < 150; ++y) {
    for (int32_t x = 20; x < 150; ++x) inked += screen.At(x, y) == 0 ? 1 : 0;
  }
  EXPECT_GT(inked, 50);
}

}  // namespace
