#pragma once
// The check every camera recipe shares, a scene's model or a film's view.

#include "tools/databuilder/SourceTable.h"
#include "tools/databuilder/mesh/Vec.h"

namespace databuilder {

// Throws BuildError at the camera's "interest" unless the eye stands apart
// from it by at least a model's shortest length: else the camera has no
// direction to look in.
void RequireEyeApart(const SourceTable& camera, Vec3 eye, Vec3 interest);

}  // namespace databuilder
