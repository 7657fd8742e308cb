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

// Every recipe of the folder by symbol; a symbol twice throws BuildError.
// Tables listed in reservedKeys (shared settings) are left out.
std::map<std::string, Recipe> ReadRecipeFolder(const std::filesystem::path& folder,
                                               const std::vector<std::string>& reservedKeys = {});

// The reserved table of that key from the folder's files (the first file
// holding it), if one has it.
std::optional<SourceTable> ReadReservedTable(const std::filesystem::path& folder,
                                             const std::string& key);

// Throws BuildError naming the manifest's first item of the kind that
// has no recipe among these, read from the folder.
void RequireEveryNamedRecipe(const Manifest& manifest, ItemKind kind,
                             const std::map<std::string, Recipe>& recipes,
                             const std::filesystem::path& folder);

// Throws BuildError naming the recipe and the first key, at any depth, its
// maker did not read: a misspelt key is an error, never a silent default.
void RequireEveryKeyRead(const Recipe& recipe);

}  // namespace databuilder
