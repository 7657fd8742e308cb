/*
 * Binds Win32 windows to AFWindow objects and routes their messages. AFWindowProc stores the
 * object as a window property at WM_NCCREATE and hands each later message to HandleMessage.
 * HandleMessage turns move, activation, palette and menu messages into virtual hooks, and sends
 * control notifications back to the control window that sent them. The constructor registers the
 * class and grows the description's client rectangle by the frame. Close asks CanClose, deletes
 * the object and quits the application once no window object is left. Modal dialogs keep their
 * object in DWL_USER in the same way.
 */
#include "foundation/af/AFWindow.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/af/AFApplication.h"
#include "foundation/af/AFControl.h"

namespace {

// The window property that binds a window to its object is named by the
// global atom of this text; while the atom cannot be added, by the text.
constexpr char kBindingName[] = "Corvane ZIZU";
// Stays 0 until a window is created, and becomes 0 again once every reference to the atom has been
// released; while it is 0, AFWindowGetObject finds no object.
ATOM gBindingAtom = 0;

// The default class's icon, menu and accelerator table share one number.
constexpr WORD kDefaultIconAndMenu = 425;
// GetTitle's buffer must hold this many chars, the terminator included.
constexpr int kTitleSize = 256;
// The default largest client width and height; ClampMinMaxInfo adds the frame to it.
constexpr int32_t kLargestClientSize = 30000;
constexpr int kProbeSize = 10;

// An atom is passed as a MAKEINTRESOURCE value in place of the name.
LPCSTR BindingName() { return gBindingAtom != 0 ? MAKEINTRESOURCEA(gBindingAtom) : kBindingName; }

HINSTANCE Module() { return GetModuleHandleA(nullptr); }

// The EnumChildWindows callback takes the message in its LPARAM. Answering TRUE continues through
// every descendant, not only the direct children.
BOOL SendToChild(HWND child, LPARAM message) {
  SendMessageA(child, static_cast<UINT>(message), 0, 0);
  return TRUE;
}

// Listed up front so the caller can delete children during the walk without breaking a GW_HWNDNEXT
// chain.
std::vector<HWND> DirectChildren(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

// The non-client width and height the window's frame adds.
SIZE FrameSize(HWND window) {
  RECT probe{0, 0, kProbeSize, kProbeSize};
  AdjustWindowRectEx(&probe, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)),
                     GetMenu(window) != nullptr,
                     static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
  // The frame is whatever AdjustWindowRectEx added to the probe. If the probe grows to 26 x 48,
  // the frame is 16 x 38.
  return SIZE{probe.right - probe.left - kProbeSize, probe.bottom - probe.top - kProbeSize};
}

}  // namespace

// CS_OWNDC gives each window a private device context, so a palette that SetPalette selects into
// it stays there between GetDC calls. A system colour brush is the colour index plus 1.
const AFWindowClass AFDefaultWindowClass = {
    .mStyle = CS_DBLCLKS | CS_OWNDC,
    .mClassExtra = 0,
    .mWindowExtra = 0,
    .mIconFromModule = true,
    .mIconName = MAKEINTRESOURCEA(kDefaultIconAndMenu),
    .mSmallIconName = nullptr,
    .mCursorFromModule = false,
    .mCursorName = IDC_ARROW,
    .mBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1)),
    .mMenuName = MAKEINTRESOURCEA(kDefaultIconAndMenu),
    .mClassName = "AFDefaultWindowClass",
    .mWindowProc = AFWindowProc};

// This is a client rectangle; the constructor grows it by the frame for the style and menu.
AFWindowDescription AFDefaultWindowDescription = {.mWindowClass = &AFDefaultWindowClass,
                                                  .mLeft = 0,
                                                  .mTop = 0,
                                                  .mRight = 640,
                                                  .mBottom = 480,
                                                  .mStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                                  .mExStyle = 0};

