/*
 * Checks that the platform's default printer writes into the file `PrintFile` names, and reads
 * what a job printed back from that PDF. `DefaultPrinter` takes the driver, device and output
 * names and the `DEVMODEA` that `PrintDlgA` reports. `StartDocument` and `DrawBox` drive GDI calls
 * against that device. `PrintTest` holds a `PrintFile` for each case and limits the offered
 * resolutions to `kTestDpi` from `SetUp` to `TearDown`. The `PrintWithoutFileTest` cases run with
 * no print file and install a reporter to catch what is said when CUPS cannot be reached.
 */
#include "platform/win32/Printer.h"
#include "platform/win32/ProgramStart.h"
#include "platform/win32/print.h"
#include "platform/win32/testhooks.h"
#include "tests/platform/win32/PrintFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using vpl::test::PrintFile;

namespace {

// A4 with 5 mm margins at 300 dots per inch, in device pixels.
constexpr int kA4Width = 2480;
// At 300 dots per inch, 297 mm is 3507.9 pixels and 210 mm is 2480.3; both are cut to whole
// pixels.
constexpr int kA4Height = 3507;
// 5 mm at 300 dots per inch is 59.06 pixels, kept as 59.
constexpr int kA4Margin = 59;
// 2480 pixels at 300 dots per inch is 595.2 points, within kPointTolerance of A4's own size.
constexpr double kA4WidthInPoints = 595.3;
constexpr double kA4HeightInPoints = 841.9;
constexpr double kPointTolerance = 1.5;  // pages are whole device pixels
constexpr COLORREF kBlueInk = RGB(0, 0, 255);
constexpr uint32_t kInkRgb = 0x0000FF;
constexpr uint32_t kWhiteRgb = 0xFFFFFF;
constexpr LONG kTestDpi = 75;  // pages of few pixels, quick to write and read back

// The default printer's settings and names, as the print dialog answers.
struct DefaultPrinter {
  // PD_RETURNDEFAULT answers without showing a dialog; when no printer is found, the names stay
  // empty and the mode stays zeroed.
  DefaultPrinter() {
    dialog.lStructSize = sizeof dialog;
    dialog.Flags = PD_RETURNDEFAULT;
    found = PrintDlgA(&dialog) != FALSE;
    if (!found) return;
    // DEVNAMES offsets count characters from the start of the same locked block, so each name is
    // copied out before the unlock.
    const char* names = static_cast<const char*>(GlobalLock(dialog.hDevNames));
    const auto* offsets = reinterpret_cast<const DEVNAMES*>(names);
    driver = names + offsets->wDriverOffset;
    device = names + offsets->wDeviceOffset;
    output = names + offsets->wOutputOffset;
    GlobalUnlock(dialog.hDevNames);
    // A copy, so cases can change their own mode without touching the dialog's handle.
    mode = *static_cast<const DEVMODEA*>(GlobalLock(dialog.hDevMode));
    GlobalUnlock(dialog.hDevMode);
  }
  // Handles are freed only when found; with no printer the dialog leaves them null.
  ~DefaultPrinter() {
    if (!found) return;
    GlobalFree(dialog.hDevMode);
    GlobalFree(dialog.hDevNames);
  }
  HDC CreateDC() const { return CreateDCA(driver.c_str(), device.c_str(), output.c_str(), &mode); }

  PRINTDLGA dialog{};
  bool found = false;
  std::string driver, device, output;
  DEVMODEA mode{};
};

// EXPECT rather than ASSERT, since a value is returned; the DC comes back even when StartDocA
// fails.
HDC StartDocument(const DefaultPrinter& printer) {
  HDC dc = printer.CreateDC();
  DOCINFOA document{};
  document.cbSize = sizeof document;
  document.lpszDocName = "Test";
  EXPECT_GT(StartDocA(dc, &document), 0);
  return dc;
}

void DrawBox(HDC dc, const RECT& box) {
  HBRUSH brush = CreateSolidBrush(kBlueInk);
  // The previous brush goes back in before the delete, because GDI objects are not deleted while
  // still selected.
  HGDIOBJ previous = SelectObject(dc, brush);
  PatBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, PATCOPY);
  SelectObject(dc, previous);
  DeleteObject(brush);
}

class PrintTest : public testing::Test {
 protected:
  // `mFile` is built before SetUp runs, so `VPL3D_PRINT_FILE` is already set; TearDown restores
  // the default resolutions for later cases.
  void SetUp() override { vpl::platform::SetPrinterResolutions({POINT{kTestDpi, kTestDpi}}); }
  void TearDown() override { vpl::platform::ResetPrinterResolutions(); }

  PrintFile mFile;
};

// With no `PrintFile` alive, `VPL3D_PRINT_FILE` is unset.
TEST(PrintWithoutFileTest, TestsHaveNoPrinter) {
  DefaultPrinter printer;
  EXPECT_FALSE(printer.found);
  EXPECT_EQ(printer.dialog.hDevMode, nullptr);
  EXPECT_EQ(printer.dialog.hDevNames, nullptr);
}

