/*
 * Turns a material into a render state block with one stage per texture layer, capped at the
 * driver's stage limit, and draws a mesh part under it. RenderPart exits early when there is no
 * material or MissesPart reports the part as missed. Otherwise it sets the stages, projection,
 * view matrix and cull mode on the renderer, deforms positions (and normals only for a lit
 * material), then shades, maps and draws.
 */
#include "mm3d/MM3DStandardPipeline.h"

#include "mm3d/MM3DIndexedMeshVertexData.h"
#include "mm3d/MM3DMaterial.h"
#include "mm3d/MM3DRenderContext.h"
#include "mm3d/MM3DRenderer.h"
#include "mm3d/drivers/MM3DRenderStateBlock.h"

#include <algorithm>

void MM3DStandardPipeline::FillRenderState(const MM3DMaterial& material,
                                           MM3DRenderStateBlock& block) {
  block.Reset();
  const bool opaque = material.IsOpaque();
  // Stages past the layer count are reset too, so a block compares equal to another made from the
  // same material.
  for (MM3DRenderStage& stage : block.mStages) stage = MM3DRenderStage();
  block.mStageCount = std::min(material.GetLayerCount(), kMM3DMaxStages);
  for (int32_t i = 0; i < block.mStageCount; ++i) {
    const MM3DMaterialTextureLayer& layer = material.GetLayer(i);
    MM3DRenderStage& stage = block.mStages[i];
    // Only the first stage of an opaque material writes depth and draws without blending. For
    // example, an opaque material with three layers gives stage 0 test-and-write with less, and
    // stages 1 and 2 test-only with less-equal and blending on, so those layers pass at the depth
    // stage 0 wrote. A material that is not opaque gets blending on every stage.
    const bool writesDepth = i == 0 && opaque;
    stage.mDepthMode = writesDepth ? kMM3DDepthTestAndWrite : kMM3DDepthTestOnly;
    stage.mDepthFunction = writesDepth ? kMM3DDepthLess : kMM3DDepthLessEqual;
    stage.mOpaque = writesDepth ? kMM3DBlendingOff : kMM3DBlendingOn;
    stage.mBlendFactors = layer.GetBlend();
    // A layer without a texture leaves the stage's default texture.
    if (!layer.GetTexture().IsEmpty()) stage.mTexture = layer.GetTexture().GetDriverTexture();
  }
}

void MM3DStandardPipeline::RenderPart(const MM3DIndexedMeshVertexData& vertexData,
                                      MM3DRenderContext& context, MM3DRenderer& renderer) {
  const MM3DMaterial* material = CurrentMaterial(context);
  if (material == nullptr) return;
  MM3DVertexArrays arrays(vertexData);
  const MM3DMatrix modelView = ModelViewMatrix(context);
  if (MissesPart(arrays, modelView, context)) return;
  MM3DRenderStateBlock block;
  FillRenderState(*material, block);
  renderer.SetTextureStages(block);
  renderer.SetProjection(GetProjection());
  renderer.SetViewMatrix(modelView);
  renderer.SetCullMode(context.IsOpaque() ? kMM3DCullClockwise : kMM3DCullNone);
  DeformPositions(context, arrays);
  // Normals are deformed only when lighting will read them.
  if (material->IsLit()) DeformNormals(context, arrays);
  ShadeAndMap(context, arrays);
  renderer.DrawTriangles(arrays, 0, TriangleCount(arrays));
}
