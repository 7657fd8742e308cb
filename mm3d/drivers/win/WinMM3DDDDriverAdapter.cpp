/*
 * Direct3D 7 back-end of MM3DDriver built on DirectDraw 7. WinMM3DDDCreateAdapter loads the
 * DirectDraw library when needed and creates the DirectDraw object. It sets the cooperative level
 * (and, full screen, the display mode), then builds the surfaces, an optional depth buffer, the
 * device and the viewport before constructing the adapter, which owns those interfaces and a
 * texture collection. The setters turn MM3D codes into render states. ClipFrame and UnclipFrame
 * limit a frame to a part: the viewport is cut to it, the projection is rescaled so the cut shows
 * the same picture, and Present then copies only that part. ListDrivers enumerates the usable
 * devices into a list.
 */
#include "mm3d/drivers/win/WinMM3DDDDriverAdapter.h"

#include "mm3d/drivers/win/WinMM3DDDTriangleBuffer.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kTextureSlots = 1024;
// IsRefusedDevice turns down a hardware mode on a device with this vendor id and one of these
// device ids.
constexpr DWORD kRefusedVendor = 0x102B;
constexpr DWORD kRefusedDevices[] = {0x0519, 0x051A, 0x051B, 0x051F};

// "DDRAW.DLL", loaded with the first adapter and unloaded with the last.
HMODULE gLibrary = nullptr;
// The number of live adapters; the destructor that brings it to zero frees gLibrary.
int32_t gLiveAdapters = 0;

// Indexed directly by the MM3D depth-function code after a range check, so the order must follow
// those codes.
constexpr D3DCMPFUNC kDepthFunctions[] = {D3DCMP_ALWAYS,    D3DCMP_NEVER,   D3DCMP_LESS,
                                          D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_GREATEREQUAL,
                                          D3DCMP_EQUAL,     D3DCMP_NOTEQUAL};
// Indexed by the MM3D blend code from 0 to kMM3DBlendInvSourceColor, in the order of those codes.
// BlendFactorOf maps any other code to D3DBLEND_ONE.
constexpr D3DBLEND kBlendFactors[] = {
    D3DBLEND_ZERO,     D3DBLEND_ONE,         D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA,
    D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR,
    D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR};

D3DBLEND BlendFactorOf(int32_t code) {
  return code >= 0 && code <= kMM3DBlendInvSourceColor ? kBlendFactors[code] : D3DBLEND_ONE;
}

// Loaded into the world, view and projection transforms when an adapter is built.
constexpr D3DMATRIX kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// The projection followed by x' = sx x + tx w and y' = sy y + ty w in clip
// space (row vectors).
D3DMATRIX ScaledClip(const D3DMATRIX& projection, float sx, float tx, float sy, float ty) {
  D3DMATRIX m = projection;
  // With row vectors, clip x is the point dotted with column 0, so mixing column 3 into that
  // column adds tx times w. For sx 2 and tx 1, clip x 0 becomes w (the right edge) and clip x -w
  // stays -w.
  for (auto& row : m.m) {
    row[0] = row[0] * sx + row[3] * tx;
    row[1] = row[1] * sy + row[3] * ty;
  }
  return m;
}

// Null when the library lacks the export.
LPDIRECTDRAWCREATEEX CreateEntryOf(HMODULE library) {
  return reinterpret_cast<LPDIRECTDRAWCREATEEX>(GetProcAddress(library, "DirectDrawCreateEx"));
}

// The library is loaded only while gLibrary is null and is then kept for later adapters. A
// description marked primary passes a null GUID, which picks the default display device; any other
// passes its own GUID.
bool CreateDirectDraw(const WinMM3DDDDriverDescription& description, WinMM3DDDInterfaces& out) {
  if (gLibrary == nullptr) gLibrary = LoadLibraryA("DDRAW.DLL");
  LPDIRECTDRAWCREATEEX create = gLibrary != nullptr ? CreateEntryOf(gLibrary) : nullptr;
  if (create == nullptr) return false;
  GUID guid = description.mGuid;
  return SUCCEEDED(create(description.mPrimary != 0 ? nullptr : &guid,
                          reinterpret_cast<void**>(&out.mDirectDraw), IID_IDirectDraw7, nullptr));
}

DWORD MemoryCaps(const MM3DDeviceMode& mode) {
  return mode.mHardware != 0 ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
}

