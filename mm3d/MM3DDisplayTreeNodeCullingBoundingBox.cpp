/*
 * Culls a display subtree by its box. The box's eight corners are moved into camera space and
 * given outcodes against the pipeline's culling volume, and the box is judged outside, inside or
 * straddling. An outside box skips its children. An inside box marks the render context
 * all-inside, so nested culling nodes skip their tests, and restores the flag afterwards. The
 * axis-aligned and oriented boxes share Render and differ only in how GetCorners produces the
 * corners.
 */
#include "mm3d/MM3DDisplayTreeNodeCullingBoundingBox.h"

#include "mm3d/MM3DMatrix.h"
#include "mm3d/MM3DPipeline.h"
#include "mm3d/MM3DProjectionVolume.h"
#include "mm3d/MM3DRenderContext.h"

namespace {

constexpr MM3DVector kOrigin = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// Each outcode bit is a plane the corner lies outside. all keeps the planes every corner is
// outside of, and any collects the planes some corner is outside of. Once all is 0 and any is not,
// the box is straddling, and more corners cannot change that. Example: codes 0b01 and 0b10 give
// all 0 and any 0b11.
MM3DBoxPlacement MM3DPlaceBox(const MM3DVector (&corners)[kMM3DBoxCornerCount],
                              const MM3DMatrix& toCamera, const MM3DProjectionVolume& volume) {
  MM3DVector inCamera[kMM3DBoxCornerCount];
  toCamera.TransformPoints(inCamera, corners, kMM3DBoxCornerCount);
  uint8_t codes[kMM3DBoxCornerCount];
  volume.ComputeOutcodes(kMM3DBoxCornerCount, inCamera, codes);
  uint8_t all = kMM3DOutsideAll;
  uint8_t any = 0;
  for (uint8_t code : codes) {
    all &= code;
    any |= code;
    if (all == 0 && any != 0) return MM3DBoxPlacement::kStraddling;
  }
  // Every corner outside one shared plane means the box is outside; no corner outside any plane
  // means it is inside.
  if (all != 0) return MM3DBoxPlacement::kOutside;
  return MM3DBoxPlacement::kInside;
}

void MM3DDisplayTreeNodeCullingBase::Render(MM3DRenderContext& context, MM3DPipeline& pipeline,
                                            MM3DRenderer& renderer) {
  // An ancestor box already lies fully inside, so no test is needed.
  if (context.IsAllInside()) {
    RenderChildren(context, pipeline, renderer);
    return;
  }
  MM3DVector corners[kMM3DBoxCornerCount];
  GetCorners(corners);
  MM3DMatrix world;
  GetWorldMatrix(world);
  MM3DMatrix toCamera;
  // Combines the node's world matrix with the pipeline's camera matrix, so corners go from the
  // node's space into camera space.
  MM3DMatrixMultiply(toCamera, world, pipeline.GetCameraMatrix());
  const MM3DBoxPlacement placement = MM3DPlaceBox(corners, toCamera, pipeline.GetCullingVolume());
  if (placement == MM3DBoxPlacement::kOutside) return;
  const bool inside = placement == MM3DBoxPlacement::kInside;
  // A straddling box leaves the flag false, as it already was when the test above failed.
  context.SetAllInside(inside);
  RenderChildren(context, pipeline, renderer);
  // The flag is reset only when this node set it, so the children of sibling nodes are tested
  // again.
  if (inside) context.SetAllInside(false);
}

// The default box has both corners at the origin.
MM3DDisplayTreeNodeCullingBoundingBox::MM3DDisplayTreeNodeCullingBoundingBox()
    : MM3DDisplayTreeNodeCullingBoundingBox(kOrigin, kOrigin) {}

MM3DDisplayTreeNodeCullingBoundingBox::MM3DDisplayTreeNodeCullingBoundingBox(
    const MM3DVector& minimum, const MM3DVector& maximum)
    : mMinimum(minimum), mMaximum(maximum) {}

void MM3DDisplayTreeNodeCullingBoundingBox::GetCorners(
    MM3DVector (&out)[kMM3DBoxCornerCount]) const {
  MM3DBoxCorners(mMinimum, mMaximum, out);
}

bool MM3DDisplayTreeNodeCullingBoundingBox::Write(UUWriter& writer, MM3DModDatabase& database) {
  return mMinimum.Write(writer) && mMaximum.Write(writer) && WriteChildren(writer, database);
}

bool MM3DDisplayTreeNodeCullingBoundingBox::Read(UUReader& reader, MM3DModDatabase& database) {
  return mMinimum.Read(reader) && mMaximum.Read(reader) && ReadChildren(reader, database);
}

void MM3DDisplayTreeNodeOrientedCullingBoundingBox::GetCorners(
    MM3DVector (&out)[kMM3DBoxCornerCount]) const {
  mBox.GetCorners(out);
}

bool MM3DDisplayTreeNodeOrientedCullingBoundingBox::Write(UUWriter& writer,
                                                          MM3DModDatabase& database) {
  return mBox.Write(writer) && WriteChildren(writer, database);
}

bool MM3DDisplayTreeNodeOrientedCullingBoundingBox::Read(UUReader& reader,
                                                         MM3DModDatabase& database) {
  return mBox.Read(reader) && ReadChildren(reader, database);
}
