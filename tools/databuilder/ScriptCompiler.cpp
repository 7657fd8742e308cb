/*
 * Compiles the script sources' def, group and table entries into one table of integer rows per
 * script id, resolving names through the manifest, the interface layout and the clip schemes. Each
 * entry is compiled as it is added; inline definitions, vectors and sound lists become extra
 * tables appended after the manifest's ids and shared when their content is identical. Checks that
 * need every table (cycles among groups, picked items, row counts read side by side or fixed) wait
 * for Finish, which then packs each row into bytes by its row layout. Construct, call AddSource
 * for each file, then Finish.
 */
#include "tools/databuilder/ScriptCompiler.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/ScriptRowLayouts.h"
#include "tools/databuilder/ScriptTagRanges.h"
#include "tools/databuilder/SourceRanges.h"

#include <algorithm>
#include <cmath>

namespace databuilder {

namespace {

// Definition tags (the interface's button definitions).
enum : int32_t {
  kTagModel = 0,
  kTagTool = 1,
  kTagPosition = 2,
  kTagScale = 3,
  kTagRotation = 4,
  kTagMessageKind = 5,
  kTagOtherLook = 8,
  kTagClick = 19,
  kTagPress = 20,
  kTagHoverOn = 21,
  kTagHoverOff = 22,
  kTagDoubleClick = 23,
  kTagDrag = 24,
  kTagReleaseOutside = 25,
  kTagFramesPerSecond = 26,
};

// Layout tags.
enum : int32_t {
  // Groups use these alongside kTagModel, and several numbers match definition tags (1 is both
  // kTagTool and kTagHighlight), so a tag's meaning depends on whether its table is a definition
  // or a group.
  kTagHighlight = 1,
  kTagColumns = 2,
  kTagRows = 3,
  kTagColumnStep = 4,
  kTagBack = 5,
  kTagForward = 6,
  kTagPanel = 8,
  kTagChild = 9,
};

struct SoundKey {
  const char* mKey;
  int32_t mTag;
  const char* mDefault;  // null: none unless given
};

// Unless a definition says otherwise, it ticks when pressed and blips as
// the pointer comes and goes.
constexpr SoundKey kSoundKeys[] = {
    {"click", kTagClick, nullptr},
    {"press", kTagPress, "tick"},
    {"hover_on", kTagHoverOn, "blip.up"},
    {"hover_off", kTagHoverOff, "blip.down"},
    {"double_click", kTagDoubleClick, nullptr},
    {"drag", kTagDrag, nullptr},
    {"release_outside", kTagReleaseOutside, nullptr},
};

struct ItemKey {
  const char* mKey;
  ItemKind mKind;
};

constexpr ItemKey kItemKeys[] = {{"model", ItemKind::kModel},
                                 {"texture", ItemKind::kTexture},
                                 {"sound", ItemKind::kSound},
                                 {"picture", ItemKind::kPicture},
                                 {"film", ItemKind::kFilm}};

// Script references are ids plus one, keeping 0 for none: script 4 is written as 5, and AddChild
// takes the one off again.
int32_t Reference(int32_t id) { return id + 1; }

// Where the source gives the counted rows: a group's children, or rows.
const char* RowsKey(bool group, int32_t tag) {
  return group && tag == kTagChild ? "children" : "rows";
}

std::string RowsText(int32_t rows, int32_t tag) {
  const std::string text = std::to_string(rows) + (rows == 1 ? " row" : " rows");
  return tag == kEveryRow ? text : text + " of tag " + std::to_string(tag);
}

int32_t Thousandths(double value) {
  // Scales by kVectorDivisor and rounds to the nearest whole number, halves away from zero.
  return static_cast<int32_t>(std::lround(value * kVectorDivisor));
}

// A value given as its two 16-bit halves, low first: a size or a place of
// two numbers in one field.
int32_t Halves(const SourceTable& source, const toml::node& node, const std::string& path) {
  const toml::array* halves = node.as_array();
  if (halves == nullptr || halves->size() != 2) {
    throw BuildError(source.WhereAt(path) + " must be 2 numbers");
  }
  // Each half is checked as a 16-bit field and masked, so [3, -1] packs 0x0003 | 0xFFFF0000 =
  // 0xFFFF0003, read back as -65533.
  uint32_t value = 0;
  for (size_t i = 0; i < 2; ++i) {
    const auto half =
        static_cast<int32_t>(source.NumberAt((*halves)[i], ElementPath(path, i), kInt16Field));
    value |= (static_cast<uint32_t>(half) & 0xFFFF) << (16 * i);
  }
  return static_cast<int32_t>(value);
}

// The number a field gives, or its two halves make, or each component of
// the vector it gives, within the range of what it stands for; the names a
// field may give instead are checked where they are made.
void RequireGivenInRange(const SourceTable& source, const toml::node& node, const std::string& path,
                         const NumberRange& range) {
  if (node.is_number()) {
    source.NumberAt(node, path, range);
    return;
  }
  const toml::table* field = node.as_table();
  if (const toml::node* halves = field != nullptr ? field->get("halves") : nullptr) {
    source.RequireInRange(Halves(source, *halves, path + ".halves"), path, range);
    return;
  }
  const toml::node* vector = field != nullptr ? field->get("vector") : nullptr;
  const toml::array* components = vector != nullptr ? vector->as_array() : nullptr;
  if (components == nullptr) return;
  for (size_t i = 0; i < components->size(); ++i) {
    source.NumberAt((*components)[i], ElementPath(path + ".vector", i), range);
  }
}

// An animation's row: its first frame, its last, its jingle. One that
// ends where or before it starts plays nothing.
void RequireFramesForward(const SourceTable& source, const std::string& path,
                          const std::vector<int32_t>& values) {
  // Strictly after: [10, 10, ...] throws just as [10, 5, ...] does.
  if (values[1] > values[0]) return;
  throw BuildError(source.WhereAt(ElementPath(path, 1)) + " = " + std::to_string(values[1]) +
                   " must end after its start, " + std::to_string(values[0]));
}

}  // namespace

ScriptCompiler::ScriptCompiler(const Manifest& manifest, const InterfaceLayout& layout,
                               const ClipSchemes& clips)
    : mManifest(manifest), mLayout(layout), mClips(clips) {
  const int32_t count = manifest.GetCount(ItemKind::kScript);
  // Every manifest id gets a slot up front; one no source fills stays an empty, unfilled table
  // named by GetSubfileName ("script.<id>" when the manifest names none).
  mEntries.resize(static_cast<size_t>(count));
  mFilled.resize(static_cast<size_t>(count));
  for (int32_t id = 0; id < count; ++id) {
    mNames.push_back(manifest.GetSubfileName(ItemKind::kScript, id));
  }
}

void ScriptCompiler::AddSource(const SourceFile& file) {
  // Within a file, every def is added before any group, and groups before tables.
  for (const char* shape : {"def", "group", "table"}) {
    for (const SourceTable& table : file.mTable.Tables(shape)) AddNamed(table, shape, file.mPath);
  }
  file.mTable.RequireEveryKeyRead();
}

void ScriptCompiler::AddNamed(const SourceTable& source, const std::string& shape,
                              const std::string& file) {
  if (!source.Has("name")) throw BuildError(source.Where() + ": a " + shape + " without a name");
  const std::string name = source.String("name");
  const auto id =
      static_cast<size_t>(mManifest.Resolve(ItemKind::kScript, name, source.Where("name")));
  const SourceTable named = source.Named(file + ": " + name);
  if (mFilled[id]) throw BuildError(named.Where() + ": made twice");
  mFilled[id] = true;
  // mWhere is set on the table Compile returns; the checks in Finish quote it in their messages.
  mEntries[id] = Compile(named, shape, name);
  mEntries[id].mWhere = named.Where();
}

ScriptCompiler::Table ScriptCompiler::Compile(const SourceTable& source, const std::string& shape,
                                              const std::string& script) {
  Table table;
  table.mGroup = shape == "group";
  if (shape == "def") {
    CompileDefinition(source, table);
  } else if (shape == "group") {
    CompileGroup(source, table);
  } else {
    // A table entry names its row layout, TAG when it gives none; FindScriptRowLayout answers a
    // negative index for a name it lacks.
    const std::string layout = source.String("layout", "TAG");
    table.mLayout = FindScriptRowLayout(layout);
    if (table.mLayout < 0) {
      throw BuildError(source.Where("layout") + ": no row layout \"" + layout + "\"");
    }
  }
  // Explicit rows follow any rows the def or group keys added above.
  CompileRows(source, script, table);
  source.RequireEveryKeyRead();
  return table;
}

void ScriptCompiler::CompileRows(const SourceTable& source, const std::string& script,
                                 Table& table) {
  const toml::node* node = source.Get("rows");
  if (node == nullptr) return;
  const toml::array* rows = node->as_array();
  if (rows == nullptr) throw BuildError(source.Where("rows") + " must list rows");
  for (size_t r = 0; r < rows->size(); ++r) {
    table.mRows.push_back(CompileRow(source, (*rows)[r], ElementPath("rows", r), script, table));
  }
}

ScriptCompiler::Row ScriptCompiler::CompileRow(const SourceTable& source, const toml::node& node,
                                               const std::string& path, const std::string& script,
                                               Table& table) {
  const toml::array* row = node.as_array();
  const ScriptRowLayout& layout = ScriptRowLayouts()[static_cast<size_t>(table.mLayout)];
  const size_t fields = layout.mFields.size();
  const bool tagged = table.mLayout == kLayoutTag;
  // A field too many would be read as none of the row's own.
  if (row == nullptr || row->size() > fields) {
    throw BuildError(source.WhereAt(path) + ": a row needs at most " + std::to_string(fields) +
                     " fields" + (row != nullptr ? ", not " + std::to_string(row->size()) : ""));
  }
  // Fields past mFieldsNeeded may be left off; the resize below pads them with 0.
  if (row->size() < layout.mFieldsNeeded) {
    throw BuildError(source.WhereAt(path) + ": a row needs its " +
                     std::to_string(layout.mFieldsNeeded) + " fields, not " +
                     std::to_string(row->size()));
  }
  Row values;
  for (size_t f = 0; f < row->size(); ++f) {
    const std::string at = ElementPath(path, f);
    // In a tagged row the second field's meaning depends on the script and the tag in field 0, so
    // FindTagRange may narrow it beyond the layout's own range before Value converts it.
    const NumberRange* meaning = tagged && f == 1 ? FindTagRange(script, values[0]) : nullptr;
    if (meaning != nullptr) RequireGivenInRange(source, (*row)[f], at, *meaning);
    values.push_back(Value(source, (*row)[f], at, layout.mFields[f].mRange, table));
  }
  values.resize(fields);
  if (table.mLayout == kLayoutAnim) RequireFramesForward(source, path, values);
  // A tag whose value indexes another table is recorded here and checked in Finish, once every
  // table has been compiled.
  if (const TagIndex* index = tagged ? FindTagIndex(script, values[0]) : nullptr) {
    mPicks.push_back({index, values[1], source.WhereAt(ElementPath(path, 1))});
  }
  // A child tag written as an explicit row of a group counts for the cycle check just as a
  // children entry does.
  if (tagged && table.mGroup && values[0] == kTagChild) {
    AddChild(table, values[1], source.WhereAt(ElementPath(path, 1)));
  }
  return values;
}

void ScriptCompiler::CompileDefinition(const SourceTable& source, Table& table) {
  // Rows go out in this order: model, tool, place, scale, rotation, kind, toggle, the clip
  // scheme's tag and frame pairs, the sounds, then fps.
  if (!source.Has("model")) throw BuildError(source.Where() + ": a definition needs its model");
  AddKey(source, kTagModel, "model", "model", kWordField, table);
  AddKey(source, kTagTool, "tool", "number", kToolNumber, table);
  AddKey(source, kTagPosition, "place", "point", kPlace, table);
  AddKey(source, kTagScale, "scale", "point", kScaleFactor, table);
  AddKey(source, kTagRotation, "rotation", "point", kAngle, table);
  AddKey(source, kTagMessageKind, "kind", "number", kAnswerKind, table);
  AddKey(source, kTagOtherLook, "toggle", "def", kWordField, table);
  if (source.Has("scheme")) {
    for (const auto& [tag, frame] :
         mClips.GetTags(source.String("scheme"), source.Where("scheme"))) {
      table.mRows.push_back({tag, frame});
    }
  }
  AddSounds(source, table);
  AddKey(source, kTagFramesPerSecond, "fps", "number", kFrameRate, table);
}

void ScriptCompiler::AddSounds(const SourceTable& source, Table& table) {
  // sounds = false drops the three defaults but keeps any sound key given; with neither, a
  // definition gets press "tick", hover_on "blip.up" and hover_off "blip.down".
  const bool defaults = source.Flag("sounds", true);
  for (const SoundKey& key : kSoundKeys) {
    std::string sound;
    if (source.Has(key.mKey)) {
      sound = source.String(key.mKey);
    } else if (defaults && key.mDefault != nullptr) {
      sound = key.mDefault;
    } else {
      continue;
    }
    // Each sound becomes a reference to a one-row list table, which SubTable shares with every
    // other use of the same sound.
    table.mRows.push_back({key.mTag, Symbol("list", sound, table, source.Where(key.mKey))});
  }
}

void ScriptCompiler::CompileGroup(const SourceTable& source, Table& table) {
  AddKey(source, kTagModel, "model", "model", kWordField, table);
  AddKey(source, kTagHighlight, "highlight", "model", kWordField, table);
  if (source.Has("grid")) {
    // grid = [columns, rows] becomes two rows, columns first.
    const std::vector<double> grid = source.Numbers("grid", kGridCells, 2);
    table.mRows.push_back({kTagColumns, static_cast<int32_t>(grid[0])});
    table.mRows.push_back({kTagRows, static_cast<int32_t>(grid[1])});
  }
  AddKey(source, kTagColumnStep, "step", "number", kSwitch, table);
  AddKey(source, kTagBack, "back", "def", kWordField, table);
  AddKey(source, kTagForward, "forward", "def", kWordField, table);
  AddKey(source, kTagPanel, "panel", "model", kWordField, table);
  if (const toml::node* node = source.Get("children")) {
    const toml::array* children = node->as_array();
    if (children == nullptr) throw BuildError(source.Where("children") + " must list definitions");
    for (size_t i = 0; i < children->size(); ++i) {
      const std::string path = ElementPath("children", i);
      // A child is read like any def key: a definition's name, an inline definition, a vector or a
      // one-key field table.
      const int32_t child = KeyValue(source, (*children)[i], path, "def", kWordField, table);
      table.mRows.push_back({kTagChild, child});
      AddChild(table, child, source.WhereAt(path));
    }
  }
}

void ScriptCompiler::AddKey(const SourceTable& source, int32_t tag, const char* key,
                            const std::string& kind, const NumberRange& range, Table& table) {
  if (const toml::node* node = source.Get(key)) {
    table.mRows.push_back({tag, KeyValue(source, *node, key, kind, range, table)});
  }
}

int32_t ScriptCompiler::KeyValue(const SourceTable& source, const toml::node& node,
                                 const std::string& path, const std::string& kind,
                                 const NumberRange& range, Table& owner) {
  // A string is a symbol of the given kind and an array a vector; for a def key an inline table is
  // compiled as an anonymous definition and shared; anything else goes to Value.
  if (const auto name = node.value<std::string>()) {
    return Symbol(kind, *name, owner, source.WhereAt(path));
  }
  if (node.is_array()) return VectorReference(source, node, path, range);
  if (kind == "def" && node.is_table()) {
    return Reference(
        SubTable(Compile(source.Within(*node.as_table(), path), "def", std::string()), "def"));
  }
  return Value(source, node, path, range, owner);
}

int32_t ScriptCompiler::Symbol(const std::string& kind, const std::string& name, Table& owner,
                               const std::string& where) {
  for (const ItemKey& key : kItemKeys) {
    // Item kinds answer the manifest id itself; scripts and definitions answer a reference, one
    // higher.
    if (kind == key.mKey) return mManifest.Resolve(key.mKind, name, where);
  }
  if (kind == "script" || kind == "def") {
    return Reference(mManifest.Resolve(ItemKind::kScript, name, where));
  }
  if (kind == "list") return SoundList(mManifest.Resolve(ItemKind::kSound, name, where), name);
  if (kind == "point") {
    // A point is the named layout object's centre, x mirrored by WorldX, stored as a vector table
    // whose w equals the divisor, so it reads as 1.
    const auto centre = mLayout.Get(name, where).Centre();
    Table vector{kLayoutVec, {}, {}};
    vector.mRows.push_back({Thousandths(centre[0]), Thousandths(centre[1]), Thousandths(centre[2]),
                            kVectorDivisor, kVectorDivisor});
    return Reference(SubTable(vector, "vector"));
  }
  if (kind == "text") {
    // Texts are appended to the owner's block, each ended by a null byte: "Go" then "Quit" answer
    // offsets 0 and 3.
    const auto offset = static_cast<int32_t>(owner.mTexts.size());
    owner.mTexts += name;
    owner.mTexts.push_back('\0');
    return offset;
  }
  throw BuildError(where + ": \"" + name + "\" cannot stand for a " + kind);
}

int32_t ScriptCompiler::VectorReference(const SourceTable& source, const toml::node& node,
                                        const std::string& path, const NumberRange& range) {
  const toml::array* array = node.as_array();
  // Three numbers get w = 1, four give their own w, and any other count throws.
  const size_t count = array != nullptr && array->size() == 3 ? 3 : 4;
  if (array == nullptr || array->size() != count) {
    throw BuildError(source.WhereAt(path) + " must be 3 or 4 numbers");
  }
  double values[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < count; ++i) {
    values[i] = source.NumberAt((*array)[i], ElementPath(path, i), range);
  }
  Table vector{kLayoutVec, {}, {}};
  vector.mRows.push_back({Thousandths(values[0]), Thousandths(values[1]), Thousandths(values[2]),
                          Thousandths(values[3]), kVectorDivisor});
  return Reference(SubTable(vector, "vector"));
}

int32_t ScriptCompiler::Value(const SourceTable& source, const toml::node& node,
                              const std::string& path, const NumberRange& range, Table& owner) {
  if (node.is_number()) return static_cast<int32_t>(source.NumberAt(node, path, range));
  const toml::table* table = node.as_table();
  if (table == nullptr || table->size() != 1) {
    throw BuildError(source.WhereAt(path) + ": a field is a number or a table of one key");
  }
  const SourceTable field = source.Within(*table, path);
  // The single key says what the value is: vector, halves, an inline def, group or table, or a
  // symbol kind such as { model = "button.quit" }.
  const std::string kind = field.Keys().front();
  const toml::node& value = *field.Get(kind);
  int32_t result = 0;
  if (kind == "vector") {
    result = VectorReference(source, value, path + "." + kind, kThousandths);
  } else if (kind == "halves") {
    result = Halves(source, value, path + "." + kind);
  } else if (kind == "def" || kind == "group" || kind == "table") {
    result = Reference(SubTable(Compile(field.Table(kind), kind, std::string()), kind));
  } else if (const auto name = value.value<std::string>()) {
    result = Symbol(kind, *name, owner, field.Where(kind));
  } else {
    throw BuildError(field.Where(kind) + " needs a name");
  }
  // Whatever the table resolved to is checked against the field's range as well, so a reference or
  // an id must also fit the field.
  source.RequireInRange(result, path, range);
  return result;
}

int32_t ScriptCompiler::SubTable(Table table, const std::string& name) {
  // The key spells out the layout, the texts and every field, so tables of the same content share
  // one id and one entry.
  std::string key = std::to_string(table.mLayout) + "|" + table.mTexts + "|";
  for (const Row& row : table.mRows) {
    for (int32_t field : row) key += std::to_string(field) + ",";
    key += ";";
  }
  const auto found = mSharedTables.find(key);
  if (found != mSharedTables.end()) return found->second;
  // New tables take ids after the manifest's count and are named by kind and id, such as
  // "vector.702" or "list.tick.703".
  const auto id = static_cast<int32_t>(mEntries.size());
  mEntries.push_back(std::move(table));
  mNames.push_back(name + "." + std::to_string(id));
  mFilled.push_back(true);
  mSharedTables.emplace(std::move(key), id);
  return id;
}

void ScriptCompiler::AddChild(Table& group, int32_t reference, const std::string& where) {
  // A reference of 0 or less names no script, so it adds no link.
  if (reference > 0) group.mChildren.push_back({reference - 1, where});
}

// A walk down the groups' children from each entry; an entry met again
// on the way down closes a cycle.
void ScriptCompiler::RequireNoCycle(size_t id, std::vector<size_t>& path,
                                    std::vector<bool>& done) const {
  // Entries already walked in full are skipped, so across all of Finish's calls each is walked
  // once.
  if (done[id]) return;
  path.push_back(id);
  for (const ChildLink& child : mEntries[id].mChildren) {
    const auto to = static_cast<size_t>(child.mId);
    if (to >= mEntries.size()) continue;
    const auto met = std::find(path.begin(), path.end(), to);
    if (met != path.end()) {
      std::string cycle;
      // The cycle reads from the entry met again down to the child that closes it: "a > b > a".
      for (auto step = met; step != path.end(); ++step) cycle += mNames[*step] + " > ";
      throw BuildError(child.mWhere + ": a group holds itself: " + cycle + mNames[to]);
    }
    RequireNoCycle(to, path, done);
  }
  path.pop_back();
  done[id] = true;
}

const ScriptCompiler::Table* ScriptCompiler::Find(const std::string& name) const {
  if (!mManifest.Has(ItemKind::kScript, name)) return nullptr;
  // The name doubles as the place for Resolve's message; Has has already ruled that failure out.
  return &mEntries[static_cast<size_t>(mManifest.Resolve(ItemKind::kScript, name, name))];
}

int32_t ScriptCompiler::CountRows(const Table& table, int32_t tag) {
  // Only TAG tables are counted by tag; other layouts, and kEveryRow, count every row.
  if (tag == kEveryRow || table.mLayout != kLayoutTag) {
    return static_cast<int32_t>(table.mRows.size());
  }
  return static_cast<int32_t>(std::count_if(table.mRows.begin(), table.mRows.end(),
                                            [tag](const Row& row) { return row[0] == tag; }));
}

int32_t ScriptCompiler::ItemCount(const TagIndex& index) const {
  const Table* table = Find(index.mTable);
  // Integer division keeps whole items: 7 counted rows at 2 rows an item make 3 items; a table the
  // manifest lacks holds none.
  return table == nullptr ? 0 : CountRows(*table, 0) / index.mRowsPerItem;
}

void ScriptCompiler::RequirePickedItemHeld(const Pick& pick) const {
  const int32_t items = ItemCount(*pick.mIndex);
  // A pick must lie in 0 to items - 1; with 3 items, 3 is already out.
  if (pick.mValue >= 0 && pick.mValue < items) return;
  throw BuildError(pick.mWhere + " = " + std::to_string(pick.mValue) + " picks none of the " +
                   std::to_string(items) + " items of " + pick.mIndex->mTable);
}

void ScriptCompiler::RequireSideBySide(const TablesSideBySide& pair) const {
  const Table* read = Find(pair.mRead.mTable);
  const Table* by = Find(pair.mBy.mTable);
  if (read == nullptr || by == nullptr) return;
  const int32_t held = CountRows(*read, pair.mRead.mTag);
  const int32_t items = CountRows(*by, pair.mBy.mTag);
  const int32_t needed = items * pair.mRowsPerItem;
  if (held == needed) return;
  // The message names the table that is short.
  const auto shortOne = [](const Table& table, const CountedRows& rows, int32_t count,
                           const CountedRows& other, int32_t otherCount, int32_t otherNeed) {
    return BuildError(table.mWhere + ": " + RowsKey(table.mGroup, rows.mTag) + " holds " +
                      RowsText(count, rows.mTag) + ", but the " + RowsText(otherCount, other.mTag) +
                      " of " + other.mTable + " need " + std::to_string(otherNeed) +
                      ": the program reads them side by side");
  };
  // A read table holding a whole multiple more than needed is taken as right and the other as
  // short: at 2 rows an item and 3 items, 8 rows blame the items table, which needs 4; 5 rows
  // blame the read table, which needs 6.
  if (held > needed && held % pair.mRowsPerItem == 0) {
    throw shortOne(*by, pair.mBy, items, pair.mRead, held, held / pair.mRowsPerItem);
  }
  throw shortOne(*read, pair.mRead, held, pair.mBy, items, needed);
}

void ScriptCompiler::RequireFixedCount(const TableOfFixedCount& fixed) const {
  const Table* table = Find(fixed.mRows.mTable);
  if (table == nullptr) return;
  const int32_t held = CountRows(*table, fixed.mRows.mTag);
  if (held == fixed.mCount) return;
  throw BuildError(table->mWhere + ": " + RowsKey(table->mGroup, fixed.mRows.mTag) + " holds " +
                   RowsText(held, fixed.mRows.mTag) + ", but the program reads " +
                   std::to_string(fixed.mCount));
}

int32_t ScriptCompiler::SoundList(int32_t sound, const std::string& name) {
  Table list{kLayoutU32, {{sound}}, {}};
  return Reference(SubTable(std::move(list), "list." + name));
}

BuiltScripts ScriptCompiler::Finish() const {
  std::vector<size_t> path;
  std::vector<bool> done(mEntries.size());
  // Every check runs before packing, so no bytes are built from tables that fail one.
  for (size_t id = 0; id < mEntries.size(); ++id) RequireNoCycle(id, path, done);
  for (const Pick& pick : mPicks) RequirePickedItemHeld(pick);
  for (const TablesSideBySide& pair : TablesReadSideBySide()) RequireSideBySide(pair);
  for (const TableOfFixedCount& fixed : TablesOfFixedCount()) RequireFixedCount(fixed);
  BuiltScripts scripts;
  for (const ScriptRowLayout& layout : ScriptRowLayouts()) {
    // Every row layout's name and row size goes out, whether a table uses it or not.
    scripts.mLayouts.push_back({layout.mName, layout.mRowSize});
  }
  for (size_t id = 0; id < mEntries.size(); ++id) {
    const Table& table = mEntries[id];
    const ScriptRowLayout& layout = ScriptRowLayouts()[static_cast<size_t>(table.mLayout)];
    // The entries include the appended shared tables after the manifest's ids; an id no source
    // filled goes out with no rows.
    BuiltScript built{
        mNames[id], table.mLayout, static_cast<int32_t>(table.mRows.size()), {}, table.mTexts};
    built.mRows.resize(table.mRows.size() * static_cast<size_t>(layout.mRowSize));
    for (size_t r = 0; r < table.mRows.size(); ++r) {
      uint8_t* row = built.mRows.data() + r * static_cast<size_t>(layout.mRowSize);
      for (size_t f = 0; f < layout.mFields.size(); ++f) {
        const auto value = static_cast<uint32_t>(table.mRows[r][f]);
        // Each field is written low byte first over its width at its offset: 0x01020304 in a
        // 2-byte field gives 04 03, and a negative value keeps its two's-complement low bytes.
        for (int16_t b = 0; b < layout.mFields[f].mWidth; ++b) {
          row[layout.mFields[f].mOffset + b] = static_cast<uint8_t>(value >> (8 * b));
        }
      }
    }
    scripts.mEntries.push_back(std::move(built));
  }
  return scripts;
}

}  // namespace databuilder