bool CreateDepthBuffer(WinMM3DDDInterfaces& out, const MM3DDeviceMode& mode, DWORD width,
                       DWORD height) {
  const DWORD bits = static_cast<DWORD>(mode.GetDepthBits());
  DDSURFACEDESC2 depth{.dwSize = sizeof(DDSURFACEDESC2),
                       .dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT,
                       .dwHeight = height,
                       .dwWidth = width};
  depth.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | MemoryCaps(mode);
  depth.ddpfPixelFormat = DDPIXELFORMAT{.dwSize = sizeof(DDPIXELFORMAT), .dwFlags = DDPF_ZBUFFER};
  depth.ddpfPixelFormat.dwZBufferBitDepth = bits;
  // The mask has the low bits set, so 16 bits give 0xFFFF. The 32-bit case is handled apart
  // because shifting a 32-bit DWORD by 32 is undefined.
  depth.ddpfPixelFormat.dwZBitMask = bits >= 32 ? 0xFFFFFFFF : (DWORD{1} << bits) - 1;
  // The depth buffer has the back buffer's size and is attached to it before CreateDevice creates
  // the device on that back buffer.
  return SUCCEEDED(out.mDirectDraw->CreateSurface(&depth, &out.mDepthBuffer, nullptr)) &&
         SUCCEEDED(out.mBackBuffer->AddAttachedSurface(out.mDepthBuffer));
}

bool CreateSurfaces(WinMM3DDDInterfaces& out, const MM3DDeviceMode& mode, const RECT& client) {
  DDSURFACEDESC2 primary{.dwSize = sizeof(DDSURFACEDESC2), .dwFlags = DDSD_CAPS};
  DWORD width = static_cast<DWORD>(client.right - client.left);
  DWORD height = static_cast<DWORD>(client.bottom - client.top);
  // Full screen uses one complex flipping primary with an attached back buffer, sized by the mode.
  // Windowed uses a plain primary (the whole desktop) and a separate offscreen back buffer of the
  // client size, which the device renders into.
  if (mode.mFullScreen != 0) {
    primary.dwFlags |= DDSD_BACKBUFFERCOUNT;
    primary.dwBackBufferCount = 1;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX |
                             DDSCAPS_3DDEVICE | (mode.mHardware != 0 ? DDSCAPS_VIDEOMEMORY : 0);
    DDSCAPS2 backCaps{DDSCAPS_BACKBUFFER};
    if (FAILED(out.mDirectDraw->CreateSurface(&primary, &out.mPrimary, nullptr)) ||
        FAILED(out.mPrimary->GetAttachedSurface(&backCaps, &out.mBackBuffer))) {
      return false;
    }
    width = static_cast<DWORD>(mode.mWidth);
    height = static_cast<DWORD>(mode.mHeight);
  } else {
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    DDSURFACEDESC2 back{.dwSize = sizeof(DDSURFACEDESC2),
                        .dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH,
                        .dwHeight = height,
                        .dwWidth = width};
    back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | MemoryCaps(mode);
    if (FAILED(out.mDirectDraw->CreateSurface(&primary, &out.mPrimary, nullptr)) ||
        FAILED(out.mDirectDraw->CreateSurface(&back, &out.mBackBuffer, nullptr))) {
      return false;
    }
  }
  // A depth code of 0 means no depth buffer.
  return mode.mDepthBufferCode == 0 || CreateDepthBuffer(out, mode, width, height);
}

bool AttachClipper(WinMM3DDDInterfaces& out, HWND renderWindow) {
  IDirectDrawClipper* clipper = nullptr;
  if (FAILED(out.mDirectDraw->CreateClipper(0, &clipper, nullptr))) return false;
  // The clipper keeps blits to the primary inside the render window. The local reference is
  // released whether or not attaching succeeded.
  const bool attached =
      SUCCEEDED(clipper->SetHWnd(0, renderWindow)) && SUCCEEDED(out.mPrimary->SetClipper(clipper));
  clipper->Release();
  return attached;
}

bool IsRefusedDevice(IDirectDraw7& directDraw, const MM3DDeviceMode& mode) {
  DDDEVICEIDENTIFIER2 identifier{};
  // A device that cannot be identified counts as refused; a software mode is never refused by its
  // ids.
  if (FAILED(directDraw.GetDeviceIdentifier(&identifier, 0))) return true;
  if (mode.mHardware == 0 || identifier.dwVendorId != kRefusedVendor) return false;
  for (DWORD device : kRefusedDevices) {
    if (identifier.dwDeviceId == device) return true;
  }
  return false;
}

