/*
 * Holds the fixed pairs of tables whose counted rows must agree, and the tables whose counted rows
 * must equal a fixed count. The two functions hand these constexpr arrays out as spans over static
 * storage, so callers may keep them for as long as the program runs.
 */
#include "tools/databuilder/TablesReadSideBySide.h"

namespace databuilder {

namespace {

// A list's items, a group's children, a path's run, a tip's smoothness.
constexpr int32_t kItemTag = 0;
constexpr int32_t kChildTag = 9;
// kRunTag and kSmoothTag share the value 1; each only has meaning in its own table (paths,
// profiles).
constexpr int32_t kRunTag = 1;
constexpr int32_t kSmoothTag = 1;

// Each entry requires that mRead's counted rows equal mBy's times mRowsPerItem; for example, 3
// rows in profile.items need 15 profiles at kSizesPerTip.
constexpr TablesSideBySide kPairs[] = {
    {{"backdrops", kItemTag}, {"grounds", kItemTag}},
    {{"paths", kItemTag}, {"path.items", kItemTag}},
    {{"paths", kRunTag}, {"paths", kItemTag}},
    {{"paths.reverse", kItemTag}, {"paths", kItemTag}},
    {{"catalogue.1", kItemTag}, {"primitive.items.1", kItemTag}},
    {{"catalogue.2", kItemTag}, {"primitive.items.2", kItemTag}},
    {{"profiles", kItemTag}, {"profile.items", kItemTag}, kSizesPerTip},
    {{"profiles", kSmoothTag}, {"profiles", kItemTag}},
    {{"magnet.reach", kEveryRow}, {"size.selector", kChildTag}},
    {{"print.layouts.1", kItemTag}, {"print.modes", kChildTag}},
    {{"print.layouts.2", kItemTag}, {"print.modes", kChildTag}},
};

// The children of size.selector must number exactly kSizesPerTip, 5.
constexpr TableOfFixedCount kFixedCounts[] = {
    {{"size.selector", kChildTag}, kSizesPerTip},
};

}  // namespace

std::span<const TablesSideBySide> TablesReadSideBySide() { return kPairs; }

std::span<const TableOfFixedCount> TablesOfFixedCount() { return kFixedCounts; }

}  // namespace databuilder
