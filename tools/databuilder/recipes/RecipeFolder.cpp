/*
 * Reads every source file of a folder and takes each top-level key not listed as reserved as a
 * recipe, kept in a map by name. ReadNamedRecipes then checks those names against the manifest in
 * both directions. RequireEveryKeyRead is meant to run after a maker has finished reading its
 * recipe.
 */
#include "tools/databuilder/recipes/RecipeFolder.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/TomlSources.h"

#include <algorithm>

namespace databuilder {

namespace {

bool IsReserved(const std::string& key, const std::vector<std::string>& reservedKeys) {
  return std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end();
}

std::map<std::string, Recipe> ReadRecipeFolder(const std::filesystem::path& folder,
                                               const std::vector<std::string>& reservedKeys) {
  std::map<std::string, Recipe> recipes;
  for (const SourceFile& file : ReadSourceFolder(folder)) {
    for (const std::string& name : file.mTable.Keys()) {
      if (IsReserved(name, reservedKeys)) continue;
      // A name already taken by an earlier file throws, naming the later file's path.
      if (recipes.count(name) != 0) {
        throw BuildError(file.mPath + ": recipe \"" + name + "\" made twice");
      }
      // The table is named with the file and recipe, so later errors from reading it point at
      // both.
      const SourceTable table =
          file.mTable.Table(name).Named(file.mPath + ": recipe \"" + name + "\"");
      recipes.emplace(name, Recipe{name, file.mPath, table});
    }
  }
  return recipes;
}

}  // namespace

std::optional<SourceTable> ReadReservedTable(const std::filesystem::path& folder,
                                             const std::string& key) {
  for (const SourceFile& file : ReadSourceFolder(folder)) {
    // Files are searched in ReadSourceFolder's order, and the first one holding the key wins.
    if (file.mTable.Has(key)) return file.mTable.Table(key).Named(file.mPath + ": " + key);
  }
  return std::nullopt;
}

std::map<std::string, Recipe> ReadNamedRecipes(const Manifest& manifest, ItemKind kind,
                                               const std::filesystem::path& folder,
                                               const std::vector<std::string>& reservedKeys) {
  std::map<std::string, Recipe> recipes = ReadRecipeFolder(folder, reservedKeys);
  // Each symbol is resolved against the manifest with the recipe's location for messages. The
  // lambda then requires a recipe for every manifest item of the kind.
  for (const auto& [name, recipe] : recipes) manifest.Resolve(kind, name, recipe.mTable.Where());
  manifest.RequireEveryItemMade(
      kind, [&recipes](const ManifestItem& item) { return recipes.contains(item.mName); }, folder);
  return recipes;
}

void RequireEveryKeyRead(const Recipe& recipe) { recipe.mTable.RequireEveryKeyRead(); }

}  // namespace databuilder
