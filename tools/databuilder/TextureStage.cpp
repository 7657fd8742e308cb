/*
 * Builds one RGBA texture per texture id. Painted recipes come from PaintRecipeTextures, and every
 * id without one gets a flat 8 x 8 texture, so a texture's index in the result is always its id.
 */
#include "tools/databuilder/TextureStage.h"

#include "tools/databuilder/recipes/TextureRecipes.h"

namespace databuilder {

namespace {

constexpr int32_t kStandInSide = 8;
// Mist, the colour of inactive parts: a stand-in reads as "not there yet".
constexpr uint32_t kStandInColour = 0xC9D2EAFF;

}  // namespace

BuiltTexture MakeFlatTexture(int32_t width, int32_t height, uint32_t rgba) {
  BuiltTexture texture{width, height, false, {}};
  texture.mTexels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < texture.mTexels.size(); ++i) {
    // Byte i % 4 of each texel takes one packed channel: a shift of 24 for red, 16 for green, 8
    // for blue and 0 for alpha, so 0x11223344 repeats 0x11, 0x22, 0x33, 0x44; the cast keeps only
    // the low 8 bits.
    texture.mTexels[i] = static_cast<uint8_t>(rgba >> (24 - 8 * (i % 4)));
  }
  return texture;
}

std::vector<BuiltTexture> BuildTextures(const BuildSources& sources) {
  const int32_t count = sources.mManifest.GetCount(ItemKind::kTexture);
  std::map<int32_t, BuiltTexture> painted = PaintRecipeTextures(sources);
  std::vector<BuiltTexture> textures;
  // Only ids 0..count-1 from the manifest are visited, so a painted texture with an id at or above
  // count is dropped.
  for (int32_t id = 0; id < count; ++id) {
    auto recipe = painted.find(id);
    textures.push_back(recipe != painted.end()
                           ? std::move(recipe->second)
                           : MakeFlatTexture(kStandInSide, kStandInSide, kStandInColour));
  }
  return textures;
}

}  // namespace databuilder
