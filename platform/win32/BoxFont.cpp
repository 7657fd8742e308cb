#include "platform/win32/BoxFont.h"

#include "platform/win32/CodePage.h"
#include "platform/win32/Desktop.h"

#include <algorithm>

// Last: Xlib's macros would rename what the others declare.
#include <X11/Xlib.h>

namespace vpl::platform {
namespace {

// The font the desktop's box asks for: a medium roman face of 12 points.
constexpr char kBoxFontPattern[] = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
constexpr int kGuessedWidest = 16;
constexpr int kGuessedLineHeight = 24;
constexpr int kWideCharacterFactor = 3;
constexpr char32_t kFirstBeyondAscii = 0x80;

}  // namespace

BoxFont::BoxFont() : mWidest(kGuessedWidest), mLineHeight(kGuessedLineHeight) {
  std::fill(std::begin(mAsciiWidths), std::end(mAsciiWidths), kGuessedWidest);
  mDisplay = XOpenDisplay(nullptr);
  if (mDisplay == nullptr) return;
  char** missing = nullptr;
  int missingCount = 0;
  char* drawnInstead = nullptr;
  mFontSet = XCreateFontSet(mDisplay, kBoxFontPattern, &missing, &missingCount, &drawnInstead);
  if (missing != nullptr) XFreeStringList(missing);
  if (mFontSet != nullptr) MeasureAscii();
}

BoxFont::~BoxFont() {
  if (mFontSet != nullptr) XFreeFontSet(mDisplay, mFontSet);
  if (mDisplay != nullptr) XCloseDisplay(mDisplay);
}

void BoxFont::MeasureAscii() {
  mWidest = 0;
  mLineHeight = 0;
  for (int code = 0; code < static_cast<int>(kFirstBeyondAscii); ++code) {
    const char character = static_cast<char>(code);
    XRectangle ink;
    XRectangle logical;
    Xutf8TextExtents(mFontSet, &character, 1, &ink, &logical);
    mAsciiWidths[code] = logical.width;
    mWidest = std::max(mWidest, static_cast<int>(logical.width));
    mLineHeight = std::max(mLineHeight, static_cast<int>(logical.height));
  }
}

int BoxFont::Width(std::string_view utf8) const {
  int width = 0;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t character = NextUtf8(utf8, i);
    width +=
        character < kFirstBeyondAscii ? mAsciiWidths[character] : kWideCharacterFactor * mWidest;
  }
  return width;
}

// The box keeps a margin of a line's height and a little more on either
// side of its text, and a window manager frames it: twice that is kept
// clear. It is centred on the first screen, which the desktop knows once
// it is up; the display's whole width is the most it can be.
int BoxFont::LineWidth() const {
  const int screen =
      mDisplay != nullptr
          ? std::min<int>(DisplayWidth(mDisplay, DefaultScreen(mDisplay)), DesktopSize().cx)
          : DesktopSize().cx;
  return std::max(mWidest, screen - 4 * (mLineHeight + 2));
}

}  // namespace vpl::platform
