/*
 * Tests of VPLObj, the scene object that carries a model in a display tree and places it through a
 * chain of translation, rotation and scale nodes between the tree's root and the model. Every
 * object is made in the interface stage's scene, and it reads button definitions from the app
 * files that SetUp checks. Make builds an object from a model and, optionally, a script resource.
 * MaterialOf walks the display tree to the mesh materials that colour, alpha and material calls
 * change. The tests cover placement and bounds, how the transform nodes are laid out and rebuilt,
 * and hit tests and picks against meshes, hidden parts and a deformed skin.
 */
#include "app/objects/VPLObj.h"

#include "app/objects/VPLDisplayTreeVisitors.h"
#include "app/objects/VPLVertexHolder.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DDisplayTreeNodeJoint.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "mm3d/MM3DDisplayTreeNodeWithVisibility.h"
#include "mm3d/MM3DMaterialLambert.h"
#include "tests/app/objects/ScenePoint.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/mm3d/MM3DModelSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace app_fixtures;

using vpl::test::ScenePoint;

// A segment along z through the point (x, y).
VPLSegment AlongZ(float x, float y) {
  // From z = -10 to z = 10, so it passes any point at (x, y) whose z lies in that range.
  return VPLSegment{ScenePoint(x, y, -10), ScenePoint(x, y, 10)};
}

// An object whose transform nodes hang under a named node of its model.
class AnchoredObj : public VPLObj {
 public:
  AnchoredObj(MMScene* scene, const UURefCount<MM3DModel>& model, const char* anchor)
      : VPLObj(scene, model) {
    // The base constructor has already placed transform nodes, and RemoveTransformNodes takes them
    // out. CreateTransformNodes runs only once the anchor is named, so the new nodes go under that
    // node; the anchor test below finds them there.
    RemoveTransformNodes();
    SetAnchorName(anchor);
    CreateTransformNodes();
  }
};

class VPLObjTest : public ::testing::Test {
 protected:
  // A failed readiness check stops the test before any object or button definition is read.
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()); }

  std::unique_ptr<VPLObj> Make(const UURefCount<MM3DModel>& model,
                               MMResourceId script = kMMNoResource) {
    return std::make_unique<VPLObj>(&mStage.Scene(), model, script);
  }
  // The material of the first part of the n-th mesh.
  static MM3DMaterial& MaterialOf(const VPLObj& object, int32_t n) {
    // VPLFindMeshes lists the mesh nodes in tree order, so for MakeTwoMeshes n = 1 is the second
    // mesh. The reference returned is the part's own material object, which lets tests compare
    // addresses.
    const UUGrowableArray<MM3DDisplayTreeNode*> meshes = VPLFindMeshes(object.GetDisplayTreeRoot());
    return *static_cast<MM3DDisplayTreeNodeIndexedMesh*>(meshes[n])->GetPart(0).mMaterial;
  }

  AppFiles mFiles;
  InterfaceStage mStage;
};

TEST_F(VPLObjTest, PositioningMovesTheObjectAndItsBoxButScalingLeavesTheBox) {
  const std::unique_ptr<VPLObj> quad = Make(MakeQuad());
  quad->SetPosition(1, 2, 3);
  EXPECT_TRUE(quad->GetWorldPosition().Equals(ScenePoint(1, 2, 3)));
  MM3DVector min = ScenePoint(0, 0, 0);
  MM3DVector max = ScenePoint(0, 0, 0);
  quad->GetBounds(min, max);
  // The quad spans one unit either side of its origin in x and y and is flat in z: placed at (1,
  // 2, 3), it gives min (0, 1, 3) and max (2, 3, 3).
  EXPECT_TRUE(min.Equals(ScenePoint(0, 1, 3)));
  EXPECT_TRUE(max.Equals(ScenePoint(2, 3, 3)));

  quad->SetScale(2, 2, 2);
  quad->GetBounds(min, max);
  // The stored box is not recomputed by SetScale.
  EXPECT_TRUE(max.Equals(ScenePoint(2, 3, 3)));
  quad->RefreshBounds();
  quad->GetBounds(min, max);
  // After the refresh the half-size doubles to 2, so max becomes (1 + 2, 2 + 2, 3) = (3, 4, 3).
  EXPECT_TRUE(max.Equals(ScenePoint(3, 4, 3)));
}

TEST_F(VPLObjTest, MovesAddUp) {
  const std::unique_ptr<VPLObj> quad = Make(MakeQuad());
  quad->MoveBy(1, 0, 0);
  // The vector's fourth component, 7, plays no part in the move: the two moves sum to (2, 0, 0).
  quad->MoveBy(MM3DVector(1, 0, 0, 7));
  EXPECT_TRUE(quad->GetWorldPosition().Equals(ScenePoint(2, 0, 0)));
}

