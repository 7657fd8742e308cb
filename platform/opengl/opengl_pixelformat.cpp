// Pixel formats: a fixed list of window and bitmap formats, accelerated and
// generic, and the format each window or memory device context holds. A
// window that holds a format is shown through OpenGL by the desktop.

#include "platform/opengl/OpenGLTargets.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/WindowManager.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace vpl::platform {
namespace {

// Every colour depth is paired with every depth-buffer depth, so each of the four kinds
// (accelerated window, generic window, accelerated bitmap, generic bitmap) holds nine formats,
// thirty-six in all.
constexpr int kColorBits[] = {16, 24, 32};
constexpr int kDepthBits[] = {0, 16, 32};
constexpr int kFormatsPerKind = 3 * 3;
constexpr int kFormatCount = 4 * kFormatsPerKind;
constexpr DWORD kWindowFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
constexpr DWORD kBitmapFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;

// Guards the window-to-format map and each memory device context's mPixelFormat.
std::mutex gFormatsMutex;
std::map<HWND, int>& WindowFormats() {
  // Allocated and never freed, so the map stays valid even while static objects are being
  // destroyed.
  static auto* formats = new std::map<HWND, int>;
  return *formats;
}

DWORD FlagsOf(const OpenGLFormat& format) {
  return (format.window ? kWindowFlags : kBitmapFlags) |
         (format.accelerated ? 0 : PFD_GENERIC_FORMAT);
}

PIXELFORMATDESCRIPTOR DescriptorOf(const OpenGLFormat& format) {
  // A 16-bit format is laid out 5-6-5, with red at bit 11 and green at bit 5; deeper formats take
  // eight bits each, with red at 16 and green at 8.
  const bool wide = format.colorBits != 16;
  return PIXELFORMATDESCRIPTOR{.nSize = sizeof(PIXELFORMATDESCRIPTOR),
                               .nVersion = 1,
                               .dwFlags = FlagsOf(format),
                               .iPixelType = PFD_TYPE_RGBA,
                               .cColorBits = static_cast<BYTE>(format.colorBits),
                               .cRedBits = static_cast<BYTE>(wide ? 8 : 5),
                               .cRedShift = static_cast<BYTE>(wide ? 16 : 11),
                               .cGreenBits = static_cast<BYTE>(wide ? 8 : 6),
                               .cGreenShift = static_cast<BYTE>(wide ? 8 : 5),
                               .cBlueBits = static_cast<BYTE>(wide ? 8 : 5),
                               .cDepthBits = static_cast<BYTE>(format.depthBits),
                               .iLayerType = PFD_MAIN_PLANE};
}

// The window's desktop shows it with OpenGL for its format, or plainly.
void ShowWindowFormat(HWND topLevel, int index) {
  OpenGLFormat format;
  // Index 0, or one outside the list, drops the window back to plain showing.
  if (index != 0 && OpenGLFormatOf(index, format)) {
    const DesktopGLFormat shown{format.colorBits, format.depthBits};
    SetDesktopOpenGL(topLevel, &shown);
  } else {
    SetDesktopOpenGL(topLevel, nullptr);
  }
}

}  // namespace

// Window formats first, then bitmap formats; within each, accelerated
// before generic, then ascending colour and depth bits.
bool OpenGLFormatOf(int index, OpenGLFormat& format) {
  // Indices run from 1 to kFormatCount; 0 stands for no format.
  if (index < 1 || index > kFormatCount) return false;
  const int i = index - 1;
  const int kind = i / kFormatsPerKind;
  const int variant = i % kFormatsPerKind;
  // For example, index 14 gives i = 13, kind 1 (a generic window format) and variant 4, so 24
  // colour bits and 16 depth bits.
  format = OpenGLFormat{.window = kind < 2,
                        .accelerated = kind % 2 == 0,
                        .colorBits = kColorBits[variant / 3],
                        .depthBits = kDepthBits[variant % 3]};
  return true;
}

int OpenGLFormatCount() { return kFormatCount; }

