/*
 * Reads the manifest into one Section per item kind: the kind's file count, its named items sorted
 * by id, and maps from name and from id to an item's index in that list. Read fills the counts
 * before any section, because ReadSection checks every id against its kind's count. Lookups then
 * go through the two maps, and RequireEveryItemMade lets a stage reject any named item it did not
 * produce.
 */
#include "tools/databuilder/Manifest.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/SourceRanges.h"
#include "tools/databuilder/TomlSources.h"

#include <algorithm>

namespace databuilder {

const char* ItemKindName(ItemKind kind) {
  // Indexed by the enum's value, so this order must follow ItemKind's.
  static const char* const kNames[] = {"scripts", "pictures", "sounds",
                                       "films",   "textures", "models"};
  return kNames[static_cast<size_t>(kind)];
}

namespace {

// The attributes of a table entry, by the kind of its item.
void ReadAttributes(ItemKind kind, const SourceTable& entry, ManifestItem& item) {
  // fixed is read for every kind, but width, height and alpha only for textures and stream only
  // for sounds, so those keys on another kind are still unread when RequireEveryKeyRead runs.
  item.mFixed = entry.Flag("fixed", false);
  if (kind == ItemKind::kTexture) {
    item.mWidth = static_cast<int32_t>(entry.Number("width", kTextureSide, 0));
    item.mHeight = static_cast<int32_t>(entry.Number("height", kTextureSide, 0));
    item.mAlpha = entry.Flag("alpha", false);
  }
  if (kind == ItemKind::kSound) item.mStream = entry.Flag("stream", false);
  entry.RequireEveryKeyRead();
}

ManifestItem ReadItem(ItemKind kind, const SourceTable& section, const std::string& name,
                      int32_t count) {
  // An id lies inside its file.
  const NumberRange ids{0, count - 1.0, true};
  ManifestItem item;
  item.mName = name;
  // An entry is either a bare id ("button.quit" = 26) or a table carrying id and attributes; with
  // a count of 700, ids 0 to 699 pass.
  if (!section.Get(name)->is_table()) {
    item.mId = static_cast<int32_t>(section.Number(name, ids));
    return item;
  }
  const SourceTable entry = section.Table(name);
  item.mId = static_cast<int32_t>(entry.Number("id", ids));
  ReadAttributes(kind, entry, item);
  return item;
}

}  // namespace

Manifest Manifest::Read(const std::filesystem::path& file) {
  const SourceFile source = ReadSourceFile(file);
  Manifest manifest;
  // Counts come first because ReadSection hands each kind's count to ReadItem as the upper bound
  // of its ids; with no [counts] table every count stays 0.
  manifest.ReadCounts(source.mTable);
  for (ItemKind kind : kItemKinds) manifest.ReadSection(kind, source.mTable);
  source.mTable.RequireEveryKeyRead();
  return manifest;
}

// A misspelt count is named before the items it leaves without a file.
void Manifest::ReadCounts(const SourceTable& root) {
  if (!root.Has("counts")) return;
  const SourceTable counts = root.Table("counts");
  for (ItemKind kind : kItemKinds) {
    Get(kind).mCount = static_cast<int32_t>(counts.Number(ItemKindName(kind), kItemCount, 0));
  }
  counts.RequireEveryKeyRead();
}

void Manifest::ReadSection(ItemKind kind, const SourceTable& root) {
  Section& section = Get(kind);
  const char* name = ItemKindName(kind);
  if (!root.Has(name)) return;
  const SourceTable items = root.Table(name);
  for (const std::string& key : items.Keys()) {
    ManifestItem item = ReadItem(kind, items, key, section.mCount);
    item.mWhere = items.Where(key);
    if (item.mName.size() > kMaxNameLength) {
      throw BuildError(items.Where(key) + ": longer than 31 characters");
    }
    if (section.mById.count(item.mId) != 0) {
      throw BuildError(items.Where(key) + ": id " + std::to_string(item.mId) + " is given twice");
    }
    // A placeholder index marks the id as taken for the duplicate check above; the real index is
    // written after the sort.
    section.mById[item.mId] = 0;
    section.mItems.push_back(std::move(item));
  }
  std::sort(section.mItems.begin(), section.mItems.end(),
            [](const ManifestItem& a, const ManifestItem& b) { return a.mId < b.mId; });
  // Once sorted by id, both maps point at each item's position in mItems, which is how GetItems
  // answers in id order.
  for (size_t i = 0; i < section.mItems.size(); ++i) {
    section.mById[section.mItems[i].mId] = i;
    section.mByName[section.mItems[i].mName] = i;
  }
}

int32_t Manifest::GetCount(ItemKind kind) const { return Get(kind).mCount; }

bool Manifest::Has(ItemKind kind, const std::string& name) const {
  return Get(kind).mByName.count(name) != 0;
}

int32_t Manifest::Resolve(ItemKind kind, const std::string& name, const std::string& where) const {
  const Section& section = Get(kind);
  const auto found = section.mByName.find(name);
  if (found == section.mByName.end()) {
    throw BuildError(where + ": the manifest has no " + ItemKindName(kind) + " item \"" + name +
                     "\"");
  }
  return section.mItems[found->second].mId;
}

const ManifestItem* Manifest::Find(ItemKind kind, int32_t id) const {
  const Section& section = Get(kind);
  const auto found = section.mById.find(id);
  return found == section.mById.end() ? nullptr : &section.mItems[found->second];
}

std::string Manifest::GetSubfileName(ItemKind kind, int32_t id) const {
  const ManifestItem* item = Find(kind, id);
  if (item != nullptr) return item->mName;
  std::string kindName = ItemKindName(kind);
  // Drops the plural's last letter: a script id 5 with no symbol is named "script.5".
  kindName.pop_back();
  return kindName + "." + std::to_string(id);
}

const std::vector<ManifestItem>& Manifest::GetItems(ItemKind kind) const {
  return Get(kind).mItems;
}

void Manifest::RequireEveryItemMade(ItemKind kind,
                                    const std::function<bool(const ManifestItem&)>& made,
                                    const std::string& lacking) const {
  for (const ManifestItem& item : GetItems(kind)) {
    if (made(item)) continue;
    // With mWhere "manifest.toml: models.pomble" and id 26 the message reads "manifest.toml:
    // models.pomble = 26 has no recipe in ...".
    throw BuildError(item.mWhere + " = " + std::to_string(item.mId) + " " + lacking);
  }
}

void Manifest::RequireEveryItemMade(ItemKind kind,
                                    const std::function<bool(const ManifestItem&)>& made,
                                    const std::filesystem::path& folder) const {
  RequireEveryItemMade(kind, made, "has no recipe in " + folder.string());
}

}  // namespace databuilder
