// The desktop's message box on the test's X server: whatever its text, the
// whole box, its button too, lies on the screen, and a click on the button
// closes it with the button's answer; every line of its text is drawn to
// its end, and every window manager reads its name, in any locale.

#include "platform/win32/HostNames.h"
#include "platform/win32/user.h"
#include "tests/platform/win32/BoxTextSupport.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Status) would rename what the others declare.
#include "tests/support/XWindowWatch.h"

namespace {

using vpl::test::Repeated;
using vpl::test::ScopedVariable;
using vpl::test::XWindowWatch;

// The grey the desktop's box paints its buttons with, and the light one it
// draws its text with, 0xRRGGBB.
constexpr unsigned long kButtonFace = 0x696663;
constexpr unsigned long kTextColour = 0xD1CFCD;

// Маша, as the host spells it.
constexpr char kCyrillicName[] = "\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB0";

// The middle of the button's face in the area of the screen; none when
// no pixel of the area shows it.
std::optional<XPoint> FaceMiddle(XWindowWatch& watch, const XRectangle& area) {
  const std::vector<uint32_t> pixels = watch.Pixels(area);
  if (pixels.empty()) return std::nullopt;
  int left = area.width;
  int top = area.height;
  int right = -1;
  int bottom = -1;
  size_t at = 0;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x, ++at) {
      if (pixels[at] != kButtonFace) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return XPoint{static_cast<short>(area.x + (left + right) / 2),
                static_cast<short>(area.y + (top + bottom) / 2)};
}

// The middle of the button the box drew, on the screen, once it is drawn;
// the box must lie on the screen, whose pixels are read.
std::optional<XPoint> ButtonOf(XWindowWatch& watch, const XRectangle& box) {
  std::optional<XPoint> button;
  vpl::test::WaitUntil([&] {
    button = FaceMiddle(watch, box);
    return button.has_value();
  });
  return button;
}

// Where each run of rows holding text ends on the right, from the area's
// left, top to bottom: a line of the text each, the buttons' last.
std::vector<int> LineEnds(XWindowWatch& watch, const XRectangle& area) {
  const std::vector<uint32_t> pixels = watch.Pixels(area);
  std::vector<int> ends;
  bool inLine = false;
  size_t at = 0;
  for (int y = 0; y < area.height && !pixels.empty(); ++y) {
    int end = -1;
    for (int x = 0; x < area.width; ++x, ++at) {
      if (pixels[at] == kTextColour) end = x;
    }
    if (end >= 0 && !inLine) ends.push_back(end);
    if (end >= 0) ends.back() = std::max(ends.back(), end);
    inLine = end >= 0;
  }
  return ends;
}

bool Holds(const XRectangle& outer, const XRectangle& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Shown outside the tests' headless switch, which answers every box at
// once, for as long as it lasts.
class ShownBoxes : ScopedVariable {
 public:
  ShownBoxes() : ScopedVariable("VPL3D_TEST", nullptr) {}
};

struct BoxCase {
  const char* caption;
  std::string text;
};

// What the test's watch found of a box while it was up.
struct SeenBox {
  std::optional<XRectangle> area;
  std::optional<XPoint> button;
  std::vector<int> lineEnds;  // once drawn, as LineEnds reads them
  bool gone = false;
};

// The box with the caption, once it maps: where it lies, and its button
// clicked where the whole box lies on the screen; a box the click leaves
// up, or one off the screen, is closed as a window manager closes it. A
// box that never maps or never closes ends the test program by name.
SeenBox ActOnBox(XWindowWatch& x, const char* caption) {
  SeenBox seen;
  const Window box = x.WaitForMap(caption);
  vpl::test::EndUnless(box != 0, "the box to show");
  seen.area = x.AreaOf(box);
  if (seen.area && Holds(x.ScreenArea(), *seen.area)) seen.button = ButtonOf(x, *seen.area);
  if (seen.button) {
    seen.lineEnds = LineEnds(x, *seen.area);
    x.Click(*seen.button);
    seen.gone = x.WaitUntilGone(box);
  }
  if (!seen.gone) {
    x.Close(box);
    vpl::test::EndUnless(x.WaitUntilGone(box), "the box to close");
  }
  return seen;
}

// A box of a short text, of a long path, of a path past the host's limit
// in Cyrillic (some 4,220 bytes) and of a hundred lines: each lies within
// the screen, and a click on its button closes it. The boxes show on the
// test's main thread, as the program's do, while another watches them.
TEST(UserMessageBoxOnXTest, EveryBoxLiesOnTheScreenAndItsButtonClosesItOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  const std::vector<BoxCase> cases = {
      {"A short text", "Not enough memory."},
      {"A long path", vpl::test::FolderBox("/home/abcdefghij/.local/share/vpl3d/" +
                                               Repeated("Sketchbook-copy/", 6) + "Library",
                                           "Access is denied.")},
      {"A text of 4,220 bytes", vpl::test::BoxOf4220Bytes()},
      {"Many lines", Repeated("A line of its own.\n", 100) + "The last line."},
  };
  XWindowWatch x;
  ASSERT_TRUE(x.IsOpen());
  const ShownBoxes shown;
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.caption);
    SeenBox seen;
    vpl::test::BoundedThread watching([&] { seen = ActOnBox(x, c.caption); });
    const int answer = MessageBoxA(nullptr, c.text.c_str(), c.caption, MB_OK | MB_ICONHAND);
    watching.Join("the watch of the box");
    ASSERT_TRUE(seen.area.has_value());
    EXPECT_TRUE(Holds(x.ScreenArea(), *seen.area)) << seen.area->x << "," << seen.area->y << " "
                                                   << seen.area->width << "x" << seen.area->height;
    ASSERT_TRUE(seen.button.has_value());
    EXPECT_TRUE(seen.gone);
    EXPECT_EQ(answer, IDOK);
  }
}