// Steps 2 to 9 of the creation; false at the first failing call.
bool CreateDevice(WinMM3DDDInterfaces& out, const MM3DDeviceMode& mode, HWND renderWindow,
                  HWND focusWindow) {
  const bool fullScreen = mode.mFullScreen != 0;
  // Full screen takes exclusive control through the focus window; windowed shares the display.
  const DWORD level = fullScreen ? DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_FPUSETUP
                                 : DDSCL_NORMAL | DDSCL_FPUSETUP;
  if (FAILED(out.mDirectDraw->SetCooperativeLevel(focusWindow, level))) return false;
  RECT client{};
  if (fullScreen) {
    if (FAILED(out.mDirectDraw->SetDisplayMode(static_cast<DWORD>(mode.mWidth),
                                               static_cast<DWORD>(mode.mHeight),
                                               static_cast<DWORD>(mode.GetColorBits()), 0, 0))) {
      return false;
    }
    // Full screen, the client area is the whole display mode.
    client = RECT{0, 0, mode.mWidth, mode.mHeight};
  } else if (!GetClientRect(renderWindow, &client)) {
    return false;
  }
  if (FAILED(out.mDirectDraw->QueryInterface(IID_IDirect3D7,
                                             reinterpret_cast<void**>(&out.mDirect3D))) ||
      !CreateSurfaces(out, mode, client) || (!fullScreen && !AttachClipper(out, renderWindow))) {
    return false;
  }
  // Hardware modes get the HAL device, others the software RGB device.
  const IID& type = mode.mHardware != 0 ? IID_IDirect3DHALDevice : IID_IDirect3DRGBDevice;
  if (FAILED(out.mDirect3D->CreateDevice(type, out.mBackBuffer, &out.mDevice))) return false;
  // The initial viewport covers the client area with depth 0 to 1.
  D3DVIEWPORT7 viewport{0,
                        0,
                        static_cast<DWORD>(client.right - client.left),
                        static_cast<DWORD>(client.bottom - client.top),
                        0.0f,
                        1.0f};
  // The refused-device check comes last, so a refused device fails only after every interface has
  // been created.
  return SUCCEEDED(out.mDevice->SetViewport(&viewport)) && !IsRefusedDevice(*out.mDirectDraw, mode);
}

// Handed to AddDevice through the enumeration's context pointer.
struct ListContext {
  WinMM3DDDDriverList* list;
  LPDIRECTDRAWCREATEEX create;
};

BOOL AddDevice(GUID* guid, LPSTR description, LPSTR driverName, LPVOID context, HANDLE) {
  auto& adding = *static_cast<ListContext*>(context);
  WinMM3DDDDriverList& list = *adding.list;
  // Returning FALSE ends the enumeration. So a full list, a missing create entry, or a device
  // whose DirectDraw object cannot be made stops the listing of every device after it.
  if (list.mCount >= kWinMM3DDDMaxDrivers || adding.create == nullptr) return FALSE;
  IDirectDraw7* probe = nullptr;
  if (FAILED(adding.create(guid, reinterpret_cast<void**>(&probe), IID_IDirectDraw7, nullptr))) {
    return FALSE;
  }
  // The probe only shows that creation works, and it is released at once.
  probe->Release();
  list.mEntries[list.mCount++] = WinMM3DDDDriverDescription(description, driverName, guid);
  return TRUE;
}

}  // namespace

WinMM3DDDDriverDescription::WinMM3DDDDriverDescription(const char* name, const char* driverName,
                                                       const GUID* guid) {
  // snprintf copies the name truncated to the buffer and terminated; a null name becomes empty.
  std::snprintf(mName, sizeof mName, "%s", name != nullptr ? name : "");
  std::snprintf(mDriverName, sizeof mDriverName, "%s", driverName != nullptr ? driverName : "");
  // A null GUID (the primary display) keeps the default mGuid and mPrimary. Any other GUID sets
  // mPrimary to 0, so CreateDirectDraw passes it on.
  if (guid == nullptr) return;
  mGuid = *guid;
  mPrimary = 0;
}