// A window's device context is matched to its top-level window by the pixels they share; a memory
// context qualifies only while a bitmap with bits is selected into it.
bool OpenGLTargetOf(HDC dc, OpenGLTarget& target) {
  const auto gdi = LookUpGdi<GdiDC>(dc);
  if (gdi && gdi->mWindow.pixels) {
    std::lock_guard lock(WaitMutex());
    for (HWND handle : TopLevelWindows()) {
      const WindowRecord* record = FindWindowRecord(handle);
      if (record != nullptr && record->pixels == gdi->mWindow.pixels) {
        target = OpenGLTarget{.topLevel = handle};
        return true;
      }
    }
  } else if (gdi && gdi->mBitmap && gdi->mBitmap->mBits) {
    target = OpenGLTarget{.memory = gdi, .bitmap = gdi->mBitmap};
    return true;
  }
  // Also reached when a window context's pixels belong to no top-level window.
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

int PixelFormatOfTarget(const OpenGLTarget& target) {
  std::lock_guard lock(gFormatsMutex);
  if (!target.topLevel) return target.memory ? target.memory->mPixelFormat : 0;
  const auto found = WindowFormats().find(target.topLevel);
  return found != WindowFormats().end() ? found->second : 0;
}

void ForgetPixelFormat(const OpenGLTarget& target) {
  {
    std::lock_guard lock(gFormatsMutex);
    if (!target.topLevel) {
      if (target.memory) target.memory->mPixelFormat = 0;
      return;
    }
    // Only a window that held a format is reported to the desktop, and only after the lock is
    // released.
    if (WindowFormats().erase(target.topLevel) == 0) return;
  }
  ShowWindowFormat(target.topLevel, 0);
}

}  // namespace vpl::platform

using namespace vpl::platform;

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
  OpenGLTarget target;
  if (descriptor == nullptr || !OpenGLTargetOf(dc, target)) return 0;
  // The first match in list order wins, so accelerated formats come before generic ones, with the
  // fewest bits that still satisfy the request. For a double-buffered window asking for 24 colour
  // and 16 depth bits, that is index 5.
  for (int index = 1; index <= kFormatCount; ++index) {
    OpenGLFormat format;
    OpenGLFormatOf(index, format);
    // Only the window, bitmap, GDI, OpenGL and double-buffer flags are compared; other requested
    // flags are ignored.
    const DWORD required = descriptor->dwFlags & (kWindowFlags | kBitmapFlags);
    if ((FlagsOf(format) & required) == required && format.colorBits >= descriptor->cColorBits &&
        format.depthBits >= descriptor->cDepthBits && descriptor->iPixelType == PFD_TYPE_RGBA) {
      return index;
    }
  }
  return 0;
}

int DescribePixelFormat(HDC dc, int index, UINT size, LPPIXELFORMATDESCRIPTOR descriptor) {
  OpenGLTarget target;
  OpenGLFormat format;
  if (!OpenGLTargetOf(dc, target)) return 0;
  // A null descriptor just asks how many formats there are.
  if (descriptor == nullptr) return kFormatCount;
  if (!OpenGLFormatOf(index, format) || size < sizeof(PIXELFORMATDESCRIPTOR)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  *descriptor = DescriptorOf(format);
  return kFormatCount;
}

int GetPixelFormat(HDC dc) {
  OpenGLTarget target;
  return OpenGLTargetOf(dc, target) ? PixelFormatOfTarget(target) : 0;
}

BOOL SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR*) {
  OpenGLTarget target;
  OpenGLFormat format;
  if (!OpenGLTargetOf(dc, target)) return FALSE;
  const int current = PixelFormatOfTarget(target);
  // A window takes only window formats and a memory context only bitmap formats, and once a format
  // is set, only that same index is accepted again.
  if (!OpenGLFormatOf(index, format) || format.window != (target.topLevel != nullptr) ||
      (current != 0 && current != index)) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return FALSE;
  }
  // Setting the format already held succeeds without changing anything.
  if (current == index) return TRUE;
  {
    std::lock_guard lock(gFormatsMutex);
    if (target.topLevel) {
      WindowFormats()[target.topLevel] = index;
    } else {
      target.memory->mPixelFormat = index;
    }
  }
  // The desktop is told outside the lock, as in ForgetPixelFormat.
  if (target.topLevel) ShowWindowFormat(target.topLevel, index);
  return TRUE;
}
