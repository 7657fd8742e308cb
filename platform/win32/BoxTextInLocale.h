#pragma once
// Internal to the platform layer: a message box's text as the desktop's box
// can draw it whole. The box's helper takes the locale of the person's
// environment, and Xlib draws a line of it, and measures it, only up to
// the first character that locale cannot spell (under the C locale, the
// first past ASCII): the rest of the line is lost, and the box is made as
// narrow as what is left. Each such character, and each byte that is not
// UTF-8, becomes '?' instead, so that the line goes on.

#include <string>
#include <string_view>

namespace vpl::platform {

// The UTF-8 text with '?' for what the helper's locale cannot spell: the
// environment's, or where that names a locale the host lacks (the helper
// then keeps the program's), the program's. From any thread.
std::string BoxTextInLocale(std::string_view utf8);

}  // namespace vpl::platform
