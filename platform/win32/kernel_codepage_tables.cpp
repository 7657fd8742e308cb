// The code-page tables: the upper halves of Windows-1252 and Mac Roman,
// and the conversions between them, Unicode and UTF-8.

#include "platform/win32/CodePage.h"

namespace vpl::platform {
namespace {

// Bytes 0x80 to 0x9F of 1252; the rest of the upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x80 to 0xFF of Mac Roman.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Finds the byte that a code page's decoder maps to the character by trying every upper byte in
// turn, so the first matching byte wins. Characters below 0x80 are their own byte. Returns -1 when
// no byte decodes to the character.
template <typename ToUnicode>
int ByteOf(char32_t character, ToUnicode toUnicode) {
  if (character < 0x80) return static_cast<int>(character);
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (toUnicode(static_cast<unsigned char>(byte)) == character) return byte;
  }
  return -1;
}

// The least character of a sequence of 1 to 3 trail bytes: a smaller one is
// overlong.
constexpr char32_t kLeastOfLength[] = {0x80, 0x800, 0x10000};
// NextUtf8 rejects anything above this, even though a lead byte of 0xF4 can encode more.
constexpr char32_t kLastCharacter = 0x10FFFF;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The number of trail bytes a lead byte announces. It is -1 for a trail byte, for the overlong
// leads 0xC0 and 0xC1, and for leads above 0xF4.
int TrailBytesOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

}  // namespace

// Encodes one character in 1 to 4 bytes. For example, 0xE9 is below 0x800, so it becomes 0xC3
// (0xC0 | 0xE9 >> 6) followed by 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes the character that starts at i and moves i past it; i must be below text.size(). On a
// malformed sequence it returns kNotUtf8 with i moved past the lead byte only, so the next call
// resumes at the byte after the lead.
char32_t NextUtf8(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  const int extra = TrailBytesOf(lead);
  // A sequence cut short by the end of the text counts as malformed, so no byte past the end is
  // read.
  if (extra < 0 || i + static_cast<size_t>(extra) > text.size()) return kNotUtf8;
  // Keeps the lead's payload bits: 5 for one trail byte, 4 for two, 3 for three.
  char32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const auto trail = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    if ((trail & 0xC0) != 0x80) return kNotUtf8;
    c = (c << 6) | (trail & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), UTF-16 surrogates, and values
  // past kLastCharacter.
  if (c < kLeastOfLength[extra - 1] || IsSurrogate(c) || c > kLastCharacter) return kNotUtf8;
  // i moves over the trail bytes only once the whole sequence is valid.
  i += static_cast<size_t>(extra);
  return c;
}

// Only 0x80 to 0x9F differ from Latin-1, so every other byte is its own code point.
char32_t Cp1252ToUnicode(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

char32_t MacRomanToUnicode(unsigned char byte) {
  return byte >= 0x80 ? kMacRomanHigh[byte - 0x80] : byte;
}

// 0xA0 to 0xFF are Latin-1 and map straight back. Every other character goes through the reverse
// scan, which gives -1 for characters the page lacks.
int UnicodeToCp1252(char32_t character) {
  if (character >= 0xA0 && character <= 0xFF) return static_cast<int>(character);
  return ByteOf(character, Cp1252ToUnicode);
}

int UnicodeToMacRoman(char32_t character) { return ByteOf(character, MacRomanToUnicode); }

// Follows the Latin-1 rule of subtracting 0x20 in 0xE0 to 0xFE, skipping 0xF7, and leaves 0xDF as
// it is. 0x9A, 0x9C and 0x9E move down by 0x10, and 0xFF maps to 0x9F.
unsigned char Cp1252ToUpper(unsigned char b) {
  if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return b - 0x20;
  if (b == 0x9A || b == 0x9C || b == 0x9E) return b - 0x10;
  return b == 0xFF ? 0x9F : b;
}

// Undoes every change Cp1252ToUpper makes, so ToLower(ToUpper(b)) == b for each byte that ToUpper
// changes.
unsigned char Cp1252ToLower(unsigned char b) {
  if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return b + 0x20;
  if (b == 0x8A || b == 0x8C || b == 0x8E) return b + 0x10;
  return b == 0x9F ? 0xFF : b;
}

// Compares byte by byte after uppercasing both sides. Strings of different lengths are never
// equal, and two empty strings are equal.
bool Cp1252EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Cp1252ToUpper(static_cast<unsigned char>(a[i])) !=
        Cp1252ToUpper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // The reservation is only a lower bound, since each byte from 0x80 up takes two or three UTF-8
  // bytes.
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // NextUtf8 advances i by at least one byte on each pass, so the loop ends even on malformed
    // input.
    const int byte = UnicodeToCp1252(NextUtf8(text, i));
    // A character the page lacks becomes '?'.
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace vpl::platform