bool AFWindowClass::Register() const {
  WNDCLASSA existing;
  // A class already registered under this name counts as success, and its settings are not
  // compared with these.
  if (GetClassInfoA(Module(), mClassName, &existing)) return true;
  WNDCLASSEXA record{};
  record.cbSize = sizeof(record);
  record.style = mStyle;
  record.lpfnWndProc = mWindowProc;
  record.cbClsExtra = mClassExtra;
  record.cbWndExtra = mWindowExtra;
  record.hInstance = Module();
  // Icons, and likewise the cursor, come from the module's resources or otherwise from the
  // system's stock set.
  HINSTANCE iconModule = mIconFromModule ? Module() : nullptr;
  record.hIcon = mIconName != nullptr ? LoadIconA(iconModule, mIconName) : nullptr;
  record.hIconSm = mSmallIconName != nullptr ? LoadIconA(iconModule, mSmallIconName) : nullptr;
  record.hCursor = LoadCursorA(mCursorFromModule ? Module() : nullptr, mCursorName);
  record.hbrBackground = mBackground;
  record.lpszMenuName = mMenuName;
  record.lpszClassName = mClassName;
  return RegisterClassExA(&record) != 0;
}

AFWindow::AFWindow(const AFWindowDescription& description) {
  const AFWindowClass& windowClass = *description.mWindowClass;
  // A failed registration or creation returns before mWindow is set, leaving the object without a
  // window handle.
  if (!windowClass.Register()) return;
  RECT rect{description.mLeft, description.mTop, description.mRight, description.mBottom};
  // The frame gets a menu bar only when the module holds a menu resource under the class's menu
  // name, so the size matches the window that will be created.
  const bool hasMenu = FindResourceA(Module(), windowClass.mMenuName, RT_MENU) != nullptr;
  AdjustWindowRectEx(&rect, description.mStyle, hasMenu, description.mExStyle);
  // this is passed as the creation parameter. AFWindowProc binds it at WM_NCCREATE, so messages
  // sent during creation reach HandleMessage before mWindow is assigned.
  HWND window = CreateWindowExA(description.mExStyle, windowClass.mClassName, nullptr,
                                description.mStyle, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, Module(), this);
  if (window == nullptr) return;
  // The menu handle is kept even while ShowMenu hides the menu, so the menu can be shown again and
  // its items queried.
  mMenu = GetMenu(window);
  mWindow = window;
  mAccelerators = LoadAcceleratorsA(Module(), windowClass.mMenuName);
}

