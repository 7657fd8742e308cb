/*
 * Prints offscreen surfaces through MMPrintSurface at a fixed printer resolution and reads the
 * page back. SetUp sets the test resolution for the printer, and TearDown resets it. Print returns
 * how the job ended, and GetPageRect tells where the picture landed. PrintFile's Rasterise turns
 * page 1 into pixels, so colours can be tested at chosen points.
 */
#include "mm/drawing/MMPrintSurface.h"

#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "platform/win32/testhooks.h"
#include "tests/mm/drawing/OffscreenSurface.h"
#include "tests/platform/win32/PrintFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using vpl::test::kTestDpi;
using vpl::test::PrintedPage;
using vpl::test::PrintFile;

namespace {

// An A4 page printed at the test resolution is 620 x 876 pixels with a
// printable area of {14, 14, 606, 862}.
constexpr uint32_t kWhite = 0xFFFFFF;
// Colours are written as 0xRRGGBB; ColorOf splits them into red, green and blue bytes.
constexpr uint32_t kRed = 0xE00000;
constexpr uint32_t kGreen = 0x00C000;
constexpr uint32_t kBlue = 0x0000E0;
constexpr uint32_t kYellow = 0xE0E000;
constexpr uint32_t kOrange = 0xF08020;
constexpr uint8_t kOrangeIndex = 7;

using Surface = vpl::test::OffscreenSurface;

AFColor ColorOf(uint32_t rgb) {
  return AFColor(AFRGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                       static_cast<uint8_t>(rgb)));
}

class MMPrintSurfaceTest : public testing::Test {
 protected:
  void SetUp() override { vpl::platform::SetPrinterResolutions({POINT{kTestDpi, kTestDpi}}); }
  void TearDown() override { vpl::platform::ResetPrinterResolutions(); }

  PrintFile mFile;
};

TEST_F(MMPrintSurfaceTest, AWideSurfaceFillsThePrintableWidthCentredVertically) {
  // Quadrants of four colours show the picture is neither turned nor
  // mirrored on the page.
  constexpr int32_t kWidth = 80, kHeight = 60;
  Surface surface(WinMMCreateOffscreenSurface(32, UURect(0, 0, kWidth, kHeight), AFPalette()));
  surface->FillRect(UURect(0, 0, kWidth / 2, kHeight / 2), ColorOf(kRed));
  surface->FillRect(UURect(kWidth / 2, 0, kWidth, kHeight / 2), ColorOf(kGreen));
  surface->FillRect(UURect(0, kHeight / 2, kWidth / 2, kHeight), ColorOf(kBlue));
  surface->FillRect(UURect(kWidth / 2, kHeight / 2, kWidth, kHeight), ColorOf(kYellow));

  MMPrintSurface session(surface.get());
  ASSERT_EQ(session.Print("Picture"), AFPrintSessionBase::kPrintDone);
  // 80 by 60 is 4:3, so the 592-pixel printable width gives a height of 444. The 848-pixel
  // printable height leaves 404 spare, half of it above: 14 + 202 is 216, and 216 + 444 is 660.
  const UURect fitted(14, 216, 606, 660);  // 592 x 444: the printable width, 4:3
  EXPECT_EQ(session.GetPageRect(), fitted);

  const PrintedPage page = mFile.Rasterise(1, kTestDpi);
  // Quarter points of the fitted area, x 162 and 458 and y 327 and 549, give one point in each
  // colour quadrant.
  const int32_t left = fitted.mLeft + fitted.GetWidth() / 4;
  const int32_t right = fitted.mRight - fitted.GetWidth() / 4;
  const int32_t top = fitted.mTop + fitted.GetHeight() / 4;
  const int32_t bottom = fitted.mBottom - fitted.GetHeight() / 4;
  EXPECT_TRUE(page.Shows(left, top, kRed));
  EXPECT_TRUE(page.Shows(right, top, kGreen));
  EXPECT_TRUE(page.Shows(left, bottom, kBlue));
  EXPECT_TRUE(page.Shows(right, bottom, kYellow));
  EXPECT_TRUE(page.Shows(fitted.mLeft + 1, fitted.mTop + 1, kRed));
  EXPECT_TRUE(page.Shows(fitted.mRight - 2, fitted.mBottom - 2, kYellow));
  // The page is white just outside the fitted rectangle, above its top and at its exclusive
  // bottom.
  EXPECT_TRUE(page.Shows(page.width / 2, fitted.mTop - 2, kWhite));
  EXPECT_TRUE(page.Shows(page.width / 2, fitted.mBottom + 1, kWhite));
}

TEST_F(MMPrintSurfaceTest, EightBitPixelsPrintInTheSurfacesPaletteColours) {
  AFPalette palette;
  // Index 7 is orange only through this palette, so an orange page shows the palette was used.
  palette.mEntries[kOrangeIndex] = AFPaletteEntry{.mBlue = 0x20, .mGreen = 0x80, .mRed = 0xF0};
  constexpr int32_t kSide = 40;  // rows of 40 bytes need no padding
  Surface surface(WinMMCreateOffscreenSurface(8, UURect(0, 0, kSide, kSide), palette));
  // With no padding, the whole pixel block is kSide * kSide bytes, all set to index 7.
  std::memset(surface->GetBits(), kOrangeIndex, kSide * kSide);

  MMPrintSurface session(surface.get());
  ASSERT_EQ(session.Print("Picture"), AFPrintSessionBase::kPrintDone);
  const UURect fitted = session.GetPageRect();
  const PrintedPage page = mFile.Rasterise(1, kTestDpi);
  EXPECT_TRUE(
      page.Shows((fitted.mLeft + fitted.mRight) / 2, (fitted.mTop + fitted.mBottom) / 2, kOrange));
}

TEST_F(MMPrintSurfaceTest, PixelsThatCannotBeDrawnFailTheJob) {
  // A drawing surface made from null has no pixels to print.
  MMDrawingSurface withoutPixels(nullptr);
  MMPrintSurface session(&withoutPixels);
  EXPECT_EQ(session.Print("Picture"), AFPrintSessionBase::kPrintPageFailed);
  // The failed job leaves no printer held and writes no file.
  EXPECT_FALSE(session.HasPrinter());
  EXPECT_FALSE(mFile.Exists());
}

TEST_F(MMPrintSurfaceTest, APrintableWithoutSurfaceDrawsNothing) {
  MMPrintableSurface printable(UURect(0, 0, 10, 10), nullptr);
  MMDrawingSurface withoutPixels(nullptr);
  MMPrintSurface session(&withoutPixels);
  // Without a surface there is nothing to draw, so Print reports false.
  EXPECT_FALSE(printable.Print(session));
}

}  // namespace
