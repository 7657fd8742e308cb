/*
 * Tests VPLPombleVisual: how SpreadPoseWeights spreads a pose from 0 to 1 over a blend-shape
 * node's targets, how BindBlendNodes files a model's blend nodes by part code, and how part poses
 * and on flags behave. A plain test drives the weights alone. VPLPombleVisualBindingTest builds
 * synthetic models from a FixtureSpec. VPLPombleVisualOnDataTest loads the program's Pomble model
 * from the built data files to check the ghost highlight, the pose record written by WritePose and
 * read by ReadPose, and drawn pixels.
 */
#include "app/creation/VPLPombleVisual.h"

#include "app/creation/VPLObjCreationChar.h"
#include "app/objects/VPLDisplayTreeVisitors.h"
#include "mm/stage/MMDrawContext.h"
#include "mm3d/MM3DDisplayTreeNodeBlendShape.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DDisplayTreeNodeSRTTransform.h"
#include "mm3d/MM3DModelCollection.h"
#include "mm3d/MM3DRefusedValues.h"
#include "tests/app/creation/PombleSupport.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/mm3d/MM3DStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace pomble_support;

// Visits the model's display tree downward, finds every blend-shape array node, and collects each
// node's first weight. Every node must have at least one weight.
std::vector<float> BlendFirstWeights(const MM3DModel& model) {
  UUGrowableArray<MM3DDisplayTreeNode*> nodes;
  VPLFindAllOfTypeVisitor visitor(kMM3DNodeIndexedBlendShapeArray, nodes);
  model.GetDisplayTree()->Accept(visitor, kMM3DVisitDown);
  std::vector<float> first;
  for (MM3DDisplayTreeNode* node : nodes) {
    first.push_back(static_cast<MM3DDisplayTreeNodeIndexedBlendShapeArray*>(node)->GetWeights()[0]);
  }
  return first;
}

// Copies the first n weights. The caller must keep n within the array's count.
std::vector<float> FirstWeights(const UUGrowableArray<float>& weights, int32_t n) {
  return std::vector<float>(weights.Begin(), weights.Begin() + n);
}

// A node of n targets and the weights the visual spreads a pose over.
struct PoseCase {
  int16_t mTargets;
  float mPose;
  std::vector<float> mWeights;
};

TEST(VPLPombleVisualTest, APoseSpreadsOverTheTargetAtOrBelowItAndItsNeighbour) {
  // 0.7578125 and 0.5078125 are exact binary fractions, like every expected weight, so exact
  // equality on floats is meaningful. A single-target node takes weight 1 at every pose.
  const PoseCase cases[] = {
      {3, 0.0f, {1, 0, 0}},
      {3, 1.0f, {0, 0, 1}},
      {3, 0.5f, {0, 1, 0}},
      {3, 0.25f, {0, 0, 0}},
      {3, 0.375f, {0.5f, 0.5f, 0}},
      {3, 0.625f, {0.5f, 0.5f, 0}},
      {3, 0.75f, {1, 0, 0}},
      {3, 0.7578125f, {0, 0.96875f, 0.03125f}},
      {2, 0.25f, {0.5f, 0}},
      {2, 0.5f, {0, 0}},
      {2, 0.75f, {0.5f, 0.5f}},
      {2, 0.5078125f, {0.984375f, 0.015625f}},
      {1, 0.0f, {1}},
      {1, 0.3f, {1}},
      {1, 1.0f, {1}},
      {4, 0.5f, {1, 0, 0, 0}},
  };
  // One visual serves all cases. Each case builds a fresh node with mTargets zero weights and
  // empty target meshes.
  VPLPombleVisual visual(nullptr, app_fixtures::MakeQuad(), 1);
  for (const PoseCase& c : cases) {
    UUGrowableArray<float> targets;
    targets.Insert(0, c.mTargets, 0.0f);
    MM3DDisplayTreeNodeIndexedBlendShapeArray node(
        std::move(targets), MM3DMeshTargets<MM3DVector>(), MM3DMeshTargets<MM3DVector>());
    UUGrowableArray<float> weights;
    visual.SpreadPoseWeights(&node, weights, c.mPose, false);
    EXPECT_EQ(FirstWeights(weights, c.mTargets), c.mWeights)
        << c.mTargets << " targets, pose " << c.mPose;
  }
}

