/*
 * Builds every model recipe in the data folder's models directory. It first reads the reserved
 * schemes table into named clip schemes. It then runs each recipe's kind maker on a fresh
 * ModelBuilder that shares one texture map, and keys the results by the model id the manifest
 * resolves for each recipe name.
 */
#include "tools/databuilder/recipes/ModelRecipes.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/SourceRanges.h"
#include "tools/databuilder/recipes/ModelKinds.h"

namespace databuilder {

namespace {

constexpr const char* kSchemesKey = "schemes";
// A scheme's key: its frame, its x and y scale and its tilt about x.
constexpr NumberRange kSchemeKey[] = {kClipFrame, kScaleFactor, kScaleFactor, kAngle};

ClipSchemeKeys ReadClipSchemes(const std::filesystem::path& folder) {
  ClipSchemeKeys schemes;
  // Without a schemes table the map stays empty, and any recipe that names a clip then fails in
  // ApplyScheme.
  const std::optional<SourceTable> table = ReadReservedTable(folder, kSchemesKey);
  if (!table) return schemes;
  for (const std::string& name : table->Keys()) {
    schemes.emplace(name, table->Table(name).NumberRows("keys", kSchemeKey));
  }
  // A key left unread in the schemes table stops the build.
  table->RequireEveryKeyRead();
  return schemes;
}

UURefCount<MM3DModel> MakeModel(const Recipe& recipe, const ModelContext& context) {
  const std::string kind = recipe.mTable.String("kind");
  const auto& makers = ModelMakers();
  const auto maker = makers.find(kind);
  if (maker == makers.end()) {
    throw BuildError(recipe.mTable.Where("kind") + ": unknown kind \"" + kind + "\"");
  }
  // Each recipe gets its own builder; only the texture map is shared between them.
  ModelBuilder builder(context.textures);
  maker->second(recipe, context, builder);
  return builder.Finish();
}

}  // namespace

std::map<int32_t, UURefCount<MM3DModel>> MakeRecipeModels(const BuildSources& sources,
                                                          MM3DDriverTextureMap& textures) {
  const std::filesystem::path folder = sources.mDataDirectory / "models";
  const ClipSchemeKeys schemes = ReadClipSchemes(folder);
  const ModelContext context{sources, schemes, textures};
  const std::map<std::string, Recipe> recipes =
      ReadNamedRecipes(sources.mManifest, ItemKind::kModel, folder, {kSchemesKey});
  std::map<int32_t, UURefCount<MM3DModel>> models;
  for (const auto& [name, recipe] : recipes) {
    models.emplace(sources.mManifest.Resolve(ItemKind::kModel, name, recipe.mTable.Where()),
                   MakeModel(recipe, context));
    // The check runs after the maker, because the maker is what reads the recipe's keys; any key
    // it left unread throws here.
    RequireEveryKeyRead(recipe);
  }
  return models;
}

}  // namespace databuilder