constexpr char kMissingServer[] = "/nonexistent/socket";

// Collects every report made through `NoteReported`; `ToldWithoutAPrintServer` clears it before
// each action.
std::string gReported;
void NoteReported(const char* text) { gReported += text; }

// What the program's report (its log) and standard error were told while
// the action ran, with CUPS asked of a server that is not there, whatever
// this machine has.
struct Told {
  std::string reported;
  std::string onStandardError;
};

// The reporter is detached after the capture ends, so later reports no longer reach `gReported`.
template <typename Action>
Told ToldWithoutAPrintServer(Action action) {
  setenv("CUPS_SERVER", kMissingServer, 1);
  gReported.clear();
  vpl::platform::ReportTo(NoteReported);
  testing::internal::CaptureStderr();
  action();
  const std::string onStandardError = testing::internal::GetCapturedStderr();
  vpl::platform::ReportTo(nullptr);
  return Told{.reported = gReported, .onStandardError = onStandardError};
}

// Without the test's quiet: the report and standard error say why no
// printer was found, not only that none was.
TEST(PrintWithoutFileTest, NoPrinterReachedTellsCupsReason) {
  // `LPDEST` and `PRINTER` name a default destination for CUPS; without them, the lookup must go
  // to the missing server.
  unsetenv("VPL3D_TEST");
  for (const char* defaultName : {"LPDEST", "PRINTER"}) unsetenv(defaultName);
  bool found = true;
  const Told told = ToldWithoutAPrintServer([&found] { found = DefaultPrinter().found; });
  EXPECT_FALSE(found);
  using testing::HasSubstr;
  EXPECT_THAT(told.reported, HasSubstr("no default printer: No default destination."));
  EXPECT_THAT(told.reported, HasSubstr(std::string(kMissingServer) + " did not answer"));
  // Whatever was reported also appears on standard error, as the same text.
  EXPECT_THAT(told.onStandardError, HasSubstr(told.reported));
}

// The person sees only that printing did not work: the report and standard
// error say which printer did not take the job, and CUPS's reason.
TEST(PrintWithoutFileTest, AJobCupsRefusesTellsItsReason) {
  const PrintFile document;
  // Only a PDF header is written, enough for a file to exist for the submission.
  std::ofstream(document.Path()) << "%PDF-1.4\n";
  bool taken = true;
  const Told told = ToldWithoutAPrintServer([&taken, &document] {
    taken = vpl::platform::SubmitToCups("Kitchen", document.Path(), "Test");
  });
  EXPECT_FALSE(taken);
  EXPECT_THAT(told.reported,
              testing::MatchesRegex("The printer \"Kitchen\" did not take the job: .+ \\(.+\\)"));
  EXPECT_THAT(told.onStandardError, testing::HasSubstr(told.reported));
}

TEST_F(PrintTest, ThePrintFileIsTheDefaultPrinterWithA4At300Dpi) {
  // Undoes SetUp's 75 so that the printer's own 300 is seen.
  vpl::platform::ResetPrinterResolutions();
  DefaultPrinter printer;
  ASSERT_TRUE(printer.found);
  EXPECT_EQ(printer.output, mFile.Path());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(printer.mode.dmDeviceName)), printer.device);
  LONG resolutions[2] = {};
  // With DC_ENUMRESOLUTIONS the return value is the number of pairs; here one pair of LONGs, x
  // then y.
  ASSERT_EQ(DeviceCapabilitiesA(printer.device.c_str(), printer.output.c_str(), DC_ENUMRESOLUTIONS,
                                reinterpret_cast<LPSTR>(resolutions), &printer.mode),
            1);
  EXPECT_EQ(resolutions[0], 300);
  EXPECT_EQ(resolutions[1], 300);
  EXPECT_EQ(DeviceCapabilitiesA("NoSuchPrinter", "", DC_ENUMRESOLUTIONS, nullptr, nullptr), -1);

  HDC dc = printer.CreateDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), kA4Width);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), kA4Height);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), kA4Margin);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), kA4Margin);
  // Printable area is physical size less both margins: 2480 − 118 = 2362 and 3507 − 118 = 3389.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), kA4Width - 2 * kA4Margin);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), kA4Height - 2 * kA4Margin);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(PrintTest, PagesBecomePagesOfThePdfWithWhatWasDrawn) {
  DefaultPrinter printer;
  HDC dc = StartDocument(printer);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    // The box covers the page's top-left quarter.
    DrawBox(dc, RECT{0, 0, GetDeviceCaps(dc, PHYSICALWIDTH) / 2,
                     GetDeviceCaps(dc, PHYSICALHEIGHT) / 2});
    ASSERT_GT(EndPage(dc), 0);
  }
  EXPECT_FALSE(mFile.Exists());  // not before the document ends
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  ASSERT_TRUE(mFile.Exists());
  // Only the PDF itself remains, with no page files left behind by the job.
  EXPECT_EQ(mFile.FileCount(), 1u);
  const PrintFile::Info info = mFile.ReadInfo();
  EXPECT_EQ(info.pages, 2);
  EXPECT_NEAR(info.widthInPoints, kA4WidthInPoints, kPointTolerance);
  EXPECT_NEAR(info.heightInPoints, kA4HeightInPoints, kPointTolerance);
  // Page 2 at 30 dots per inch: a quarter of the way in lies inside the box, and three quarters in
  // lies outside it.
  vpl::test::PrintedPage page = mFile.Rasterise(2, 30);
  ASSERT_GT(page.width, 0);
  EXPECT_TRUE(page.Shows(page.width / 4, page.height / 4, kInkRgb));
  EXPECT_TRUE(page.Shows(page.width * 3 / 4, page.height * 3 / 4, kWhiteRgb));
}