class VPLPombleVisualBindingTest : public ::testing::Test {
 protected:
  // The model is kept in mModel so a test can search its display tree after binding.
  std::unique_ptr<VPLPombleVisual> Bind(const FixtureSpec& spec) {
    mModel = MakePombleFixture(spec);
    auto visual = std::make_unique<VPLPombleVisual>(nullptr, mModel, 1);
    visual->BindBlendNodes();
    return visual;
  }
  static int32_t Targets(const MM3DDisplayTreeNodeIndexedBlendShapeArray* node) {
    // -1 tells a missing node apart from a node with no targets.
    return node != nullptr ? node->GetWeights().Count() : -1;
  }

  UURefCount<MM3DModel> mModel;
};

// Target counts tell the fixture's nodes apart.
TEST_F(VPLPombleVisualBindingTest, PartCodesFileTheNodesAndTheMarkedOnesStayUnfiled) {
  FixtureSpec spec;
  // Each entry gives a part, a first weight and a target count. The differing target counts
  // identify afterwards which node each part received.
  spec.mBlends = {{kVPLHead, 0.0f, 3},      {kVPLHead, 0.0f, 6},      {kVPLTorso, 3.0f, 4},
                  {kVPLTorso, 0.1f, 7},     {kVPLTorso, 0.9f, 8},     {kVPLLeftArm, 1.5f, 5},
                  {kVPLRightArm, -1.5f, 9}, {kVPLLeftFoot, 6.0f, 10}, {kVPLRightFoot, 5.0f, 2}};
  const std::unique_ptr<VPLPombleVisual> visual = Bind(spec);
  ASSERT_EQ(visual->GetHeadNodes().Count(), 1);
  EXPECT_EQ(Targets(visual->GetHeadNodes()[0]), 6);
  EXPECT_EQ(visual->GetWeights(kVPLHead).Count(), 6);
  EXPECT_EQ(Targets(visual->GetBlendNode(kVPLTorso)), 4);
  EXPECT_EQ(Targets(visual->GetBlendNode(kVPLLeftArm)), 5);
  EXPECT_EQ(visual->GetBlendNode(kVPLRightArm), nullptr);
  EXPECT_EQ(visual->GetBlendNode(kVPLLeftFoot), nullptr);
  EXPECT_EQ(Targets(visual->GetBlendNode(kVPLRightFoot)), 2);
  // Filed nodes start at 0; the marked ones keep their mark.
  EXPECT_EQ(visual->GetBlendNode(kVPLTorso)->GetWeights()[0], 0.0f);
  const std::vector<float> first = BlendFirstWeights(*mModel);
  // The nodes given 0.1 and 0.9 were left unfiled, so those first weights are still found in the
  // model.
  for (const float mark : {0.1f, 0.9f}) {
    EXPECT_NE(std::find(first.begin(), first.end(), mark), first.end()) << mark;
  }
}

TEST_F(VPLPombleVisualBindingTest, APoseReachesTheNodesOnlyWhenDrawn) {
  const std::unique_ptr<VPLPombleVisual> visual = Bind({});
  visual->SetPartPose(kVPLTorso, 1.0f, false);
  visual->SetPartPose(kVPLHead, 0.0f, false);
  const MM3DDisplayTreeNodeIndexedBlendShapeArray& torso = *visual->GetBlendNode(kVPLTorso);
  // A pose of 1 on four targets belongs in the last weight, index 3, but setting the pose alone
  // leaves it at 0.
  EXPECT_EQ(torso.GetWeights()[3], 0.0f);
  // Drawing pushes the stored poses into the nodes: the torso's last target and the head's first
  // target reach 1.
  visual->Draw(MMDrawContext{});
  EXPECT_EQ(torso.GetWeights()[3], 1.0f);
  EXPECT_EQ(visual->GetHeadNodes()[0]->GetWeights()[0], 1.0f);
  EXPECT_FLOAT_EQ(visual->GetPartPose(kVPLTorso), 1.0f);
}