TEST_F(VPLObjTest, TransformNodesComeOnceBetweenTheRootAndTheModel) {
  const std::unique_ptr<VPLObj> quad = Make(MakeQuad());
  // The object already has its nodes from construction. Calling this again must not stack a second
  // chain, so the root still has one child.
  quad->CreateTransformNodes();
  auto* root = static_cast<MM3DDisplayTreeNodeWithChildren*>(quad->GetDisplayTreeRoot());
  ASSERT_EQ(root->GetChildCount(), 1);
  EXPECT_EQ(root->GetChild(0), quad->GetTranslationNode());
  EXPECT_EQ(quad->GetTranslationNode()->GetChild(0), quad->GetRotationNode());
  EXPECT_EQ(quad->GetRotationNode()->GetChild(0), quad->GetScaleNode());
  EXPECT_EQ(quad->GetScaleNode()->GetChild(0)->GetKind(), kMM3DNodeIndexedMesh);

  // Removing the nodes clears the stored pointers and hangs the mesh straight under the root
  // again.
  quad->RemoveTransformNodes();
  EXPECT_EQ(quad->GetScaleNode(), nullptr);
  ASSERT_EQ(root->GetChildCount(), 1);
  EXPECT_EQ(root->GetChild(0)->GetKind(), kMM3DNodeIndexedMesh);
}

TEST_F(VPLObjTest, AButtonDefinitionPlacesScalesAndTurnsTheObject) {
  // The placed button's definition gives position (1, 2, 3), a uniform scale of 2 and a turn of
  // 0.5 about z, which the checks below rebuild as matrices.
  const std::unique_ptr<VPLObj> placed = Make(MakeQuad(), kPlacedButton);
  EXPECT_TRUE(placed->GetWorldPosition().Equals(ScenePoint(1, 2, 3)));
  MM3DMatrix scale;
  MM3DMatrixScale(scale, 2, 2, 2);
  EXPECT_EQ(placed->GetScaleMatrix(), scale);
  MM3DMatrix rotation;
  MM3DMatrixRotationXYZ(rotation, 0, 0, 0.5f);
  EXPECT_EQ(placed->GetRotationNode()->GetMatrix(), rotation);

  // A definition without placement leaves identity transforms, and the script id is still kept.
  const std::unique_ptr<VPLObj> plain = Make(MakeQuad(), kPlainButton);
  EXPECT_TRUE(plain->GetScaleMatrix().IsIdentity());
  EXPECT_TRUE(plain->GetTranslationNode()->GetMatrix().IsIdentity());
  EXPECT_EQ(plain->GetScriptId(), kPlainButton);
}

TEST_F(VPLObjTest, TransparencyIsCappedAtOneAndKeptAsGivenBelowZero) {
  const std::unique_ptr<VPLObj> quad = Make(MakeQuad());
  // Values above 1 are stored as 1.
  quad->SetAlpha(1.5f);
  EXPECT_FLOAT_EQ(quad->GetAlpha(), 1.0f);
  quad->SetAlpha(-0.5f);
  EXPECT_FLOAT_EQ(quad->GetAlpha(), -0.5f);
  // A negative alpha passes unchanged to the material's transparency.
  EXPECT_FLOAT_EQ(MaterialOf(*quad, 0).GetTransparency(), -0.5f);
  // The byte the renderer draws with stays in range.
  EXPECT_EQ(MM3DClampedColorByte(1.0f - MaterialOf(*quad, 0).GetTransparency()), 255);
}

