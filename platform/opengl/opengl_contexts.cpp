// wgl contexts. A window's context is an SDL GL context on the desktop
// window of its top-level window. A memory device context's context is a
// surfaceless EGL context drawing into a framebuffer object of the bitmap's
// size: it needs no display at all, so pictures for export, printing and
// thumbnails render on every machine, with or without an X server.
// SwapBuffers copies the framebuffer into the bitmap. A window draws into a
// framebuffer object of its client's size too, which SwapBuffers shows,
// scaled with its proportions kept and centred between black bars when the
// window shows another size (full screen on another screen, or a size the
// desktop gave it). The picture there outlasts the swap, whatever the GL
// library does with the window's own buffers, so a frame may draw a part
// of it alone.

#include "platform/opengl/OpenGLChangedPart.h"
#include "platform/opengl/OpenGLDriverModules.h"
#include "platform/opengl/OpenGLLibrary.h"
#include "platform/opengl/OpenGLScaledPart.h"
#include "platform/opengl/OpenGLTargets.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/DisplayState.h"
#include "platform/win32/XConnectionLock.h"
#include "platform/win32/XErrorTrap.h"
#include "platform/win32/testhooks.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vpl::platform {
namespace {

constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kRenderbuffer = 0x8D41;
constexpr GLenum kColorAttachment = 0x8CE0;
constexpr GLenum kDepthAttachment = 0x8D00;
constexpr GLenum kFramebufferComplete = 0x8CD5;
constexpr GLenum kDepthComponent24 = 0x81A6;
constexpr GLenum kBgra = 0x80E1;
constexpr GLenum kPackAlignment = 0x0D05;
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kScissorBox = 0x0C10;
constexpr GLenum kScissorTest = 0x0C11;
constexpr GLenum kColorClearValue = 0x0C22;
constexpr GLenum kColorWritemask = 0x0C23;

struct Context {
  OpenGLTarget target;
  HDC dc = nullptr;  // the device context it was made for
  int format = 0;
  SDL_Window* window = nullptr;  // window contexts
  SDL_GLContext sdlContext = nullptr;
  EGLContext eglContext = EGL_NO_CONTEXT;  // bitmap contexts
  GLuint framebuffer = 0;
  GLuint renderbuffers[2] = {};  // colour, depth
  int width = 0;                 // of the framebuffer's storage
  int height = 0;
  bool scaled = false;               // a window context drawing into its framebuffer
  SDL_Rect swapHint{};               // the part the next swap must show; empty: all
  ChangedPart shownPart;             // the pixels of the part last shown alone
  uint64_t partShownAs = 0;          // the frame that showed them
  std::vector<uint32_t> partPixels;  // the part's pixels as GL reads them
  SIZE shown{};                      // the window's size at the last frame shown
  uint32_t shownChanges = 0;         // the desktop's window changes by then
  std::vector<uint8_t> readBack;     // the framebuffer's pixels as GL reads them
};

std::mutex gContextsMutex;
// The frames shown on windows by any context, whole or in part: a part is
// compared with what the screen shows only where no other frame showed
// since.
std::atomic<uint64_t> gFramesShown{0};
std::map<HGLRC, std::unique_ptr<Context>>& Contexts() {
  static auto* contexts = new std::map<HGLRC, std::unique_ptr<Context>>;
  return *contexts;
}

// The thread's current context and the device context it was made current
// with.
thread_local Context* tCurrent = nullptr;
thread_local HDC tCurrentDC = nullptr;

Context* FindContext(HGLRC handle) {
  std::lock_guard lock(gContextsMutex);
  const auto found = Contexts().find(handle);
  return found != Contexts().end() ? found->second.get() : nullptr;
}

EGLDisplay BitmapDisplay() {
  static const EGLDisplay display = [] {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay made = getDisplay
                          ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                          : EGL_NO_DISPLAY;
    EGLint major = 0;
    EGLint minor = 0;
    const bool initialized = made != EGL_NO_DISPLAY && eglInitialize(made, &major, &minor);
    KeepLoadedModules();
    return initialized ? made : EGL_NO_DISPLAY;
  }();
  return display;
}

// SDL_GL_MakeCurrent, a request the server refuses failing it too.
bool MakeWindowCurrent(SDL_Window* window, SDL_GLContext context) {
  XErrorTrap trap(DesktopXDisplay());
  return SDL_GL_MakeCurrent(window, context) == 0 && !trap.Caught();
}

void Release(Context* context) {
  if (context == nullptr) return;
  if (context->sdlContext != nullptr) {
    MakeWindowCurrent(context->window, nullptr);
  } else {
    eglBindAPI(EGL_OPENGL_API);
    eglMakeCurrent(BitmapDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

// Gives the framebuffer storage of the size, made or remade when the size
// changed, and binds it; the context is current.
bool PrepareFramebuffer(Context& context, int width, int height) {
  const OpenGLHelperCalls* gl = HelperCalls();
  if (gl == nullptr || width <= 0 || height <= 0) return false;
  if (context.framebuffer == 0) {
    gl->glGenFramebuffers(1, &context.framebuffer);
    gl->glGenRenderbuffers(2, context.renderbuffers);
  }
  gl->glBindFramebuffer(kFramebuffer, context.framebuffer);
  if (context.width == width && context.height == height) return true;
  OpenGLFormat format;
  OpenGLFormatOf(context.format, format);
  gl->glBindRenderbuffer(kRenderbuffer, context.renderbuffers[0]);
  gl->glRenderbufferStorage(kRenderbuffer, GL_RGBA8, width, height);
  gl->glFramebufferRenderbuffer(kFramebuffer, kColorAttachment, kRenderbuffer,
                                context.renderbuffers[0]);
  // 24 depth bits whatever the format asks: a window's own buffers have at
  // least what was asked, and 24 where 16 was, and with 16 a shape resting
  // on the meadow sinks into it far from the eye.
  if (format.depthBits != 0) {
    gl->glBindRenderbuffer(kRenderbuffer, context.renderbuffers[1]);
    gl->glRenderbufferStorage(kRenderbuffer, kDepthComponent24, width, height);
    gl->glFramebufferRenderbuffer(kFramebuffer, kDepthAttachment, kRenderbuffer,
                                  context.renderbuffers[1]);
  }
  context.width = width;
  context.height = height;
  return gl->glCheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
}

SIZE ClientSize(HWND topLevel) {
  RECT client{};
  GetClientRect(topLevel, &client);
  return SIZE{client.right, client.bottom};
}

SIZE DrawableSize(const Context& context) {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(context.window, &width, &height);
  return SIZE{width, height};
}

// Whether the window shows another size than its client's: full screen
// on another screen, or a size the desktop gave it.
bool ShowsAnotherSize(const Context& context) {
  const SIZE client = ClientSize(context.target.topLevel);
  const SIZE shown = DrawableSize(context);
  return client.cx > 0 && client.cy > 0 && (client.cx != shown.cx || client.cy != shown.cy);
}

// A window context draws into its framebuffer of the client's size, into
// the window itself only when no framebuffer can be had. The context is
// current.
void AimWindowContext(Context& context) {
  const SIZE client = ClientSize(context.target.topLevel);
  context.scaled = PrepareFramebuffer(context, client.cx, client.cy);
  if (!context.scaled && context.framebuffer != 0)
    HelperCalls()->glBindFramebuffer(kFramebuffer, 0);
}

// Clears to black whatever the caller's scissor, colour mask and clear
// colour, which are given back afterwards.
class BlackClear {
 public:
  explicit BlackClear(const OpenGLHelperCalls& gl) : mGl(gl) {
    mScissor = gl.glIsEnabled(kScissorTest);
    gl.glGetBooleanv(kColorWritemask, mMask);
    gl.glGetFloatv(kColorClearValue, mColour);
    gl.glDisable(kScissorTest);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
  }
  ~BlackClear() {
    if (mScissor != GL_FALSE) mGl.glEnable(kScissorTest);
    mGl.glColorMask(mMask[0], mMask[1], mMask[2], mMask[3]);
    mGl.glClearColor(mColour[0], mColour[1], mColour[2], mColour[3]);
  }
  BlackClear(const BlackClear&) = delete;
  BlackClear& operator=(const BlackClear&) = delete;

 private:
  const OpenGLHelperCalls& mGl;
  GLboolean mScissor = GL_FALSE;
  GLboolean mMask[4] = {};
  GLfloat mColour[4] = {};
};

// Draws within the rectangle alone, whatever the caller's scissor, which is
// given back afterwards.
class ScissorTo {
 public:
  ScissorTo(const OpenGLHelperCalls& gl, const SDL_Rect& rect) : mGl(gl) {
    mEnabled = gl.glIsEnabled(kScissorTest);
    gl.glGetIntegerv(kScissorBox, mBox);
    gl.glEnable(kScissorTest);
    gl.glScissor(rect.x, rect.y, rect.w, rect.h);
  }
  ~ScissorTo() {
    mGl.glScissor(mBox[0], mBox[1], mBox[2], mBox[3]);
    if (mEnabled == GL_FALSE) mGl.glDisable(kScissorTest);
  }
  ScissorTo(const ScissorTo&) = delete;
  ScissorTo& operator=(const ScissorTo&) = delete;

 private:
  const OpenGLHelperCalls& mGl;
  GLboolean mEnabled = GL_FALSE;
  GLint mBox[4] = {};
};

// Where the window of the size shows the framebuffer's picture: the
// largest area of its proportions, in GL's rows from the bottom.
SDL_Rect AreaFromBottom(const Context& context, SIZE shown) {
  SDL_Rect area = ScaledArea(SIZE{context.width, context.height}, shown);
  area.y = shown.cy - area.y - area.h;
  return area;
}

// The framebuffer's picture onto the window's back buffer, scaled into the
// area; within the scissor alone where one is on.
void BlitScaled(const Context& context, const SDL_Rect& area) {
  const OpenGLHelperCalls& gl = *HelperCalls();
  gl.glBindFramebuffer(kReadFramebuffer, context.framebuffer);
  gl.glBindFramebuffer(kDrawFramebuffer, 0);
  gl.glBlitFramebuffer(0, 0, context.width, context.height, area.x, area.y, area.x + area.w,
                       area.y + area.h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  gl.glBindFramebuffer(kFramebuffer, context.framebuffer);
}

// The whole picture, black about it.
void ShowScaled(const Context& context) {
  const OpenGLHelperCalls& gl = *HelperCalls();
  gl.glBindFramebuffer(kDrawFramebuffer, 0);
  const BlackClear clear(gl);
  BlitScaled(context, AreaFromBottom(context, DrawableSize(context)));
}

// The pixels of the area that show the framebuffer's part. Rows from the
// bottom.
SDL_Rect PartInArea(const Context& context, const SDL_Rect& part, const SDL_Rect& area) {
  const PixelRun x = ShownRun({part.x, part.w}, context.width, {area.x, area.w});
  const PixelRun y = ShownRun({part.y, part.h}, context.height, {area.y, area.h});
  return SDL_Rect{x.first, y.first, x.count, y.count};
}

// What the framebuffer's part changed since it was last shown, within the
// framebuffer. The context is current, its framebuffer bound.
SDL_Rect ChangedInPart(Context& context, const SDL_Rect& hint) {
  const SDL_Rect framebuffer{0, 0, context.width, context.height};
  SDL_Rect part{};
  if (!SDL_IntersectRect(&hint, &framebuffer, &part)) return SDL_Rect{};
  if (context.partShownAs != gFramesShown) context.shownPart.Forget();
  context.partPixels.resize(static_cast<size_t>(part.w) * static_cast<size_t>(part.h));
  const OpenGLHelperCalls& gl = *HelperCalls();
  gl.glPixelStorei(kPackAlignment, 1);
  gl.glReadPixels(part.x, part.y, part.w, part.h, GL_RGBA, GL_UNSIGNED_BYTE,
                  context.partPixels.data());
  const PixelRect changed =
      context.shownPart.Of(PixelRect{part.x, part.y, part.w, part.h}, context.partPixels);
  return SDL_Rect{changed.x, changed.y, changed.w, changed.h};
}

// Whether the window still shows the size of the last frame shown, which
// the GL library's buffers took.
bool KeptItsSize(const Context& context, SIZE shown) {
  return shown.cx == context.shown.cx && shown.cy == context.shown.cy &&
         DesktopWindowChanges() == context.shownChanges;
}

// The framebuffer's part alone onto the window and the screen, scaled as
// the whole picture is, where the window kept its size and the GL library
// can copy a part; only what changed since the part was last shown, and
// nothing when nothing did. The hint is taken whatever comes of it.
bool ShowPart(Context& context) {
  const SDL_Rect hint = context.swapHint;
  context.swapHint = SDL_Rect{};
  const SIZE shown = DrawableSize(context);
  if (hint.w <= 0 || hint.h <= 0 || !context.scaled || !KeptItsSize(context, shown) ||
      !WindowTakesParts(context.window)) {
    return false;
  }
  const SDL_Rect part = ChangedInPart(context, hint);
  if (part.w <= 0 || part.h <= 0) return true;
  const SDL_Rect area = AreaFromBottom(context, shown);
  const SDL_Rect onWindow = PartInArea(context, part, area);
  if (onWindow.w <= 0 || onWindow.h <= 0) return false;
  {
    const ScissorTo scissor(*HelperCalls(), onWindow);
    BlitScaled(context, area);
  }
  if (!CopyWindowPart(context.window, onWindow, shown)) return false;
  context.partShownAs = ++gFramesShown;
  return true;
}

bool MakeCurrent(Context& context) {
  if (context.sdlContext != nullptr) {
    if (!MakeWindowCurrent(context.window, context.sdlContext)) return false;
    AimWindowContext(context);
    return true;
  }
  eglBindAPI(EGL_OPENGL_API);
  const GdiPixels pixels = context.target.bitmap->Pixels();
  return eglMakeCurrent(BitmapDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, context.eglContext) &&
         !pixels.Empty() && PrepareFramebuffer(context, pixels.width, pixels.height);
}

// Switches the thread to the context (null: none); another kind of context
// is released first, as the GL libraries require.
bool Switch(Context* context, HDC dc) {
  // A window context made current again keeps its aim: a frame being drawn
  // goes on into the buffer it began in.
  if (context != nullptr && context == tCurrent && context->sdlContext != nullptr) {
    tCurrentDC = dc;
    return true;
  }
  if (tCurrent != nullptr && tCurrent != context) Release(tCurrent);
  tCurrent = nullptr;
  tCurrentDC = nullptr;
  if (context == nullptr) return true;
  if (!MakeCurrent(*context)) {
    Release(context);
    return false;
  }
  tCurrent = context;
  tCurrentDC = dc;
  return true;
}

bool CreateWindowContext(Context& context) {
  context.window = DesktopSdlWindow(context.target.topLevel);
  if (context.window == nullptr || (SDL_GetWindowFlags(context.window) & SDL_WINDOW_OPENGL) == 0) {
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  // SDL catches the server's refusal of the context itself, not of making
  // it current, which it does next.
  XErrorTrap trap(DesktopXDisplay());
  context.sdlContext = SDL_GL_CreateContext(context.window);
  return context.sdlContext != nullptr && !trap.Caught();
}

bool CreateBitmapContext(Context& context) {
  const EGLDisplay display = BitmapDisplay();
  if (display == EGL_NO_DISPLAY || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return false;
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  context.eglContext = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  return context.eglContext != EGL_NO_CONTEXT;
}

void Destroy(Context& context) {
  if (context.sdlContext != nullptr) {
    // A context the server refused is unknown to it.
    XErrorTrap trap(DesktopXDisplay());
    SDL_GL_DeleteContext(context.sdlContext);
  }
  if (context.eglContext != EGL_NO_CONTEXT) eglDestroyContext(BitmapDisplay(), context.eglContext);
}

// One row of the framebuffer as the bitmap holds it: 32-bit pixels keep
// their unused fourth byte zero.
void CopyRow(const uint8_t* in, uint8_t* out, int32_t width, GdiPixelFormat format) {
  if (format == GdiPixelFormat::kBgrx32) {
    for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
      uint32_t pixel;
      std::memcpy(&pixel, in, 4);
      pixel &= 0x00FFFFFFu;
      std::memcpy(out, &pixel, 4);
    }
    return;
  }
  for (int32_t x = 0; x < width; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
}

// Reads the framebuffer into the context's own buffer, kept for the next
// picture of the size: 4 bytes a pixel, blue first, bottom row of the
// picture first as GL reads it. The context is current.
bool ReadFramebuffer(Context& context) {
  const OpenGLHelperCalls* gl = HelperCalls();
  if (gl == nullptr) return false;
  context.readBack.resize(static_cast<size_t>(context.width) * 4 *
                          static_cast<size_t>(context.height));
  gl->glFinish();
  gl->glPixelStorei(kPackAlignment, 1);
  gl->glReadPixels(0, 0, context.width, context.height, kBgra, GL_UNSIGNED_BYTE,
                   context.readBack.data());
  return true;
}

const uint8_t* ReadBackRow(const Context& context, int32_t y) {
  return context.readBack.data() +
         static_cast<size_t>(context.height - 1 - y) * static_cast<size_t>(context.width) * 4;
}

// The read-back pixels of the size as 0x00RRGGBB, top row first.
void ToPixels(const Context& context, int32_t width, int32_t height,
              std::vector<uint32_t>& pixels) {
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = context.readBack.data() +
                         static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
    for (int32_t x = 0; x < width; ++x, row += 4) {
      pixels[static_cast<size_t>(ptrdiff_t{y} * width + x)] =
          uint32_t{row[2]} << 16 | uint32_t{row[1]} << 8 | row[0];
    }
  }
}

// Copies the framebuffer into the bitmap.
bool CopyToBitmap(Context& context) {
  const GdiPixels pixels = context.target.bitmap->Pixels();
  if (pixels.width != context.width || pixels.height != context.height) return false;
  // OpenGL draws only into true-colour bitmaps.
  if (pixels.format != GdiPixelFormat::kBgrx32 && pixels.format != GdiPixelFormat::kBgr24) {
    return false;
  }
  if (!ReadFramebuffer(context)) return false;
  for (int32_t y = 0; y < pixels.height; ++y) {
    CopyRow(ReadBackRow(context, y), pixels.At(0, y), pixels.width, pixels.format);
  }
  return true;
}

// The GL library takes the window's size anew only after a frame is shown,
// not after a frame dropped unshown: a frame begun before the window took
// its size can come from a back buffer of a size it had on the way, cut
// and shifted, even when the sizes at both ends of the frame are alike. A
// frame shown after any change since the last is followed by another.
void AskAgainIfReshaped(Context& context) {
  const SIZE shown = DrawableSize(context);
  const uint32_t changes = DesktopWindowChanges();
  if (shown.cx == context.shown.cx && shown.cy == context.shown.cy &&
      changes == context.shownChanges) {
    return;
  }
  context.shown = shown;
  context.shownChanges = changes;
  InvalidateRect(context.target.topLevel, nullptr, FALSE);
}

}  // namespace

// The record of a context another thread deleted meanwhile (that thread's
// error) is gone, and is not touched.
void ReleaseEndingThreadsContext() {
  if (tCurrent != nullptr && FindContext(reinterpret_cast<HGLRC>(tCurrent)) == nullptr) {
    tCurrent = nullptr;
  }
  Switch(nullptr, nullptr);
}

bool IsShownThroughOpenGL(HWND topLevel) {
  SDL_Window* shown = DesktopSdlWindow(topLevel);
  return shown != nullptr && (SDL_GetWindowFlags(shown) & SDL_WINDOW_OPENGL) != 0;
}

bool ReadOpenGLWindowFrame(HWND window, std::vector<uint32_t>& pixels, int& width, int& height) {
  Context* context = tCurrent;
  if (context == nullptr || context->target.topLevel != window || !context->scaled ||
      !ReadFramebuffer(*context)) {
    return false;
  }
  width = context->width;
  height = context->height;
  ToPixels(*context, width, height, pixels);
  return true;
}

bool ReadOpenGLWindowShown(HWND window, std::vector<uint32_t>& pixels, int& width, int& height) {
  Context* context = tCurrent;
  const OpenGLHelperCalls* gl = HelperCalls();
  if (context == nullptr || context->window == nullptr || context->target.topLevel != window ||
      gl == nullptr) {
    return false;
  }
  const SIZE shown = DrawableSize(*context);
  width = shown.cx;
  height = shown.cy;
  context->readBack.resize(static_cast<size_t>(width) * 4 * static_cast<size_t>(height));
  gl->glBindFramebuffer(kReadFramebuffer, 0);
  gl->glFinish();
  gl->glPixelStorei(kPackAlignment, 1);
  gl->glReadPixels(0, 0, width, height, kBgra, GL_UNSIGNED_BYTE, context->readBack.data());
  gl->glBindFramebuffer(kReadFramebuffer, context->scaled ? context->framebuffer : 0);
  ToPixels(*context, width, height, pixels);
  return true;
}

}  // namespace vpl::platform

using namespace vpl::platform;

HGLRC wglCreateContext(HDC dc) {
  OpenGLTarget target;
  if (!OpenGLTargetOf(dc, target)) return nullptr;
  auto context = std::make_unique<Context>();
  context->target = target;
  context->dc = dc;
  context->format = PixelFormatOfTarget(target);
  Context* previous = tCurrent;
  HDC previousDC = tCurrentDC;
  Switch(nullptr, nullptr);
  const bool made = context->format != 0 && (target.topLevel ? CreateWindowContext(*context)
                                                             : CreateBitmapContext(*context));
  // Making an SDL context makes it current; the thread keeps what it had.
  if (context->sdlContext != nullptr) MakeWindowCurrent(context->window, nullptr);
  if (previous != nullptr) Switch(previous, previousDC);
  KeepLoadedModules();
  if (!made) {
    Destroy(*context);
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return nullptr;
  }
  if (target.topLevel) StartStepForTest("device");
  auto handle = reinterpret_cast<HGLRC>(context.get());
  std::lock_guard lock(gContextsMutex);
  Contexts()[handle] = std::move(context);
  return handle;
}

BOOL wglDeleteContext(HGLRC handle) {
  std::unique_ptr<Context> context;
  {
    std::lock_guard lock(gContextsMutex);
    const auto found = Contexts().find(handle);
    if (found == Contexts().end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    context = std::move(found->second);
    Contexts().erase(found);
  }
  if (tCurrent == context.get()) Switch(nullptr, nullptr);
  Destroy(*context);
  {
    std::lock_guard lock(gContextsMutex);
    for (const auto& [other, record] : Contexts()) {
      const bool sameTarget = context->target.topLevel != nullptr
                                  ? record->target.topLevel == context->target.topLevel
                                  : record->dc == context->dc;
      if (sameTarget) return TRUE;
    }
  }
  ForgetPixelFormat(context->target);
  return TRUE;
}

BOOL wglMakeCurrent(HDC dc, HGLRC handle) {
  if (handle == nullptr) return Switch(nullptr, nullptr);
  Context* context = FindContext(handle);
  OpenGLTarget target;
  if (context == nullptr || !OpenGLTargetOf(dc, target)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (target.topLevel != context->target.topLevel) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return FALSE;
  }
  // A memory device context may have had another bitmap selected since.
  if (target.bitmap) context->target.bitmap = target.bitmap;
  return Switch(context, dc);
}

void glAddSwapHintRectWIN(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (tCurrent == nullptr || tCurrent->window == nullptr || width <= 0 || height <= 0) return;
  const SDL_Rect part{x, y, width, height};
  SDL_Rect& hint = tCurrent->swapHint;
  if (hint.w <= 0 || hint.h <= 0) {
    hint = part;
  } else {
    SDL_UnionRect(&hint, &part, &hint);
  }
}

HGLRC wglGetCurrentContext() { return reinterpret_cast<HGLRC>(tCurrent); }

HDC wglGetCurrentDC() { return tCurrentDC; }

BOOL SwapBuffers(HDC dc) {
  OpenGLTarget target;
  if (!OpenGLTargetOf(dc, target)) return FALSE;
  if (target.topLevel != nullptr) {
    SDL_Window* window = tCurrent != nullptr && tCurrent->target.topLevel == target.topLevel
                             ? tCurrent->window
                             : nullptr;
    if (window == nullptr) return FALSE;
    // Another client may have destroyed the window: the GL library reads
    // the size of a window that is gone as whatever it finds, and clears
    // and fills buffers of that size, seconds of work for a frame that
    // nobody sees, while the program's end waits for this thread.
    if (!DesktopWindowExists(window)) return TRUE;
    // A frame drawn into the window itself while the window shows another
    // size is dropped, and the window, aimed anew, is asked to paint again:
    // it would show cut.
    if (!tCurrent->scaled && ShowsAnotherSize(*tCurrent)) {
      AimWindowContext(*tCurrent);
      return InvalidateRect(target.topLevel, nullptr, FALSE);
    }
    if (!ShowPart(*tCurrent)) {
      ++gFramesShown;
      if (tCurrent->scaled) ShowScaled(*tCurrent);
      const XConnectionLock hold(DesktopXDisplay());
      SDL_GL_SwapWindow(window);
    }
    // The window may have changed its size meanwhile.
    AimWindowContext(*tCurrent);
    AskAgainIfReshaped(*tCurrent);
    return TRUE;
  }
  return tCurrent != nullptr && tCurrent->target.bitmap == target.bitmap && CopyToBitmap(*tCurrent);
}
