#pragma once
// The program's script file built from the sources in data/ and damaged
// before it is written, as a program may meet an old or broken data file
// that the builder would refuse to make: a table cut short, a setting
// past the table it picks from.

#include "platform/win32/PathMapping.h"
#include "tools/databuilder/BuildSources.h"
#include "tools/databuilder/BuiltScripts.h"
#include "tools/databuilder/DataFileWriters.h"
#include "tools/databuilder/ScriptStage.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace damaged_scripts {

// The tables of the script file, as the builder makes them from the
// sources.
inline databuilder::BuiltScripts Build(const std::filesystem::path& sources) {
  return databuilder::BuildScripts(databuilder::ReadBuildSources(sources));
}

inline databuilder::BuiltScript& Entry(databuilder::BuiltScripts& scripts,
                                       const std::string& name) {
  const auto found =
      std::find_if(scripts.mEntries.begin(), scripts.mEntries.end(),
                   [&name](const databuilder::BuiltScript& entry) { return entry.mName == name; });
  if (found == scripts.mEntries.end()) throw std::invalid_argument("no table " + name);
  return *found;
}

// The named table keeps its first rows only.
inline void KeepRows(databuilder::BuiltScripts& scripts, const std::string& name, int32_t rows) {
  databuilder::BuiltScript& entry = Entry(scripts, name);
  const auto rowSize =
      static_cast<size_t>(scripts.mLayouts[static_cast<size_t>(entry.mLayout)].mRowSize);
  entry.mRowCount = std::min(entry.mRowCount, rows);
  entry.mRows.resize(static_cast<size_t>(entry.mRowCount) * rowSize);
}

// The 32-bit value, at byte 2, of the named tagged table's first row of
// the tag.
inline void SetTagValue(databuilder::BuiltScripts& scripts, const std::string& name, int16_t tag,
                        int32_t value) {
  constexpr size_t kTaggedRowSize = 6;
  databuilder::BuiltScript& entry = Entry(scripts, name);
  for (size_t row = 0; row + kTaggedRowSize <= entry.mRows.size(); row += kTaggedRowSize) {
    if ((entry.mRows[row] | entry.mRows[row + 1] << 8) != tag) continue;
    for (size_t b = 0; b < 4; ++b) {
      entry.mRows[row + 2 + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
    }
    return;
  }
  throw std::invalid_argument(name + " has no row of tag " + std::to_string(tag));
}

// Written as the program's Hd.mms in the folder.
inline void Write(const databuilder::BuiltScripts& scripts, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const UUDirectory directory(
      vpl::platform::ToWindowsPath(std::filesystem::absolute(folder).string()).c_str());
  databuilder::WriteScriptFile(directory, "Hd.mms", scripts);
}

}  // namespace damaged_scripts
