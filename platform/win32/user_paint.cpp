// Invalid areas, WM_PAINT, and device contexts onto a window's pixels.

#include "platform/win32/Desktop.h"
#include "platform/win32/DesktopWait.h"
#include "platform/win32/GdiTarget.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/WindowPixels.h"

#include <algorithm>
#include <new>

namespace vpl::platform {
namespace {

// Fill colour for the pixels that a resize adds.
constexpr uint32_t kWhite = 0x00FFFFFF;

// The client area in its own coordinates, sized like the window's whole rectangle: a window at
// {10, 20, 110, 70} gives {0, 0, 100, 50}.
RECT ClientRectOf(const WindowRecord& window) {
  return RECT{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
}

// Depth-first search, with a parent checked before its children. A hidden window ends the search
// of its whole subtree, and the first window of the thread that has a non-empty update area wins.
bool FindPaint(const WindowRecord& window, DWORD threadId, MSG& message) {
  if (!IsShown(window)) return false;
  if (window.threadId == threadId && !IsRectEmpty(&window.update)) {
    message = MakeMessage(window.handle, WM_PAINT, 0, 0);
    return true;
  }
  for (HWND child : window.children) {
    const WindowRecord* record = FindWindowRecord(child);
    if (record && FindPaint(*record, threadId, message)) return true;
  }
  return false;
}

// Child windows draw into their top-level window's pixel buffer. The origin is the window's client
// origin relative to the top-level client: a top-level client at (100, 100) and a child client at
// (130, 150) give an origin of (30, 50). The clip is then narrowed by every ancestor's client
// area. Callers hold the wait mutex.
bool DrawTargetLocked(const WindowRecord& window, WindowDrawTarget& target) {
  const WindowRecord* top = TopLevelOf(const_cast<WindowRecord*>(&window));
  // Only top-level records get a pixel buffer when they are created, so a window whose chain of
  // parents breaks has nowhere to draw.
  if (top == nullptr || !top->pixels) return false;
  const POINT topOrigin = ClientOrigin(*top);
  const POINT origin = ClientOrigin(window);
  target.pixels = top->pixels;
  target.origin = POINT{origin.x - topOrigin.x, origin.y - topOrigin.y};
  RECT clip = ClientRectOf(window);
  OffsetRect(&clip, target.origin.x, target.origin.y);
  // The walk ends with the top-level window itself, so the clip never leaves the buffer's client
  // area.
  for (const WindowRecord* ancestor = FindWindowRecord(window.parent); ancestor != nullptr;
       ancestor = FindWindowRecord(ancestor->parent)) {
    RECT ancestorRect = ClientRectOf(*ancestor);
    const POINT ancestorOrigin = ClientOrigin(*ancestor);
    OffsetRect(&ancestorRect, ancestorOrigin.x - topOrigin.x, ancestorOrigin.y - topOrigin.y);
    IntersectRect(&clip, &clip, &ancestorRect);
  }
  target.clip = clip;
  return true;
}

bool IsOwnDCClass(const WindowRecord& window) {
  return (window.windowClass->style & CS_OWNDC) != 0;
}

// A window's device context does not leave its children out, so what the
// window painted may cover them: the shown ones paint again afterwards and
// end on top, as the platform shows them, whichever thread painted first.
void RepaintChildrenUnder(HWND window, const RECT& painted) {
  {
    std::lock_guard lock(WaitMutex());
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    for (HWND child : record->children) {
      WindowRecord* childRecord = FindWindowRecord(child);
      // Hidden children are skipped, so they never get WM_PAINT for what their parent drew.
      if (childRecord == nullptr || !IsShown(*childRecord)) continue;
      RECT area = painted;
      // The child's rectangle is in its parent's client coordinates, so this moves the painted
      // area into the child's own coordinates.
      OffsetRect(&area, -childRecord->rect.left, -childRecord->rect.top);
      InvalidateLocked(*childRecord, &area, false);
    }
  }
  // Called after the lock is released, so threads waiting for messages see the new update areas.
  NotifyWaiters();
}

}  // namespace

// Failure to allocate leaves the old buffer and size untouched. Rows and columns common to both
// sizes are kept and the rest turn white: 4x3 to 2x5 keeps 2 columns of rows 0 to 2, and rows 3
// and 4 are white. Callers hold the buffer's mutex.
bool WindowPixels::Resize(int32_t newWidth, int32_t newHeight) {
  newWidth = std::clamp(newWidth, 0, kMaxExtent);
  newHeight = std::clamp(newHeight, 0, kMaxExtent);
  std::vector<uint32_t> resized;
  try {
    resized.assign(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight), kWhite);

  } catch (const std::bad_alloc&) {
    return false;
  }
  const int32_t keptWidth = std::min(width, newWidth);
  for (int32_t y = 0; y < std::min(height, newHeight); ++y) {
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, keptWidth,
                resized.begin() + static_cast<ptrdiff_t>(y) * newWidth);
  }
  pixels = std::move(resized);
  width = newWidth;
  height = newHeight;
  // The flag tells the desktop that the buffer needs showing again.
  changed = true;
  return true;
}

