#pragma once
// Internal to the platform layer: the font the desktop's message box draws
// its text with, and the screen it is centred on, asked of the display over
// a connection of the font's own. The box's helper draws in the locale of
// the person's environment, which this process does not take: a character
// past ASCII is counted as wide as three of its widest ASCII characters,
// more than any glyph a font set of that locale draws in its place. Where
// the display or the font cannot be had, every character counts as wide as
// a large font's widest.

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

 private:
  void MeasureAscii();

  _XDisplay* mDisplay = nullptr;
  _XOC* mFontSet = nullptr;
  int mAsciiWidths[128] = {};
  int mWidest;
  int mLineHeight;
};

}  // namespace vpl::platform
