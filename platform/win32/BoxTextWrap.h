#pragma once
// Internal to the platform layer: a message box's text broken into lines
// that fit a width, since the desktop's box draws each line of its text as
// it comes and grows as wide as the widest, past the screen's edge. Lines
// break at spaces; a word longer than a line (a path has no spaces) breaks
// inside itself, after its last '/' that fits where it has one. Nothing is
// lost: a space where a line breaks becomes the line's end, and the lines
// of the text stay lines.

#include <functional>
#include <string>
#include <string_view>

namespace vpl::platform {

// The width of a UTF-8 text as the box would draw it, growing with the text.
using TextWidth = std::function<int(std::string_view)>;

// The UTF-8 text with a line end wherever a line would pass lineWidth; a
// character wider than a line still gets a line of its own.
std::string WrapBoxText(std::string_view text, int lineWidth, const TextWidth& width);

}  // namespace vpl::platform
