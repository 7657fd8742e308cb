#pragma once
// A message box's text as the tests of its wrapping and fitting measure
// it: a fixed font as the box's usual one, with a character past ASCII
// three times as wide, as the box's measure counts it.

#include "platform/win32/CodePage.h"
#include "tests/support/ForeignNames.h"

#include <string>
#include <string_view>
#include <vector>

namespace vpl::test {

inline constexpr int kGlyphWidth = 7;
inline constexpr int kWideGlyphWidth = 3 * kGlyphWidth;

inline int FixedWidth(std::string_view text) {
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    width += vpl::platform::NextUtf8(text, i) < 0x80 ? kGlyphWidth : kWideGlyphWidth;
  }
  return width;
}

inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

inline std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int n = 0; n < times; ++n) text += part;
  return text;
}

// The text without its line ends and spaces, which the breaks trade.
inline std::string Printed(std::string text) {
  std::erase_if(text, [](char c) { return c == '\n' || c == ' '; });
  return text;
}

// Every character of the line is whole.
inline bool IsWholeUtf8(std::string_view line) {
  for (size_t i = 0; i < line.size();) {
    if (vpl::platform::NextUtf8(line, i) == vpl::platform::kNotUtf8) return false;
  }
  return true;
}

inline constexpr char kTooLong[] = "The filename or extension is too long.";

// The box of a start that cannot have the folder.
inline std::string FolderBox(const std::string& folder, const char* reason) {
  return "The folder \"" + folder +
         "\" cannot be read or written, so the program cannot run.\n"
         "The system says: " +
         reason;
}

// The box of a data folder of Cyrillic names past the host's path of 4096
// bytes: 4,220 bytes of text.
inline std::string BoxOf4220Bytes() {
  return FolderBox(CyrillicPathOfBytes("/tmp/vpl-test.Qx81/data", 4097), kTooLong);
}

}  // namespace vpl::test
