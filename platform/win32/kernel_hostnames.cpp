// Host file names in the ANSI code page and back: 1252 where it reaches,
// an escape for every other character and for bytes that are not UTF-8.

#include "platform/win32/HostNames.h"

#include "platform/win32/CodePage.h"

namespace vpl::platform {
namespace {

constexpr char kEscape = '\x81';
constexpr size_t kDigits = 4;
constexpr size_t kEscapeLength = 1 + kDigits;
constexpr char32_t kBase = 36;
constexpr char kDigitText[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// A byte that is not UTF-8 travels as the unpaired surrogate of its value.
constexpr char32_t kRawByteBase = 0xDC00;
constexpr char32_t kLastCharacter = 0x10FFFF;

bool IsRawByte(char32_t c) { return c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF; }

// The characters an ANSI name holds only as escapes.
bool NeedsEscape(char32_t c) {
  return c == '\\' || c == static_cast<unsigned char>(kEscape) || UnicodeToCp1252(c) < 0;
}

bool IsEscapable(char32_t c) {
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  return IsRawByte(c) || (!surrogate && c <= kLastCharacter && NeedsEscape(c));
}

void AppendEscape(std::string& out, char32_t c) {
  char digits[kDigits];
  for (size_t k = kDigits; k-- > 0; c /= kBase) digits[k] = kDigitText[c % kBase];
  out += kEscape;
  out.append(digits, kDigits);
}

int DigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'Z') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'z') return digit - 'a' + 10;
  return -1;
}

// The character of the escape the name begins with, or kNotUtf8 when it
// begins with none that HostNameToAnsi writes.
char32_t EscapedCharacter(std::string_view name) {
  if (name.size() < kEscapeLength || name[0] != kEscape) return kNotUtf8;
  char32_t c = 0;
  for (size_t k = 1; k < kEscapeLength; ++k) {
    const int digit = DigitValue(name[k]);
    if (digit < 0) return kNotUtf8;
    c = c * kBase + static_cast<char32_t>(digit);
  }
  return IsEscapable(c) ? c : kNotUtf8;
}

}  // namespace

std::string HostNameToAnsi(std::string_view hostName) {
  std::string out;
  out.reserve(hostName.size());
  for (size_t i = 0; i < hostName.size();) {
    const size_t start = i;
    char32_t c = NextUtf8(hostName, i);
    if (c == kNotUtf8) c = kRawByteBase + static_cast<unsigned char>(hostName[start]);
    if (IsEscapable(c)) {
      AppendEscape(out, c);
    } else {
      out += static_cast<char>(UnicodeToCp1252(c));
    }
  }
  return out;
}

std::string AnsiNameToHost(std::string_view ansiName) {
  std::string out;
  out.reserve(ansiName.size());
  for (size_t i = 0; i < ansiName.size();) {
    const char32_t escaped = EscapedCharacter(ansiName.substr(i));
    if (escaped == kNotUtf8) {
      AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(ansiName[i++])));
    } else if (IsRawByte(escaped)) {
      out += static_cast<char>(escaped - kRawByteBase);
      i += kEscapeLength;
    } else {
      AppendUtf8(out, escaped);
      i += kEscapeLength;
    }
  }
  return out;
}

size_t AnsiCharacterLength(std::string_view ansiName) {
  if (ansiName.empty()) return 0;
  return EscapedCharacter(ansiName) == kNotUtf8 ? 1 : kEscapeLength;
}

}  // namespace vpl::platform
