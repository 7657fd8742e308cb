// A part of a window's picture shown alone: GLX's sub-buffer copy, which
// Mesa's libraries offer, puts only those pixels on the screen where a
// swap would send the whole window, most of the cost of a small change on
// a machine that draws in software. Through EGL (no display, a Wayland
// desktop) there is no such copy, and the caller swaps the whole.
//
// The GL library places the part by the window's height as it last asked
// the server, while the program drew for the size it last heard of.
// Another client (a window manager) may give the window another size at
// any moment, before the program hears of it; the part then lands off the
// window's buffer, which the server refuses with an error no caller
// expects. So the part is copied only where the server's window still has
// the size drawn for; the caller shows the whole frame otherwise, and
// where the window is gone meanwhile.

#include "platform/opengl/OpenGLLibrary.h"
#include "platform/win32/XErrorTrap.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

// Last: Xlib's macros (None, Status) would rename what the others declare.
#include <X11/Xlib.h>

namespace vpl::platform {
namespace {

struct SubBufferCalls {
  void* (*glXGetCurrentContext)() = nullptr;
  const char* (*glXQueryExtensionsString)(Display*, int) = nullptr;
  void (*glXCopySubBufferMESA)(Display*, Window, int, int, int, int) = nullptr;
};

template <typename Function>
bool LookUpInto(Function& function, const char* name) {
  function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
  return function != nullptr;
}

// Null when the GL library lacks one of them.
const SubBufferCalls* Calls() {
  static const SubBufferCalls* calls = [] {
    static SubBufferCalls loaded;
    const bool found = LookUpInto(loaded.glXGetCurrentContext, "glXGetCurrentContext") &&
                       LookUpInto(loaded.glXQueryExtensionsString, "glXQueryExtensionsString") &&
                       LookUpInto(loaded.glXCopySubBufferMESA, "glXCopySubBufferMESA");
    return found ? &loaded : nullptr;
  }();
  return calls;
}

// Whether the display's GLX offers the copy; its libGL hands out an entry
// for any name, offered or not.
bool OffersCopy(const SubBufferCalls& calls, Display* display) {
  const char* extensions = calls.glXQueryExtensionsString(display, DefaultScreen(display));
  return extensions != nullptr && std::strstr(extensions, "GLX_MESA_copy_sub_buffer") != nullptr;
}

// Whether the server's window has the size.
bool HasSizeOnServer(Display* display, ::Window window, SIZE size) {
  ::Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  return XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) != 0 &&
         static_cast<LONG>(width) == size.cx && static_cast<LONG>(height) == size.cy;
}

// The X display of the window where the GL library can copy a part of it,
// with the window as the server knows it; null otherwise. A context SDL
// made through EGL is not GLX's: its window takes no copy.
Display* CopyingDisplay(SDL_Window* window, ::Window* shown) {
  const SubBufferCalls* calls = Calls();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (calls == nullptr || calls->glXGetCurrentContext() == nullptr ||
      !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  Display* display = info.info.x11.display;
  static const bool offered = [&] {
    XErrorTrap trap(display);
    return OffersCopy(*calls, display) && !trap.Caught();
  }();
  *shown = info.info.x11.window;
  return offered ? display : nullptr;
}

}  // namespace

bool WindowTakesParts(SDL_Window* window) {
  ::Window shown = 0;
  return CopyingDisplay(window, &shown) != nullptr;
}

bool CopyWindowPart(SDL_Window* window, const SDL_Rect& part, SIZE drawn) {
  ::Window shown = 0;
  Display* display = CopyingDisplay(window, &shown);
  if (display == nullptr || part.w <= 0 || part.h <= 0) return false;
  XErrorTrap trap(display);
  if (!HasSizeOnServer(display, shown, drawn) || trap.Caught()) return false;
  Calls()->glXCopySubBufferMESA(display, shown, part.x, part.y, part.w, part.h);
  return !trap.Caught();
}

}  // namespace vpl::platform
