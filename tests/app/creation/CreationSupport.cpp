/*
 * Builds fixtures for the creation tests: the extra script tables for the creation's settings,
 * ground list and sounds, a one-mesh Lambert model of a chosen vertex count, and the width an
 * object shows once its bounds are refreshed. It also keeps a running least and most over widths,
 * and groups members around the first one's scene and model.
 */
#include "tests/app/creation/CreationSupport.h"

#include "app/creation/VPLObjCreationGroup.h"
#include "foundation/uu/UUOwned.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DDisplayTreeNodeWithVisibility.h"
#include "mm3d/MM3DMaterialLambert.h"
#include "tests/mm3d/MM3DMeshBuilders.h"

#include <algorithm>

namespace creation_support {

app_fixtures::ExtraTables CreationTables() {
  // Each table maps a script or list id to tag and value rows. The ground list holds kGroundCount
  // rows of zeros, and the sound script maps rows 0, 1 and 2 to the spin, jiggle and path sounds.
  return {
      {VPLCreation::kSettingsScript,
       {{VPLCreation::kGroundTag, 1},
        {VPLCreation::kBackgroundTag, static_cast<uint32_t>(kDefaultBackground)}}},
      {VPLCreation::kGroundList, std::vector<app_fixtures::TaggedRow>(kGroundCount, {0, 0})},
      {VPLObjCreation::kSoundScript,
       {{0, static_cast<uint32_t>(kSpinSound)},
        {1, static_cast<uint32_t>(kJiggleSound)},
        {2, static_cast<uint32_t>(kPathSound)}}},
  };
}

UURefCount<MM3DModel> LitMeshModel(int32_t vertices) {
  std::vector<MM3DVector> positions;
  std::vector<MM3DVector> normals;
  for (int32_t i = 0; i < vertices; ++i) {
    // x grows by 0.001 per vertex and y cycles through 0 to 4, so vertex 7 sits at (0.007, 2, 0).
    // Positions carry w = 1, and the normals carry w = 0 as directions.
    positions.emplace_back(static_cast<float>(i) * 0.001f, static_cast<float>(i % 5), 0.0f, 1.0f);
    normals.emplace_back(0.0f, 0.0f, -1.0f, 0.0f);
  }
  MM3DIndexedMeshPart part;
  part.mMaterial = UURefCount<MM3DMaterial>(new MM3DMaterialLambert);
  part.mBlocks.Append(MakeBlock(positions, normals));
  auto* mesh = new MM3DDisplayTreeNodeIndexedMesh;
  mesh->AddPart(part);
  auto* root = new MM3DDisplayTreeNodeRoot;
  root->AddChild(UUOwned<MM3DDisplayTreeNode>(mesh));
  return UURefCount<MM3DModel>(
      new MM3DModel(UUOwned<MM3DDisplayTreeNode>(root), UUOwned<MM3DAnimationClip>()));
}

UURefCount<MM3DModel> ModelNeedingMoreScratch() {
  constexpr int32_t kVertices = 7500;
  return LitMeshModel(kVertices);
}

float ShownWidth(VPLObjCreation& object) {
  MM3DVector min;
  MM3DVector max;
  // GetBounds reads what RefreshBounds has just stored, so these two calls must stay in this
  // order.
  object.RefreshBounds();
  object.GetBounds(min, max);
  return max.mX - min.mX;
}

void Swing::Take(float width) {
  // mLeast starts at 1e30, so the first width taken becomes the least. Taking 2 and then 3 leaves
  // least 2 and most 3.
  mLeast = std::min(mLeast, width);
  mMost = std::max(mMost, width);
}

VPLObjCreationGroup* GroupOf(const std::vector<VPLObjCreation*>& members, VPLCreation* creation) {
  // members must hold at least one object: the group takes its scene and model from the first
  // member, which joins through AppendChild, while every later member joins through AddChild.
  VPLObjCreation* first = members.front();
  auto* group = new VPLObjCreationGroup(first->GetScene(), first->GetModel(), creation);
  group->AppendChild(first);
  for (size_t i = 1; i < members.size(); ++i) group->AddChild(members[i], false);
  // The bounds are refreshed only once all members are in.
  group->RefreshBounds();
  return group;
}

}  // namespace creation_support
