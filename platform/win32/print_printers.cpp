// The printers: the print file when a test names one, else the
// destinations of CUPS (never asked in a headless test); their resolutions
// and the pages they print on.
#include "platform/win32/Printer.h"
#include "platform/win32/TestSwitches.h"
#include "platform/win32/testhooks.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vpl::platform {

namespace {

// Chooses a printer and lays out its page. A print file named by a test switch comes first, and
// CUPS is asked only when the headless switch is unset. The offered resolutions are kept in one
// list behind a mutex; tests replace and reset it, and its first entry is the default. LayOutPage
// turns paper measures in tenths of a millimetre into device pixels at the chosen resolution.
constexpr LONG kPrinterDpi = 300;
constexpr int32_t kTenthsOfMillimetrePerInch = 254;

struct ResolutionList {
  std::mutex mutex;
  // Starts as a single 300 by 300 dpi pair.
  std::vector<POINT> resolutions{POINT{kPrinterDpi, kPrinterDpi}};
};

ResolutionList& Resolutions() {
  static ResolutionList list;
  return list;
}

bool CupsAllowed() { return ReadTestSwitch(TestSwitch::kHeadless) == nullptr; }

// Truncates toward zero: A4's 2100 tenths at 300 dpi give 2100*300/254 = 2480 pixels.
int32_t ToPixels(int32_t tenths, LONG dpi) { return tenths * dpi / kTenthsOfMillimetrePerInch; }

}  // namespace

void SetPrinterResolutions(const std::vector<POINT>& resolutions) {
  std::lock_guard lock(Resolutions().mutex);
  Resolutions().resolutions = resolutions;
}

void ResetPrinterResolutions() { SetPrinterResolutions({POINT{kPrinterDpi, kPrinterDpi}}); }

std::vector<POINT> PrinterResolutions() {
  std::lock_guard lock(Resolutions().mutex);
  return Resolutions().resolutions;
}

POINT DefaultPrinterResolution() {
  std::vector<POINT> offered = PrinterResolutions();
  // An empty list, which a test may set, falls back to 300 dpi.
  return offered.empty() ? POINT{kPrinterDpi, kPrinterDpi} : offered.front();
}

std::optional<Printer> DefaultPrinter() {
  const char* file = ReadTestSwitch(TestSwitch::kPrintFile);
  // A print-file switch that is empty counts as none.
  if (file != nullptr && *file != '\0') return Printer{.device = kPrintFileDevice, .output = file};
  if (!CupsAllowed()) return std::nullopt;
  return FindCupsPrinter(nullptr);
}

std::optional<Printer> FindPrinter(const char* device, const char* output) {
  if (device == nullptr) return std::nullopt;
  if (std::strcmp(device, kPrintFileDevice) == 0) {
    // The print-file device needs an output path; without one there is no printer.
    if (output == nullptr || *output == '\0') return std::nullopt;
    return Printer{.device = kPrintFileDevice, .output = output};
  }
  if (!CupsAllowed()) return std::nullopt;
  return FindCupsPrinter(device);
}

PrinterPage LayOutPage(const PrinterPaper& paper, POINT resolution, bool landscape) {
  int32_t width = paper.width, length = paper.length;
  RECT margins = paper.margins;
  if (landscape) {
    // Turned a quarter to the left: the upright paper's top edge becomes
    // the left one.
    std::swap(width, length);
    margins =
        RECT{paper.margins.top, paper.margins.right, paper.margins.bottom, paper.margins.left};
  }
  PrinterPage page;
  page.resolution = resolution;
  page.width = ToPixels(width, resolution.x);
  page.height = ToPixels(length, resolution.y);
  // For example, upright A4 with 5 mm margins at 300 dpi is 2480 by 3507 pixels, and each 50-tenth
  // margin is 59 pixels, so the printable area runs from 59,59 to 2421,3448.
  page.printable = RECT{ToPixels(margins.left, resolution.x), ToPixels(margins.top, resolution.y),
                        page.width - ToPixels(margins.right, resolution.x),
                        page.height - ToPixels(margins.bottom, resolution.y)};
  return page;
}

}  // namespace vpl::platform
