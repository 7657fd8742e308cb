#pragma once
// A point of the scene (w = 1), as the tests write the ends of their rays.

#include "mm3d/MM3DVector.h"

namespace vpl::test {

inline MM3DVector ScenePoint(float x, float y, float z) { return MM3DVector(x, y, z, 1.0f); }

}  // namespace vpl::test
