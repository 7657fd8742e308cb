/*
 * Tests the point, infinite, ambient and spot light sources through the per-vertex shading
 * interface. After Transform, a vertex pass gives the direction toward the light and the colour
 * the light adds at that vertex, while GetAmbient gives the ambient part. ShadeOne drives a
 * one-vertex pass in the order BeginVertices, ShadeVertex, EndVertices. The spot light fixture
 * checks the full-strength cone, the penumbra falloff, and re-aiming through the light's interest
 * point.
 */
#include "mm3d/MM3DLightSources.h"

#include "mm3d/MM3DMatrix.h"
#include "tests/mm3d/MM3DOpaqueWhite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

MM3DMatrix Identity() {
  MM3DMatrix m;
  m.SetIdentity();
  return m;
}

// Runs one vertex pass over a single vertex.
void ShadeOne(MM3DLight& light, const MM3DVector& vertex, MM3DVector& direction, MM3DColor& color) {
  // BeginVertices takes a pointer to the cursor, so the light reads the vertex through it.
  const MM3DVector* cursor = &vertex;
  light.BeginVertices(&cursor, &direction, &color);
  light.ShadeVertex();
  light.EndVertices();
}

TEST(MM3DLightSourcesTest, PointLightPointsTowardItselfWithItsEffectiveColour) {
  // The effective colour is colour times intensity, alpha included: (1, 0.5, 0, 1) times 0.5 gives
  // (0.5, 0.25, 0, 0.5).
  MM3DPointLightSource light(MM3DVector(0.0f, 0.0f, 2.0f, 1.0f), {1.0f, 0.5f, 0.0f, 1.0f}, 0.5f);
  light.Transform(Identity(), false);
  MM3DVector direction(0.0f, 0.0f, 0.0f, 0.0f);
  MM3DColor color{};
  ShadeOne(light, MM3DVector(0.0f, 0.0f, 0.0f, 1.0f), direction, color);
  // Seen from the origin, the light at z = 2 lies along +z.
  EXPECT_NEAR(direction.mZ, 1.0f, 1e-3f);
  EXPECT_NEAR(direction.mX, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(color.mR, 0.5f);
  EXPECT_FLOAT_EQ(color.mG, 0.25f);
  EXPECT_FLOAT_EQ(color.mA, 0.5f);

  // A light at the vertex itself gives no direction, so it adds nothing.
  ShadeOne(light, MM3DVector(0.0f, 0.0f, 2.0f, 1.0f), direction, color);
  EXPECT_EQ(direction.LengthSquared(), 0.0f);

  MM3DColor ambient{};
  light.GetAmbient(ambient);
  // Starting from a zeroed colour, a point light gives no ambient red, but ambient alpha comes
  // back as 1.
  EXPECT_EQ(ambient.mR, 0.0f);
  EXPECT_EQ(ambient.mA, 1.0f);
}

TEST(MM3DLightSourcesTest, InfiniteLightShadesWithAUnitDirection) {
  // The direction (0, 2, 0) comes back as (0, 1, 0) whatever the vertex's position.
  MM3DInfiniteLightSource light(kOpaqueWhite, 1.0f, MM3DVector(0.0f, 2.0f, 0.0f, 0.0f));
  MM3DMatrix m = Identity();
  m.mElement[3][0] = 5.0f;  // a translation must not move a direction
  light.Transform(m, false);
  MM3DVector direction{};
  MM3DColor color{};
  ShadeOne(light, MM3DVector(9.0f, 9.0f, 9.0f, 1.0f), direction, color);
  EXPECT_FLOAT_EQ(direction.mX, 0.0f);
  EXPECT_FLOAT_EQ(direction.mY, 1.0f);
  EXPECT_FLOAT_EQ(direction.mW, 0.0f);
  EXPECT_FLOAT_EQ(color.mG, 1.0f);
}

TEST(MM3DLightSourcesTest, AmbientLightOnlyContributesAmbient) {
  MM3DAmbientLightSource light({0.5f, 0.5f, 0.5f, 1.0f}, 2.0f);
  MM3DColor ambient{};
  light.GetAmbient(ambient);
  // Ambient colour is scaled by intensity, alpha included: 0.5 times 2 gives 1, and an alpha of 1
  // becomes 2.
  EXPECT_FLOAT_EQ(ambient.mR, 1.0f);
  EXPECT_FLOAT_EQ(ambient.mA, 2.0f);
  MM3DVector direction{};
  MM3DColor color{};
  light.Illuminate(MM3DVector(1.0f, 0.0f, 0.0f, 1.0f), direction, color);
  EXPECT_EQ(color.mR, 0.0f);
  EXPECT_EQ(direction.LengthSquared(), 0.0f);
}

TEST(MM3DLightSourcesTest, DefaultLightHasNoEffectiveColour) {
  MM3DPointLightSource light;
  EXPECT_EQ(light.GetEffectiveColor().mR, 0.0f);
  EXPECT_EQ(light.GetEffectiveColor().mA, 0.0f);
}

// A spot light at z = 1 aiming at the origin: vertices on the z = 0 plane
// at distance x from the axis lie at atan(x) from it.
class SpotLightTest : public testing::Test {
 protected:
  // Both values are pi/8: full strength up to 22.5 degrees off the axis, falling to zero by 45
  // degrees.
  static constexpr float kCone = std::numbers::pi_v<float> / 8.0f;
  static constexpr float kPenumbra = std::numbers::pi_v<float> / 8.0f;

  SpotLightTest()
      : mLight(MM3DVector(0.0f, 0.0f, 1.0f, 1.0f), kOpaqueWhite, 1.0f,
               std::make_unique<MM3DSpotLightInterest>(MM3DVector(0.0f, 0.0f, 0.0f, 1.0f)), kCone,
               kPenumbra) {
    mLight.Transform(Identity(), false);
  }

  MM3DColor ColorAtAngle(float angle) {
    MM3DVector direction{};
    MM3DColor color{};
    // The light is one unit above the z = 0 plane, so a vertex at x = tan(angle) lies at that
    // angle from the axis.
    ShadeOne(mLight, MM3DVector(std::tan(angle), 0.0f, 0.0f, 1.0f), direction, color);
    return color;
  }

  MM3DSpotLightSource mLight;
};

TEST_F(SpotLightTest, ConeAndPenumbraEdges) {
  struct Case {
    float angle;
    float expected;
  };
  // The middle of the penumbra gives half strength, and alpha stays 1 at every angle.
  const Case cases[] = {
      {0.0f, 1.0f},
      {kCone * 0.9f, 1.0f},
      {kCone + kPenumbra / 2.0f, 0.5f},
      {kCone + kPenumbra * 1.01f, 0.0f},
      {1.4f, 0.0f},
  };
  for (const Case& c : cases) {
    const MM3DColor color = ColorAtAngle(c.angle);
    EXPECT_NEAR(color.mR, c.expected, 1e-4f) << c.angle;
    EXPECT_FLOAT_EQ(color.mA, 1.0f) << c.angle;
  }
}

TEST_F(SpotLightTest, MovingTheAimPointAloneRecomputesTheDirection) {
  // Moving the interest point takes effect when Transform runs again; the light then aims from (0,
  // 0, 1) along +x.
  mLight.GetInterest()->SetPoint(MM3DVector(1.0f, 0.0f, 1.0f, 1.0f));
  mLight.Transform(Identity(), false);
  // Now aiming along +x: the old axis point lies 90 degrees off.
  EXPECT_FLOAT_EQ(ColorAtAngle(0.0f).mR, 0.0f);
  MM3DVector direction{};
  MM3DColor color{};
  // (5, 0, 1) lies on the new axis, so it gets full strength.
  mLight.Illuminate(MM3DVector(5.0f, 0.0f, 1.0f, 1.0f), direction, color);
  EXPECT_FLOAT_EQ(color.mR, 1.0f);
}

TEST(MM3DLightSourcesTest, SpotLightWithoutAimPointKeepsItsDirection) {
  // With no interest object, the light keeps its constructed aim; a vertex straight below at z =
  // -5 gets full strength, so it lies within the cone.
  MM3DSpotLightSource light(MM3DVector(0.0f, 0.0f, 1.0f, 1.0f), kOpaqueWhite, 1.0f, nullptr, 0.5f,
                            0.5f);
  light.Transform(Identity(), true);
  MM3DVector direction{};
  MM3DColor color{};
  light.Illuminate(MM3DVector(0.0f, 0.0f, -5.0f, 1.0f), direction, color);
  EXPECT_FLOAT_EQ(color.mR, 1.0f);
}

}  // namespace
