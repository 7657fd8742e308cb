#pragma once
// The manifest (data/manifest.toml): every symbolic name of every kind of
// item and its permanent id, and how many items each file holds. Sources
// name items by symbol only; the manifest is the one place ids are given.
//
//   [counts]   scripts = 700, pictures = 1, ...   (items per file)
//   [models]   "button.quit" = 26                  (or a table:
//              "pad.rotate" = { id = 11, fixed = true, ... })
// A table entry may carry further attributes a stage reads (a texture's
// sides and whether it has an alpha, whether a sound streams); fixed marks
// an id the program's code names.

#include "tools/databuilder/SourceTable.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace databuilder {

enum class ItemKind { kScript, kPicture, kSound, kFilm, kTexture, kModel };
constexpr ItemKind kItemKinds[] = {ItemKind::kScript, ItemKind::kPicture, ItemKind::kSound,
                                   ItemKind::kFilm,   ItemKind::kTexture, ItemKind::kModel};

// The manifest's section name of a kind: "scripts", "models", ...
const char* ItemKindName(ItemKind kind);

struct ManifestItem {
  std::string mName;
  int32_t mId = 0;
  bool mFixed = false;
  // A texture's sides in texels, 0 when the entry gives none, and whether
  // it keeps an alpha channel.
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  bool mAlpha = false;
  // A sound the program streams instead of loading it whole.
  bool mStream = false;
  // The manifest and the entry's key, for messages: "manifest.toml: models.pomble".
  std::string mWhere;
};

class Manifest {
 public:
  // The longest subfile name a file can hold.
  static constexpr size_t kMaxNameLength = 31;

  // Reads and checks the file: every id inside its file's count, no id or
  // name twice, names of at most 31 characters. Throws BuildError.
  static Manifest Read(const std::filesystem::path& file);

  int32_t GetCount(ItemKind kind) const;
  // The id of a symbol; throws BuildError naming where the symbol was
  // given (a file, a table and a key), the kind and the symbol when the
  // manifest does not hold it.
  int32_t Resolve(ItemKind kind, const std::string& name, const std::string& where) const;
  bool Has(ItemKind kind, const std::string& name) const;
  // The item of an id, or null when no symbol names it.
  const ManifestItem* Find(ItemKind kind, int32_t id) const;
  // The subfile name of an id: its symbol, or "<kind>.<id>" when none.
  std::string GetSubfileName(ItemKind kind, int32_t id) const;
  // Every named item of the kind, in id order.
  const std::vector<ManifestItem>& GetItems(ItemKind kind) const;
  // Throws BuildError naming the first named item of the kind that made
  // says is not made, followed by what it lacks ("has no recipe in ..."): a
  // name the program or a table asks for is never left to a stand-in.
  void RequireEveryItemMade(ItemKind kind, const std::function<bool(const ManifestItem&)>& made,
                            const std::string& lacking) const;
  // The same for items made from the sources in the folder.
  void RequireEveryItemMade(ItemKind kind, const std::function<bool(const ManifestItem&)>& made,
                            const std::filesystem::path& folder) const;

 private:
  struct Section {
    int32_t mCount = 0;
    std::vector<ManifestItem> mItems;
    std::map<std::string, size_t> mByName;
    std::map<int32_t, size_t> mById;
  };
  void ReadCounts(const SourceTable& root);
  void ReadSection(ItemKind kind, const SourceTable& root);
  const Section& Get(ItemKind kind) const { return mSections[static_cast<size_t>(kind)]; }
  Section& Get(ItemKind kind) { return mSections[static_cast<size_t>(kind)]; }

  Section mSections[std::size(kItemKinds)];
};

}  // namespace databuilder
