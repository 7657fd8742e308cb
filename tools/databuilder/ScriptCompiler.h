#pragma once
// Compiles the script sources (data/scripts/*.toml) into the script file's
// tables. A source file holds arrays of three shapes, each naming its
// script by its manifest symbol:
//
//   [[table]]  name, layout ("TAG", "U32", ...), rows = [[field, ...], ...]
//   [[def]]    a button definition: model, tool, place/scale/rotation,
//              kind, toggle, scheme (frame tags from the clip schemes),
//              click/press/hover_on/hover_off/... sounds, fps, rows
//   [[group]]  a layout: model, highlight, grid = [columns, rows], step,
//              back, forward, panel, children = [definition, ...], rows
//
// A field is a number or a one-key table naming what it stands for:
// { model | texture | sound | picture = "symbol" } an id; { script = "s" }
// a reference (entry + 1); { list = "sound" } a reference to the sound's
// shared one-row list; { vector = [x, y, z(, w)] } or { point = "layout
// object" } a reference to a shared vector table; { text = "..." } an
// offset into the table's texts; { def | group | table = {...} } a
// reference to a sub-table. Sub-tables, lists and vectors take ids from
// the end of the manifest's scripts up, in the order they are met; equal
// sub-tables share one id.

#include "tools/databuilder/BuiltScripts.h"
#include "tools/databuilder/ClipSchemes.h"
#include "tools/databuilder/InterfaceLayout.h"
#include "tools/databuilder/Manifest.h"
#include "tools/databuilder/ScriptTagRanges.h"
#include "tools/databuilder/SourceTable.h"
#include "tools/databuilder/TablesReadSideBySide.h"
#include "tools/databuilder/TomlSources.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace databuilder {

class ScriptCompiler {
 public:
  ScriptCompiler(const Manifest& manifest, const InterfaceLayout& layout, const ClipSchemes& clips);

  // Compiles every table of the file. Throws BuildError naming the file
  // and the table.
  void AddSource(const SourceFile& file);
  // Whether a source made the entry.
  bool IsMade(int32_t id) const { return mFilled[static_cast<size_t>(id)]; }
  // Entry i is script i; the ids the manifest leaves unnamed have no rows.
  // Throws BuildError naming a group that holds itself among its children,
  // a value that picks an item its table does not hold, or a table the
  // program reads side by side with another, or by a count of its own,
  // that holds another count.
  BuiltScripts Finish() const;

 private:
  using Row = std::vector<int32_t>;
  // A group's child: the entry it names and where the source names it.
  struct ChildLink {
    int32_t mId;
    std::string mWhere;
  };
  // A value that picks an item of another table, checked once every table
  // is made.
  struct Pick {
    const TagIndex* mIndex;
    int32_t mValue;
    std::string mWhere;
  };
  struct Table {
    int16_t mLayout = 0;
    std::vector<Row> mRows;
    std::string mTexts;
    bool mGroup = false;
    std::vector<ChildLink> mChildren;
    std::string mWhere;  // "source: name" of a named table, for messages
  };

  void AddNamed(const SourceTable& source, const std::string& shape, const std::string& file);
  // Throws BuildError naming a key, at any depth, the shape does not read.
  // script names the entry, empty for a sub-table.
  Table Compile(const SourceTable& source, const std::string& shape, const std::string& script);
  // Throws BuildError naming a value outside its field, or outside what
  // its tag in the script stands for.
  void CompileRows(const SourceTable& source, const std::string& script, Table& table);
  Row CompileRow(const SourceTable& source, const toml::node& row, const std::string& path,
                 const std::string& script, Table& table);
  void CompileDefinition(const SourceTable& source, Table& table);
  void CompileGroup(const SourceTable& source, Table& table);
  void AddSounds(const SourceTable& source, Table& table);

  // The value of the node at that path of the source, within the range.
  int32_t Value(const SourceTable& source, const toml::node& node, const std::string& path,
                const NumberRange& range, Table& owner);
  // A row of the tag for the key, when the source gives it.
  void AddKey(const SourceTable& source, int32_t tag, const char* key, const std::string& kind,
              const NumberRange& range, Table& table);
  // A definition key's value: a string names a thing of the key's kind.
  int32_t KeyValue(const SourceTable& source, const toml::node& node, const std::string& path,
                   const std::string& kind, const NumberRange& range, Table& owner);
  int32_t Symbol(const std::string& kind, const std::string& name, Table& owner,
                 const std::string& where);
  int32_t VectorReference(const SourceTable& source, const toml::node& node,
                          const std::string& path, const NumberRange& range);
  int32_t SubTable(Table table, const std::string& name);
  int32_t SoundList(int32_t sound, const std::string& name);
  // Links the group to the entry of the reference (entry + 1, 0 for none).
  static void AddChild(Table& group, int32_t reference, const std::string& where);
  // Throws BuildError naming a child that leads back to a group on the
  // path down to the entry.
  void RequireNoCycle(size_t id, std::vector<size_t>& path, std::vector<bool>& done) const;
  // The named table; null when the manifest names none.
  const Table* Find(const std::string& name) const;
  // The rows of the tag a reader counts; every row of a table whose rows
  // have no tags, or for kEveryRow.
  static int32_t CountRows(const Table& table, int32_t tag);
  // How many items the named table holds for a pick; 0 when none made it.
  int32_t ItemCount(const TagIndex& index) const;
  void RequirePickedItemHeld(const Pick& pick) const;
  // Throws BuildError naming the table read by the other's count when
  // both are made and their counts differ.
  void RequireSideBySide(const TablesSideBySide& pair) const;
  // Throws BuildError naming the table when it is made and holds another
  // count.
  void RequireFixedCount(const TableOfFixedCount& fixed) const;

  const Manifest& mManifest;
  const InterfaceLayout& mLayout;
  const ClipSchemes& mClips;
  std::vector<Table> mEntries;
  std::vector<std::string> mNames;
  std::vector<bool> mFilled;
  std::map<std::string, int32_t> mSharedTables;
  std::vector<Pick> mPicks;
};

}  // namespace databuilder