bool GetWindowDrawTarget(HWND window, WindowDrawTarget& target) {
  std::lock_guard lock(WaitMutex());
  const WindowRecord* record = FindWindowRecord(window);
  return record != nullptr && DrawTargetLocked(*record, target);
}

void MarkWindowPixelsChanged(WindowPixels& pixels) {
  {
    std::lock_guard pixelLock(pixels.mutex);
    pixels.changed = true;
  }
  // The desktop is woken only after the pixel mutex is released.
  WakeDesktop();
}

// The rectangle is in the window's client coordinates and is clipped to the client area. An empty
// result changes nothing, not even the children. The update area is one bounding rectangle: {0, 0,
// 10, 10} plus {20, 20, 30, 30} gives {0, 0, 30, 30}.
void InvalidateLocked(WindowRecord& window, const RECT* rect, bool erase) {
  RECT area = ClientRectOf(window);
  if (rect != nullptr) IntersectRect(&area, &area, rect);
  if (IsRectEmpty(&area)) return;
  UnionRect(&window.update, &window.update, &area);
  window.erase = window.erase || erase;
  for (HWND child : window.children) {
    WindowRecord* record = FindWindowRecord(child);
    if (record == nullptr) continue;
    RECT childArea = area;
    OffsetRect(&childArea, -record->rect.left, -record->rect.top);
    // Each child gets the same area in its own coordinates and the same erase request.
    InvalidateLocked(*record, &childArea, erase);
  }
  // Marks the owning thread's queue so that a waiting message loop notices the pending WM_PAINT.
  if (auto queue = QueueOfThread(window.threadId)) queue->MarkNew();
}

bool TakePaintMessage(DWORD threadId, MSG& message, HWND filterWindow, UINT filterMin,
                      UINT filterMax) {
  // A range of 0 to 0 means no filter. Any other range must include WM_PAINT.
  if ((filterMin != 0 || filterMax != 0) && (WM_PAINT < filterMin || WM_PAINT > filterMax)) {
    return false;
  }
  // With a window filter only that window is checked, not its children. The comma expression fills
  // the message only after every test has passed.
  if (filterWindow != nullptr) {
    const WindowRecord* record = FindWindowRecord(filterWindow);
    return record && record->threadId == threadId && IsShown(*record) &&
           !IsRectEmpty(&record->update) &&
           (message = MakeMessage(filterWindow, WM_PAINT, 0, 0), true);
  }
  // The update area is left as it is: the message keeps coming until BeginPaint or ValidateRect
  // clears it.
  for (HWND top : TopLevelWindows()) {
    const WindowRecord* record = FindWindowRecord(top);
    if (record && FindPaint(*record, threadId, message)) return true;
  }
  return false;
}

void ReleaseOwnDC(WindowRecord& window) {
  if (window.ownDC == nullptr) return;
  DeleteWindowDC(window.ownDC);
  window.ownDC = nullptr;
}

}  // namespace vpl::platform

