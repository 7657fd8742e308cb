/*
 * Tests the scale tool in two ways: the static Factor mapping from vertical drag offset to scale
 * factor, and a tool made on a ToolStage and driven with press, held, alternate and release flags.
 * The fixture reads the result back from the diagonal of the object's scale node matrix. One test
 * checks uniform growth and the alternate split of height from width, and the other checks that
 * scaling a character records no sound. SetUp must succeed before any test uses mTool.
 */
#include "app/creation/VPLToolScale.h"

#include "app/creation/VPLCreation.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "tests/app/creation/ToolSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace creation_support;

// Used for scales read back after a drag, which is looser than the 1e-5 used when Factor is called
// directly.
constexpr float kScaleTolerance = 0.05f;

TEST(VPLToolScaleFactorTest, GrowsToFourAtMostAndShrinksWithoutABound) {
  struct Case {
    float mOffset;
    float mFactor;
  };
  // The cases fit 1 + 0.3 × offset capped at 4 above zero, and 1 + 0.099 × offset below zero with
  // no floor. For example, -10 gives 0.01 and -20 gives -0.98. By the same fit, -8.59 gives about
  // 0.1496, just under 0.15.
  for (const Case& c : {Case{0.0f, 1.0f}, Case{1.0f, 1.3f}, Case{10.0f, 4.0f}, Case{25.0f, 4.0f},
                        Case{-1.0f, 0.901f}, Case{-10.0f, 0.01f}, Case{-20.0f, -0.98f}})
    EXPECT_NEAR(VPLToolScale::Factor(c.mOffset), c.mFactor, 1e-5f) << c.mOffset;
  // The object refuses a step at or below 0.15.
  EXPECT_LE(VPLToolScale::Factor(-8.59f), 0.15f);
}

class VPLToolScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT stops SetUp early, so no test body runs against an unready stage or a null tool.
    ASSERT_TRUE(mStage.Ready());
    mTool = mStage.Make(kVPLToolScale);
    ASSERT_NE(mTool, nullptr);
  }
  // Only the three diagonal elements are taken, with w set to 0, so rotation or shear in the
  // matrix would not show here.
  static MM3DVector Scale(const VPLObj& object) {
    const MM3DMatrix& m = object.GetScaleNode()->GetMatrix();
    return MM3DVector(m.mElement[0][0], m.mElement[1][1], m.mElement[2][2], 0.0f);
  }

  ToolStage mStage;
  std::unique_ptr<VPLTool> mTool;
};

TEST_F(VPLToolScaleTest, RisingGrowsUniformlyAndShiftSplitsHeightFromWidth) {
  VPLObjCreation* object = mStage.AddBlock(kOrigin);
  mStage.Send(*mTool, kOrigin, kVPLPress | kVPLHeld);
  mStage.Send(*mTool, MM3DVector(0.0f, 2.0f, 0.0f, 1.0f), kVPLHeld);
  const MM3DVector uniform = Scale(*object);
  // A rise of 2 gives 1 + 0.3 × 2 = 1.6, and without the alternate flag z must match x.
  EXPECT_NEAR(uniform.mX, 1.6f, kScaleTolerance);
  EXPECT_NEAR(uniform.mZ, uniform.mX, 1e-6f);
  mStage.Send(*mTool, MM3DVector(0.0f, 2.0f, 0.0f, 1.0f), kVPLRelease);

  // A second block at the same place, with the first removed, leaves only the new block for the
  // alternate press to pick.
  VPLObjCreation* other = mStage.AddBlock(MM3DVector(0.0f, 0.0f, 0.0f, 1.0f));
  mStage.Creation().RemoveObject(object);
  mStage.Send(*mTool, kOrigin, kVPLPress | kVPLHeld | kVPLAlternate);
  // The camera looks along z: travel along x is the world's x.
  mStage.Send(*mTool, MM3DVector(1.0f, 2.0f, 0.0f, 1.0f), kVPLHeld | kVPLAlternate);
  // Height follows the rise of 2 (1.6), while width follows the sideways travel of 1 (1.3),
  // applied equally to x and z.
  const MM3DVector split = Scale(*other);
  EXPECT_NEAR(split.mY, 1.6f, kScaleTolerance);
  EXPECT_NEAR(split.mX, 1.3f, kScaleTolerance);
  EXPECT_NEAR(split.mZ, split.mX, 1e-6f);
}

TEST_F(VPLToolScaleTest, ScalingTheCharacterIsSilent) {
  auto* character = new TestCharacter(&mStage.Area(), MakeBlock(), &mStage.Creation());
  mStage.Creation().AddObjectAt(character, kOrigin);
  RecordingSound& sound = mStage.Record(*mTool);
  // The drag rises one unit and comes back to the press point, yet the scale is still expected to
  // be above 1.
  mStage.Drag(*mTool, {kOrigin, MM3DVector(0.0f, 1.0f, 0.0f, 1.0f), kOrigin});
  EXPECT_GT(Scale(*character).mX, 1.0f);
  // Every sound counter the recorder keeps must stay at zero.
  for (int32_t count : sound.mCounts) EXPECT_EQ(count, 0);
}

}  // namespace
