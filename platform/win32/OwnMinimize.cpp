#include "platform/win32/OwnMinimize.h"

namespace vpl::platform {

// An unmapping made before the server read the minimize is not its answer,
// nor is a mapping that comes before the answer.
bool OwnMinimize::DesktopMapped(bool mapped, unsigned long serial) {
  if (mStage == Stage::Asked && !mapped && serial >= mRequest) mStage = Stage::Unmapped;
  if (mStage != Stage::Unmapped || !mapped) return false;
  mStage = Stage::None;
  return true;
}

}  // namespace vpl::platform
