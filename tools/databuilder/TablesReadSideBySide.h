#pragma once
// The tables the program reads side by side: it counts the items of one
// and reads the same item of the other (a ground and its sky, a path, its
// run and its way back, a chooser's item and the model it places). An
// item one of them lacks reads as none, or as the row of another item, so
// every such pair must hold as many items.

#include <cstdint>
#include <span>

namespace databuilder {

// Counts every row, in a table whose rows have no tags.
inline constexpr int32_t kEveryRow = -1;
// The drawing tool's tips come in this many sizes, one after another in
// the profiles.
inline constexpr int32_t kSizesPerTip = 5;

// The rows of a table that its reader counts: those of the tag.
struct CountedRows {
  const char* mTable;
  int32_t mTag;
};

// The counted rows of mRead are those of mBy times mRowsPerItem.
struct TablesSideBySide {
  CountedRows mRead;
  CountedRows mBy;
  int32_t mRowsPerItem = 1;
};

// Each pair, the table the program reads by the other's count first.
std::span<const TablesSideBySide> TablesReadSideBySide();

// A table whose counted rows the program's code reads by a count of its
// own: the size buttons, whose n-th picks the n-th size of a tip.
struct TableOfFixedCount {
  CountedRows mRows;
  int32_t mCount;
};

std::span<const TableOfFixedCount> TablesOfFixedCount();

}  // namespace databuilder