// Only a damaged record brings such values: they pose as the nearer end
// of 0..1 and never reach past the node's targets.
TEST_F(VPLPombleVisualBindingTest, APoseOutsideZeroToOneIsTakenAsItsNearerEnd) {
  const std::unique_ptr<VPLPombleVisual> visual = Bind({});
  struct Case {
    float mValue;
    float mTaken;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case c : {Case{-1.0f, 0.0f}, Case{2.5f, 1.0f}, Case{inf, 1.0f}, Case{-inf, 0.0f},
                       Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    // Weights from the odd value must equal the weights from the end it is taken as. NaN is taken
    // as 0, and the count stays at the node's 5 targets.
    visual->SetPartPose(kVPLLeftArm, c.mValue, false);
    const std::vector<float> weights = FirstWeights(visual->GetWeights(kVPLLeftArm), 5);
    visual->SetPartPose(kVPLLeftArm, c.mTaken, false);
    EXPECT_EQ(weights, FirstWeights(visual->GetWeights(kVPLLeftArm), 5)) << c.mValue;
    EXPECT_EQ(visual->GetWeights(kVPLLeftArm).Count(), 5);
  }
}

TEST_F(VPLPombleVisualBindingTest, AMissingPartNodeOnlyChangesTheFlag) {
  FixtureSpec spec;
  spec.mMissingParts = {kVPLLeftFoot};
  const std::unique_ptr<VPLPombleVisual> visual = Bind(spec);
  EXPECT_EQ(visual->GetPartNode(kVPLLeftFoot), nullptr);
  visual->SetLeftFootOn(false);
  EXPECT_FALSE(visual->IsPartOn(kVPLLeftFoot));
  visual->SwitchPartOn(kVPLLeftFoot);
  EXPECT_TRUE(visual->IsPartOn(kVPLLeftFoot));
  EXPECT_FALSE(visual->IsPartOn(kVPLBodyPartCount));
  // A part code of -1 is passed to check only that the call returns; nothing is asserted after it.
  visual->SwitchPartOn(-1);
}

// The program's own Pomble and ghost.
class VPLPombleVisualOnDataTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()) << "the built data files (VPL_DATA_DIR)"; }
  // Each character loads the Pomble model with the stage's texture map and gets its own visual.
  std::unique_ptr<VPLObjCreationChar> MakeCharacter() {
    return std::make_unique<VPLObjCreationChar>(
        &mStage.Scene(), MM3DGetModel(kPombleModel, mStage.Stage()->GetTextureMap()), nullptr);
  }
  static std::vector<uint8_t> PoseRecord(const VPLPombleVisual& visual) {
    ByteWriter writer;
    EXPECT_TRUE(visual.WritePose(writer));
    return writer.mBytes;
  }

  DataFiles mFiles;
  InterfaceStage mStage;
};

TEST_F(VPLPombleVisualOnDataTest, TheBaseHidesThePartsButKeepsThemOn) {
  const std::unique_ptr<VPLObjCreationChar> character = MakeCharacter();
  VPLPombleVisual& visual = *character->GetPoseVisual();
  // The qualified call runs the base class's AllPartsOff without virtual dispatch. It hides every
  // part node but leaves each on flag set.
  visual.VPLBasePombleVisual::AllPartsOff();
  for (int32_t part = 0; part < kVPLBodyPartCount; ++part) {
    ASSERT_NE(visual.GetPartNode(part), nullptr) << part;
    EXPECT_FALSE(visual.GetPartNode(part)->IsVisible()) << part;
    EXPECT_TRUE(visual.IsPartOn(part)) << part;
  }
}

