/*
 * Builds one sound for each sound id of the manifest, in id order, from the recipe named by that
 * id's subfile symbol. An id without a recipe stops the build. Each recipe must have had every key
 * read, and a sound is streamed only when its manifest item exists and has mStream set.
 */
#include "tools/databuilder/SoundStage.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/audio/SoundRecipe.h"
#include "tools/databuilder/recipes/RecipeFolder.h"

namespace databuilder {

std::vector<BuiltSound> BuildSounds(const BuildSources& sources) {
  const Manifest& manifest = sources.mManifest;
  const std::map<std::string, Recipe> recipes =
      ReadNamedRecipes(manifest, ItemKind::kSound, sources.mDataDirectory / "sounds");
  const int32_t count = manifest.GetCount(ItemKind::kSound);
  std::vector<BuiltSound> sounds;
  for (int32_t id = 0; id < count; ++id) {
    const std::string symbol = manifest.GetSubfileName(ItemKind::kSound, id);
    const auto recipe = recipes.find(symbol);
    if (recipe == recipes.end()) {
      throw BuildError("data/sounds: sound " + std::to_string(id) + " (" + symbol +
                       ") has no recipe");
    }
    const ManifestItem* item = manifest.Find(ItemKind::kSound, id);
    BuiltSound sound;
    sound.mSamples = MakeSound(ReadSoundRecipe(recipe->second.mTable), kSoundRate);
    // Runs after the recipe has been read, so any key ReadSoundRecipe did not take is reported as
    // unknown.
    RequireEveryKeyRead(recipe->second);
    // An id whose Find returns null is built as not streamed.
    sound.mStreamed = item != nullptr && item->mStream;
    sounds.push_back(std::move(sound));
  }
  return sounds;
}

}  // namespace databuilder
