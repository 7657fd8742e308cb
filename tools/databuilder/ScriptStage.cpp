/*
 * Builds the script file. It reads the interface layout and the clip schemes, then feeds every
 * source in data/scripts to one compiler. It then requires every script the manifest lists to have
 * been made before the compiler finishes its tables.
 */
#include "tools/databuilder/ScriptStage.h"

#include "tools/databuilder/ClipSchemes.h"
#include "tools/databuilder/InterfaceLayout.h"
#include "tools/databuilder/ScriptCompiler.h"
#include "tools/databuilder/TomlSources.h"

namespace databuilder {

BuiltScripts BuildScripts(const BuildSources& sources) {
  const InterfaceLayout layout = InterfaceLayout::Read(sources.mDataDirectory / "layout");
  const ClipSchemes clips = ClipSchemes::Read(sources.mDataDirectory / "clips.toml");
  ScriptCompiler compiler(sources.mManifest, layout, clips);
  const std::filesystem::path folder = sources.mDataDirectory / "scripts";
  for (const SourceFile& file : ReadSourceFolder(folder)) compiler.AddSource(file);
  // Runs only after every source has been added, since any source may make any script, and before
  // Finish builds the result.
  sources.mManifest.RequireEveryItemMade(
      ItemKind::kScript,
      [&compiler](const ManifestItem& item) { return compiler.IsMade(item.mId); }, folder);
  return compiler.Finish();
}

}  // namespace databuilder