D3DMATRIX WinMM3DDDProjectionMatrix(const MM3DProjectionVolume& volume) {
  const float n = volume.GetNear();
  const float f = volume.GetFar();
  const float l = volume.GetLeft();
  const float r = volume.GetRight();
  const float b = volume.GetBottom();
  const float t = volume.GetTop();
  D3DMATRIX m{};
  // Row-vector matrices with depth mapped to 0..1. For perspective, clip z is z·f/(f-n) -
  // f·n/(f-n) and w is z. So z = n gives 0, and z = f gives f, which divides to 1.
  if (volume.IsPerspective()) {
    m.m[0][0] = 2 * n / (r - l);
    m.m[1][1] = 2 * n / (t - b);
    m.m[2][2] = f / (f - n);
    m.m[2][3] = 1;
    m.m[3][2] = -f * n / (f - n);
  } else {
    // Orthographic: x maps from l..r and y from b..t to -1..1, z maps from n..f to 0..1, and w is
    // kept.
    m.m[0][0] = 2 / (r - l);
    m.m[3][0] = -(r + l) / (r - l);
    m.m[1][1] = 2 / (t - b);
    m.m[3][1] = -(t + b) / (t - b);
    m.m[2][2] = 1 / (f - n);
    m.m[3][2] = -n / (f - n);
    m.m[3][3] = 1;
  }
  return m;
}

D3DMATRIX WinMM3DDDProjectionInPart(const D3DMATRIX& projection, const UURect& viewport,
                                    const UURect& cut) {
  const auto width = static_cast<float>(viewport.GetWidth());
  const auto height = static_cast<float>(viewport.GetHeight());
  const auto cutWidth = static_cast<float>(cut.GetWidth());
  const auto cutHeight = static_cast<float>(cut.GetHeight());
  // Scales and shifts clip space so the cut fills it. With a viewport 0..100 wide and a cut of
  // 50..100, sx is 2 and tx is (2·(0-50)+100-50)/50 = -1, so viewport x 75 (clip 0.5) becomes clip
  // 0, the cut's centre. y runs top-down, hence the flipped sign: cut rows 0..50 of 100 give sy 2
  // and ty -1, and row 25 lands at clip 0.
  return ScaledClip(
      projection, width / cutWidth,
      (2.0f * static_cast<float>(viewport.mLeft - cut.mLeft) + width - cutWidth) / cutWidth,
      height / cutHeight,
      (cutHeight - 2.0f * static_cast<float>(viewport.mTop - cut.mTop) - height) / cutHeight);
}

WinMM3DDDDriverAdapter* WinMM3DDDCreateAdapter(const WinMM3DDDDriverDescription& description,
                                               const MM3DDeviceMode& mode, HWND renderWindow,
                                               HWND focusWindow) {
  WinMM3DDDInterfaces interfaces;
  if (!CreateDirectDraw(description, interfaces) ||
      !CreateDevice(interfaces, mode, renderWindow, focusWindow)) {
    return nullptr;
  }
  // Null when any creation step fails or the allocation fails.
  return new (std::nothrow) WinMM3DDDDriverAdapter(mode, renderWindow, interfaces);
}

UURefCount<MM3DDriver> WinMM3DDDCreateDriver(const WinMM3DDDDriverDescription& description,
                                             const MM3DDeviceMode& mode, HWND renderWindow,
                                             HWND focusWindow) {
  return UURefCount<MM3DDriver>(
      WinMM3DDDCreateAdapter(description, mode, renderWindow, focusWindow));
}

WinMM3DDDDriverAdapter::WinMM3DDDDriverAdapter(const MM3DDeviceMode& mode, HWND renderWindow,
                                               const WinMM3DDDInterfaces& interfaces)
    : MM3DDriver(mode),
      mRenderWindow(renderWindow),
      mInterfaces(interfaces),
      mTextures(std::make_unique<WinMM3DDDTextureCollection>(mInterfaces, kTextureSlots)) {
  // Counts this adapter so the library stays loaded while it lives.
  ++gLiveAdapters;
  D3DMATRIX identity = kIdentity;
  for (D3DTRANSFORMSTATETYPE type :
       {D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_PROJECTION}) {
    mInterfaces.mDevice->SetTransform(type, &identity);
  }
  // Lighting and specular highlights are turned off for every adapter.
  SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
  DDDEVICEIDENTIFIER2 identifier{};
  if (SUCCEEDED(mInterfaces.mDirectDraw->GetDeviceIdentifier(&identifier, 0))) {
    // The description is cut at kWinMM3DDDNameSize - 1 characters, even when the identifier holds
    // no terminator.
    mDescription.assign(identifier.szDescription,
                        strnlen(identifier.szDescription, kWinMM3DDDNameSize - 1));
  }
  // Sends the whole state cache so the device matches it from the start.
  ResetState();
}

