// DirectDraw over OpenGL: the DirectDraw object, its surfaces and clippers,
// and the "DDRAW.DLL" module. Presenting the back buffer swaps the window
// of the device made on it; nothing is ever lost.

#include "platform/directx/DirectXObjects.h"
#include "platform/opengl/OpenGLLibrary.h"
#include "platform/win32/testhooks.h"

#include <cstdio>
#include <cstring>

namespace vpl::platform {
namespace {

// The adapter's ids, set by tests.
DWORD gVendorId = 0;
// Read only by GetDeviceIdentifier; both stay 0 until SetDirectDrawDeviceIds is called, so an
// identifier reports zero ids by default.
DWORD gDeviceId = 0;

// A clipper only remembers its window: presenting always goes to the
// window of the device.
class DirectDrawClipper : public DirectXObject<IDirectDrawClipper> {
 public:
  // No interface is ever handed out, not even IUnknown; the out pointer is cleared first so the
  // caller never reads a stale value.
  HRESULT QueryInterface(REFIID, void** object) override {
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT SetHWnd(DWORD, HWND window) override {
    // A null window is accepted and clears the remembered one; a non-null handle must name an
    // existing window.
    if (window != nullptr && !IsWindow(window)) return DDERR_INVALIDPARAMS;
    mWindow = window;
    return DD_OK;
  }

 private:
  HWND mWindow = nullptr;
};

// True when every bit of wanted is set in caps: caps 0x3 with wanted 0x2 matches, wanted 0x4 does
// not, and wanted 0 always matches.
bool HasAllCaps(DWORD caps, DWORD wanted) { return (caps & wanted) == wanted; }

}  // namespace

// ---- Surfaces ---------------------------------------------------------------

DirectDrawSurface::DirectDrawSurface(DirectDrawObject& owner, const DDSURFACEDESC2& description)
    : mOwner(owner), mDescription(description) {
  // Each surface holds a reference on its DirectDraw object so the object outlives it; the
  // destructor gives it back.
  mOwner.AddRef();
}

DirectDrawSurface::~DirectDrawSurface() {
  // Gives back the one reference AddAttachedSurface took on the attached surface.
  if (mAttached != nullptr) mAttached->Release();
  mTexture.reset();  // its GL name goes while the owner is still there
  // Released last: this may drop the owner's final reference, so the texture and the attachment
  // must be gone before it.
  mOwner.Release();
}

HRESULT DirectDrawSurface::QueryInterface(REFIID, void** object) {
  if (object != nullptr) *object = nullptr;
  return E_NOINTERFACE;
}

// The cast assumes every surface passed in is a DirectDrawSurface. Only one attachment is held; a
// second one, or attaching a surface to itself, is refused.
HRESULT DirectDrawSurface::AddAttachedSurface(IDirectDrawSurface7* surface) {
  auto* attached = static_cast<DirectDrawSurface*>(surface);
  if (attached == nullptr || attached == this || mAttached != nullptr) return DDERR_INVALIDPARAMS;
  attached->AddRef();
  mAttached = attached;
  return DD_OK;
}

HRESULT DirectDrawSurface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface) {
  if (caps == nullptr || surface == nullptr) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  // Found only when the attached surface has every requested cap, e.g. DDSCAPS_BACKBUFFER finds
  // the back buffer CreateSurface made; the surface is returned with a new reference for the
  // caller to release.
  if (mAttached == nullptr || !HasAllCaps(mAttached->Caps(), caps->dwCaps)) return DDERR_NOTFOUND;
  mAttached->AddRef();
  *surface = mAttached;
  return DD_OK;
}

int DirectDrawSurface::AttachedDepthBits() const {
  // Zero when there is no attachment or the attachment is not a z-buffer.
  if (mAttached == nullptr || (mAttached->Caps() & DDSCAPS_ZBUFFER) == 0) return 0;
  return static_cast<int>(mAttached->mDescription.ddpfPixelFormat.dwZBufferBitDepth);
}

HRESULT DirectDrawSurface::Present(const RECT* part) {
  // Fails when no GL context was recorded for this surface.
  if (mDeviceContext == nullptr) return DDERR_GENERIC;
  // The calling thread's current context and DC are saved so they can be put back after the swap.
  HGLRC previous = wglGetCurrentContext();
  HDC previousDC = wglGetCurrentDC();
  const bool current = wglMakeCurrent(mDeviceDC, mDeviceContext);
  if (current && part != nullptr) {
    RECT client{};
    GetClientRect(mOwner.Window(), &client);
    // GL counts rows from the bottom, so the top-down RECT is flipped: with a client height of
    // 480, top 10 and bottom 110 give y = 480 - 110 = 370 and a height of 100.
    glAddSwapHintRectWIN(part->left, client.bottom - part->bottom, part->right - part->left,
                         part->bottom - part->top);
  }
  // SwapBuffers is skipped when making the context current failed.
  const bool shown = current && SwapBuffers(mDeviceDC);
  // Restored only when a context was current before; otherwise the device's context stays current
  // on this thread.
  if (previous != nullptr) wglMakeCurrent(previousDC, previous);
  return shown ? DD_OK : DDERR_GENERIC;
}

// The destination is the source's place on the screen: the window of the
// device shows the back buffer unmoved.
HRESULT DirectDrawSurface::Blt(RECT*, IDirectDrawSurface7* source, RECT* sourceRect, DWORD, void*) {
  auto* from = static_cast<DirectDrawSurface*>(source);
  // Only a primary surface can be the destination, and the destination rectangle is not read: the
  // source is presented in place.
  if (from == nullptr || (Caps() & DDSCAPS_PRIMARYSURFACE) == 0) return DDERR_INVALIDPARAMS;
  return from->Present(sourceRect);
}

HRESULT DirectDrawSurface::Flip(IDirectDrawSurface7*, DWORD) {
  // Only a flippable surface with an attached back buffer can flip; the whole back buffer is
  // presented and the target and flags are not read.
  if ((Caps() & DDSCAPS_FLIP) == 0 || mAttached == nullptr) return DDERR_INVALIDPARAMS;
  return mAttached->Present(nullptr);
}

HRESULT DirectDrawSurface::SetClipper(IDirectDrawClipper* clipper) {
  // The clipper is not stored; any non-null clipper is accepted.
  return clipper != nullptr ? DD_OK : DDERR_INVALIDPARAMS;
}

HRESULT DirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC2* description) {
  if (description == nullptr) return DDERR_INVALIDPARAMS;
  *description = mDescription;
  return DD_OK;
}

