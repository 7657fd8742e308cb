#pragma once
// The values of the program's own tables whose meaning fixes what they may
// hold beyond their field: a path's run, the place a new object drops at,
// the settings a new creation starts with. A row's value under such a tag,
// a number or each component of its vector, must lie in the range of what
// it stands for; one that picks a row of another table (a background, a
// library model, a path) must name a row that table holds.

#include "tools/databuilder/SourceTable.h"

#include <cstdint>
#include <string>

namespace databuilder {

// The range of the value under the tag of the named script, or null when
// only its field bounds it.
const NumberRange* FindTagRange(const std::string& script, int32_t tag);

// A value that picks an item of another table, whose items are its rows
// of tag 0 (all its rows when it has no tags), each item taking that many
// rows in a row.
struct TagIndex {
  const char* mScript;
  int32_t mTag;
  const char* mTable;
  int32_t mRowsPerItem;
};

// The table the value under the tag of the named script picks from, or
// null when it picks from none.
const TagIndex* FindTagIndex(const std::string& script, int32_t tag);

}  // namespace databuilder
