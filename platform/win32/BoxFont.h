#pragma once
// Internal to the platform layer: the font the desktop's message box draws
// its text with, and the screen it is centred on, asked of the display over
// a connection of the font's own. The box's helper draws in the locale of
// the person's environment, which this process does not take: a character
// past ASCII is counted as wide as three of its widest ASCII characters,
// more than any glyph a font set of that locale draws in its place, and a
// line of the text half as tall again as those characters, as a taller
// font of that set may draw it. Where the display or the font cannot be
// had, every character counts as wide as a large font's widest.

#include "platform/win32/user.h"

#include <string_view>

struct _XDisplay;
struct _XOC;

namespace vpl::platform {

class BoxFont {
 public:
  BoxFont();
  ~BoxFont();
  BoxFont(const BoxFont&) = delete;
  BoxFont& operator=(const BoxFont&) = delete;

  // The text's width in pixels; it only grows as the text does.
  int Width(std::string_view utf8) const;
  // The widest a line of the box's text may be on its screen.
  int LineWidth() const;
  // The most lines of text the box may have and fit its screen's height,
  // its button included; one at least.
  int MostLines() const;

 private:
  void MeasureAscii();
  SIZE Screen() const;
  // A line of the box's text, from one to the next.
  int BoxLineHeight() const;

  _XDisplay* mDisplay = nullptr;
  _XOC* mFontSet = nullptr;
  int mAsciiWidths[128] = {};
  int mWidest;
  int mLineHeight;
};

}  // namespace vpl::platform
