#include "platform/win32/BoxFont.h"
#include "platform/win32/BoxTextWrap.h"
#include "platform/win32/CodePage.h"
#include "tests/platform/win32/BoxTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vpl::platform::TextWidth;
using vpl::test::FixedWidth;
using vpl::test::IsWholeUtf8;
using vpl::test::kGlyphWidth;
using vpl::test::LinesOf;
using vpl::test::Printed;
using vpl::test::Repeated;

// The line widths the box allows on screens 640 and 800 pixels wide.
constexpr int kLineOf640 = 580;
constexpr int kLineOf800 = 740;
// The screen of the display the X tests run on.
constexpr int kScreenOfXTests = 800;

struct WrapCase {
  const char* name;
  std::string text;
  int lineWidth;
  bool fits;
};

// A path of a home named for a ten-letter user, with no space to break at.
const std::string kLongPath =
    "/home/abcdefghij/.local/share/vpl3d/" + Repeated("Sketchbook-copy/", 6) + "Library";
const std::string kFolderBox = "The folder \"" + kLongPath +
                               "\" cannot be read or written, so the program cannot run.\n"
                               "The system says: Access is denied.";

TEST(BoxTextWrapTest, EveryLineFitsAndNoCharacterIsLost) {
  const std::vector<WrapCase> cases = {
      {"a short text", "Not enough memory.", kLineOf640, true},
      {"lines of their own", "One line.\n\nAnother, after an empty one.\n", kLineOf640, true},
      {"a long path at 640", kFolderBox, kLineOf640, false},
      {"a long path at 800", kFolderBox, kLineOf800, false},
      {"a word longer than three lines", Repeated("x", 300), kLineOf640, false},
      {"names 1252 cannot spell",
       "The folder \"/home/" + Repeated("\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB0\xE6\x97\xA5", 30) +
           "\" cannot be read or written.",
       kLineOf640, false},
      {"a line narrower than a character", "\xE6\x97\xA5\xE6\x9C\xAC ab", kGlyphWidth, false},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wrapped = vpl::platform::WrapBoxText(c.text, c.lineWidth, FixedWidth);
    if (c.fits) EXPECT_EQ(wrapped, c.text);
    EXPECT_EQ(Printed(wrapped), Printed(c.text));
    if (!c.fits) EXPECT_GT(LinesOf(wrapped).size(), LinesOf(c.text).size());
    for (const std::string& line : LinesOf(wrapped)) {
      size_t end = 0;
      vpl::platform::NextUtf8(line, end);
      const bool oneCharacter = end == line.size();
      EXPECT_TRUE(FixedWidth(line) <= c.lineWidth || oneCharacter) << line;
      EXPECT_TRUE(IsWholeUtf8(line)) << line;
    }
  }
}

// A path breaks between its folders where a folder's name fits a line.
TEST(BoxTextWrapTest, APathBreaksAfterAFolderWhereItCan) {
  const std::string wrapped = vpl::platform::WrapBoxText(kFolderBox, kLineOf640, FixedWidth);
  const std::vector<std::string> lines = LinesOf(wrapped);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0], "The folder");
  EXPECT_EQ(lines[1].back(), '/') << wrapped;
}

// The box's own font, on the screen the test's display gives: the folder's
// box fits it with the box's margins.
TEST(BoxTextWrapTest, TheBoxFontsLinesFitTheScreenOnXDisplay) {
  const vpl::platform::BoxFont font;
  const TextWidth width = [&font](std::string_view text) { return font.Width(text); };
  const std::string wrapped = vpl::platform::WrapBoxText(kFolderBox, font.LineWidth(), width);
  EXPECT_GT(LinesOf(wrapped).size(), 2u);
  EXPECT_LT(font.LineWidth(), kScreenOfXTests);
  for (const std::string& line : LinesOf(wrapped)) EXPECT_LE(font.Width(line), font.LineWidth());
}

}  // namespace