// ---- The DirectDraw object ------------------------------------------------

HRESULT DirectDrawObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  // IDirectDraw7 returns this object with a new reference; for IDirect3D7 a null result from
  // CreateDirect3D ends as E_NOINTERFACE.
  if (IsEqualGUID(iid, IID_IDirectDraw7)) {
    AddRef();
    *object = static_cast<IDirectDraw7*>(this);
  } else if (IsEqualGUID(iid, IID_IDirect3D7)) {
    *object = CreateDirect3D(*this);
  }
  return *object != nullptr ? DD_OK : E_NOINTERFACE;
}

HRESULT DirectDrawObject::CreateClipper(DWORD, IDirectDrawClipper** clipper, IUnknown* outer) {
  // Aggregation is refused; the flags are not read.
  if (clipper == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *clipper = new DirectDrawClipper;
  return DD_OK;
}

HRESULT DirectDrawObject::CreateSurface(DDSURFACEDESC2* description, IDirectDrawSurface7** surface,
                                        IUnknown* outer) {
  if (description == nullptr || surface == nullptr || outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  *surface = nullptr;
  // SetCooperativeLevel must come first, because sizes are taken from its window.
  if (mWindow == nullptr) return DDERR_NOCOOPERATIVELEVELSET;
  if ((description->dwFlags & DDSD_CAPS) == 0) return DDERR_INVALIDPARAMS;
  if ((description->ddsCaps.dwCaps & DDSCAPS_TEXTURE) != 0) {
    return DirectDrawSurface::CreateTexture(*this, *description, surface);
  }
  DDSURFACEDESC2 made = *description;
  // Primary surfaces, and surfaces given no width, take the window's client size: a 640x480 client
  // area gives dwWidth 640 and dwHeight 480.
  if ((made.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) != 0 || (made.dwFlags & DDSD_WIDTH) == 0) {
    RECT client{};
    GetClientRect(mWindow, &client);
    made.dwWidth = static_cast<DWORD>(client.right);
    made.dwHeight = static_cast<DWORD>(client.bottom);
  }
  auto* created = new DirectDrawSurface(*this, made);
  // Any count above zero makes exactly one back buffer.
  if ((made.dwFlags & DDSD_BACKBUFFERCOUNT) != 0 && made.dwBackBufferCount > 0) {
    DDSURFACEDESC2 back = made;
    back.dwFlags &= ~DDSD_BACKBUFFERCOUNT;
    // The back buffer drops the primary and flip caps and gains DDSCAPS_BACKBUFFER, so a Flip on
    // it fails and GetAttachedSurface can find it by that cap.
    back.ddsCaps.dwCaps =
        (made.ddsCaps.dwCaps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP)) | DDSCAPS_BACKBUFFER;
    auto* backBuffer = new DirectDrawSurface(*this, back);
    created->AddAttachedSurface(backBuffer);
    // AddAttachedSurface took its own reference, so dropping the creation reference leaves the
    // front surface as the back buffer's only owner.
    backBuffer->Release();
  }
  *surface = created;
  return DD_OK;
}

void SetDirectDrawDeviceIds(DWORD vendor, DWORD device) {
  gVendorId = vendor;
  gDeviceId = device;
}

HRESULT DirectDrawObject::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD) {
  if (identifier == nullptr) return DDERR_INVALIDPARAMS;
  *identifier = DDDEVICEIDENTIFIER2{};
  identifier->dwVendorId = gVendorId;
  identifier->dwDeviceId = gDeviceId;
  // snprintf cuts the text to the field's size and always terminates it.
  std::snprintf(identifier->szDriver, sizeof identifier->szDriver, "DDRAW.DLL");
  std::snprintf(identifier->szDescription, sizeof identifier->szDescription, "%s",
                DirectDrawRendererName());
  return DD_OK;
}

