/*
 * Keeps a per-thread stack of tallies: each MM3DRefusedValues pushes itself on construction and
 * pops on destruction, Refuse counts against the innermost one, and MM3DRefusedValuesClosed hides
 * the whole stack for its lifetime.
 */
#include "mm3d/MM3DRefusedValues.h"

#include "foundation/uu/UUReader.h"

namespace {

// The top of this thread's stack; each tally links to the one below it through mOuter.
thread_local MM3DRefusedValues* sInnermost = nullptr;

}  // namespace

MM3DRefusedValues::MM3DRefusedValues() : mOuter(sInnermost) { sInnermost = this; }

MM3DRefusedValues::~MM3DRefusedValues() { sInnermost = mOuter; }

bool MM3DRefusedValues::Refuse(UUReader& reader) {
  if (sInnermost != nullptr) {
    ++sInnermost->mCount;
    return true;
  }
  reader.SetError(kUUErrorShortRead);
  return false;
}

// Storing null makes Refuse fail the reader until the destructor puts the standing tally back.
MM3DRefusedValuesClosed::MM3DRefusedValuesClosed() : mStanding(sInnermost) { sInnermost = nullptr; }

MM3DRefusedValuesClosed::~MM3DRefusedValuesClosed() { sInnermost = mStanding; }
