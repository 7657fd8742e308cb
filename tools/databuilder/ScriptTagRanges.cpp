/*
 * Keeps two constant lookup lists keyed by script name and tag. One bounds the value under a tag;
 * the other names the table a value picks from and how many rows each of that table's items takes.
 * Both lookups scan their list linearly and return a pointer into static storage, or null when
 * nothing matches.
 */
#include "tools/databuilder/ScriptTagRanges.h"

#include "tools/databuilder/SourceRanges.h"
#include "tools/databuilder/TablesReadSideBySide.h"

namespace databuilder {

namespace {

struct TagRange {
  const char* mScript;
  int32_t mTag;
  NumberRange mRange;
};

// The settings of a new creation, by tag.
enum AreaDefault : int32_t {
  kDropPosition = 0,
  kLibraryModel = 1,
  kToolOption = 2,
  kDrawSize = 3,
  kRounded = 4,
  kPath = 5,
  kMagnetSize = 6,
  kGround = 7,
  kBackground = 8,
};

// Tag 1 of paths is a run in milliseconds. A draw size runs from 0 to kSizesPerTip - 1, and a
// rounded or ground setting is 0 or 1.
constexpr TagRange kTagRanges[] = {
    {.mScript = "paths", .mTag = 1, .mRange = kPathRun},
    {.mScript = "area.defaults", .mTag = kDropPosition, .mRange = kPlace},
    {.mScript = "area.defaults", .mTag = kDrawSize, .mRange = {0, kSizesPerTip - 1, true}},
    {.mScript = "area.defaults", .mTag = kRounded, .mRange = kSwitch},
    {.mScript = "area.defaults", .mTag = kGround, .mRange = kSwitch},
};

// A tool option picks an item of profiles that spans kSizesPerTip consecutive rows. Every other
// pick here spans one row of its table.
constexpr TagIndex kTagIndexes[] = {
    {.mScript = "area.defaults", .mTag = kLibraryModel, .mTable = "catalogue.1", .mRowsPerItem = 1},
    {.mScript = "area.defaults",
     .mTag = kToolOption,
     .mTable = "profiles",
     .mRowsPerItem = kSizesPerTip},
    {.mScript = "area.defaults", .mTag = kPath, .mTable = "paths", .mRowsPerItem = 1},
    {.mScript = "area.defaults", .mTag = kMagnetSize, .mTable = "magnet.reach", .mRowsPerItem = 1},
    {.mScript = "area.defaults", .mTag = kBackground, .mTable = "grounds", .mRowsPerItem = 1},
};

}  // namespace

const NumberRange* FindTagRange(const std::string& script, int32_t tag) {
  for (const TagRange& range : kTagRanges) {
    // The returned pointer refers to the constant array, so it stays valid for the whole run.
    if (script == range.mScript && tag == range.mTag) return &range.mRange;
  }
  return nullptr;
}

const TagIndex* FindTagIndex(const std::string& script, int32_t tag) {
  for (const TagIndex& index : kTagIndexes) {
    if (script == index.mScript && tag == index.mTag) return &index;
  }
  return nullptr;
}

}  // namespace databuilder
