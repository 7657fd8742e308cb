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

// The box is centred on the first screen, which the desktop knows once it
// is up; the display's whole size is the most it can have.
SIZE BoxFont::Screen() const {
  const SIZE desktop = DesktopSize();
  if (mDisplay == nullptr) return desktop;
  const int screen = DefaultScreen(mDisplay);
  return SIZE{std::min<LONG>(DisplayWidth(mDisplay, screen), desktop.cx),
              std::min<LONG>(DisplayHeight(mDisplay, screen), desktop.cy)};
}

// The box keeps a margin of a line's height and a little more on either
// side of its text, and a window manager frames it: twice that is kept
// clear.
int BoxFont::LineWidth() const {
  return std::max(mWidest, static_cast<int>(Screen().cx) - 4 * BoxLineHeight());
}

// The box is as tall as its lines and two more (its margins), and four
// lines of its button's text below them; a window manager's frame takes
// two lines more. Put a third of the way down what the screen leaves of
// its height, a box no taller than the screen lies wholly on it.
int BoxFont::MostLines() const {
  const int height = static_cast<int>(Screen().cy) - 4 * mLineHeight;
  return std::max(1, height / BoxLineHeight() - 4);
}

int BoxFont::BoxLineHeight() const { return mLineHeight * 3 / 2 + 2; }

}  // namespace vpl::platform
