/*
 * Sets up the drawing tools' test world. ProfileFile writes a temporary model file of three tube
 * profiles (a square, a twelve-sided disc and two unconnected triangles) and keeps it open while
 * it lives. ToolTables lays the shape and profile scripts over the area tables. ToolWorld builds
 * the area world on those tables, owns the profile file and places the camera eye, and
 * RecordSounds swaps a logging sound into a tool.
 */
#include "tests/app/creation/DrawingToolSupport.h"

#include "app/creation/VPLToolShapeFreehand.h"
#include "app/creation/VPLToolTubeDraw.h"
#include "mm3d/MM3DDisplayTreeDataNodes.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DMaterialLambert.h"
#include "mm3d/MM3DModelLoader.h"
#include "tests/mm3d/MM3DModelSupport.h"
#include "tests/support/ResourceFileFixtures.h"

#include <cmath>
#include <memory>

namespace tool_support {

namespace {

// The profiles lie in the plane x = 0, so every vertex gets this normal along -x, with w = 0 as a
// direction.
const MM3DVector kFacing{-1.0f, 0.0f, 0.0f, 0.0f};

// One mesh of the positions and the triangles given by index.
UURefCount<MM3DModel> Profile(const std::vector<MM3DVector>& positions,
                              const std::vector<uint16_t>& indices) {
  // Every position gets the same normal. Indices are 16-bit, so a profile can address at most
  // 65,536 vertices.
  UURefCount<MM3DIndexedMeshVertexData> block(new MM3DIndexedMeshVertexData);
  for (const MM3DVector& p : positions) {
    block->mPositions.Append(p);
    block->mNormals.Append(kFacing);
  }
  for (const uint16_t i : indices) block->mIndices.Append(i);
  auto* mesh = new MM3DDisplayTreeNodeIndexedMesh;
  MM3DIndexedMeshPart part;
  part.mMaterial = UURefCount<MM3DMaterial>(new MM3DMaterialLambert);
  part.mBlocks.Append(std::move(block));
  mesh->AddPart(part);
  auto* root = new MM3DDisplayTreeNodeRoot;
  root->AddChild(UUOwned<MM3DDisplayTreeNode>(mesh));
  return UURefCount<MM3DModel>(
      new MM3DModel(UUOwned<MM3DDisplayTreeNode>(root), UUOwned<MM3DAnimationClip>()));
}

UURefCount<MM3DModel> Disc() {
  std::vector<MM3DVector> positions{{0.0f, 0.0f, 0.0f, 1.0f}};
  std::vector<uint16_t> indices;
  for (int32_t k = 0; k < kDiscPoints; ++k) {
    // The angle is 2π k / 12, so k = 3 gives a = π/2 and the rim point (0, 0, 0.5). A radius of
    // 0.5 matches the square's half side.
    const float a = 6.2831853f * static_cast<float>(k) / kDiscPoints;
    positions.push_back({0.0f, 0.5f * std::cos(a), 0.5f * std::sin(a), 1.0f});
    // Each fan triangle runs from the centre (index 0) to rim point k + 1 and on to the next rim
    // point. The modulo closes the fan: k = 11 gives 0, 12, 1.
    indices.insert(indices.end(), {0, static_cast<uint16_t>(1 + k),
                                   static_cast<uint16_t>(1 + (k + 1) % kDiscPoints)});
  }
  return Profile(positions, indices);
}

}  // namespace

ProfileFile::ProfileFile() : mName(resource_fixtures::UniqueName("toolprofiles")) {
  const std::vector<MM3DVector> square{{0.0f, -0.5f, -0.5f, 1.0f},
                                       {0.0f, 0.5f, -0.5f, 1.0f},
                                       {0.0f, 0.5f, 0.5f, 1.0f},
                                       {0.0f, -0.5f, 0.5f, 1.0f}};
  // The islands use the square's points twice, eight in all. Triangles 0,1,2 and 4,6,7 share
  // corner positions but no index, so no outline joins them.
  std::vector<MM3DVector> islands = square;
  islands.insert(islands.end(), square.begin(), square.end());
  // The list order gives the models ids 0, 1 and 2 in the collection, matching kSquareProfile,
  // kDiscProfile and kIslandsProfile. If the write fails, mModels stays empty.
  if (!model_fixtures::WriteModelFile(
          resource_fixtures::TempDirectory(), mName.c_str(),
          static_cast<int16_t>(kProfileCollection),
          {Profile(square, {0, 1, 2, 0, 2, 3}), Disc(), Profile(islands, {0, 1, 2, 4, 6, 7})})) {
    return;
  }
  mModels.reset(
      MM3DOpenModelResourceFile(resource_fixtures::TempDirectory(), mName.c_str(), false));
}

ProfileFile::~ProfileFile() {
  // The loader is closed before its file is removed.
  mModels.reset();
  resource_fixtures::Remove(mName);
}

app_fixtures::ExtraTables ToolTables() {
  using namespace app_fixtures;
  // Starts from the area tables; only the shape script and the profile script are replaced.
  ExtraTables tables = area_support::AreaTables();
  const auto quad = static_cast<uint32_t>(ModelId(kQuadItem));
  tables[VPLToolShapeFreehand::kShapeScript] = {{0, quad}};
  std::vector<TaggedRow>& profiles = tables[VPLToolTubeDraw::kProfileScript];
  // Clearing drops any profile rows the area tables held, so the script holds only the rows built
  // below.
  profiles.clear();
  for (int16_t row = 0; row < kProfileRows; ++row) {
    // Each row adds two entries, a model tag and a smooth tag, giving 22 in all. Row 0 takes the
    // disc, row 9 the camera, row 10 the islands, and the rest the square; only row 1 is marked
    // not smooth.
    MMResourceId model = kSquareProfile;
    if (row == kDiscRow) model = kDiscProfile;
    if (row == kMeshlessRow) model = ModelId(kCameraItem);
    if (row == kIslandsRow) model = kIslandsProfile;
    profiles.push_back({VPLToolTubeDraw::kModelTag, static_cast<uint32_t>(model)});
    profiles.push_back({VPLToolTubeDraw::kSmoothTag, row == kFacetedRow ? 0u : 1u});
  }
  return tables;
}

// Runs from z = -10 to z = 10 at (x, y) and crosses z = 0 at its middle.
VPLSegment Through(float x, float y) { return {{x, y, -10.0f, 1.0f}, {x, y, 10.0f, 1.0f}}; }

VPLSegment Along(const MM3DVector& point, const MM3DVector& direction) {
  MM3DVector start = point;
  MM3DVector end = point;
  MM3DVector step = direction;
  // The step is ten times the direction, so a unit direction gives 10 units on each side of the
  // point. A longer direction stretches the segment by the same factor.
  step.Scale(10.0f);
  start.Subtract(step);
  end.Add(step);
  return {start, end};
}

ToolWorld::ToolWorld(const MM3DVector& eye) : AreaWorld(ToolTables()) { PlaceEye(eye); }

ToolWorld::~ToolWorld() = default;

void ToolWorld::PlaceEye(const MM3DVector& eye) { Area().GetCamera()->SetPosition(eye); }

LoggingDrawSound& ToolWorld::RecordSounds(VPLTool& tool) {
  // The tool takes ownership of the sound. The returned reference stays good only while the tool
  // keeps that sound.
  auto sound = std::make_unique<LoggingDrawSound>(&Area());
  LoggingDrawSound& recording = *sound;
  tool.SetSound(std::move(sound));
  return recording;
}

}  // namespace tool_support
