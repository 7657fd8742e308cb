/*
 * Holds the fixed list of script row layouts: each gives its row size in bytes, each field's
 * offset, width and range, and how many fields a source row must give. FindScriptRowLayout turns a
 * layout name from a source into that layout's position in the list, which the
 * ScriptRowLayoutIndex enum names in the same order.
 */
#include "tools/databuilder/ScriptRowLayouts.h"

#include "tools/databuilder/SourceRanges.h"

namespace databuilder {

const std::vector<ScriptRowLayout>& ScriptRowLayouts() {
  // Built once, on the first call. The order must match ScriptRowLayoutIndex, since callers keep
  // the position FindScriptRowLayout returns. A CAM row is 12 bytes but has only its word at
  // offset 8 as a field. A PAGE row has five fields and needs only two of them.
  static const std::vector<ScriptRowLayout> kLayouts = {
      {"TAG", 6, {{0, 2, kTagField}, {2, 4, kWordField}}, 2},
      {"U32", 4, {{0, 4, kWordField}}, 1},
      {"VEC",
       20,
       {{0, 4, kInt32Field},
        {4, 4, kInt32Field},
        {8, 4, kInt32Field},
        {12, 4, kInt32Field},
        {16, 4, kInt32Field}},
       5},
      {"INTRO", 8, {{0, 4, kWordField}, {4, 2, kInt16Field}, {6, 2, kInt16Field}}, 3},
      {"ANIM", 6, {{0, 2, kClipFrame}, {2, 2, kClipFrame}, {4, 2, kReferenceField}}, 3},
      {"LINE",
       12,
       {{0, 4, kWordField},
        {4, 2, kChannelField},
        {6, 2, kChannelField},
        {8, 2, kChannelField},
        {10, 2, kInt16Field}},
       5},
      {"I16", 2, {{0, 2, kInt16Field}}, 1},
      {"RGB", 6, {{0, 2, kChannelField}, {2, 2, kChannelField}, {4, 2, kChannelField}}, 3},
      {"CAM", 12, {{8, 4, kWordField}}, 1},
      {"PAGE",
       10,
       {{0, 2, kInt16Field},
        {2, 2, kInt16Field},
        {4, 2, kInt16Field},
        {6, 2, kInt16Field},
        {8, 2, kInt16Field}},
       2},
  };
  return kLayouts;
}

int16_t FindScriptRowLayout(const std::string& name) {
  const auto& layouts = ScriptRowLayouts();
  for (size_t i = 0; i < layouts.size(); ++i) {
    // A linear search by exact name; if two layouts shared a name, the first would win.
    if (name == layouts[i].mName) return static_cast<int16_t>(i);
  }
  return -1;
}

}  // namespace databuilder
