#include "platform/win32/BoxTextFit.h"
#include "tests/platform/win32/BoxTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vpl::test::FixedWidth;
using vpl::test::IsWholeUtf8;
using vpl::test::LinesOf;
using vpl::test::Printed;
using vpl::test::Repeated;

// The line's width and the lines the box's measure allows on a screen of
// 800 x 600.
constexpr int kFittedLineWidth = 716;
constexpr int kFittedLines = 22;
constexpr char kEllipsis[] = "...";

// As long as the box of a Cyrillic data folder past the host's path, the
// path without a space.
const std::string kLatinBox = vpl::test::FolderBox(
    "/tmp/vpl-test.Qx81/data/" + Repeated("abcdefghij/", 370) + "Library", vpl::test::kTooLong);

// The text from its last '/' on: the folder's own name, and what follows.
std::string FromLastName(const std::string& text) { return text.substr(text.rfind('/')); }

struct FitCase {
  const char* name;
  std::string text;
  // What the fitted text begins and ends with, spaces and line ends aside.
  std::string begins;
  std::string ends;
  bool shortened;
};

// However long the text, the box's lines fit its screen's width and height;
// a text too tall keeps its beginning and its end (the folder's own name
// and the system's reason), losing from its middle for a "...".
TEST(BoxTextFitTest, TheLinesFitTheScreenAndKeepTheTextsEnds) {
  const std::string shortText = "Not enough memory.";
  const std::string longPath =
      vpl::test::FolderBox("/home/abcdefghij/.local/share/vpl3d/Library/" +
                               Repeated("Sketchbook-copy/", 6) + "Sketchbook 1",
                           "Access is denied.");
  const std::string manyLines = Repeated("A line of its own.\n", 100) + "The last line.";
  const std::string cyrillic = vpl::test::BoxOf4220Bytes();
  const std::string folderStart = "The folder \"/tmp/vpl-test.Qx81/data/";
  const std::vector<FitCase> cases = {
      {"a short text", shortText, shortText, shortText, false},
      {"a long path", longPath, longPath, longPath, false},
      {"4,220 bytes of a path in Cyrillic", cyrillic, folderStart, FromLastName(cyrillic), true},
      {"4,220 bytes of a path without a space", kLatinBox, folderStart, FromLastName(kLatinBox),
       true},
      {"many lines", manyLines, "A line of its own.", "A line of its own.\nThe last line.", true},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fitted =
        vpl::platform::FitBoxText(c.text, kFittedLineWidth, kFittedLines, FixedWidth);
    const std::vector<std::string> lines = LinesOf(fitted);
    EXPECT_LE(lines.size(), static_cast<size_t>(kFittedLines)) << fitted;
    for (const std::string& line : lines) {
      EXPECT_LE(FixedWidth(line), kFittedLineWidth) << line;
      EXPECT_TRUE(IsWholeUtf8(line)) << line;
    }
    const std::string printed = Printed(fitted);
    EXPECT_TRUE(printed.starts_with(Printed(c.begins))) << fitted;
    EXPECT_TRUE(printed.ends_with(Printed(c.ends))) << fitted;
    EXPECT_EQ(printed.find(kEllipsis) != std::string::npos, c.shortened) << fitted;
    if (!c.shortened) EXPECT_EQ(printed, Printed(c.text));
  }
}

}  // namespace
