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
  CullToRegion(*pipeline, region);
  MMView::Draw(region);
}

// A region short of the view is a frame of that part alone: what projects
// wholly outside it leaves the picture as it is. An empty region draws the
// whole view.
void MM3DSpatialView::CullToRegion(MM3DPipeline& pipeline, const MMRegion& region) const {
  const UURect rect = GetRect();
  UURect part = region.GetBounds();
  part.Intersect(rect);
  if (part.IsEmpty() || part == rect) {
    pipeline.CullToWholeView();
  } else {
    pipeline.CullToPart(GetProjection().Cut(part, rect));
  }
}
