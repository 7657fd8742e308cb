#pragma once
// The recipes of one kind: every top-level table of every TOML file of a
// folder under data/, by the item's symbol, files in name order. A recipe
// is read through its checked table, which names the file and the recipe
// in messages.

#include "tools/databuilder/Manifest.h"
#include "tools/databuilder/SourceTable.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace databuilder {

struct Recipe {
  std::string mName;
  std::string mSource;  // the file
  SourceTable mTable;
};

// The reserved table of that key from the folder's files (the first file
// holding it), if one has it.
std::optional<SourceTable> ReadReservedTable(const std::filesystem::path& folder,
                                             const std::string& key);

// Every recipe of the folder by symbol, each named by the manifest as an
// item of the kind, and every item of the kind the manifest names made by
// one; else throws BuildError naming the first at fault (a symbol twice,
// a symbol the manifest lacks, an item without its recipe). Tables listed
// in reservedKeys (shared settings) are left out.
std::map<std::string, Recipe> ReadNamedRecipes(const Manifest& manifest, ItemKind kind,
                                               const std::filesystem::path& folder,
                                               const std::vector<std::string>& reservedKeys = {});

// Throws BuildError naming the recipe and the first key, at any depth, its
// maker did not read: a misspelt key is an error, never a silent default.
void RequireEveryKeyRead(const Recipe& recipe);

}  // namespace databuilder