TEST_F(PrintTest, AnAbortedOrAbandonedDocumentLeavesNoFile) {
  DefaultPrinter printer;
  HDC aborted = StartDocument(printer);
  ASSERT_GT(StartPage(aborted), 0);
  EXPECT_GT(AbortDoc(aborted), 0);
  // Once aborted, the document cannot be ended.
  EXPECT_EQ(EndDoc(aborted), SP_ERROR);
  DeleteDC(aborted);
  // Deleted with no EndDoc at all.
  HDC abandoned = StartDocument(printer);
  DeleteDC(abandoned);
  EXPECT_EQ(mFile.FileCount(), 0u);
}

TEST_F(PrintTest, StepsOutOfOrderFail) {
  DefaultPrinter printer;
  HDC dc = printer.CreateDC();
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  DOCINFOA document{};
  document.cbSize = sizeof document;
  ASSERT_GT(StartDocA(dc, &document), 0);
  EXPECT_EQ(StartDocA(dc, &document), SP_ERROR);
  EXPECT_EQ(EndPage(dc), SP_ERROR);  // no page
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);  // a page still open
  // A memory DC is not a printer, so no document can start on it.
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(StartDocA(memory, &document), SP_ERROR);
  DeleteDC(memory);
  // Closes the document left open above before the DC goes.
  AbortDoc(dc);
  DeleteDC(dc);
}

TEST_F(PrintTest, DrawingOutsideAPageReachesNothing) {
  DefaultPrinter printer;
  HDC dc = StartDocument(printer);
  // Drawn after StartDoc but before StartPage; the text call still succeeds.
  DrawBox(dc, RECT{0, 0, 100, 100});
  EXPECT_TRUE(TextOutA(dc, 10, 10, "Lost", 4));
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const vpl::test::PrintedPage page = mFile.Rasterise(1, kTestDpi);
  ASSERT_GT(page.width, 0);
  // Had the box reached the page, pixel (50, 50) would fall inside it even after the margin
  // offset.
  EXPECT_TRUE(page.Shows(50, 50, kWhiteRgb));
}

TEST_F(PrintTest, BitmapsAreNotSelectedIntoAPrinter) {
  DefaultPrinter printer;
  HDC dc = printer.CreateDC();
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER),
                                    .biWidth = 4,
                                    .biHeight = 4,
                                    .biPlanes = 1,
                                    .biBitCount = 32};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // A null return means the selection was refused.
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(PrintTest, SettingsChoosePaperOrientationAndOfferedResolution) {
  // When asked for a resolution that is not offered, the platform uses the first entry in this
  // list, 150.
  vpl::platform::SetPrinterResolutions({POINT{150, 150}, POINT{kTestDpi, kTestDpi}});
  DefaultPrinter printer;
  DEVMODEA mode = printer.mode;
  // Paper sizes are in tenths of a millimetre: 215.9 × 279.4 mm is 8.5 × 11 inches.
  mode.dmPaperWidth = 2159;  // letter
  mode.dmPaperLength = 2794;
  mode.dmOrientation = DMORIENT_LANDSCAPE;
  mode.dmPrintQuality = mode.dmYResolution = kTestDpi;
  HDC dc = CreateDCA(nullptr, printer.device.c_str(), printer.output.c_str(), &mode);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 75);
  // Landscape turns the sheet: 11 in × 75 = 825 wide, 8.5 in × 75 = 637.5, cut to 637 high.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 825);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 637);
  DeleteDC(dc);
  mode.dmPrintQuality = mode.dmYResolution = 600;  // not offered: the printer's own
  dc = CreateDCA(nullptr, printer.device.c_str(), printer.output.c_str(), &mode);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
  DeleteDC(dc);
  mode.dmPaperWidth = 20000;  // two metres
  EXPECT_EQ(CreateDCA(nullptr, printer.device.c_str(), printer.output.c_str(), &mode), nullptr);
}

}  // namespace
