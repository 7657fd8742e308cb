// The stage's input entry points, activation and focus forwarding,
// registered events, input-strategy access and coordinate conversions.

#include "mm/stage/MMAct.h"
#include "mm/stage/MMDisplayModeStrategy.h"
#include "mm/stage/MMInputStrategy.h"
#include "mm/stage/MMStage.h"
#include "mm/stage/MMStageControl.h"
#include "mm/stage/MMStageWindow.h"

// ---- Input ------------------------------------------------------------------

void MMStage::HandleMouse(const MMMouseEvent& event) {
  // The last event is kept even when no act is there to receive it. The act gets its own copy.
  mLastMouseEvent = event;
  mMouseInside = true;
  if (mAct != nullptr) mAct->HandleMouse(MMMouseEvent(event));
}

// The clock time is not used here.
void MMStage::HandleMouseLeave(int32_t) {
  mMouseInside = false;
  if (mAct != nullptr) mAct->HandleMouseLeave();
}

// The callback is posted after the lock is left, so that it may register or
// unregister ids itself.
void MMStage::HandleRegisteredEvent(const MMRegisteredEvent& event) {
  // The lock guards the map against the window thread, which asks IsEventRegistered. The binding
  // is copied out so the post needs no lock.
  mLock.Enter();
  const MMTaskCallback binding = mRegisteredEvents.Get(event.mEventId);
  mLock.Leave();
  // A binding without a client is not posted.
  if (binding.GetClient() != nullptr) binding.Post();
}

void MMStage::HandleKey(const MMKeyEvent& event) {
  if (mFocusAct != nullptr) mFocusAct->HandleKey(event);
}

void MMStage::HandlePostedMessage(const MMPostedMessage& message) {
  if (mAct != nullptr) mAct->HandlePostedMessage(message);
}

void MMStage::RegisterEvent(int32_t id, const MMTaskCallback& callback) {
  mLock.Enter();
  mRegisteredEvents.Insert(id, callback);
  mLock.Leave();
}

void MMStage::UnregisterEvent(int32_t id) {
  mLock.Enter();
  mRegisteredEvents.Erase(id);
  mLock.Leave();
}

bool MMStage::IsEventRegistered(int32_t id) {
  mLock.Enter();
  const bool registered = mRegisteredEvents.Contains(id);
  mLock.Leave();
  return registered;
}

// ---- Activation and focus -----------------------------------------------------

void MMStage::AppActivated() {
  // Activation reaches the act before the display strategy, and deactivation goes in the reverse
  // order.
  if (mAct != nullptr) mAct->AppActivated();
  if (mDisplayStrategy != nullptr) mDisplayStrategy->AppActivated(this);
}

void MMStage::AppDeactivated() {
  if (mDisplayStrategy != nullptr) mDisplayStrategy->AppDeactivated(this);
  if (mAct != nullptr) mAct->AppDeactivated();
}

void MMStage::WindowShownAgain() {
  if (mDisplayStrategy != nullptr) mDisplayStrategy->WindowShownAgain(this);
}

void MMStage::WindowActivated() {
  if (mAct != nullptr) mAct->WindowActivated();
}

void MMStage::WindowDeactivated() {
  if (mAct != nullptr) mAct->WindowDeactivated();
}

void MMStage::GainFocus() {
  // The flag is set before the act gains focus and cleared after it loses it, so the act sees the
  // stage focused during both calls.
  mHasFocus = true;
  if (mFocusAct != nullptr) mFocusAct->GainFocus();
}

void MMStage::LoseFocus() {
  if (mFocusAct != nullptr) mFocusAct->LoseFocus();
  mHasFocus = false;
}

bool MMStage::TakeFocus() {
  if (mHasFocus) return true;
  // The result is true only if the focus change reached GainFocus before SetFocusControl returned.
  if (GetControl() != nullptr) mWindow->SetFocusControl(GetControl());
  return mHasFocus;
}

void MMStage::SetFocusAct(MMAct* act) {
  if (act == mFocusAct) return;
  // The old act is told only if it reports holding focus. The new one gains focus only while the
  // stage has it.
  if (mFocusAct != nullptr && mFocusAct->HasFocus()) mFocusAct->LoseFocus();
  mFocusAct = act;
  if (mFocusAct != nullptr && mHasFocus) mFocusAct->GainFocus();
}

// ---- Input strategy ------------------------------------------------------------
// Each call holds its own reference, so that replacing the strategy during
// the call does not delete it under the caller.

void MMStage::SetInputStrategy(MMInputStrategy* strategy) { mInputStrategy.Reset(strategy); }

void MMStage::StrategyIdleTick() {
  const UURefCount<MMInputStrategy> strategy = mInputStrategy;
  if (strategy) strategy->IdleTick();
}

void MMStage::StrategyMouseLeave(int32_t clockTime) {
  const UURefCount<MMInputStrategy> strategy = mInputStrategy;
  if (strategy) strategy->MouseLeave(clockTime);
}

bool MMStage::StrategyHandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    LRESULT& result) {
  const UURefCount<MMInputStrategy> strategy = mInputStrategy;
  return strategy && strategy->HandleMessage(window, message, wParam, lParam, result);
}

void MMStage::StrategyRegisteredEvent(int32_t id, int32_t clockTime) {
  const UURefCount<MMInputStrategy> strategy = mInputStrategy;
  if (strategy) strategy->HandleRegisteredEvent(id, clockTime);
}

void MMStage::StrategyPostedMessage(WPARAM wParam, LPARAM lParam, int32_t clockTime) {
  const UURefCount<MMInputStrategy> strategy = mInputStrategy;
  if (strategy) strategy->HandlePostedMessage(wParam, lParam, clockTime);
}

// ---- Coordinates ------------------------------------------------------------------

UUPoint MMStage::ControlOrigin() const {
  MMStageControl* control = GetControl();
  // Without a control, the stage rectangle stands in for the origin. With a control at (100, 50),
  // stage point (10, 20) becomes window point (110, 70).
  return control != nullptr ? MMRectFromWin32(control->GetRect()).GetTopLeft() : mRect.GetTopLeft();
}

void MMStage::StageToWindow(UUPoint& point) const {
  const UUPoint origin = ControlOrigin();
  point = UUPoint{point.mX + origin.mX, point.mY + origin.mY};
}

void MMStage::StageToWindow(UURect& rect) const { rect.Offset(ControlOrigin()); }

void MMStage::StageToWindow(MMRegion& region) const { region.Offset(ControlOrigin()); }

void MMStage::WindowToStage(UUPoint& point) const {
  const UUPoint origin = ControlOrigin();
  point = UUPoint{point.mX - origin.mX, point.mY - origin.mY};
}

void MMStage::WindowToStage(UURect& rect) const {
  const UUPoint origin = ControlOrigin();
  // Offsetting by the negated origin undoes StageToWindow: window (110, 70) returns to (10, 20).
  rect.Offset(UUPoint{-origin.mX, -origin.mY});
}

void MMStage::WindowToStage(MMRegion& region) const {
  const UUPoint origin = ControlOrigin();
  region.Offset(UUPoint{-origin.mX, -origin.mY});
}