AFWindow::~AFWindow() {
  // The application must not keep pointing at a deleted active window.
  if (AFCurrentApplication != nullptr && AFCurrentApplication->GetActiveWindow() == this) {
    AFCurrentApplication->SetActiveWindow(nullptr);
  }
  if (mPaletteHandle != nullptr) {
    // The palette is ours: take it out of our device context before deleting
    // it, so no device context is left holding a deleted palette.
    SelectPalette(GetDC(mWindow), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(mPaletteHandle);
  }
  if (mWindow == nullptr) return;
  // Owned controls are deleted as objects before DestroyWindow takes their windows down.
  DeleteOwnedControls();
  RemovePropA(mWindow, BindingName());
  // Each WM_NCCREATE added a reference to the global atom. This releases one reference and looks
  // the atom up again, so gBindingAtom becomes 0 once no reference remains.
  GlobalDeleteAtom(gBindingAtom);
  gBindingAtom = GlobalFindAtomA(kBindingName);
  DestroyWindow(mWindow);
}

void AFWindow::DeleteOwnedControls() {
  for (HWND child : DirectChildren(mWindow)) {
    AFControl* control = AFControlFromWindow(child);
    // Child windows that are not controls, and controls not deleted with their owner, are left
    // alone.
    if (control == nullptr || !control->IsDeletedWithOwner()) continue;
    control->Detach();
    delete control;
  }
}

void AFWindow::Detach() {}
bool AFWindow::CanClose() { return true; }
void AFWindow::OnInitMenu() {}
bool AFWindow::OnCommand(uint16_t) { return false; }

// Walks the children in sibling order from the given control, wrapping past the last child (or the
// first, going back). It answers the first control that accepts focus. A null from starts at the
// first child, or the last when going back.
AFControl* AFWindow::NextFocusControl(AFControl* from, bool forward) {
  HWND first = GetWindow(mWindow, GW_CHILD);
  if (first == nullptr) return nullptr;
  HWND start = from != nullptr ? from->GetHandle() : nullptr;
  HWND wrap = forward ? first : GetWindow(first, GW_HWNDLAST);
  HWND current = start;
  // Each child is visited once at most, so a walk without a focusable
  // control (or started outside the children) ends.
  const size_t limit = DirectChildren(mWindow).size() + 1;
  for (size_t step = 0; step < limit; ++step) {
    HWND next =
        current != nullptr ? GetWindow(current, forward ? GW_HWNDNEXT : GW_HWNDPREV) : nullptr;
    current = next != nullptr ? next : wrap;
    // Back at the start without a find: the from control itself is never answered.
    if (current == start) return nullptr;
    AFControl* control = AFControlFromWindow(current);
    if (control != nullptr && control->AcceptsFocus()) return control;
  }
  return nullptr;
}

void AFWindow::Broadcast(UINT message) {
  // The message reaches every descendant, not only the direct children, with both parameters 0.
  if (mWindow != nullptr) EnumChildWindows(mWindow, SendToChild, static_cast<LPARAM>(message));
}

void AFWindow::OnApplicationActivate() { Broadcast(AFWM_APPLICATION_ACTIVATED); }
void AFWindow::OnApplicationDeactivate() { Broadcast(AFWM_APPLICATION_DEACTIVATED); }

void AFWindow::OnActivate() {
  Broadcast(AFWM_WINDOW_ACTIVATED);
  // Focus already on one of our controls stays there. Otherwise the control saved at deactivation
  // gets focus if its handle still names one of ours; if not, focus is cleared.
  if (IsOwnControl(::GetFocus())) return;
  SetFocusControl(IsOwnControl(mSavedFocus) ? AFControlFromWindow(mSavedFocus) : nullptr);
}

// The focused control is kept by its window handle: a control deleted
// before the window is activated again (the stage's, as a close takes it
// down) leaves a handle that names no control of ours.
void AFWindow::OnDeactivate() {
  HWND focus = ::GetFocus();
  if (IsOwnControl(focus)) mSavedFocus = focus;
  Broadcast(AFWM_WINDOW_DEACTIVATED);
}

void AFWindow::OnMoveOrSize() { Broadcast(AFWM_WINDOW_MOVED); }
void AFWindow::OnPaletteChanged() { Broadcast(AFWM_PALETTE_CHANGED); }

AFSizeLimits AFWindow::GetSizeLimits() {
  return {.mMinWidth = 0,
          .mMinHeight = 0,
          .mMaxWidth = kLargestClientSize,
          .mMaxHeight = kLargestClientSize};
}

void AFWindow::Show(bool shown) { ShowWindow(mWindow, shown ? SW_SHOW : SW_HIDE); }

// Only a direct child that maps to a control object counts.
bool AFWindow::IsOwnControl(HWND window) const {
  return window != nullptr && mWindow != nullptr && GetParent(window) == mWindow &&
         AFControlFromWindow(window) != nullptr;
}

// The limits are for the client area, and the frame is added so they apply to the window size
// MINMAXINFO describes. The system's own maximums are only lowered and its minimums only raised.
void AFWindow::ClampMinMaxInfo(MINMAXINFO& info) {
  const AFSizeLimits limits = GetSizeLimits();
  const SIZE frame = FrameSize(mWindow);
  const LONG maxWidth = limits.mMaxWidth + frame.cx;
  const LONG maxHeight = limits.mMaxHeight + frame.cy;
  info.ptMaxSize.x = std::min(info.ptMaxSize.x, maxWidth);
  info.ptMaxSize.y = std::min(info.ptMaxSize.y, maxHeight);
  info.ptMaxTrackSize.x = std::min(info.ptMaxTrackSize.x, maxWidth);
  info.ptMaxTrackSize.y = std::min(info.ptMaxTrackSize.y, maxHeight);
  info.ptMinTrackSize.x = std::max(info.ptMinTrackSize.x, limits.mMinWidth + frame.cx);
  info.ptMinTrackSize.y = std::max(info.ptMinTrackSize.y, limits.mMinHeight + frame.cy);
}

// Selects the palette and realizes it as foreground, then selects the previous palette back as
// background and realizes again. If the first realization changed any entries, the whole window is
// repainted.
void AFWindow::RealizeOwnPalette(HWND window) {
  ALCriticalSectionLock lock(mPaletteLock);
  HDC dc = GetDC(window);
  HPALETTE previous = SelectPalette(dc, mPaletteHandle, FALSE);
  const UINT changed = RealizePalette(dc);
  if (previous != nullptr) SelectPalette(dc, previous, TRUE);
  RealizePalette(dc);
  if (changed != 0 && changed != GDI_ERROR) InvalidateRect(window, nullptr, TRUE);
}

void AFWindow::Close() {
  if (!CanClose()) return;
  Detach();
  // No member may be touched after this; only the application is consulted, and it quits when no
  // window object is left.
  delete this;
  if (AFCurrentApplication != nullptr && AFCurrentApplication->FindFirstWindowObject() == nullptr) {
    AFCurrentApplication->Quit();
  }
}

bool AFWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT& result) {
  switch (message) {
    case WM_MOVE:
      OnMoveOrSize();
      return true;
    case WM_SIZE:
      // Minimized and other size notices go to the default procedure.
      if (wParam != SIZE_RESTORED && wParam != SIZE_MAXIMIZED) return false;
      OnMoveOrSize();
      return true;
    case WM_ACTIVATE:
      // A nonzero HIWORD means the window is minimized. Such a window is not made the active
      // window and its focus is not restored.
      if (LOWORD(wParam) == WA_INACTIVE) {
        OnDeactivate();
      } else if (HIWORD(wParam) == 0) {
        if (AFCurrentApplication != nullptr) AFCurrentApplication->SetActiveWindow(this);
        OnActivate();
      }
      return true;
    case WM_CLOSE:
      Close();
      return true;
    case WM_ACTIVATEAPP:
      if (wParam != 0) {
        OnApplicationActivate();
      } else {
        OnApplicationDeactivate();
      }
      return true;
    case WM_GETMINMAXINFO:
      ClampMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
      return true;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The notification goes back to the control that sent it, and that control's answer becomes
      // the result.
      result = SendMessageA(header->hwndFrom, message, wParam, lParam);
      return true;
    }
    case WM_COMMAND:
      // A nonzero lParam is a control's handle, and the notification is sent back to it without
      // waiting. Otherwise HIWORD 0 is a menu and 1 an accelerator; a higher value goes to the
      // default procedure.
      if (lParam != 0) {
        SendNotifyMessageA(reinterpret_cast<HWND>(lParam), message, wParam, lParam);
        return true;
      }
      if (HIWORD(wParam) > 1) return false;
      OnCommand(LOWORD(wParam));
      return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lParam) == window) return false;
      // The message goes back to the scroll bar control named by lParam; an AFScrollBarControl
      // handles it in its own HandleMessage.
      result = SendMessageA(reinterpret_cast<HWND>(lParam), message, wParam, lParam);
      return true;
    case WM_INITMENU:
      OnInitMenu();
      return true;
    case WM_PALETTECHANGED:
      // A palette change this window caused is ignored, so realizing does not loop.
      if (reinterpret_cast<HWND>(wParam) == window) return false;
      [[fallthrough]];
    case WM_QUERYNEWPALETTE:
      if (mPaletteHandle != nullptr) RealizeOwnPalette(window);
      OnPaletteChanged();
      // The answer is 1 whether or not the window has a palette.
      result = 1;
      return true;
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // Colour requests go to the control in lParam, so each control chooses its own colours.
        result = SendMessageA(reinterpret_cast<HWND>(lParam), message, wParam, lParam);
        return true;
      }
      return false;
  }
}

