#pragma once
// Host names a family's files and folders may have that Windows-1252 cannot
// spell: Cyrillic, CJK, an emoji, names from a copy that is not UTF-8, and
// the bytes the ANSI form itself would read otherwise. Each must be listed,
// opened and moved under the name the platform gives it.

#include <iterator>
#include <string>
#include <vector>

namespace vpl::test {

inline const std::vector<std::string>& ForeignHostNames() {
  static const std::vector<std::string> names = {
      "\xD0\x97\xD0\xB0\xD0\xB3\xD1\x80\xD1\x83\xD0\xB7\xD0\xBA\xD0\xB8",  // Загрузки
      "\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB0",                                  // Маша
      "Zo\xC3\xAB's \xE2\x98\x85 book",                                    // Zoë's ★ book
      "Dessin \xE2\x98\x85 \xE6\x97\xA5\xE6\x9C\xAC",                      // Dessin ★ 日本
      "\xF0\x9F\x98\x80 smile",                                            // an emoji
      "caf\xE9",                   // Latin-1 from an old copy: not UTF-8
      "\xC0\xAF\xED\xA0\x80\xC3",  // an overlong slash, a surrogate, a cut sequence
      "\xC2\x81"
      "00T2",  // U+0081, the escape's own byte, before what would read as an escape
      "back\\slash",
  };
  return names;
}

// Folder names of 60 characters, as long as a family's desktop folders
// get, in Cyrillic, CJK, emoji (four bytes each, near the host's limit of
// 255 bytes a name) and, for the same length, Latin letters.
inline const std::vector<std::string>& LongHostNames() {
  static const std::vector<std::string> names = [] {
    const std::string pieces[] = {
        "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B ",  // Программы
        "\xE5\xAD\x90\xE4\xBE\x9B\xE3\x81\xAE\xE7\xB5\xB5",  // 子供の絵
        "\xF0\x9F\x8E\xA8\xF0\x9F\x8C\x88",                  // 🎨🌈
        "Programs ",
    };
    const size_t characters[] = {10, 4, 2, 9};
    std::vector<std::string> made;
    for (size_t n = 0; n < std::size(pieces); ++n) {
      std::string name;
      for (size_t length = 0; length < 60; length += characters[n]) name += pieces[n];
      made.push_back(name);
    }
    return made;
  }();
  return names;
}

// A path the bytes long under the folder (the host's spelling, ending in
// no '/'): the first of the long names as often as it goes, then a name of
// Cyrillic letters, and a Latin one where the bytes left are odd.
inline std::string CyrillicPathOfBytes(const std::string& under, size_t bytes) {
  const std::string& name = LongHostNames().front();
  std::string path = under;
  while (path.size() + 2 * (name.size() + 1) <= bytes) path += "/" + name;
  const size_t last = bytes - path.size() - 1;
  std::string letters = last % 2 != 0 ? "x" : "";
  while (letters.size() < last) letters += "\xD0\x94";  // Д
  return path + "/" + letters;
}

}  // namespace vpl::test
