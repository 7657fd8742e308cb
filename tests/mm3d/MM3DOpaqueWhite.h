#pragma once
// The colour the material and light tests start from: every component full.

#include "mm3d/MM3DColor.h"

inline constexpr MM3DColor kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