TEST_F(VPLPombleVisualOnDataTest, PartsOffShowEveryGhostPart) {
  const std::unique_ptr<VPLObjCreationChar> character = MakeCharacter();
  character->CreatePartHighlight();
  VPLPombleVisual& visual = *character->GetPoseVisual();
  const VPLBasePombleVisual* ghost = visual.GetHighlightVisual();
  ASSERT_NE(ghost, nullptr);
  // The derived AllPartsOff clears the flags and hides the body, while every ghost part becomes
  // visible.
  visual.AllPartsOff();
  for (int32_t part = 0; part < kVPLBodyPartCount; ++part) {
    EXPECT_FALSE(visual.IsPartOn(part)) << part;
    EXPECT_FALSE(visual.GetPartNode(part)->IsVisible()) << part;
    ASSERT_NE(ghost->GetPartNode(part), nullptr) << part;
    EXPECT_TRUE(ghost->GetPartNode(part)->IsVisible()) << part;
  }
  visual.SetTorsoOn(true);
  // Turning the torso back on hides the ghost's torso.
  EXPECT_FALSE(ghost->GetPartNode(kVPLTorso)->IsVisible());
}

TEST_F(VPLPombleVisualOnDataTest, ThePoseRecordReadsBackWithoutAGhost) {
  const std::unique_ptr<VPLObjCreationChar> character = MakeCharacter();
  VPLPombleVisual& visual = *character->GetPoseVisual();
  visual.SetPartPose(kVPLRightArm, 0.625f, false);
  visual.SetLeftFootOn(false);
  const std::vector<uint8_t> record = PoseRecord(visual);
  ASSERT_EQ(record.size(), static_cast<size_t>(VPLPombleVisual::kPoseRecordSize));
  // The record's first byte, the ghost flag, is 0 because this character never made a ghost.
  EXPECT_EQ(record[0], 0);

  const std::unique_ptr<VPLObjCreationChar> copy = MakeCharacter();
  ByteReader reader(record);
  ASSERT_TRUE(copy->GetPoseVisual()->ReadPose(reader));
  // Reading the pose does not create a ghost on the copy.
  EXPECT_EQ(copy->GetHighlightVisual(), nullptr);
  EXPECT_EQ(PoseRecord(*copy->GetPoseVisual()), record);
  EXPECT_FALSE(copy->GetPoseVisual()->IsPartOn(kVPLLeftFoot));
  EXPECT_FLOAT_EQ(copy->GetPoseVisual()->GetPartPose(kVPLRightArm), 0.625f);
}

// A pose no slider makes fails the read, or, while a tally of refused
// values stands, is counted and reads at rest; 0 and 1 are the slider's
// ends.
TEST_F(VPLPombleVisualOnDataTest, APoseBeyondTheSliderIsRefused) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // The ghost flag, then per part its pose and on flag.
  constexpr size_t kRightArmPose = 1 + kVPLRightArm * (sizeof(float) + 1);
  // The values just above 1 and just below 0 are refused, while 0 and 1 themselves are taken, so
  // the accepted range includes both ends.
  const struct {
    float mPose;
    bool mRefused;
  } cases[] = {
      {0.0f, false},
      {1.0f, false},
      {std::numeric_limits<float>::quiet_NaN(), true},
      {kInfinity, true},
      {-kInfinity, true},
      {-5.0f, true},
      {1e38f, true},
      {std::nextafter(1.0f, 2.0f), true},
      {-std::numeric_limits<float>::denorm_min(), true},
  };
  const std::unique_ptr<VPLObjCreationChar> character = MakeCharacter();
  std::vector<uint8_t> record = PoseRecord(*character->GetPoseVisual());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mPose);
    // Each case overwrites the same four bytes, so no earlier case's value remains in the record.
    std::memcpy(record.data() + kRightArmPose, &c.mPose, sizeof c.mPose);
    const std::unique_ptr<VPLObjCreationChar> copy = MakeCharacter();
    VPLPombleVisual& visual = *copy->GetPoseVisual();
    ByteReader alone(record);
    // Without a tally, a refused pose fails the whole read.
    EXPECT_EQ(visual.ReadPose(alone), !c.mRefused);
    // The tally is made before the second read, which then succeeds and counts one refusal per bad
    // pose.
    const MM3DRefusedValues refused;
    ByteReader tallied(record);
    ASSERT_TRUE(visual.ReadPose(tallied));
    EXPECT_EQ(refused.Count(), c.mRefused ? 1 : 0);
    // A refused pose reads as exactly 0; an accepted one keeps its exact value.
    EXPECT_EQ(visual.GetPartPose(kVPLRightArm), c.mRefused ? 0.0f : c.mPose);
  }
}

