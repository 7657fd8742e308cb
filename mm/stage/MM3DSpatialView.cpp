#include "mm/stage/MM3DSpatialView.h"

#include "mm/drawing/MMRegion.h"
#include "mm/stage/MMStage.h"
#include "mm3d/MM3DPipeline.h"
#include "mm3d/MM3DRenderer.h"

void MM3DSpatialView::Draw(const MMRegion& region) {
  const MMStage* stage = GetStage();
  const UURefCount<MM3DRenderer> renderer = stage->GetRenderer();
  const UURefCount<MM3DPipeline>& pipeline = stage->GetPipeline();
  // A stage without a 3D display has nothing to render with.
  if (!renderer || !pipeline) return;
  AimRendererAtView(*renderer);
  // Each view starts without culling, whatever the last part drawn left.
  renderer->SetCullMode(kMM3DCullNone);
  pipeline->SetProjection(GetProjection());
  pipeline->SetCameraMatrix(GetViewMatrix());
  ChooseCulling(*pipeline, *renderer, region);
  MMView::Draw(region);
  pipeline->CullToWholeView();
}

// A frame of a part alone leaves the picture outside the part as it is:
// what projects wholly outside the part of the view need not be drawn.
void MM3DSpatialView::ChooseCulling(MM3DPipeline& pipeline, const MM3DRenderer& renderer,
                                    const MMRegion& region) const {
  const UURect rect = GetRect();
  UURect part = region.GetBounds();
  part.Intersect(rect);
  if (renderer.IsFramePart() && !part.IsEmpty() && part != rect) {
    pipeline.CullToPart(GetProjection().Cut(part, rect));
  } else {
    pipeline.CullToWholeView();
  }
}
