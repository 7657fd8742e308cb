/*
 * Draws one mesh part the way the standard pipeline does, with three differences: it fills the
 * pipeline's own mBlock instead of a local block, it sets the view matrix before the texture
 * stages, and it does not deform normals. The renderer stores a copy of the block, so mBlock is
 * only scratch space.
 */
#include "mm3d/MM3DPlaystationPipeline.h"

#include "mm3d/MM3DIndexedMeshVertexData.h"
#include "mm3d/MM3DRenderContext.h"
#include "mm3d/MM3DRenderer.h"
#include "mm3d/MM3DStandardPipeline.h"
#include "mm3d/drivers/MM3DDriverTypes.h"

void MM3DPlaystationPipeline::RenderPart(const MM3DIndexedMeshVertexData& vertexData,
                                         MM3DRenderContext& context, MM3DRenderer& renderer) {
  const MM3DMaterial* material = CurrentMaterial(context);
  if (material == nullptr) return;
  MM3DVertexArrays arrays(vertexData);
  const MM3DMatrix modelView = ModelViewMatrix(context);
  if (MissesPart(arrays, modelView, context)) return;
  // FillRenderState resets mBlock first, so whatever the previous part left in it does not carry
  // over.
  MM3DStandardPipeline::FillRenderState(*material, mBlock);
  const int32_t cullMode = context.IsOpaque() ? kMM3DCullClockwise : kMM3DCullNone;
  renderer.SetViewMatrix(modelView);
  renderer.SetTextureStages(mBlock);
  renderer.SetProjection(GetProjection());
  renderer.SetCullMode(cullMode);
  DeformPositions(context, arrays);
  ShadeAndMap(context, arrays);
  renderer.SetCullMode(cullMode);
  renderer.DrawTriangles(arrays, 0, TriangleCount(arrays));
  // The renderer already holds its own copy of the stages, so clearing mBlock here only drops this
  // pipeline's texture references until the next part.
  mBlock.Reset();
}
