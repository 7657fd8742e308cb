/*
 * Connects the application window to its stage and the stage thread. Commands the stage
 * registered, and the stage's own posts, go to the stage control as posted messages. Callbacks
 * from the stage thread run on the window's thread through a sent message. The control pointer is
 * the state the two threads share: it is set from the stage thread and read here, so each forward
 * first checks that it is present.
 */
#include "mm/stage/MMStageWindow.h"

#include "foundation/uu/UUCallback.h"
#include "mm/stage/MMStage.h"
#include "mm/stage/MMStageControl.h"
#include "mm/stage/MMStageMessages.h"

MMStageWindow::MMStageWindow(const AFWindowDescription& description) : AFWindow(description) {}

MMStageWindow::~MMStageWindow() {
  if (mStage != nullptr) {
    mStage->StopThread();
    delete std::exchange(mStage, nullptr);
  }
}

void MMStageWindow::SetStage(MMStage* stage) {
  // Passing the current stage again returns here, because the delete below would otherwise free
  // the stage that stays installed.
  if (stage == mStage) return;
  delete std::exchange(mStage, stage);
}

bool MMStageWindow::CanClose() {
  // A stage whose thread still runs and that has no control yet keeps the window open.
  return mStage == nullptr || GetStageControl() != nullptr || mStage->HasThreadEnded();
}

bool MMStageWindow::OnCommand(uint16_t command) {
  MMStageControl* control = GetStageControl();
  if (control != nullptr && mStage->IsEventRegistered(command)) {
    PostMessageA(control->GetHandle(), MMWM_REGISTERED_EVENT, command, 0);
    return true;
  }
  return AFWindow::OnCommand(command);
}

void MMStageWindow::PostToStage(WPARAM wParam, LPARAM lParam) {
  if (MMStageControl* control = GetStageControl()) {
    PostMessageA(control->GetHandle(), MMWM_POSTED_MESSAGE, wParam, lParam);
  }
}

void MMStageWindow::RunOnWindowThread(UUCallback* callback) {
  SendMessageA(GetHandle(), MMWM_RUN_CALLBACK, 0, reinterpret_cast<LPARAM>(callback));
  // SendMessageA returns only after the window's thread has run the callback, so the delete always
  // comes after Invoke.
  delete callback;
}

// A window that was minimized and is restored tells the stage, whichever
// way it came back (activated, or only mapped again by the desktop).
void MMStageWindow::TellTheStageItIsShownAgain(WPARAM sizeKind) {
  const bool wasMinimized = mMinimized;
  // For example, a minimize followed by a maximize posts nothing but still clears mMinimized.
  mMinimized = sizeKind == SIZE_MINIMIZED;
  MMStageControl* control = GetStageControl();
  if (wasMinimized && sizeKind == SIZE_RESTORED && control != nullptr) {
    PostMessageA(control->GetHandle(), MMWM_WINDOW_SHOWN_AGAIN, 0, 0);
  }
}

bool MMStageWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  LRESULT& result) {
  if (message == MMWM_RUN_CALLBACK) {
    reinterpret_cast<UUCallback*>(lParam)->Invoke();
    return true;
  }
  if (message == WM_SIZE) TellTheStageItIsShownAgain(wParam);
  // A thread that sent the close request goes on while the window closes.
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) ReplyMessage(0);
  return AFWindow::HandleMessage(window, message, wParam, lParam, result);
}
