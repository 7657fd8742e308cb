#pragma once
// The values of the program's own tables whose meaning fixes what they may
// hold beyond their field: a path's run, the place a new object drops at.
// A row's value under such a tag, a number or each component of its
// vector, must lie in the range of what it stands for.

#include "tools/databuilder/SourceTable.h"

#include <cstdint>
#include <string>

namespace databuilder {

// The range of the value under the tag of the named script, or null when
// only its field bounds it.
const NumberRange* FindTagRange(const std::string& script, int32_t tag);

}  // namespace databuilder
