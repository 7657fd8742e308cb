#pragma once
// Whether a point or direction is where it should be: x, y and z each
// within the tolerance (w is left out).

#include "mm3d/MM3DVector.h"

#include <gtest/gtest.h>

inline void ExpectXyzNear(const MM3DVector& actual, const MM3DVector& expected, float tolerance) {
  EXPECT_NEAR(actual.mX, expected.mX, tolerance);
  EXPECT_NEAR(actual.mY, expected.mY, tolerance);
  EXPECT_NEAR(actual.mZ, expected.mZ, tolerance);
}