HRESULT DirectDrawObject::SetCooperativeLevel(HWND window, DWORD flags) {
  const bool fullScreen = (flags & DDSCL_FULLSCREEN) != 0;
  // Exactly one of DDSCL_FULLSCREEN and DDSCL_NORMAL must be set: both or neither is refused.
  if (window == nullptr || !IsWindow(window) || fullScreen == ((flags & DDSCL_NORMAL) != 0)) {
    return DDERR_INVALIDPARAMS;
  }
  mWindow = window;
  return DD_OK;
}

DirectDrawObject::~DirectDrawObject() {
  // Only after a successful SetDisplayMode; a null mode returns the display to the mode stored in
  // the registry.
  if (mModeSet) ChangeDisplaySettingsA(nullptr, 0);
}

// The desktop keeps its mode: the mode is recorded as a full-screen one, so
// that the window of its size is shown scaled to the whole screen.
HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD,
                                         DWORD) {
  // A zero size is refused before any system call; the refresh rate and flags are not read.
  if (width == 0 || height == 0) return DDERR_INVALIDPARAMS;
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = bitsPerPixel;
  // CDS_FULLSCREEN makes the change temporary, not written to the registry.
  if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
    return DDERR_INVALIDMODE;
  }
  // Tells the destructor to restore the display mode.
  mModeSet = true;
  return DD_OK;
}

HRESULT DirectDrawCreateEx(GUID* guid, void** object, REFIID iid, IUnknown* outer) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  // Only the primary display exists.
  if (guid != nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  // Only IDirectDraw7 can be created.
  if (!IsEqualGUID(iid, IID_IDirectDraw7)) return E_NOINTERFACE;
  *object = static_cast<IDirectDraw7*>(new DirectDrawObject);
  return DD_OK;
}

HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD) {
  if (callback == nullptr) return DDERR_INVALIDPARAMS;
  // Writable arrays, because the callback takes non-const strings.
  char description[] = "Primary Display Driver";
  char driverName[] = "display";
  // Called exactly once, with a null GUID for the primary display; the callback's return value is
  // not read.
  callback(nullptr, description, driverName, context, nullptr);
  return DD_OK;
}

// ---- The module ------------------------------------------------------------

bool OpenDirectDrawLibrary() { return OpenOpenGLLibrary(); }

FARPROC LookUpDirectDrawFunction(const char* name) {
  if (name == nullptr) return nullptr;
  // Names are matched case-sensitively; only these two names resolve.
  if (std::strcmp(name, "DirectDrawCreateEx") == 0) {
    return reinterpret_cast<FARPROC>(&DirectDrawCreateEx);
  }
  if (std::strcmp(name, "DirectDrawEnumerateExA") == 0) {
    return reinterpret_cast<FARPROC>(&DirectDrawEnumerateExA);
  }
  return nullptr;
}

}  // namespace vpl::platform

// Compares every byte of both GUIDs.
bool IsEqualGUID(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
