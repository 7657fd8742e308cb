#include "tools/databuilder/ScriptTagRanges.h"

#include "tools/databuilder/SourceRanges.h"

namespace databuilder {

namespace {

struct TagRange {
  const char* mScript;
  int32_t mTag;
  NumberRange mRange;
};

constexpr TagRange kTagRanges[] = {
    {.mScript = "paths", .mTag = 1, .mRange = kPathRun},
    {.mScript = "area.defaults", .mTag = 0, .mRange = kPlace},
};

}  // namespace

const NumberRange* FindTagRange(const std::string& script, int32_t tag) {
  for (const TagRange& range : kTagRanges) {
    if (script == range.mScript && tag == range.mTag) return &range.mRange;
  }
  return nullptr;
}

}  // namespace databuilder
