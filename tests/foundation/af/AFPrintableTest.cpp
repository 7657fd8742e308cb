/*
 * Prints a single printable on a one-page session, rasterises that page, and checks the pixel
 * colours at chosen points. OnePageSession's BuildPage runs the function it was constructed with
 * and always reports success. PrintOne stops the test with a fatal failure if the print did not
 * finish or the page has no size, so the checks that follow read only a real page. The fixture
 * sets the printer to kTestDpi before each test and resets it afterwards.
 */
#include "foundation/af/AFPrintable.h"

#include "foundation/af/AFPrintSessionFromList.h"
#include "platform/win32/testhooks.h"
#include "tests/platform/win32/PrintFile.h"

#include <gtest/gtest.h>

#include <functional>

using vpl::test::kTestDpi;
using vpl::test::PrintedPage;
using vpl::test::PrintFile;

namespace {

// The raw pixel values carry the same red, green and blue bytes as the AFColor constants below,
// with red in the highest byte.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0x2040C0;
constexpr uint32_t kRed = 0xC02020;
const AFColor kBlueColor(AFRGB(0x20, 0x40, 0xC0));
const AFColor kRedColor(AFRGB(0xC0, 0x20, 0x20));
const AFColor kBlackColor(AFRGB(0, 0, 0));

class OnePageSession : public AFPrintSessionFromList {
 public:
  explicit OnePageSession(std::function<void(UUList<AFPrintable*>&)> build)
      : AFPrintSessionFromList(AFPalette()), mBuild(std::move(build)) {}
  bool BuildPage(int32_t, UUList<AFPrintable*>& items) override {
    mBuild(items);
    return true;
  }

 private:
  std::function<void(UUList<AFPrintable*>&)> mBuild;
};

class AFPrintableTest : public testing::Test {
 protected:
  void SetUp() override { vpl::platform::SetPrinterResolutions({POINT{kTestDpi, kTestDpi}}); }
  void TearDown() override { vpl::platform::ResetPrinterResolutions(); }

  // A print that did not end on a page stops the test before it reads the
  // page's pixels.
  void PrintOne(AFPrintable* item, PrintedPage& page) {
    // The item goes into the page's list, and the test does not delete it afterwards.
    OnePageSession session([item](UUList<AFPrintable*>& items) { items.PushBack(item); });
    ASSERT_EQ(session.Print("Item"), AFPrintSessionBase::kPrintDone);
    // Page 1 is rasterised at the same dpi the printer was given, so the printables' coordinates
    // can be read directly as pixel positions.
    page = mFile.Rasterise(1, kTestDpi);
    ASSERT_GT(page.width, 0);
    ASSERT_GT(page.height, 0);
  }

  // Whether any pixel of the rectangle is darker than mid-grey.
  static bool AnyInk(const PrintedPage& page, const UURect& rect) {
    for (int32_t y = rect.mTop; y < rect.mBottom; ++y) {
      for (int32_t x = rect.mLeft; x < rect.mRight; ++x) {
        // Only the low byte is tested; for black ink, any value below 0x80 counts as ink.
        if ((page.At(x, y) & 0xFF) < 0x80) return true;
      }
    }
    return false;
  }

  PrintFile mFile;
};

TEST_F(AFPrintableTest, BoxFillsItsRectangle) {
  PrintedPage page;
  ASSERT_NO_FATAL_FAILURE(
      PrintOne(new AFPrintableBox(UURect(100, 100, 200, 150), kBlueColor), page));
  // These points sit one or two pixels inside the box {100, 100, 200, 150}; the points at x 202
  // and y 152 are just outside it.
  EXPECT_TRUE(page.Shows(101, 101, kBlue));
  EXPECT_TRUE(page.Shows(198, 148, kBlue));
  EXPECT_TRUE(page.Shows(202, 125, kWhite));
  EXPECT_TRUE(page.Shows(150, 152, kWhite));
}

TEST_F(AFPrintableTest, FrameKeepsItsPenInsideAndLeavesTheMiddleEmpty) {
  constexpr int16_t kPen = 8;
  PrintedPage page;
  ASSERT_NO_FATAL_FAILURE(
      PrintOne(new AFPrintableFrame(UURect(300, 100, 400, 200), kRedColor, kPen), page));
  EXPECT_TRUE(page.Shows(301, 150, kRed));
  // With an 8-pixel pen drawn inside the frame, x 306 is still pen while the centre (350, 150)
  // stays white.
  EXPECT_TRUE(page.Shows(300 + kPen - 2, 150, kRed));
  EXPECT_TRUE(page.Shows(398, 150, kRed));
  EXPECT_TRUE(page.Shows(350, 198, kRed));
  EXPECT_TRUE(page.Shows(350, 150, kWhite));
  // The white points at x 297 and x 402 show that the pen does not spread beyond the frame's left
  // and right edges.
  EXPECT_TRUE(page.Shows(297, 150, kWhite));
  EXPECT_TRUE(page.Shows(402, 150, kWhite));
}

TEST_F(AFPrintableTest, TextStandsOnItsBaseline) {
  constexpr int32_t kHeight = 40;
  const UUPoint baseline{100, 400};
  PrintedPage page;
  ASSERT_NO_FATAL_FAILURE(
      PrintOne(new AFPrintableText(baseline, "HH", "DejaVu Sans", kHeight, kBlackColor), page));
  // The region is allowed two glyph heights of width for the two letters.
  const int32_t right = baseline.mX + 2 * kHeight;
  // There must be ink in the half height just above the baseline, and none starting 2 pixels below
  // it.
  EXPECT_TRUE(AnyInk(page, UURect(baseline.mX, baseline.mY - kHeight / 2, right, baseline.mY)));
  EXPECT_FALSE(AnyInk(page, UURect(baseline.mX, baseline.mY + 2, right, baseline.mY + kHeight)));
  // There must be no ink between one and two heights above the baseline, and none left of the
  // text's start.
  EXPECT_FALSE(
      AnyInk(page, UURect(baseline.mX, baseline.mY - 2 * kHeight, right, baseline.mY - kHeight)));
  EXPECT_FALSE(AnyInk(page, UURect(0, 0, baseline.mX - 2, page.height)));
}

}  // namespace