WinMM3DDDDriverAdapter::~WinMM3DDDDriverAdapter() {
  // The current texture's reference is dropped and its slot unselected before the collection goes.
  if (!mTexture.IsEmpty()) {
    mTexture.Release();
    mTextures->Unselect();
  }
  // The textures go before the device they were made for.
  mTextures.reset();
  mInterfaces.Release();
  // The last adapter unloads the library; a later adapter loads it again.
  if (--gLiveAdapters == 0 && gLibrary != nullptr) {
    FreeLibrary(gLibrary);
    gLibrary = nullptr;
  }
}

void WinMM3DDDDriverAdapter::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  // The device's result is ignored.
  mInterfaces.mDevice->SetRenderState(state, value);
}

void WinMM3DDDDriverAdapter::BeginScene() {
  // A lost primary gets every surface restored before the scene begins.
  if (mInterfaces.mPrimary->IsLost() == DDERR_SURFACELOST) {
    mInterfaces.mDirectDraw->RestoreAllSurfaces();
  }
  mInterfaces.mDevice->BeginScene();
}

// The whole target, as on OpenGL: a frame whose last view is smaller than
// the stage must not keep the last frame's pixels around it.
void WinMM3DDDDriverAdapter::Clear() {
  DDSURFACEDESC2 target{.dwSize = sizeof(DDSURFACEDESC2)};
  if (FAILED(mInterfaces.mBackBuffer->GetSurfaceDesc(&target))) return;
  UURect cleared(0, 0, static_cast<int32_t>(target.dwWidth), static_cast<int32_t>(target.dwHeight));
  // While a part is clipped, only the part is cleared.
  if (!mPart.IsEmpty()) cleared.Intersect(mPart);
  D3DRECT area{cleared.mLeft, cleared.mTop, cleared.mRight, cleared.mBottom};
  const MM3DClearColor& c = mClearColor;
  // D3DCOLOR orders the bytes alpha, red, green, blue from the top, unlike AsWord.
  const D3DCOLOR color = static_cast<D3DCOLOR>(c.mAlpha) << 24 |
                         static_cast<D3DCOLOR>(c.mRed) << 16 |
                         static_cast<D3DCOLOR>(c.mGreen) << 8 | c.mBlue;
  const DWORD flags = D3DCLEAR_TARGET | (mMode.mDepthBufferCode != 0 ? D3DCLEAR_ZBUFFER : 0);
  mInterfaces.mDevice->Clear(1, &area, flags, color, 1.0f, 0);
}

// A part is copied to the screen alone, full screen too: a flip would show
// the older frame the back buffer held around it.
void WinMM3DDDDriverAdapter::Present() {
  mInterfaces.mDevice->EndScene();
  RECT part{mShownPart.mLeft, mShownPart.mTop, mShownPart.mRight, mShownPart.mBottom};
  // mShownPart, left by UnclipFrame, serves one frame only: clearing it makes the next frame whole
  // again.
  const bool whole = mShownPart.IsEmpty();
  mShownPart.Clear();
  if (mMode.mFullScreen != 0 && whole) {
    mInterfaces.mPrimary->Flip(nullptr, DDFLIP_WAIT);
    return;
  }
  RECT client{};
  GetClientRect(mRenderWindow, &client);
  // Full screen, the back buffer and the primary share coordinates. Windowed, the primary is the
  // whole desktop, so client coordinates are turned into screen ones. A null source rectangle
  // copies the whole back buffer.
  RECT screen = mMode.mFullScreen != 0 ? part : OnScreen(whole ? client : part);
  mInterfaces.mPrimary->Blt(&screen, mInterfaces.mBackBuffer, whole ? nullptr : &part, DDBLT_WAIT,
                            nullptr);
}

