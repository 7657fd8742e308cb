/*
 * In full screen, deactivation takes a stage pause when a 3D display exists and none is held yet,
 * then releases the display. Activation restores the display and removes only the pause this
 * strategy added. PlaceStage sizes the window and stage control for each mode.
 */
#include "mm/stage/MMDisplayModeStrategy.h"

#include "mm/stage/MMStage.h"
#include "mm/stage/MMStageControl.h"
#include "mm/stage/MMStageWindow.h"
#include "platform/win32/user.h"

void MMDisplayModeStrategy::AppActivated(MMStage* stage) {
  if (mMode != kMMDisplayFullScreen) return;
  RestoreDisplay(stage);
  // The pause is removed only if this strategy added it, so other holders' pauses stay counted.
  if (Has3DDisplay(stage) && mHoldsPause) {
    stage->RemovePause();
    mHoldsPause = false;
  }
}

void MMDisplayModeStrategy::AppDeactivated(MMStage* stage) {
  if (mMode != kMMDisplayFullScreen) return;
  if (Has3DDisplay(stage) && !mHoldsPause) {
    stage->AddPause();
    mHoldsPause = true;
  }
  ReleaseDisplay(stage);
}

void MMDisplayModeStrategy::WindowShownAgain(MMStage* stage) {
  // The flag is set only after a full-screen deactivation with a 3D display, and a minimised
  // window is left alone.
  if (mHoldsPause && !IsIconic(stage->GetWindow()->GetHandle())) AppActivated(stage);
}

void MMDisplayModeStrategy::Fail(MMStage* stage) { stage->QuitApplication(); }

bool MMDisplayModeStrategy::Has3DDisplay(MMStage* stage) {
  return stage->GetDriver() && stage->GetRenderer() && stage->GetPipeline() &&
         stage->GetTextureStrategy() != nullptr;
}

UURect MMDisplayModeStrategy::GetScreenRect() {
  return UURect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

UURect MMDisplayModeStrategy::CenterOnScreen(const UURect& rect) {
  const UURect screen = GetScreenRect();
  UURect centred;
  // Screen 1024x768, rect (0,0,640,480): x = (1024-640)/2 = 192, y = (768+0-480)/2 = 144.
  centred.FromPointAndSize(UUPoint{(screen.mRight - rect.GetWidth()) / 2,
                                   (screen.mBottom + rect.mTop - rect.mBottom) / 2},
                           rect.GetWidth(), rect.GetHeight());
  return centred;
}

void MMDisplayModeStrategy::PlaceStage(MMStage* stage, int32_t mode, const UURect& rect) {
  mMode = mode;
  MMStageWindow* window = stage->GetWindow();
  MMStageControl* control = stage->GetControl();
  const auto placeControl = [control](const UURect& controlRect) {
    if (control != nullptr) control->SetRectIfChanged(MMRectToWin32(controlRect));
  };
  if (mode == kMMDisplayWindow) {
    const UUPoint target = MMRectFromWin32(window->GetScreenRect()).GetTopLeft();
    window->SetScreenRect(MMRectToWin32(rect));
    placeControl(rect);
    const UURect placed = MMRectFromWin32(window->GetScreenRect());
    // The window keeps the size it was given but moves back to its old top-left plus rect's
    // top-left. With the old window at (100,50), rect at (0,0) and the window placed at (0,0), it
    // ends at (100,50).
    window->SetScreenRect(MMRectToWin32(placed.OffsetBy(
        UUPoint{target.mX + rect.mLeft - placed.mLeft, target.mY + rect.mTop - placed.mTop})));
  } else if (mode == kMMDisplayFullScreen) {
    window->SetScreenRect(MMRectToWin32(rect));
    placeControl(rect);
  } else {
    // Any other mode covers the whole screen with the window and centres only the control.
    window->SetScreenRect(MMRectToWin32(GetScreenRect()));
    placeControl(CenterOnScreen(rect));
  }
}
