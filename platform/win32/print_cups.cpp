// CUPS destinations: their names and default media, and printing a file.
// A destination not found and a job not taken say CUPS's reason in the
// program's report: the person sees only that printing did not work.
#include "platform/win32/Printer.h"
#include "platform/win32/ProgramReport.h"

#include <cups/cups.h>

#include <string>

namespace vpl::platform {

namespace {

constexpr int kHundredthsPerTenth = 10;

// The destination's default media: its size and the margins it cannot
// print on, which CUPS gives in hundredths of a millimetre.
void ReadDefaultMedia(cups_dest_t* destination, PrinterPaper& paper) {
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination);
  if (info == nullptr) return;
  cups_size_t size{};
  if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, destination, info, 0, &size) != 0 &&
      size.width > 0 && size.length > 0) {
    paper.width = size.width / kHundredthsPerTenth;
    paper.length = size.length / kHundredthsPerTenth;
    paper.margins = RECT{size.left / kHundredthsPerTenth, size.top / kHundredthsPerTenth,
                         size.right / kHundredthsPerTenth, size.bottom / kHundredthsPerTenth};
  }
  cupsFreeDestInfo(info);
}

// CUPS's reason for the last call of this thread that failed, with the
// status it names (its text alone can be a stale system error).
std::string LastCupsError() {
  const char* text = cupsLastErrorString();
  return std::string(text != nullptr ? text : "") + " (" + ippErrorString(cupsLastError()) + ")";
}

// Whether CUPS's server answers at all: with no destination found, that
// tells "no print server" from "no printer" (or none chosen as default).
std::string WhatTheServerSays() {
  cups_dest_t* destinations = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
  const bool answered = count > 0 || cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
  cupsFreeDests(count, destinations);
  const std::string server = std::string("the print server ") + cupsServer();
  if (!answered) return server + " did not answer: " + LastCupsError();
  return server + " has " + std::to_string(count) + " printer(s)";
}

void TellNoDestination(const char* name) {
  const std::string which = name == nullptr ? std::string("no default printer")
                                            : "no printer \"" + std::string(name) + '"';
  const std::string reason = LastCupsError();
  TellTheReport("Printing found " + which + ": " + reason + "; " + WhatTheServerSays());
}

}  // namespace

std::optional<Printer> FindCupsPrinter(const char* name) {
  cups_dest_t* destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr);
  if (destination == nullptr) {
    TellNoDestination(name);
    return std::nullopt;
  }
  Printer printer{.device = destination->name};
  ReadDefaultMedia(destination, printer.paper);
  cupsFreeDests(1, destination);
  return printer;
}

bool SubmitToCups(const std::string& device, const std::string& pdfPath, const std::string& title) {
  if (cupsPrintFile(device.c_str(), pdfPath.c_str(), title.c_str(), 0, nullptr) > 0) return true;
  TellTheReport("The printer \"" + device + "\" did not take the job: " + LastCupsError());
  return false;
}

}  // namespace vpl::platform
