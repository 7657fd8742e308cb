#include "platform/win32/BoxTextInLocale.h"

#include "platform/win32/CodePage.h"

#include <climits>
#include <clocale>
#include <cwchar>

namespace vpl::platform {
namespace {

constexpr char kUnspelled = '?';

// The locale the box's helper takes, for this thread alone while it lasts:
// the process's stays as it is for every other thread.
class HelperLocale {
 public:
  HelperLocale()
      : mLocale(newlocale(LC_ALL_MASK, "", locale_t{})),
        mWas(uselocale(mLocale != locale_t{} ? mLocale : LC_GLOBAL_LOCALE)) {}
  ~HelperLocale() {
    uselocale(mWas);
    if (mLocale != locale_t{}) freelocale(mLocale);
  }
  HelperLocale(const HelperLocale&) = delete;
  HelperLocale& operator=(const HelperLocale&) = delete;

 private:
  locale_t mLocale;
  locale_t mWas;
};

// Whether the thread's locale spells the character.
bool Spells(char32_t character, std::mbstate_t& state) {
  char bytes[MB_LEN_MAX];
  return character != kNotUtf8 &&
         std::wcrtomb(bytes, static_cast<wchar_t>(character), &state) != static_cast<size_t>(-1);
}

}  // namespace

std::string BoxTextInLocale(std::string_view utf8) {
  const HelperLocale locale;
  std::mbstate_t state{};
  std::string text;
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    if (Spells(NextUtf8(utf8, i), state)) {
      text.append(utf8.substr(start, i - start));
    } else {
      text += kUnspelled;
      state = std::mbstate_t{};
    }
  }
  return text;
}

}  // namespace vpl::platform
