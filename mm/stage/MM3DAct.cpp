#include "mm/stage/MM3DAct.h"

#include "mm/drawing/MMRegion.h"
#include "mm/stage/MMStage.h"
#include "mm/stage/MMView.h"
#include "mm3d/MM3DSceneChanges.h"

MM3DAct::MM3DAct(MMStage* stage, MMDisplayModeStrategy* strategy) : MMAct(stage, strategy) {}

bool MM3DAct::HasChanged() const {
  return mFrameNeeded || MM3DSceneChanges::Get() != mDrawnChanges;
}

void MM3DAct::RedrawPart(const UURect& rect) {
  if (!rect.IsEmpty()) mPart.Union(rect);
}

void MM3DAct::Draw() {
  mDrawn = false;
  if (GetStage()->GetPauseCount() > 0) return;
  if (HasChanged()) {
    DrawWhole();
  } else if (!mPart.IsEmpty()) {
    DrawPart();
  } else {
    return;
  }
  mPart.Clear();
  mDrawn = true;
}

void MM3DAct::DrawWhole() {
  GetStage()->GetRenderer()->BeginFrame();
  DrawViews(nullptr);
  mDrawnChanges = MM3DSceneChanges::Get();
  mFrameNeeded = false;
}

// Nothing else had changed: what the drawing notes is its own refresh.
void MM3DAct::DrawPart() {
  if (!GetStage()->GetRenderer()->BeginFrameOf(mPart)) {
    DrawWhole();
    return;
  }
  DrawViews(&mPart);
  mDrawnChanges = MM3DSceneChanges::Get();
}

// The counts are taken after drawing: caches the drawing itself refreshes
// are no change.
void MM3DAct::DrawViews(const UURect* part) {
  for (MMView* view : GetViews()) {
    if (!view->IsVisible()) continue;
    UURect shown = view->GetRect();
    if (part != nullptr) {
      shown.Intersect(*part);
      if (shown.IsEmpty()) continue;
    }
    MMRegion region;
    region.Set(shown);
    view->Draw(region);
  }
}

// A paint still to answer shows the next frame.
bool MM3DAct::HasFrameToShow() const {
  return mDrawn || GetStage()->GetDirtyRegion().GetCount() != 0;
}

void MM3DAct::Present() {
  MMStage* stage = GetStage();
  if (stage->GetPauseCount() > 0) return;
  // A paint that arrived while the frame was being made asks for another.
  if (stage->GetDirtyRegion().GetCount() != 0) mFrameNeeded = true;
  if (!mDrawn) return;
  stage->GetRenderer()->EndFrame();
  mDrawn = false;
}

void MM3DAct::Resume() {
  mFrameNeeded = true;
  MMAct::Resume();
}