void AFWindow::SetScreenRect(const RECT& rect) {
  const RECT current = GetScreenRect();
  // A dimension that is unchanged skips that part of the move; the comparison uses the client
  // rectangles, before adjustment.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;
  if (rect.right - rect.left == current.right - current.left &&
      rect.bottom - rect.top == current.bottom - current.top) {
    flags |= SWP_NOSIZE;
  }
  if (rect.left == current.left && rect.top == current.top) flags |= SWP_NOMOVE;
  RECT adjusted = rect;
  // rect is a client rectangle in screen coordinates. Adjusting it by the current style and menu
  // gives the window rectangle that SetWindowPos expects.
  AdjustWindowRectEx(&adjusted, static_cast<DWORD>(GetWindowLongA(mWindow, GWL_STYLE)),
                     GetMenu(mWindow) != nullptr,
                     static_cast<DWORD>(GetWindowLongA(mWindow, GWL_EXSTYLE)));
  SetWindowPos(mWindow, nullptr, adjusted.left, adjusted.top, adjusted.right - adjusted.left,
               adjusted.bottom - adjusted.top, flags);
}

RECT AFWindow::GetScreenRect() const {
  RECT rect = GetClientRect();
  // Both corners of the client rectangle are mapped to screen coordinates.
  MapWindowPoints(mWindow, nullptr, reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}

RECT AFWindow::GetClientRect() const {
  RECT rect{};
  ::GetClientRect(mWindow, &rect);
  return rect;
}

void AFWindow::Invalidate(const RECT* rect) { InvalidateRect(mWindow, rect, FALSE); }
void AFWindow::Validate(const RECT* rect) { ValidateRect(mWindow, rect); }
void AFWindow::Update() { UpdateWindow(mWindow); }

void AFWindow::SetVisibleIfChanged(bool visible) {
  if ((IsWindowVisible(mWindow) != FALSE) != visible) Show(visible);
}

bool AFWindow::IsVisible() const { return IsWindowVisible(mWindow) != FALSE; }
bool AFWindow::IsActive() const { return mWindow != nullptr && ::GetActiveWindow() == mWindow; }
void AFWindow::BringToFront() { SetForegroundWindow(mWindow); }

void AFWindow::SetTopMost(bool topMost) {
  SetWindowPos(mWindow, topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool AFWindow::IsTopMost() const {
  return (GetWindowLongA(mWindow, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST)) != 0;
}

void AFWindow::SetTitle(const char* title) { SetWindowTextA(mWindow, title); }

void AFWindow::GetTitle(char* buffer) const {
  // The buffer must hold kTitleSize chars. An empty or failed read leaves an empty string.
  if (GetWindowTextA(mWindow, buffer, kTitleSize) == 0) buffer[0] = '\0';
}

void AFWindow::ShowMenu(bool shown) {
  if (IsMenuShown() == shown) return;
  mMenuHidden = !shown;
  // The handle stays in mMenu, so hiding only detaches the menu from the window.
  SetMenu(mWindow, shown ? mMenu : nullptr);
}

bool AFWindow::MenuItemExists(UINT id) const {
  // GetMenuState answers -1 for an id that is not in the menu.
  return GetMenuState(mMenu, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

bool AFWindow::IsMenuItemChecked(UINT id) const {
  const UINT state = GetMenuState(mMenu, id, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
}

void AFWindow::CheckMenuItem(UINT id, bool checked) {
  ::CheckMenuItem(mMenu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void AFWindow::EnableMenuItem(UINT id, bool enabled) {
  ::EnableMenuItem(mMenu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

AFControl* AFWindow::GetFocusControl() const {
  HWND focus = ::GetFocus();
  return IsOwnControl(focus) ? AFControlFromWindow(focus) : nullptr;
}

void AFWindow::SetFocusControl(AFControl* control) {
  if (control == nullptr) {
    SetFocus(nullptr);
    return;
  }
  AFControl* focused = GetFocusControl();
  if (focused == control) return;
  // The control losing focus is told first, but only if it still believes it has focus; the system
  // focus change follows.
  if (focused != nullptr && focused->HasFocus()) focused->OnKillFocus();
  SetFocus(control->GetHandle());
}

void AFWindow::SetPalette(const AFPalette& palette) {
  mPalette = palette;
  // The new palette is built for this window's device context and is selected and realized. Only
  // then does it replace the old handle, which is deleted. If creation fails, the old palette
  // stays selected while mPalette already holds the new values.
  ALCriticalSectionLock lock(mPaletteLock);
  HDC dc = GetDC(mWindow);
  AFLogPalette logPalette;
  AFPaletteToLogPalette(mPalette, dc, logPalette);
  HPALETTE created = CreatePalette(logPalette.AsLogPalette());
  if (created != nullptr) {
    SelectPalette(dc, created, FALSE);
    RealizePalette(dc);
    if (mPaletteHandle != nullptr) DeleteObject(mPaletteHandle);
    mPaletteHandle = created;
  }
}

AFWindow* AFWindowGetObject(HWND window) {
  // With no atom, no window has been bound, so there is no property to look up.
  if (gBindingAtom == 0) return nullptr;
  return static_cast<AFWindow*>(GetPropA(window, BindingName()));
}

LRESULT AFWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  AFWindow* object = nullptr;
  if (message == WM_NCCREATE) {
    // Each window creation adds a reference to the atom, and the destructor releases it.
    gBindingAtom = GlobalAddAtomA(kBindingName);
    object = static_cast<AFWindow*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetPropA(window, BindingName(), object);
  } else {
    object = AFWindowGetObject(window);
  }
  LRESULT result = 0;
  // Unhandled messages, and messages for windows without an object, go to DefWindowProcA.
  if (object != nullptr && object->HandleMessage(window, message, wParam, lParam, result)) {
    return result;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR AFMovableModalDialog::RunModal() {
  HWND owner = nullptr;
  // A dialog is owned by the active window only when the application asks for that; otherwise it
  // has no owner.
  if (AFCurrentApplication != nullptr && AFCurrentApplication->DialogsUseActiveWindow() &&
      AFCurrentApplication->GetActiveWindow() != nullptr) {
    owner = AFCurrentApplication->GetActiveWindow()->GetHandle();
  }
  return RunModal(owner);
}

namespace {

INT_PTR AFDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object pointer arrives with WM_INITDIALOG and is kept in DWL_USER. Messages that come
  // before it find no object and answer 0, meaning not handled.
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWL_USER, lParam);
  auto* object = reinterpret_cast<AFMovableModalDialog*>(GetWindowLongPtrA(dialog, DWL_USER));
  return object != nullptr ? object->HandleMessage(dialog, message, wParam, lParam) : 0;
}

}  // namespace

INT_PTR AFMovableModalDialog::RunModal(HWND owner) {
  return DialogBoxParamA(Module(), MAKEINTRESOURCEA(mTemplateId), owner, AFDialogProc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR AFMovableModalDialog::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // Only Cancel is handled here, and it ends the dialog with 0.
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}

HCURSOR AFLoadCursor(uint16_t id) {
  // A resource of the animated cursor type marks the id as animated. Its data only has to load;
  // the cursor itself comes from a file named by the id, for example CUR12.ANI for id 12, found by
  // relative path.
  HRSRC resource = FindResourceA(Module(), MAKEINTRESOURCEA(id), RT_ANICURSOR);
  // Without an animated resource, the id names an ordinary cursor in the module.
  if (resource == nullptr) return LoadCursorA(Module(), MAKEINTRESOURCEA(id));
  if (LockResource(LoadResource(Module(), resource)) == nullptr) return nullptr;
  // Animated cursors are read from their files beside the program.
  char fileName[32];
  std::snprintf(fileName, sizeof(fileName), "CUR%d.ANI", static_cast<int>(id));
  return LoadCursorFromFileA(fileName);
}
