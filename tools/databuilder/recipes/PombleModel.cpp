// Pomble's tree: under "ALL_SKELETONS" the joint skeleton, then the six
// part nodes, each holding per mesh a skin (every vertex rigidly on the
// part's joint) over a dense blend array (the first weight the part code,
// target 0 zero offsets, targets 1.. the pose from 0 to 1) over the mesh.
// Parts are skinned so that picking finds them where they are drawn. The
// ghost is the same body, unskinned and pale, with the six part nodes.

#include "mm3d/MM3DDisplayTreeDataNodes.h"
#include "mm3d/MM3DDisplayTreeNodeBlendShape.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedSkin.h"
#include "tools/databuilder/SourceRanges.h"
#include "tools/databuilder/recipes/ModelKinds.h"
#include "tools/databuilder/recipes/PombleClip.h"
#include "tools/databuilder/recipes/PombleShapes.h"

namespace databuilder {

namespace {

// The budget passed to CheckBudget with every part mesh of the body merged into one; both the
// model and the ghost check it before they add any node.
constexpr int32_t kPombleBudget = 12000;

// Six materials, each read from its recipe key or the named default colour, listed in the order
// PombleColors is initialised by position.
PombleColors RecipeColors(const Recipe& recipe) {
  return {RecipeMaterial(recipe, "body", "bubblegum"), RecipeMaterial(recipe, "eyes", "cloud"),
          RecipeMaterial(recipe, "ink", "ink"),        RecipeMaterial(recipe, "hands", "cloud"),
          RecipeMaterial(recipe, "antennae", "sun"),   RecipeMaterial(recipe, "soles", "cream")};
}

// Merging every mesh part of every body part first makes the budget count the whole body at once,
// not each piece against the full budget.
void CheckPombleBudget(const Recipe& recipe, const std::vector<PombleBodyPart>& parts) {
  Mesh all;
  for (const PombleBodyPart& part : parts) {
    for (const PombleMesh& mesh : part.meshes) {
      for (const MeshPart& meshPart : mesh.parts) all.Append(meshPart.mesh);
    }
  }
  CheckBudget(recipe, all, kPombleBudget);
}

// The offset from one point to another as a blend vector; every call here passes w = 0.
MM3DVector Offset(Vec3 to, Vec3 from, float w) {
  return MM3DVector(to.x - from.x, to.y - from.y, to.z - from.z, w);
}

// The blend array over the mesh: per part and block, target k moves each
// vertex to its pose at k / (targets - 1).
MM3DDisplayTreeNodeIndexedBlendShapeArray* MakeBlendArray(
    const PombleMesh& shape, const MM3DDisplayTreeNodeIndexedMesh& mesh) {
  // Nested per mesh part, then per block, then per target, then per vertex, in the same order as
  // the mesh's parts and blocks, so each offset lines up with the vertex it moves.
  MM3DMeshTargets<MM3DVector> positions, normals;
  for (int32_t p = 0; p < mesh.GetPartCount(); ++p) {
    positions.Append({});
    normals.Append({});
    for (const UURefCount<MM3DIndexedMeshVertexData>& block : mesh.GetPart(p).mBlocks) {
      MM3DTargetArrays<MM3DVector> blockPositions, blockNormals;
      for (int32_t t = 0; t < shape.targets; ++t) {
        // Target 0 is the rest pose. With targets = 5, t = 1..4 gives amounts 0.25, 0.5, 0.75 and
        // 1. With targets = 1 only t = 0 runs, so the division is never reached.
        const float amount =
            t == 0 ? 0.0f : static_cast<float>(t) / static_cast<float>(shape.targets - 1);
        UUGrowableArray<MM3DVector> targetPositions, targetNormals;
        for (int32_t v = 0; v < block->GetVertexCount(); ++v) {
          const MM3DVector& position = block->mPositions[v];
          const MM3DVector& normal = block->mNormals[v];
          Vertex rest;
          rest.position = {position.mX, position.mY, position.mZ};
          rest.normal = {normal.mX, normal.mY, normal.mZ};
          // Pose gets the mesh part index p, so each part of the mesh can move its own way; target
          // 0 skips Pose, so its offsets are exactly zero.
          const Vertex posed = t == 0 ? rest : shape.Pose(rest, p, amount);
          targetPositions.Append(Offset(posed.position, rest.position, 0.0f));
          targetNormals.Append(Offset(posed.normal, rest.normal, 0.0f));
        }
        blockPositions.Append(std::move(targetPositions));
        blockNormals.Append(std::move(targetNormals));
      }
      positions[p].Append(std::move(blockPositions));
      normals[p].Append(std::move(blockNormals));
    }
  }
  // Slot 0 carries the part code as a float rather than a blend weight; targets 1 and up start at
  // weight 0, so the mesh stands at rest until it is animated.
  UUGrowableArray<float> weights;
  weights.Append(static_cast<float>(shape.code));
  for (int32_t t = 1; t < shape.targets; ++t) weights.Append(0.0f);
  return new MM3DDisplayTreeNodeIndexedBlendShapeArray(std::move(weights), std::move(positions),
                                                       std::move(normals));
}

// Every vertex of the mesh rigidly on the joint, bound where it stands.
MM3DDisplayTreeNodeIndexedSkin* MakeSkin(const MM3DDisplayTreeNodeIndexedMesh& mesh,
                                         MM3DDisplayTreeNodeJoint* joint, Vec3 jointPosition) {
  MM3DSkinInfluences influences;
  for (int32_t p = 0; p < mesh.GetPartCount(); ++p) {
    influences.Append({});
    for (const UURefCount<MM3DIndexedMeshVertexData>& block : mesh.GetPart(p).mBlocks) {
      // One influence per block, on joint index 0 (the skin's only joint), giving weight 1 to each
      // vertex of the block.
      MM3DSkinInfluence influence{0, {}};
      for (int32_t v = 0; v < block->GetVertexCount(); ++v) {
        // The vertex index is narrowed to uint16_t, so a block must hold at most 65536 vertices
        // for the indices to stay distinct.
        influence.mWeights.Append(MM3DSkinWeight{static_cast<uint16_t>(v), 1.0f});
      }
      UUGrowableArray<MM3DSkinInfluence> blockInfluences;
      blockInfluences.Append(std::move(influence));
      influences[p].Append(std::move(blockInfluences));
    }
  }
  UUGrowableArray<MM3DDisplayTreeNodeJoint*> joints;
  joints.Append(joint);
  UUGrowableArray<MM3DMatrix> binds;
  MM3DMatrix bind;
  // The bind matrix is a pure translation by minus the joint's model-space position. A vertex at
  // (0, 1.5, 0) under a joint at (0, 1.2, 0) binds at (0, 0.3, 0) and is carried back to (0, 1.5,
  // 0) while the joint rests.
  MM3DMatrixTranslation(bind, -jointPosition.x, -jointPosition.y, -jointPosition.z);
  binds.Append(bind);
  return new MM3DDisplayTreeNodeIndexedSkin(std::move(influences), joints, std::move(binds));
}

// Joints are made in enum order, and each parent is looked up in the joints built so far.
// PombleJointParent must therefore name a lower index than the joint itself; a negative parent
// hangs the joint from the given node.
std::vector<MM3DDisplayTreeNodeJoint*> AddSkeleton(ModelBuilder& builder,
                                                   MM3DDisplayTreeNodeWithChildren* parent) {
  std::vector<MM3DDisplayTreeNodeJoint*> joints;
  for (int32_t j = 0; j < kPombleJointCount; ++j) {
    const auto joint = static_cast<PombleJoint>(j);
    const int32_t up = PombleJointParent(joint);
    Vec3 local = PombleJointPosition(joint);
    // The node sits under its parent joint, so its translation is the model-space position minus
    // the parent's position.
    if (up >= 0) local = local - PombleJointPosition(static_cast<PombleJoint>(up));
    auto* node = builder.AddNode(new MM3DDisplayTreeNodeJoint,
                                 up >= 0 ? joints[static_cast<size_t>(up)] : parent);
    node->SetTranslation(MM3DVector(local.x, local.y, local.z, 1.0f));
    joints.push_back(node);
  }
  return joints;
}

// A named transform under the spine joint with a locator 1.2 units above it, so the point of
// interest follows the spine when it moves.
void AddInterest(ModelBuilder& builder, MM3DDisplayTreeNodeJoint* spine) {
  auto* interest = builder.AddTransform(spine);
  builder.AddNamedNode("_pombleInterest", interest);
  builder.AddNode(new MM3DDisplayTreeNodeLocator(MM3DVector(0.0f, 1.2f, 0.0f, 1.0f)), interest);
}

MM3DDisplayTreeNodeSRTTransform* AddSkeletonsNode(ModelBuilder& builder) {
  auto* all = builder.AddTransform(nullptr);
  builder.AddNamedNode("ALL_SKELETONS", all);
  return all;
}

}  // namespace

// The order matters. The budget is checked before any node is made, and the skeleton is added
// before the parts because each skin needs its joint. Each part node then holds a chain of skin,
// then blend array, then mesh per mesh.
void MakePomble(const Recipe& recipe, const ModelContext&, ModelBuilder& builder) {
  std::vector<PombleBodyPart> parts = MakePombleParts(RecipeColors(recipe));
  CheckPombleBudget(recipe, parts);
  auto* all = AddSkeletonsNode(builder);
  const std::vector<MM3DDisplayTreeNodeJoint*> joints = AddSkeleton(builder, all);
  AddInterest(builder, joints[static_cast<size_t>(PombleJoint::kSpine)]);
  // The first blend array made, that of the first mesh of the first part, is handed to
  // AnimatePomble; it stays null only if no part has a mesh.
  MM3DDisplayTreeNodeIndexedBlendShapeArray* eyes = nullptr;
  for (PombleBodyPart& part : parts) {
    auto* node = builder.AddTransform(all);
    builder.AddNamedNode(part.name, node);
    const auto j = static_cast<size_t>(part.joint);
    for (PombleMesh& shape : part.meshes) {
      // shape.parts is moved into the built mesh, so MakeSkin and MakeBlendArray read the mesh,
      // never shape.parts.
      UUOwned<MM3DDisplayTreeNodeIndexedMesh> mesh = builder.MakeMesh(std::move(shape.parts));
      auto* skin =
          builder.AddNode(MakeSkin(*mesh, joints[j], PombleJointPosition(part.joint)), node);
      auto* blend = builder.AddNode(MakeBlendArray(shape, *mesh), skin);
      // The mesh is released into the tree only after MakeSkin and MakeBlendArray have read it.
      builder.AddNode(mesh.Release(), blend);
      if (eyes == nullptr) eyes = blend;
    }
  }
  AnimatePomble(builder, joints, eyes);
}

// No skeleton, skin or blend array. Every piece takes the one pale material, with transparency
// from the recipe (default 0.6), and each part's meshes are merged into a single mesh under its
// named node.
void MakePombleGhost(const Recipe& recipe, const ModelContext&, ModelBuilder& builder) {
  PombleColors colors;
  MaterialSpec pale = RecipeMaterial(recipe, "color", "paleblue");
  pale.transparency = RecipeFloat(recipe, "transparency", kShare, 0.6);
  colors = {pale, pale, pale, pale, pale, pale};
  std::vector<PombleBodyPart> parts = MakePombleParts(colors);
  CheckPombleBudget(recipe, parts);
  auto* all = AddSkeletonsNode(builder);
  for (PombleBodyPart& part : parts) {
    auto* node = builder.AddTransform(all);
    builder.AddNamedNode(part.name, node);
    Mesh whole;
    for (PombleMesh& shape : part.meshes) {
      for (MeshPart& meshPart : shape.parts) whole.Append(meshPart.mesh);
    }
    builder.AddMesh({MeshPart{std::move(whole), pale}}, node);
  }
}

}  // namespace databuilder
