/*
 * Views repaint the act's dirty region into the stage's back surface in Draw, which then hands the
 * stage that region, or the whole stage when a palette is set, in surface coordinates. Present
 * takes the stage's dirty region and copies it from back to front through the next transition,
 * else the default one, else a cut per rectangle. Present then clears the palette and next
 * transition, so Draw must come before Present for a palette to reach both.
 */
#include "mm/stage/MM2DAct.h"

#include "mm/drawing/MMControlSurface.h"
#include "mm/drawing/MMDrawingSurface.h"
#include "mm/stage/MM2DTransitionCut.h"
#include "mm/stage/MMStage.h"
#include "mm/stage/MMView.h"

MM2DAct::MM2DAct(MMStage* stage, MMDisplayModeStrategy* strategy) : MMAct(stage, strategy) {}

void MM2DAct::SetPalette(const AFPalette* palette) {
  mHasPalette = palette != nullptr;
  if (palette != nullptr) mPalette = *palette;
}

void MM2DAct::Draw() {
  if (mDirtyRegion.GetCount() == 0) return;
  mDirtyRegion.Sort();
  MMStage* stage = GetStage();
  MMDrawingSurface* back = stage->GetBackSurface();
  if (mHasPalette) back->SetPalette(mPalette);
  for (MMView* view : GetViews()) {
    if (view->IsVisible() && mDirtyRegion.IntersectsRect(view->GetRect())) view->Draw(mDirtyRegion);
  }
  MMRegion presented;
  // A palette change alters every pixel on screen, so the whole stage is passed on, not just the
  // dirty part.
  if (mHasPalette) {
    presented.Set(stage->GetLocalRect());
  } else {
    presented = mDirtyRegion;
  }
  stage->StageToSurface(presented);
  stage->AddDirtyRegion(presented);
  mDirtyRegion.Clear();
}

void MM2DAct::MoveBackSurfaceOrigin(UUPoint origin) {
  GetStage()->StageToSurface(origin);
  GetStage()->GetBackSurface()->SetOrigin(origin.mX, origin.mY);
}

bool MM2DAct::HasFrameToShow() const { return GetStage()->GetDirtyRegion().GetCount() != 0; }

void MM2DAct::Present() {
  MMStage* stage = GetStage();
  const MMRegion region = stage->GetDirtyRegion();
  if (region.GetCount() == 0) return;
  const UUPoint localOrigin = stage->GetLocalRect().GetTopLeft();
  MoveBackSurfaceOrigin(localOrigin);
  MM2DTransitionEffect* transition = GetNextTransition();
  if (transition == nullptr) transition = GetDefaultTransition();
  const AFPalette* palette = GetPalette();
  MMControlSurface* front = stage->GetFrontSurface();
  MMDrawingSurface* back = stage->GetBackSurface();
  if (transition != nullptr) {
    // A transition runs once over the region's bounds, while the cut below copies each rectangle
    // alone. With dirty rects (0,0,10,10) and (90,90,100,100), the transition covers 100x100
    // pixels and the cut only 200.
    transition->Run(front, back, region.GetBounds(), palette);
  } else {
    MM2DTransitionCut cut;
    for (int32_t i = 0; i < region.GetCount(); ++i)
      cut.Run(front, back, region.GetRect(i), palette);
  }
  MoveBackSurfaceOrigin(localOrigin);
  // Palette and next transition hold for one Present only; the default transition stays.
  SetPalette(nullptr);
  SetNextTransition(nullptr);
}

void MM2DAct::Repaint() {
  MMStage* stage = GetStage();
  MMDrawingSurface* back = stage->GetBackSurface();
  MMControlSurface* front = stage->GetFrontSurface();
  if (back == nullptr || front == nullptr) return;
  const UUPoint localOrigin = stage->GetLocalRect().GetTopLeft();
  // The back surface is copied whole with its origin at its own rect's top-left, and the local
  // origin is put back afterwards.
  MoveBackSurfaceOrigin(back->GetRect().GetTopLeft());
  UURect whole = stage->GetLocalRect();
  stage->StageToSurface(whole);
  front->CopyFrom(*back, whole);
  MoveBackSurfaceOrigin(localOrigin);
}
