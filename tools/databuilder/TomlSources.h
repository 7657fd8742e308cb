#pragma once
// Reading the builder's TOML sources: whole files and folders in a fixed
// order, each as a checked table (SourceTable) named by its file.

#include "tools/databuilder/SourceTable.h"

#include <filesystem>
#include <string>
#include <vector>

namespace databuilder {

struct SourceFile {
  std::string mPath;
  SourceTable mTable;
};

// Throws BuildError with the file and the parser's message.
SourceFile ReadSourceFile(const std::filesystem::path& path);
// Every .toml file below the folder, sorted by path; none when it is
// missing.
std::vector<SourceFile> ReadSourceFolder(const std::filesystem::path& folder);

}  // namespace databuilder
