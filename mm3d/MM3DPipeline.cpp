/*
 * Provides the shared steps that derived pipelines draw with. The setters for projection and
 * camera report whether anything changed, and the model-view matrix is built from the context's
 * model matrix. The context's deformers, shaders and mappers are run over a block's vertex arrays,
 * and a bounding-box test lets a partial redraw skip blocks lying wholly outside its part.
 */
#include "mm3d/MM3DPipeline.h"

#include "mm3d/MM3DDisplayTreeNodeCullingBoundingBox.h"
#include "mm3d/MM3DIndexedMeshDeformer.h"
#include "mm3d/MM3DIndexedMeshTextureCoordinateMapper.h"
#include "mm3d/MM3DIndexedMeshVertexData.h"
#include "mm3d/MM3DMaterial.h"
#include "mm3d/MM3DRenderContext.h"

#include <algorithm>

bool MM3DPipeline::SetProjection(const MM3DProjectionVolume& volume) {
  // Returns true when the volume is unchanged, so callers can tell whether anything they derive
  // from it must be redone.
  if (volume == mProjection) return true;
  mProjection = volume;
  return false;
}

bool MM3DPipeline::SetCameraMatrix(const MM3DMatrix& matrix) {
  if (matrix == mCameraMatrix) return true;
  mCameraMatrix = matrix;
  return false;
}

void MM3DPipeline::CullToPart(const MM3DProjectionVolume& part) {
  mPart = part;
  mCutToPart = true;
}

bool MM3DPipeline::MissesPart(const MM3DVertexArrays& arrays, const MM3DMatrix& modelView,
                              const MM3DRenderContext& context) const {
  // A deformer may move the block anywhere: it is drawn.
  if (!mCutToPart || context.IsAllInside() || context.GetDeformers().Count() != 0 ||
      arrays.mVertexCount <= 0) {
    return false;
  }
  // An axis-aligned box in model space is built from every vertex position. Its corners are then
  // transformed by the model-view matrix and placed against the part's volume.
  MM3DVector low = arrays.mPositions[0];
  MM3DVector high = low;
  for (int32_t i = 1; i < arrays.mVertexCount; ++i) {
    const MM3DVector& position = arrays.mPositions[i];
    low.mX = std::min(low.mX, position.mX);
    low.mY = std::min(low.mY, position.mY);
    low.mZ = std::min(low.mZ, position.mZ);
    high.mX = std::max(high.mX, position.mX);
    high.mY = std::max(high.mY, position.mY);
    high.mZ = std::max(high.mZ, position.mZ);
  }
  MM3DVector corners[kMM3DBoxCornerCount];
  MM3DBoxCorners(low, high, corners);
  // Only a box wholly outside counts as a miss; a box partly inside is drawn.
  return MM3DPlaceBox(corners, modelView, mPart) == MM3DBoxPlacement::kOutside;
}

const MM3DMaterial* MM3DPipeline::CurrentMaterial(const MM3DRenderContext& context) {
  // dynamic_cast gives null both when there is no current shader and when that shader is not a
  // material.
  return dynamic_cast<const MM3DMaterial*>(context.GetCurrentShader());
}

MM3DMatrix MM3DPipeline::ModelViewMatrix(const MM3DRenderContext& context) const {
  MM3DMatrix modelView;
  MM3DMatrixMultiply(modelView, context.GetModelMatrix(), mCameraMatrix);
  return modelView;
}

void MM3DPipeline::DeformPositions(const MM3DRenderContext& context, MM3DVertexArrays& arrays) {
  for (MM3DIndexedMeshDeformer* deformer : context.GetDeformers()) {
    deformer->DeformPositions(arrays);
  }
}

void MM3DPipeline::DeformNormals(const MM3DRenderContext& context, MM3DVertexArrays& arrays) {
  for (MM3DIndexedMeshDeformer* deformer : context.GetDeformers()) deformer->DeformNormals(arrays);
}

void MM3DPipeline::ShadeAndMap(const MM3DRenderContext& context, MM3DVertexArrays& arrays) {
  for (MM3DIndexedMeshShader* shader : context.GetShaders()) shader->Shade(arrays);
  for (MM3DIndexedMeshTextureCoordinateMapper* mapper : context.GetMappers()) {
    mapper->Generate(arrays);
  }
}

int32_t MM3DPipeline::TriangleCount(const MM3DVertexArrays& arrays) {
  // Leftover indices past a multiple of 3 are ignored: 10 indices give 3 triangles.
  return arrays.mIndexCount / 3;
}
