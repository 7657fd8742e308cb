#pragma once

#include <cstdint>

#include "mm/stage/MMAct.h"

// An act drawn by the 3D engine: each frame is bracketed by the renderer's
// begin and end of frame. 3D acts have no transitions and no palette.
// A frame whose scene did not change since the last presented one is
// neither drawn nor presented: the picture on screen is still right, and
// on a machine without a 3D card each frame costs the processor. A change
// is a new count of 3D scene changes, an invalidation from a view, a
// resume, or the system asking for a repaint. A part asked for alone, with
// no other change, is all the next frame clears and draws, where the
// driver keeps the rest of its picture.
class MM3DAct : public MMAct {
 public:
  MM3DAct(MMStage* stage, MMDisplayModeStrategy* strategy);

  void SetDefaultTransition(MM2DTransitionEffect*) override {}
  MM2DTransitionEffect* GetDefaultTransition() override { return nullptr; }
  void SetNextTransition(MM2DTransitionEffect*) override {}
  MM2DTransitionEffect* GetNextTransition() override { return nullptr; }
  void SetPalette(const AFPalette*) override {}
  const AFPalette* GetPalette() override { return nullptr; }
  // The next frame is drawn and presented whole.
  void Repaint() override { mFrameNeeded = true; }
  // Nothing while the stage's pause count is above 0.
  void Present() override;
  bool HasFrameToShow() const override;
  void Draw() override;
  void Resume() override;
  void Invalidate(const UURect&) override { mFrameNeeded = true; }
  void RedrawPart(const UURect& rect) override;

 private:
  bool HasChanged() const;
  void DrawWhole();
  // The whole frame when the renderer cannot draw the part alone.
  void DrawPart();
  // Each shown view within the part; null: each whole.
  void DrawViews(const UURect* part);

  bool mFrameNeeded = true;
  // Where the parts asked for since the last frame lie; empty for none.
  UURect mPart;
  uint64_t mDrawnChanges = 0;
  bool mDrawn = false;
};