TEST_F(VPLObjTest, AColourReachesEveryColouredMeshAndAGlowOnlyTheLitOnes) {
  const std::unique_ptr<VPLObj> object = Make(MakeTwoMeshes());
  const MM3DColor red{1, 0, 0, 0.25f};
  // The colour's alpha, 0.25, becomes the transparency of each mesh's material, and each material
  // keeps a single layer.
  object->SetColor(red);
  for (int32_t mesh : {0, 1}) {
    EXPECT_FLOAT_EQ(MaterialOf(*object, mesh).GetTransparency(), 0.25f);
    EXPECT_EQ(MaterialOf(*object, mesh).GetLayerCount(), 1);
  }
  EXPECT_EQ(object->GetColor(), red);

  const MM3DColor glow{0, 1, 0, 0};
  // SetMeshColor sets the incandescence of the first mesh's Lambert material and zeroes its
  // ambient, while the second mesh keeps the transparency from SetColor. GetStoredColor then
  // reports the glow.
  object->SetMeshColor(glow);
  const auto& lit = static_cast<MM3DMaterialLambert&>(MaterialOf(*object, 0));
  EXPECT_EQ(lit.GetIncandescence(), glow);
  EXPECT_EQ(lit.GetAmbient(), (MM3DColor{0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(MaterialOf(*object, 1).GetTransparency(), 0.25f);
  EXPECT_EQ(object->GetStoredColor(), glow);
}

TEST_F(VPLObjTest, AMaterialGoesToTheHitPartOrElseToEveryMesh) {
  const std::unique_ptr<VPLObj> object = Make(MakeTwoMeshes());
  const UURefCount<MM3DMaterial> shader(new MM3DMaterialConstant);
  VPLVertexHolder hit;
  MM3DVector point = ScenePoint(0, 0, 0);
  // The ray along z through the origin hits the first mesh and records that part in hit.
  ASSERT_TRUE(object->PickRay(ScenePoint(0, 0, -5), ScenePoint(0, 0, 5), point, &hit));
  object->ApplyMaterial(shader, &hit);
  EXPECT_EQ(&MaterialOf(*object, 0), shader.Get());
  EXPECT_NE(&MaterialOf(*object, 1), shader.Get());
  // With no hit, the material goes to every mesh, so the second mesh now shares the same material
  // object.
  object->ApplyMaterial(shader, nullptr);
  EXPECT_EQ(&MaterialOf(*object, 1), shader.Get());
}

TEST_F(VPLObjTest, AHiddenMeshIsNeverHit) {
  const std::unique_ptr<VPLObj> object = Make(MakeTwoMeshes());
  const VPLSegment second = AlongZ(kSecondMeshX, 0);
  EXPECT_TRUE(VPLHitsModel(*object, second.mStart, second.mEnd));
  auto* scale = static_cast<MM3DDisplayTreeNodeWithChildren*>(object->GetScaleNode());
  // Child 1 of the scale node is the second mesh. Setting its visibility to 0 stops it being hit,
  // while the first mesh is still hit.
  static_cast<MM3DDisplayTreeNodeWithVisibility*>(scale->GetChild(1))->SetVisibility(0);
  EXPECT_FALSE(VPLHitsModel(*object, second.mStart, second.mEnd));
  EXPECT_TRUE(VPLHitsModel(*object, ScenePoint(0, 0, -5), ScenePoint(0, 0, 5)));
}

TEST_F(VPLObjTest, AHiddenObjectIsNeverHitEvenThroughItsTriangles) {
  // Turned about y, so that its box has depth: a flat box is never hit.
  const std::unique_ptr<VPLObj> quad = Make(MakeQuad());
  quad->SetRotation(0, 0.7853982f, 0);
  quad->RefreshBounds();
  // HitTest is refused once the object is hidden, but VPLHitsModel tests the triangles and ignores
  // the object's visibility. The turn is π/4 about y.
  EXPECT_TRUE(quad->HitTest(AlongZ(0, 0)));
  quad->SetVisibility(kMMHidden);
  EXPECT_FALSE(quad->HitTest(AlongZ(0, 0)));
  EXPECT_TRUE(VPLHitsModel(*quad, ScenePoint(0, 0, -10), ScenePoint(0, 0, 10)));
}

TEST_F(VPLObjTest, ThePickReportsTheNearestHitAndItsMesh) {
  const std::unique_ptr<VPLObj> near = Make(MakeQuad());
  near->SetPosition(0, 0, 2);
  VPLVertexHolder hit;
  MM3DVector point = ScenePoint(0, 0, 0);
  ASSERT_TRUE(near->PickRay(ScenePoint(0.5f, 0.5f, -5), ScenePoint(0.5f, 0.5f, 5), point, &hit));
  // The quad moved to z = 2 is met at the ray's x and y in that plane.
  EXPECT_TRUE(point.Equals(ScenePoint(0.5f, 0.5f, 2)));
  EXPECT_NE(hit.mNode, nullptr);
  // A ray at x = -0.5 falls in triangle 1 of the quad, and one at (5, 5) misses both, giving -1.
  EXPECT_EQ(VPLPickTriangleIndex(*near, ScenePoint(-0.5f, 0.5f, -5), ScenePoint(-0.5f, 0.5f, 5)),
            1);
  EXPECT_EQ(VPLPickTriangleIndex(*near, ScenePoint(5, 5, -5), ScenePoint(5, 5, 5)), -1);
}

TEST_F(VPLObjTest, ADeformedPickSeesTheSkinsShape) {
  const UURefCount<MM3DModel> arm = model_fixtures::MakeSkinnedArm();
  const std::unique_ptr<VPLObj> object = Make(arm);
  // Raising the elbow lifts the triangle, flat along x at rest, into the
  // x-y plane.
  static_cast<MM3DDisplayTreeNodeJoint*>(arm->FindNamedNode("_elbow"))->SetTranslationY(1.0f);
  MM3DVector point = ScenePoint(0, 0, 0);
  const MM3DVector start = ScenePoint(2.4f, 0.5f, -5);
  const MM3DVector end = ScenePoint(2.4f, 0.5f, 5);
  // The plain pick uses the rest shape and misses. Only the deformed pick below finds the raised
  // triangle, at z near 0.
  EXPECT_FALSE(VPLPickModel(*object, start, end, point, nullptr));
  VPLVertexHolder hit;
  ASSERT_TRUE(VPLPickDeformedModel(*object, start, end, point, &hit));
  EXPECT_NEAR(point.mZ, 0.0f, 1e-5f);
  EXPECT_NE(hit.mNode, nullptr);
}

TEST_F(VPLObjTest, AnObjectWithoutMeshesHasAPointBoxAtTheOrigin) {
  const std::unique_ptr<VPLObj> empty = Make(UURefCount<MM3DModel>());
  MM3DVector min = ScenePoint(1, 1, 1);
  MM3DVector max = ScenePoint(1, 1, 1);
  // Both corners start at (1, 1, 1), so the result shows that GetBounds overwrote them with the
  // origin.
  empty->GetBounds(min, max);
  EXPECT_TRUE(min.Equals(ScenePoint(0, 0, 0)));
  EXPECT_TRUE(max.Equals(ScenePoint(0, 0, 0)));
  empty->SetPosition(1, 1, 1);
  // After the move, a segment along z through the origin still finds nothing.
  EXPECT_FALSE(empty->HitTest(AlongZ(0, 0)));
}

TEST_F(VPLObjTest, ANewModelTakesTheNodesAndThePlacementAndIsShown) {
  const std::unique_ptr<VPLObj> object = Make(MakeQuad(), kPlacedButton);
  object->SetVisibility(kMMHidden);
  // Passing true rebuilds the transform nodes for the new model. Both meshes go under the scale
  // node, the placement from the button stays at (1, 2, 3), and the object is shown again.
  object->SetModel(MakeTwoMeshes(), true);
  EXPECT_EQ(object->GetVisibility(), kMMShown);
  auto* root = static_cast<MM3DDisplayTreeNodeWithChildren*>(object->GetDisplayTreeRoot());
  ASSERT_EQ(root->GetChildCount(), 1);
  EXPECT_EQ(root->GetChild(0), object->GetTranslationNode());
  EXPECT_EQ(object->GetScaleNode()->GetChildCount(), 2);
  EXPECT_TRUE(object->GetWorldPosition().Equals(ScenePoint(1, 2, 3)));
}

TEST_F(VPLObjTest, ANewModelWithoutARebuildLeavesTheObjectWithoutNodes) {
  const std::unique_ptr<VPLObj> object = Make(MakeQuad());
  // Passing false leaves no transform nodes.
  object->SetModelById(ModelId(kTwoMeshItem), false);
  EXPECT_EQ(object->GetTranslationNode(), nullptr);
  // Without the nodes, SetPosition and SetScale have no effect: position stays at the origin and
  // the scale is identity, yet the new model's second mesh is still hit.
  object->SetPosition(5, 5, 5);
  object->SetScale(2, 2, 2);
  EXPECT_TRUE(object->GetWorldPosition().Equals(ScenePoint(0, 0, 0)));
  EXPECT_TRUE(object->GetScaleMatrix().IsIdentity());
  EXPECT_TRUE(
      VPLHitsModel(*object, ScenePoint(kSecondMeshX, 0, -5), ScenePoint(kSecondMeshX, 0, 5)));
}

TEST_F(VPLObjTest, TransformNodesGoUnderTheNamedAnchor) {
  const UURefCount<MM3DModel> character = model_fixtures::MakeCharacter();
  auto* torso = static_cast<MM3DDisplayTreeNodeWithChildren*>(character->FindNamedNode("_torso"));
  // The torso's children are counted before the object is built, because afterwards they hang
  // under the scale node and the torso holds only the translation node.
  const int32_t limbs = torso->GetChildCount();
  AnchoredObj object(&mStage.Scene(), character, "_torso");
  ASSERT_EQ(torso->GetChildCount(), 1);
  EXPECT_EQ(torso->GetChild(0), object.GetTranslationNode());
  EXPECT_EQ(object.GetScaleNode()->GetChildCount(), limbs);
}

}  // namespace
