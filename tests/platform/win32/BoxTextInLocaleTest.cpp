#include "platform/win32/BoxTextInLocale.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vpl::test::ScopedVariable;

struct LocaleCase {
  const char* locale;  // as the environment names it
  std::string text;
  std::string drawn;
};

// What the box's helper's locale cannot spell, and a byte that is not
// UTF-8, is '?', one for each; the rest stays as it was. A locale the host
// lacks leaves the helper the program's, which spells only ASCII.
TEST(BoxTextInLocaleTest, WhatTheLocaleCannotSpellBecomesAQuestionMark) {
  const std::string kCyrillic = "\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB0";  // Маша
  const LocaleCase cases[] = {
      {"C", "/tmp/" + kCyrillic + "/caf\xC3\xA9 ok", "/tmp/\?\?\?\?/caf? ok"},
      {"xx_YY.UTF-8", kCyrillic + " \xE2\x98\x85", "\?\?\?\? ?"},
      {"C.UTF-8", "/tmp/" + kCyrillic + " \xF0\x9F\x98\x80 caf\xC3\xA9",
       "/tmp/" + kCyrillic + " \xF0\x9F\x98\x80 caf\xC3\xA9"},
      {"C.UTF-8", "caf\xE9 \xC0\xAF ok", "caf? ?? ok"},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.locale + (" " + c.text));
    const ScopedVariable locale("LC_ALL", c.locale);
    EXPECT_EQ(vpl::platform::BoxTextInLocale(c.text), c.drawn);
  }
}

}  // namespace