RECT WinMM3DDDDriverAdapter::OnScreen(const RECT& client) const {
  // Both corners go through ClientToScreen separately.
  POINT topLeft{client.left, client.top};
  POINT bottomRight{client.right, client.bottom};
  ClientToScreen(mRenderWindow, &topLeft);
  ClientToScreen(mRenderWindow, &bottomRight);
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

bool WinMM3DDDDriverAdapter::ClipFrame(const UURect& part) {
  // An empty part clips nothing and returns false, as the base does.
  if (part.IsEmpty()) return false;
  mPart = part;
  // SendViewport also resends the projection now that a part is set.
  SendViewport(mViewport, mDepthRange);
  return true;
}

void WinMM3DDDDriverAdapter::UnclipFrame() {
  if (mPart.IsEmpty()) return;
  // The part is kept for Present, which copies just that part. SendProjection is called explicitly
  // because SendViewport sends the projection only while a part is set.
  mShownPart = mPart;
  mPart.Clear();
  SendViewport(mViewport, mDepthRange);
  SendProjection();
}

void WinMM3DDDDriverAdapter::SetCullMode(int32_t mode) {
  // Any code other than none or clockwise culls counter-clockwise.
  SetRenderState(D3DRENDERSTATE_CULLMODE, mode == kMM3DCullNone        ? D3DCULL_NONE
                                          : mode == kMM3DCullClockwise ? D3DCULL_CW
                                                                       : D3DCULL_CCW);
}

void WinMM3DDDDriverAdapter::SetFillMode(int32_t mode) {
  // Any code other than solid draws wireframe.
  SetRenderState(D3DRENDERSTATE_FILLMODE,
                 mode == kMM3DFillSolid ? D3DFILL_SOLID : D3DFILL_WIREFRAME);
}

void WinMM3DDDDriverAdapter::SetDepthMode(int32_t mode) {
  // Each mode sets testing and writing separately; write-only writes without testing, and an
  // unknown mode turns both off.
  const bool test = mode == kMM3DDepthTestOnly || mode == kMM3DDepthTestAndWrite;
  const bool write = mode == kMM3DDepthTestAndWrite || mode == kMM3DDepthWriteOnly;
  SetRenderState(D3DRENDERSTATE_ZENABLE, test ? TRUE : FALSE);
  SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, write ? TRUE : FALSE);
}

void WinMM3DDDDriverAdapter::SetDepthFunction(int32_t function) {
  const bool known = function >= kMM3DDepthAlways && function <= kMM3DDepthNotEqual;
  // Codes outside the table pass every fragment.
  SetRenderState(D3DRENDERSTATE_ZFUNC, known ? kDepthFunctions[function] : D3DCMP_ALWAYS);
}

void WinMM3DDDDriverAdapter::SetBlending(int32_t opaque) {
  // Only kMM3DBlendingOn enables blending.
  SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, opaque == kMM3DBlendingOn ? TRUE : FALSE);
}

void WinMM3DDDDriverAdapter::SetBlendFactors(int32_t source, int32_t destination) {
  SetRenderState(D3DRENDERSTATE_SRCBLEND, BlendFactorOf(source));
  SetRenderState(D3DRENDERSTATE_DESTBLEND, BlendFactorOf(destination));
}

void WinMM3DDDDriverAdapter::SetPerspectiveHint(int32_t hint) {
  // Hint 0 turns perspective-correct texturing on, and any other value turns it off.
  SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, hint == 0 ? TRUE : FALSE);
}

void WinMM3DDDDriverAdapter::SetDithering(int32_t dithering) {
  // Likewise, 0 turns dithering on.
  SetRenderState(D3DRENDERSTATE_DITHERENABLE, dithering == 0 ? TRUE : FALSE);
}

// Cut to the frame's part, with its projection; a viewport outside the
// part becomes the part, where its projection shows nothing.
void WinMM3DDDDriverAdapter::SendViewport(const UURect& viewport, const MM3DDepthRange& range) {
  UURect cut = viewport;
  // The cut uses the viewport passed in, while SendProjection reads mViewport. Callers store the
  // new viewport in the cache before calling the setter, so the two agree.
  if (!mPart.IsEmpty()) cut.Intersect(mPart);
  if (cut.IsEmpty() && !mPart.IsEmpty()) cut = mPart;
  D3DVIEWPORT7 sent{static_cast<DWORD>(cut.mLeft),
                    static_cast<DWORD>(cut.mTop),
                    static_cast<DWORD>(cut.GetWidth()),
                    static_cast<DWORD>(cut.GetHeight()),
                    range.mNear,
                    range.mFar};
  mInterfaces.mDevice->SetViewport(&sent);
  // The projection depends on the cut, so it follows every viewport change while a part is set.
  if (!mPart.IsEmpty()) SendProjection();
}