// The locales the box's helper takes from the environment: one that spells
// only ASCII, and one that spells every character.
constexpr const char* kLocales[] = {"C", "C.UTF-8"};

// Every line of the box's text is drawn to its end whatever the locale
// spells: the line with a name the locale may not spell ends further right
// than the same line without it. The box shows on the test's main thread.
TEST(UserMessageBoxOnXTest, EveryLineOfTheTextIsDrawnToItsEndInEveryLocaleOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  const std::string text = vpl::platform::HostNameToAnsi(
      "The folder \"/tmp/" + std::string(kCyrillicName) + "\" cannot be read.\n" +
      "The folder \"/tmp/\" cannot be read.");
  XWindowWatch x;
  ASSERT_TRUE(x.IsOpen());
  const ShownBoxes shown;
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    const ScopedVariable helperLocale("LC_ALL", locale);
    const std::string caption = std::string("A box in ") + locale;
    SeenBox seen;
    vpl::test::BoundedThread watching([&] { seen = ActOnBox(x, caption.c_str()); });
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONHAND);
    watching.Join("the watch of the box");
    ASSERT_TRUE(seen.button.has_value());
    ASSERT_GE(seen.lineEnds.size(), 2U);
    EXPECT_GT(seen.lineEnds[0], seen.lineEnds[1]);
  }
}

struct NameCase {
  const char* locale;
  std::string caption;  // in the system's code page
  std::string name;     // as UTF-8
};

// The box's name as every window manager reads it (Latin-1 or compound
// text, and UTF-8), for its window and its icon, with the program's class,
// in the code page's letters beyond Latin-1 and in letters beyond the code
// page too, whatever the locale spells.
TEST(UserMessageBoxOnXTest, EveryWindowManagerReadsTheBoxsNameOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs the X display (VPL3D_XVFB)";
  std::vector<NameCase> cases;
  for (const char* locale : kLocales) {
    cases.push_back({locale, "Vantry's Plorvia 3D", "Vantry's Plorvia 3D"});
    cases.push_back(
        {locale, "Caf\xe9 \x96 Vantry\x92s \x80", "Caf\u00e9 \u2013 Vantry\u2019s \u20ac"});
    cases.push_back({locale, vpl::platform::HostNameToAnsi(kCyrillicName), kCyrillicName});
  }
  XWindowWatch x;
  ASSERT_TRUE(x.IsOpen());
  const ShownBoxes shown;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.name);
    const ScopedVariable helperLocale("LC_ALL", c.locale);
    bool named = false;
    vpl::test::BoundedThread watching([&] {
      // SDL may name it no way it can be found by before it is named again.
      const Window box = x.WaitForAnyMap();
      vpl::test::EndUnless(box != 0, "the box to show");
      named = x.WaitForNames(box, c.name);
      x.Close(box);
      vpl::test::EndUnless(x.WaitUntilGone(box), "the box to close");
    });
    MessageBoxA(nullptr, "Not enough memory.", c.caption.c_str(), MB_OK | MB_ICONHAND);
    watching.Join("the watch of the box");
    EXPECT_TRUE(named);
  }
}

}  // namespace
