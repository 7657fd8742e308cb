#pragma once
// Internal to the platform layer: the two single-byte code pages the system
// uses (Windows-1252 for its own texts, Mac Roman for texts written on a
// Macintosh) and UTF-8, which the host uses for file names.

#include <string>
#include <string_view>

namespace vpl::platform {

// The Unicode character of a byte. The five bytes 1252 leaves undefined map
// to the control characters of the same value, so every byte round-trips.
char32_t Cp1252ToUnicode(unsigned char byte);
char32_t MacRomanToUnicode(unsigned char byte);
// The byte of a Unicode character, or -1 when the code page has none.
int UnicodeToCp1252(char32_t character);
int UnicodeToMacRoman(char32_t character);

// Case mapping within 1252 (letters with accents included).
unsigned char Cp1252ToUpper(unsigned char byte);
unsigned char Cp1252ToLower(unsigned char byte);
// True when the texts are equal without regard to 1252 case.
bool Cp1252EqualIgnoringCase(std::string_view a, std::string_view b);

// What NextUtf8 answers for a byte that begins no well-formed sequence.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;
// The character of the UTF-8 sequence at text[i], advancing i past it; a
// byte that begins no well-formed sequence (cut short, overlong, a
// surrogate, past U+10FFFF) gives kNotUtf8 and advances i by one.
char32_t NextUtf8(std::string_view text, size_t& i);
void AppendUtf8(std::string& out, char32_t character);

// Texts between the system and the host: characters that 1252 lacks become
// '?'. Names of files go through HostNames.h instead, which loses none.
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

}  // namespace vpl::platform