void WinMM3DDDDriverAdapter::SendProjection() {
  // The unclipped matrix stays in mProjectionMatrix, so each part's matrix is derived from it
  // again.
  D3DMATRIX matrix = mProjectionMatrix;
  if (!mPart.IsEmpty()) {
    UURect cut = mViewport;
    cut.Intersect(mPart);
    // Every point lands right of the clip volume.
    matrix = cut.IsEmpty() ? ScaledClip(matrix, 0.0f, 2.0f, 1.0f, 0.0f)
                           : WinMM3DDDProjectionInPart(matrix, mViewport, cut);
  }
  mInterfaces.mDevice->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &matrix);
}

void WinMM3DDDDriverAdapter::SetViewport(const UURect& viewport) {
  // Paired with the cached depth range, just as SetDepthRange pairs the new range with the cached
  // viewport.
  SendViewport(viewport, mDepthRange);
}

void WinMM3DDDDriverAdapter::SetDepthRange(const MM3DDepthRange& range) {
  SendViewport(mViewport, range);
}

void WinMM3DDDDriverAdapter::SetProjection(const MM3DProjectionVolume& volume) {
  // Sent through SendProjection so that a clipped part also applies.
  mProjectionMatrix = WinMM3DDDProjectionMatrix(volume);
  SendProjection();
}

void WinMM3DDDDriverAdapter::SetViewMatrix(const MM3DMatrix& matrix) {
  // Sent as the world transform; the view transform stays the identity set in the constructor.
  // Three columns are copied and the fourth is forced to (0, 0, 0, 1).
  D3DMATRIX world{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) world.m[r][c] = matrix.mElement[r][c];
    world.m[r][3] = r == 3 ? 1.0f : 0.0f;
  }
  mInterfaces.mDevice->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
}

MM3DTriangleBuffer* WinMM3DDDDriverAdapter::CreateTriangleBuffer(int32_t capacity,
                                                                 int32_t texCoordSets) {
  return WinMM3DDDTriangleBuffer::Create(capacity, texCoordSets);
}

void WinMM3DDDDriverAdapter::DrawTriangleBuffer(const MM3DRenderStateBlock& block,
                                                MM3DTriangleBuffer& buffer, int32_t first,
                                                int32_t count) {
  auto* triangles = dynamic_cast<WinMM3DDDTriangleBuffer*>(&buffer);
  // Buffers of another back-end, and ranges the buffer does not hold, draw nothing.
  if (triangles == nullptr || !triangles->HoldsRange(first, count)) return;
  // Stages beyond kMM3DMaxStages are ignored. Each pass applies the stage's state and then points
  // texture stage 0 at coordinate set number stage, so the second pass uses the buffer's second
  // set.
  for (int32_t stage = 0; stage < block.mStageCount && stage < kMM3DMaxStages; ++stage) {
    block.ApplyStage(*this, stage);
    mInterfaces.mDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, static_cast<DWORD>(stage));
    // count triangles are 3·count vertices of a triangle list starting at triangle first.
    mInterfaces.mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, triangles->GetVertexFormat(),
                                       triangles->VerticesOf(first), static_cast<DWORD>(3 * count),
                                       0);
  }
}

void WinMM3DDDDriverAdapter::ListDrivers(WinMM3DDDDriverList& list) {
  // The list is reset first, so a missing library leaves it empty.
  list = WinMM3DDDDriverList{};
  // A separate load, independent of gLibrary, freed again once the enumeration ends.
  list.mLibrary = LoadLibraryA("DDRAW.DLL");
  if (list.mLibrary == nullptr) return;
  auto enumerate = reinterpret_cast<LPDIRECTDRAWENUMERATEEXA>(
      GetProcAddress(list.mLibrary, "DirectDrawEnumerateExA"));
  ListContext context{&list, CreateEntryOf(list.mLibrary)};
  // DDENUM_NONDISPLAYDEVICES includes devices not attached to the desktop.
  if (enumerate != nullptr) enumerate(&AddDevice, &context, DDENUM_NONDISPLAYDEVICES);
  FreeLibrary(list.mLibrary);
  list.mLibrary = nullptr;
}
