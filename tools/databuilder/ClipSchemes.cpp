/*
 * Reads the clip schemes from a TOML file into a map from scheme name to its tags, each tag number
 * paired with a clip frame, and answers lookups by name. Read records whether the file was there,
 * so that a failed GetTags can say whether the scheme is absent from the file or the file itself
 * is missing.
 */
#include "tools/databuilder/ClipSchemes.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/SourceRanges.h"
#include "tools/databuilder/TomlSources.h"

#include <charconv>

namespace databuilder {

namespace {

// The whole key must parse as a decimal integer. "-3" gives -3, but "12a", "" and "+5" throw.
int64_t TagNumber(std::string_view text, const std::string& where) {
  int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw BuildError(where + ": \"" + std::string(text) + "\" is not a tag number");
  }
  return number;
}

}  // namespace

ClipSchemes ClipSchemes::Read(const std::filesystem::path& file) {
  ClipSchemes schemes;
  schemes.mFile = file;
  std::error_code error;
  // The error_code form does not throw, so a path that cannot be checked counts as missing, like
  // one that does not exist.
  schemes.mFound = std::filesystem::exists(file, error);
  if (!schemes.mFound) return schemes;
  const SourceFile source = ReadSourceFile(file);
  for (const std::string& name : source.mTable.Keys()) {
    const SourceTable tags = source.mTable.Table(name).Table("tags");
    auto& out = schemes.mSchemes[name];
    for (const std::string& tag : tags.Keys()) {
      // The range is checked on the 64-bit value before the casts to int16_t, so a large tag fails
      // rather than wrapping. Keys such as "07" and "7" map to the same tag, and the later one
      // overwrites the earlier.
      const int64_t number = TagNumber(tag, tags.Where());
      tags.RequireInRange(static_cast<double>(number), tag, kTagField);
      out[static_cast<int16_t>(number)] = static_cast<int16_t>(tags.Number(tag, kClipFrame));
    }
  }
  // This runs after every scheme has been read, so a key that nothing above read fails the whole
  // file.
  source.mTable.RequireEveryKeyRead();
  return schemes;
}

const std::map<int16_t, int16_t>& ClipSchemes::GetTags(const std::string& scheme,
                                                       const std::string& where) const {
  const auto found = mSchemes.find(scheme);
  if (found == mSchemes.end()) {
    const std::string lack = where + ": no clip scheme \"" + scheme + "\"";
    throw BuildError(mFound ? lack + " in " + mFile.string()
                            : lack + ": " + mFile.string() + " does not exist");
  }
  return found->second;
}

}  // namespace databuilder
