/*
 * Hosts the stage in a child window of its owner and routes that window's messages. Button presses
 * take the mouse capture, and any mouse message starts a polling timer that reports a leave once
 * the pointer is over another window. Stage messages go straight to the stage. Everything else is
 * offered first to the stage's input strategy, then to the control's own handlers (paint, cursor,
 * close handshake), then to the base control. The owner learns of the control only when its window
 * was created, and forgets it on destruction.
 */
#include "mm/stage/MMStageControl.h"

#include "foundation/af/AFWindow.h"
#include "foundation/al/ALMilliseconds.h"
#include "mm/stage/MMStage.h"
#include "mm/stage/MMStageMessages.h"
#include "mm/stage/MMStageWindow.h"
#include "platform/win32/gdi.h"

namespace {

// Its own device context, double clicks; no icons, cursor, background or
// menu.
const AFWindowClass kStageControlClass{.mStyle = CS_OWNDC | CS_DBLCLKS,
                                       .mClassName = "MMStageControlClass",
                                       .mWindowProc = AFControlProc};

// Uses the time of the message being handled, not the current time, converted to the program's
// millisecond clock.
int32_t MessageClockTime() {
  return static_cast<int32_t>(ALSystemTimeToMilliseconds(static_cast<uint32_t>(GetMessageTime())));
}

bool IsButtonDown(WPARAM wParam) { return (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0; }

}  // namespace

MMStageControl::MMStageControl(MMStageWindow* window, const UURect& rect, MMStage* stage)
    : WinAFSystemControl(window, MMRectToWin32(rect)),
      mStage(stage),
      mOwnerWindow(window),
      mCursorHandle(LoadCursorA(nullptr, IDC_ARROW)) {
  // If the window cannot be made, the owner is never told of this control.
  if (CreateControlWindow(rect)) window->SetStageControl(this);
}

MMStageControl::~MMStageControl() {
  // The owner is cleared only if it still points here, so a control registered after this one
  // stays registered.
  if (mOwnerWindow->GetStageControl() == this) mOwnerWindow->SetStageControl(nullptr);
}

// The owner's palette goes into the control's own device context, which is
// kept for the window's life and so never released.
bool MMStageControl::CreateControlWindow(const UURect& rect) {
  if (!kStageControlClass.Register()) return false;
  AFControl::CreateControlWindow(kStageControlClass.mClassName, "", WS_CLIPSIBLINGS,
                                 MMRectToWin32(rect));
  if (GetHandle() == nullptr) return false;
  HPALETTE palette = mOwnerWindow->GetPaletteHandle();
  if (palette != nullptr) {
    // The same context is returned on every GetDC call, because of CS_OWNDC.
    HPALETTE previous = SelectPalette(::GetDC(GetHandle()), palette, TRUE);
    if (previous != nullptr && previous != palette) DeleteObject(previous);
  }
  return true;
}

void MMStageControl::RecreateWindow() {
  // Visibility and rectangle are read before destruction and given to the new window. Focus is
  // taken off the control first, since its handle is about to go away.
  const bool visible = IsVisible();
  const UURect rect = MMRectFromWin32(GetRect());
  mOwnerWindow->SetFocusControl(nullptr);
  SetWindowLongPtrA(GetHandle(), GWLP_USERDATA, 0);
  DestroyWindow(GetHandle());
  mWindow = nullptr;
  if (CreateControlWindow(rect)) ShowWindow(GetHandle(), visible ? SW_SHOW : SW_HIDE);
}

void MMStageControl::SetCursorHandle(HCURSOR cursor) {
  mCursorHandle = cursor;
  HWND capture = GetCapture();
  // Another window's capture leaves the cursor alone. The stored handle still takes effect at the
  // next WM_SETCURSOR.
  if (capture != nullptr && capture != GetHandle()) return;
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(GetHandle(), &point);
  const UURect rect = MMRectFromWin32(GetRect());
  // The test is half-open: on a 640 by 480 control, a pointer at x 640 is outside.
  if (point.x >= 0 && point.y >= 0 && point.x < rect.GetWidth() && point.y < rect.GetHeight()) {
    SetCursor(cursor);
  }
}

void MMStageControl::FlushInput() {
  MSG message;
  for (;;) {
    // All waiting mouse messages are removed before each key message, and the loop ends only when
    // neither kind remains.
    if (PeekMessageA(&message, GetHandle(), WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) continue;
    if (!PeekMessageA(&message, GetHandle(), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) return;
  }
}

void MMStageControl::OnApplicationActivate() { mStage->AppActivated(); }
void MMStageControl::OnApplicationDeactivate() { mStage->AppDeactivated(); }
void MMStageControl::OnWindowActivate() { mStage->WindowActivated(); }
void MMStageControl::OnWindowDeactivate() { mStage->WindowDeactivated(); }

void MMStageControl::OnSetFocus() {
  WinAFSystemControl::OnSetFocus();
  mStage->GainFocus();
}

void MMStageControl::OnKillFocus() {
  mStage->LoseFocus();
  WinAFSystemControl::OnKillFocus();
}

void MMStageControl::StartLeaveTimer() {
  if (!mLeaveTimerActive &&
      SetTimer(GetHandle(), kLeaveTimerId, kLeaveTimerMilliseconds, nullptr) != 0) {
    mLeaveTimerActive = true;
  }
}

// Reports one leave once the pointer is over another window, unless the
// control holds the capture; the next mouse message starts the timer again.
void MMStageControl::CheckMouseLeave() {
  if (GetCapture() == GetHandle()) return;
  HWND owner = mOwnerWindow->GetHandle();
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(owner, &point);
  // The pointer still counts as inside while the visible, enabled child of the owner under it is
  // this control.
  if (ChildWindowFromPointEx(owner, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED) == GetHandle())
    return;
  mStage->StrategyMouseLeave(MessageClockTime());
  KillTimer(GetHandle(), kLeaveTimerId);
  mLeaveTimerActive = false;
}

bool MMStageControl::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   LRESULT& result) {
  switch (message) {
    // Every timer message is taken as the leave check and goes no further.
    case WM_TIMER:
      CheckMouseLeave();
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      // Capture keeps a drag outside the control reporting to it. These messages then fall through
      // to the strategy.
      SetCapture(GetHandle());
      StartLeaveTimer();
      break;
    case WM_MOUSEMOVE:
      StartLeaveTimer();
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // Capture is released only when the up message shows no button still held. For example, left
      // up with right held keeps it.
      if (!IsButtonDown(wParam)) ReleaseCapture();
      StartLeaveTimer();
      break;
    case MMWM_REGISTERED_EVENT:
      mStage->StrategyRegisteredEvent(static_cast<int32_t>(wParam), MessageClockTime());
      return true;
    case MMWM_POSTED_MESSAGE:
      mStage->StrategyPostedMessage(wParam, lParam, MessageClockTime());
      return true;
    case MMWM_WINDOW_SHOWN_AGAIN:
      mStage->WindowShownAgain();
      return true;
    default:
      break;
  }
  // Order matters: the strategy can claim any message, including paint and cursor, before the
  // control's own handling.
  if (mStage->StrategyHandleMessage(window, message, wParam, lParam, result)) return true;
  if (HandleOwnMessage(message, wParam, lParam, result)) return true;
  return WinAFSystemControl::HandleMessage(window, message, wParam, lParam, result);
}

// After AgreeToClose the control no longer exists: nothing touches it.
bool MMStageControl::HandleOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_PAINT:
      mStage->OnPaint();
      return true;
    case WM_SETCURSOR:
      // A result of 1 tells Windows the cursor has been set.
      SetCursor(mCursorHandle);
      result = 1;
      return true;
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_SYSCOMMAND:
      // The owner gets the command without this thread waiting for it.
      SendNotifyMessageA(mOwnerWindow->GetHandle(), message, wParam, lParam);
      return true;
    case MMWM_CLOSE_STAGE:
      // The answer is 1 only when the stage agrees to close.
      result = mStage->AgreeToClose() ? 1 : 0;
      return true;
    default:
      return false;
  }
}
