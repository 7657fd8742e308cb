/*
 * Paints each texture recipe into a texel image whose size comes from the recipe's manifest entry.
 * A recipe either paints atlas cells, each a 128-unit frame of shapes, or paints one shape list
 * over the whole picture, optionally tiled. Both ways start from an optional background fill.
 * After painting, each recipe must have had every key read.
 */
#include "tools/databuilder/recipes/TextureRecipes.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/paint/Canvas.h"
#include "tools/databuilder/paint/Noise.h"
#include "tools/databuilder/recipes/PictureRecipe.h"
#include "tools/databuilder/recipes/RecipeFolder.h"

namespace databuilder {

namespace {

// A side passes if it lies between 8 and 1024 and has a single bit set: 128 & 127 = 0 passes,
// while 96 & 95 = 64 fails.
bool IsPowerOfTwo(int32_t side) { return side >= 8 && side <= 1024 && (side & (side - 1)) == 0; }

void PaintCells(Canvas& canvas, const Recipe& recipe, uint32_t seed) {
  constexpr NumberRange kAtlasCell{0, kAtlasCells * kAtlasCells - 1, true};
  // Picture units to pixels across the whole atlas. If kAtlasCells * kCellUnits were 512, a
  // 1024-wide canvas would give a scale of 2.
  const double scale = canvas.GetWidth() / (kAtlasCells * kCellUnits);
  for (const SourceTable& cell : recipe.mTable.Tables("cells")) {
    const auto index = static_cast<int32_t>(cell.Number("cell", kAtlasCell));
    // Cells are numbered row-major: the column is index % kAtlasCells and the row is index /
    // kAtlasCells.
    const double x = static_cast<double>(index % kAtlasCells) * kCellUnits * scale;
    const double y = static_cast<double>(index / kAtlasCells) * kCellUnits * scale;
    canvas.BeginFrame(x, y, scale);
    // Cells never tile, and every cell draws with the same seed.
    DrawShapes(canvas, cell.Tables("shapes"), {kCellUnits, kCellUnits}, false, seed);
    canvas.EndFrame();
  }
}

BuiltTexture Paint(const Recipe& recipe, const ManifestItem& item) {
  const int32_t width = item.mWidth;
  const int32_t height = item.mHeight;
  if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) {
    throw BuildError(recipe.mTable.Where() + ": the manifest must give power-of-two sides 8-1024");
  }
  // The seed comes from the recipe's name, so each build paints the same picture.
  const uint32_t seed = SeedOf(recipe.mName.c_str());
  Canvas canvas(width, height);
  if (recipe.mTable.Has("background")) {
    canvas.Fill(ColorNamed(recipe.mTable.String("background"), recipe.mTable.Where("background")));
  }
  // When cells exist, the top-level shapes and tile keys are never read, so RequireEveryKeyRead
  // rejects a recipe that gives both.
  if (recipe.mTable.Has("cells")) {
    PaintCells(canvas, recipe, seed);
  } else {
    if (!recipe.mTable.Has("shapes"))
      throw BuildError(recipe.mTable.Where("shapes") + " is missing");
    DrawShapes(canvas, recipe.mTable.Tables("shapes"),
               {static_cast<double>(width), static_cast<double>(height)},
               recipe.mTable.Flag("tile", false), seed);
  }
  BuiltTexture texture{width, height, false, canvas.GetTexels()};
  texture.mAlpha = HasAlpha(texture.mTexels);
  return texture;
}

}  // namespace

std::map<int32_t, BuiltTexture> PaintRecipeTextures(const BuildSources& sources) {
  const std::map<std::string, Recipe> recipes =
      ReadNamedRecipes(sources.mManifest, ItemKind::kTexture, sources.mDataDirectory / "textures");
  std::map<int32_t, BuiltTexture> textures;
  for (const auto& [name, recipe] : recipes) {
    // Resolving the name again gives the id to key the texture by and to find its manifest item.
    const int32_t id = sources.mManifest.Resolve(ItemKind::kTexture, name, recipe.mTable.Where());
    textures.emplace(id, Paint(recipe, *sources.mManifest.Find(ItemKind::kTexture, id)));
    // Runs after painting, so an unread key fails only once every key the painter wanted has been
    // read.
    RequireEveryKeyRead(recipe);
  }
  return textures;
}

}  // namespace databuilder