using namespace vpl::platform;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  {
    std::lock_guard lock(WaitMutex());
    WindowRecord* record = WindowOrError(window);
    if (record == nullptr) return FALSE;
    // The erase flag only accumulates; a FALSE here never clears an earlier request.
    InvalidateLocked(*record, rect, erase != FALSE);
  }
  NotifyWaiters();
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  std::lock_guard lock(WaitMutex());
  WindowRecord* record = WindowOrError(window);
  if (record == nullptr) return FALSE;
  // One rectangle stands for the invalid area: it goes when the validated
  // rectangle covers it.
  RECT covered{};
  // The union equals the given rectangle only when that rectangle holds the whole update area.
  // With an update area of {0, 0, 10, 10}, {0, 0, 20, 20} clears it, while {5, 5, 20, 20} leaves
  // it whole.
  if (rect == nullptr ||
      (UnionRect(&covered, rect, &record->update) && EqualRect(&covered, rect))) {
    record->update = RECT{0, 0, 0, 0};
    record->erase = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
  std::lock_guard lock(WaitMutex());
  const WindowRecord* record = FindWindowRecord(window);
  if (record == nullptr) return FALSE;
  if (rect != nullptr) *rect = record->update;
  // The rectangle is copied even when it is empty; the result says whether anything is invalid.
  return !IsRectEmpty(&record->update);
}

BOOL UpdateWindow(HWND window) {
  bool due = false;
  {
    std::lock_guard lock(WaitMutex());
    const WindowRecord* record = WindowOrError(window);
    if (record == nullptr) return FALSE;
    due = IsShown(*record) && !IsRectEmpty(&record->update);
  }
  // The message is sent after the lock is released, because the window procedure may call back
  // into these functions.
  if (due) SendMessageA(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC GetDC(HWND window) {
  // A null window gets a device context for the whole screen, and GetDesktopWindow returns null.
  if (window == nullptr) return CreateScreenDC();
  WindowDrawTarget target;
  std::lock_guard lock(WaitMutex());
  WindowRecord* record = WindowOrError(window);
  if (record == nullptr || !DrawTargetLocked(*record, target)) return nullptr;
  // Without CS_OWNDC each call makes a new context, which ReleaseDC deletes.
  if (!IsOwnDCClass(*record)) return CreateWindowDC(target);
  // The window's one device context follows the window wherever it is
  // placed: a caller keeps its handle for the window's life (the stage's
  // 3D driver draws and shows its frames through it).
  if (record->ownDC != nullptr && MoveWindowDC(record->ownDC, target)) return record->ownDC;
  // The stored context could not be moved to the current target, so a new one replaces it.
  ReleaseOwnDC(*record);
  record->ownDC = CreateWindowDC(target);
  return record->ownDC;
}

int ReleaseDC(HWND window, HDC dc) {
  {
    std::lock_guard lock(WaitMutex());
    const WindowRecord* record = FindWindowRecord(window);
    // The window's own context is never deleted here; it stays until ReleaseOwnDC.
    if (record != nullptr && record->ownDC == dc) return 1;
  }
  return DeleteWindowDC(dc) ? 1 : 0;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  if (paint == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  {
    std::lock_guard lock(WaitMutex());
    WindowRecord* record = WindowOrError(window);
    if (record == nullptr) return nullptr;
    // An empty update area gives the whole client area, so a direct call still repaints
    // everything. The update area is taken and cleared in one locked step.
    paint->rcPaint = IsRectEmpty(&record->update) ? ClientRectOf(*record) : record->update;
    paint->fErase = record->erase;
    record->update = RECT{0, 0, 0, 0};
    record->erase = false;
  }
  // GetDC locks the wait mutex itself, so it is called after the block has released it.
  paint->hdc = GetDC(window);
  if (paint->fErase && paint->hdc != nullptr) {
    // A zero answer means the procedure did not erase, so fErase stays TRUE for the caller to
    // handle.
    paint->fErase =
        SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
  }
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr || paint->hdc == nullptr) return FALSE;
  // The context goes first, then the children repaint over what was drawn, and last the desktop is
  // told that the buffer changed.
  ReleaseDC(window, paint->hdc);
  RepaintChildrenUnder(window, paint->rcPaint);
  WindowDrawTarget target;
  if (GetWindowDrawTarget(window, target)) MarkWindowPixelsChanged(*target.pixels);
  return TRUE;
}
