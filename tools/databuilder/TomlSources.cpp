/*
 * Parses TOML files into SourceTables named by their path. A folder is walked recursively, its
 * .toml files are sorted, and each is read in that order, so the first bad file by path stops the
 * read.
 */
#include "tools/databuilder/TomlSources.h"

#include "tools/databuilder/BuildError.h"

#include <algorithm>

namespace databuilder {

SourceFile ReadSourceFile(const std::filesystem::path& path) {
  try {
    return {path.string(), SourceTable(toml::parse_file(path.string()), path.string())};
  } catch (const toml::parse_error& error) {
    // The toml++ parse error gives a message of the form "path:line: description".
    throw BuildError(path.string() + ":" + std::to_string(error.source().begin.line) + ": " +
                     std::string(error.description()));
  }
}

std::vector<SourceFile> ReadSourceFolder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  // A missing folder, or one whose status cannot be read, gives an empty list instead of an error.
  if (!std::filesystem::is_directory(folder, error)) return {};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".toml") {
      paths.push_back(entry.path());
    }
  }
  // Sorting keeps the order of reads the same whatever order the directory walk yields.
  std::sort(paths.begin(), paths.end());
  std::vector<SourceFile> files;
  for (const auto& path : paths) files.push_back(ReadSourceFile(path));
  return files;
}

}  // namespace databuilder
