/*
 * Reads every layout file's objects table into one map keyed by object name, turning each entry
 * into a LayoutObject with ReadObject, and answers lookups whose errors name the asker and the
 * folder. An object named twice, in one file or across two, stops the read.
 */
#include "tools/databuilder/InterfaceLayout.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/SourceRanges.h"
#include "tools/databuilder/TomlSources.h"

namespace databuilder {

namespace {

LayoutObject ReadObject(const SourceTable& entry) {
  const std::vector<double> at = entry.Numbers("at", kPlace, 2);
  const std::vector<double> size = entry.Numbers("size", kModelLength, 2);
  LayoutObject object;
  object.mScreen = entry.String("screen");
  // state may be one name or a list; a list element that is not a string is kept as an empty name,
  // and no state key leaves the list empty.
  if (const toml::node* state = entry.Get("state")) {
    if (const toml::array* states = state->as_array()) {
      for (const toml::node& each : *states) object.mStates.push_back(each.value_or(std::string()));
    } else {
      object.mStates.push_back(entry.String("state"));
    }
  }
  object.mX = at[0];
  object.mY = at[1];
  object.mWidth = size[0];
  object.mHeight = size[1];
  object.mZ = entry.Number("z", kPlace, -45.0);
  return object;
}

}  // namespace

InterfaceLayout InterfaceLayout::Read(const std::filesystem::path& folder) {
  InterfaceLayout layout;
  layout.mFolder = folder;
  for (const SourceFile& file : ReadSourceFolder(folder)) {
    if (!file.mTable.Has("objects")) continue;
    const SourceTable objects = file.mTable.Table("objects");
    for (const std::string& name : objects.Keys()) {
      const SourceTable entry = objects.Table(name).Named(file.mPath + ": " + name);
      // The map spans every file of the folder, so a name already laid out in an earlier file
      // throws here too.
      if (!layout.mObjects.emplace(name, ReadObject(entry)).second) {
        throw BuildError(entry.Where() + ": laid out twice");
      }
      entry.RequireEveryKeyRead();
    }
    file.mTable.RequireEveryKeyRead();
  }
  return layout;
}

const LayoutObject& InterfaceLayout::Get(const std::string& name, const std::string& where) const {
  const auto found = mObjects.find(name);
  if (found == mObjects.end()) {
    throw BuildError(where + ": no object \"" + name + "\" in the layout of " + mFolder.string());
  }
  return found->second;
}

}  // namespace databuilder
