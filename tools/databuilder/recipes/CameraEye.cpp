/*
 * Rejects, at the camera table's interest entry, an eye nearer its interest than the shortest
 * model length, or a NaN distance.
 */
#include "tools/databuilder/recipes/CameraEye.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/SourceRanges.h"

namespace databuilder {

void RequireEyeApart(const SourceTable& camera, Vec3 eye, Vec3 interest) {
  if (!(Length(interest - eye) >= kModelLength.mLow)) {
    throw BuildError(camera.Where("interest") + ": a camera looks from its eye elsewhere");
  }
}

}  // namespace databuilder