TEST_F(VPLPombleVisualOnDataTest, ASixPartPomblePosesEveryPart) {
  const std::unique_ptr<VPLObjCreationChar> character = MakeCharacter();
  const VPLPombleVisual& visual = *character->GetPoseVisual();
  EXPECT_EQ(visual.GetHeadNodes().Count(), 1);
  // Every part from the torso to the last part code must have a blend node on the data model.
  for (int32_t part = kVPLTorso; part < kVPLBodyPartCount; ++part) {
    EXPECT_NE(visual.GetBlendNode(part), nullptr) << part;
  }
}

// How far one colour channel must lead another; a pixel of the backdrop.
constexpr int kVisualMargin = 30;
constexpr UUPoint kCorner{4, 4};

// The middle of the box around the first mesh of the part, in the world.
MM3DVector PartCentre(const VPLBasePombleVisual& visual, int32_t part) {
  auto* mesh =
      static_cast<MM3DDisplayTreeNodeIndexedMesh*>(VPLFindMeshes(visual.GetPartNode(part))[0]);
  MM3DMatrix world;
  mesh->GetWorldMatrix(world);
  // Starting at ±1e9 lets the first real vertex replace both corners.
  MM3DVector low(1e9f, 1e9f, 1e9f, 1.0f);
  MM3DVector high(-1e9f, -1e9f, -1e9f, 1.0f);
  for (const MM3DVector& p : mesh->GetPart(0).mBlocks[0]->mPositions) {
    MM3DVector w;
    world.TransformPoint(w, p);
    low = MM3DVector(std::min(low.mX, w.mX), std::min(low.mY, w.mY), std::min(low.mZ, w.mZ), 1.0f);
    high =
        MM3DVector(std::max(high.mX, w.mX), std::max(high.mY, w.mY), std::max(high.mZ, w.mZ), 1.0f);
  }
  return MM3DVector((low.mX + high.mX) / 2, (low.mY + high.mY) / 2, (low.mZ + high.mZ) / 2, 1.0f);
}

// Drawn: the body where a part is on, the pale ghost where it is off, and
// nothing there once the ghost is hidden (as for a thumbnail).
TEST_F(VPLPombleVisualOnDataTest, APosedPombleShowsTheGhostOfItsMissingParts) {
  const std::unique_ptr<VPLObjCreationChar> character = MakeCharacter();
  character->CreatePartHighlight();
  VPLPombleVisual& visual = *character->GetPoseVisual();
  visual.SetPartPose(kVPLRightArm, 1.0f, true);
  mStage.RunFrame();
  // The head's screen point is found once and reused, so all three frames sample the same pixel.
  const UUPoint head = mStage.ScreenPointOf(PartCentre(visual, kVPLHead));
  const Rgb body = mStage.PixelAt(head);
  // With the head on, the pixel shows the body, red leading blue by more than the margin.
  EXPECT_GT(body.mRed, body.mBlue + kVisualMargin) << body;

  visual.SetHeadOn(false);
  visual.SetLeftFootOn(false);
  mStage.RunFrame();
  const Rgb ghost = mStage.PixelAt(head);
  // With the head off, the ghost shows there instead, blue leading red.
  EXPECT_GT(ghost.mBlue, ghost.mRed + kVisualMargin) << ghost;

  character->HidePartHighlight();
  mStage.RunFrame();
  // Once the ghost is hidden, the head's pixel must match the backdrop at the corner.
  EXPECT_TRUE(Near(mStage.PixelAt(head), mStage.PixelAt(kCorner))) << mStage.PixelAt(head);
}

}  // namespace
