#pragma once
// Internal to the platform layer: a message box's text made to fit its
// screen. The desktop's box grows as tall as its lines, its button below
// them, past the screen's bottom: the text is broken into lines that fit
// the width, and where those are still more than the screen holds, the
// widest part no line holds (a path: a word, or what stands between
// quotes) gives up characters from its middle for "...", keeping its
// start and its last name whole. Where even that is too tall (a text of
// many lines), lines from the middle of the text give way to one "...".

#include "platform/win32/BoxTextWrap.h"

#include <string>
#include <string_view>

namespace vpl::platform {

// The UTF-8 text in at most mostLines lines (one at least), each of which
// fits lineWidth as WrapBoxText makes them.
std::string FitBoxText(std::string_view text, int lineWidth, int mostLines, const TextWidth& width);

}  // namespace vpl::platform
