/*
 * Drives a Direct3D 7 device through DirectDraw and checks the pixels it draws. The fixture makes
 * a 32 x 32 popup window, a primary surface and an off-screen back buffer with a 16-bit depth
 * buffer attached. It makes a HAL device on that back buffer, with a viewport covering it,
 * SquareView as the projection, counter-clockwise culling and a less-than depth test. Each test
 * clears, draws through Draw or DrawPrimitive and reads back single pixels with PixelAt, which
 * goes through OpenGL's glReadPixels. TearDown releases the COM objects, and the last test calls
 * DirectDrawCreateEx on its own to see which displays and interfaces it answers.
 */
#include "platform/directx/d3d.h"
#include "platform/opengl/opengl.h"

#include <gtest/gtest.h>

#include "tests/support/DesktopTestSupport.h"

#include <cstring>
#include <vector>

namespace {

constexpr char kD3DWindowClass[] = "Direct3DDeviceTestWindow";
constexpr int kD3DWindowSide = 32;
// Each vertex is a position, then a packed colour; Vertex below must keep exactly this layout.
constexpr DWORD kFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Colours are 0xAARRGGBB with full alpha, while PixelAt answers 0xRRGGBB, so this red reads back
// as 0xFF0000.
constexpr D3DCOLOR kD3DRed = 0xFFFF0000;
constexpr D3DCOLOR kD3DBlue = 0xFF0000FF;
constexpr D3DCOLOR kGreen = 0xFF00FF00;

struct Vertex {
  float x, y, z;
  D3DCOLOR diffuse;
};
// Twelve bytes of position plus four of colour make the stride that kFormat describes to
// DrawPrimitive.
static_assert(sizeof(Vertex) == 16);

// A quad of two triangles, clockwise on the screen, at one depth.
std::vector<Vertex> Quad(float left, float bottom, float right, float top, float z,
                         D3DCOLOR color) {
  return {{left, bottom, z, color}, {left, top, z, color},  {right, top, z, color},
          {left, bottom, z, color}, {right, top, z, color}, {right, bottom, z, color}};
}

// Orthographic view of x, y in -1..1 and depth 0 (near) to 2 (far), as
// Direct3D takes it: depth maps to 0..1.
D3DMATRIX SquareView() {
  D3DMATRIX m{};
  m.m[0][0] = 1;
  m.m[1][1] = 1;
  // Halving z maps view depth 0..2 onto Direct3D's 0..1, so z = 1 becomes 0.5 and z = 1.5 becomes
  // 0.75; x and y pass unchanged.
  m.m[2][2] = 0.5f;
  m.m[3][3] = 1;
  return m;
}

class Direct3DDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = kD3DWindowClass;
    RegisterClassA(&windowClass);
    mWindow = CreateWindowExA(0, kD3DWindowClass, "D3D", WS_POPUP | WS_VISIBLE, 0, 0,
                              kD3DWindowSide, kD3DWindowSide, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mWindow, nullptr);
    // Handles the messages the new window queued before DirectDraw is bound to it.
    vpl::test::DrainMessages();
    HMODULE library = LoadLibraryA("DDRAW.DLL");
    ASSERT_NE(library, nullptr);
    auto create =
        reinterpret_cast<LPDIRECTDRAWCREATEEX>(GetProcAddress(library, "DirectDrawCreateEx"));
    ASSERT_NE(create, nullptr);
    // Looked up at run time from DDRAW.DLL, the same entry that DirectDrawCreateTest probes.
    ASSERT_EQ(create(nullptr, reinterpret_cast<void**>(&mDirectDraw), IID_IDirectDraw7, nullptr),
              DD_OK);
    ASSERT_EQ(mDirectDraw->SetCooperativeLevel(mWindow, DDSCL_NORMAL | DDSCL_FPUSETUP), DD_OK);
    // Surfaces come before the device, because CreateDevice renders into mBackBuffer and finds its
    // depth buffer through the attachment.
    CreateSurfaces();
    ASSERT_EQ(mDirectDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&mDirect3D)),
              DD_OK);
    ASSERT_EQ(mDirect3D->CreateDevice(IID_IDirect3DHALDevice, mBackBuffer, &mDevice), D3D_OK);
    // Covers the whole back buffer with depths 0..1, so SquareView's 0..2 span fills the depth
    // range.
    D3DVIEWPORT7 viewport{0, 0, kD3DWindowSide, kD3DWindowSide, 0.0f, 1.0f};
    ASSERT_EQ(mDevice->SetViewport(&viewport), D3D_OK);
    D3DMATRIX view = SquareView();
    ASSERT_EQ(mDevice->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &view), D3D_OK);
    // Culling counter-clockwise triangles makes Quad's clockwise order the front face.
    mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    // With clears at depth 1.0, any pixel nearer than the far plane passes first, and a later
    // pixel must be strictly nearer to replace it.
    mDevice->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
  }

  void CreateSurfaces() {
    DDSURFACEDESC2 primary{.dwSize = sizeof(DDSURFACEDESC2), .dwFlags = DDSD_CAPS};
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(mDirectDraw->CreateSurface(&primary, &mPrimary, nullptr), DD_OK);
    DDSURFACEDESC2 back{.dwSize = sizeof(DDSURFACEDESC2),
                        .dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                        .dwHeight = kD3DWindowSide,
                        .dwWidth = kD3DWindowSide};
    back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
    ASSERT_EQ(mDirectDraw->CreateSurface(&back, &mBackBuffer, nullptr), DD_OK);
    // Copies the back buffer's size so the depth buffer matches it; the caps are replaced, not
    // added to.
    DDSURFACEDESC2 depth = back;
    depth.dwFlags |= DDSD_PIXELFORMAT;
    depth.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
    depth.ddpfPixelFormat = DDPIXELFORMAT{.dwSize = sizeof(DDPIXELFORMAT),
                                          .dwFlags = DDPF_ZBUFFER,
                                          .dwZBufferBitDepth = 16,
                                          .dwZBitMask = 0xFFFF};
    IDirectDrawSurface7* depthBuffer = nullptr;
    ASSERT_EQ(mDirectDraw->CreateSurface(&depth, &depthBuffer, nullptr), DD_OK);
    // Attaching before CreateDevice gives the device its depth buffer; the local reference is then
    // released, leaving the surface to the attachment.
    ASSERT_EQ(mBackBuffer->AddAttachedSurface(depthBuffer), DD_OK);
    depthBuffer->Release();
  }

  void TearDown() override {
    for (IUnknown* object :
         std::initializer_list<IUnknown*>{mDevice, mDirect3D, mBackBuffer, mPrimary, mDirectDraw}) {
      // An ASSERT in SetUp returns early and leaves later members null, hence the check; the
      // device is released first and DirectDraw last.
      if (object != nullptr) object->Release();
    }
    DestroyWindow(mWindow);
    // Handles the messages that the window's destruction queued.
    vpl::test::DrainMessages();
  }

  void Draw(std::vector<Vertex> vertices) {
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, kFormat, vertices.data(),
                                     static_cast<DWORD>(vertices.size()), 0),
              D3D_OK);
  }

  void ClearAll(D3DCOLOR color) {
    D3DRECT all{0, 0, kD3DWindowSide, kD3DWindowSide};
    // Clears the colour to the given value and the depth to 1.0, the far end, so each drawing
    // starts with a fresh depth test.
    ASSERT_EQ(mDevice->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0), D3D_OK);
  }

  // A pixel of the back buffer as 0xRRGGBB, x right and y down from the
  // top-left corner.
  uint32_t PixelAt(int x, int y) {
    using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    // The back buffer is read through glReadPixels from OPENGL32.DLL, which counts rows from the
    // bottom.
    auto read =
        reinterpret_cast<ReadPixels>(GetProcAddress(LoadLibraryA("OPENGL32.DLL"), "glReadPixels"));
    uint8_t p[4] = {};
    // Flips y: with 32 rows, y = 8 from the top is row 23 from the bottom.
    read(x, kD3DWindowSide - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Keeps red, green and blue from the first three bytes and drops alpha.
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }

  HWND mWindow = nullptr;
  IDirectDraw7* mDirectDraw = nullptr;
  IDirectDrawSurface7* mPrimary = nullptr;
  IDirectDrawSurface7* mBackBuffer = nullptr;
  IDirect3D7* mDirect3D = nullptr;
  IDirect3DDevice7* mDevice = nullptr;
};

TEST_F(Direct3DDeviceTest, DrawsATriangleInItsDiffuseColour) {
  ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
  ClearAll(kD3DBlue);
  Draw({{-1, -1, 1, kD3DRed}, {-1, 1, 1, kD3DRed}, {1, 1, 1, kD3DRed}});
  EXPECT_EQ(PixelAt(2, 8), 0xFF0000u);    // above the diagonal: the triangle
  EXPECT_EQ(PixelAt(28, 24), 0x0000FFu);  // below it: the clear colour
  EXPECT_EQ(mDevice->EndScene(), D3D_OK);
  // Copies the finished scene from the back buffer onto the primary surface.
  RECT screen{0, 0, kD3DWindowSide, kD3DWindowSide};
  EXPECT_EQ(mPrimary->Blt(&screen, mBackBuffer, nullptr, DDBLT_WAIT, nullptr), DD_OK);
}

// Draws the first test's triangle listed counter-clockwise: it is culled under the fixture's mode
// and drawn once culling is off.
TEST_F(Direct3DDeviceTest, CountsClockwiseTrianglesAsFrontFaces) {
  ClearAll(kD3DBlue);
  // Counter-clockwise on the screen: culled.
  Draw({{-1, -1, 1, kD3DRed}, {1, 1, 1, kD3DRed}, {-1, 1, 1, kD3DRed}});
  EXPECT_EQ(PixelAt(2, 8), 0x0000FFu);
  mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  Draw({{-1, -1, 1, kD3DRed}, {1, 1, 1, kD3DRed}, {-1, 1, 1, kD3DRed}});
  EXPECT_EQ(PixelAt(2, 8), 0xFF0000u);
}

// Clip depth runs from 0 to w: a quad on the near plane is drawn, and the
// nearer of two quads wins whichever comes first.
TEST_F(Direct3DDeviceTest, DepthRunsFromZeroAtTheNearPlane) {
  // A quad at z = 0 maps to depth 0, the near plane, and still draws. Green at z = 0.5 maps to
  // 0.25 and red at 1.5 to 0.75, so the later red fails the LESS test.
  ClearAll(kD3DBlue);
  Draw(Quad(-1, -1, 1, 1, 0.0f, kD3DRed));
  EXPECT_EQ(PixelAt(16, 16), 0xFF0000u);
  ClearAll(kD3DBlue);
  Draw(Quad(-1, -1, 1, 1, 0.5f, kGreen));
  Draw(Quad(-1, -1, 1, 1, 1.5f, kD3DRed));
  EXPECT_EQ(PixelAt(16, 16), 0x00FF00u);
}

// The viewport's origin is the top-left corner; a clear of the viewport
// leaves the rest of the back buffer alone.
TEST_F(Direct3DDeviceTest, ViewportsStartAtTheTopLeftAndBoundClears) {
  ClearAll(kD3DBlue);
  D3DVIEWPORT7 quarter{0, 0, kD3DWindowSide / 2, kD3DWindowSide / 2, 0.0f, 1.0f};
  ASSERT_EQ(mDevice->SetViewport(&quarter), D3D_OK);
  D3DRECT area{0, 0, kD3DWindowSide / 2, kD3DWindowSide / 2};
  ASSERT_EQ(mDevice->Clear(1, &area, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
  Draw(Quad(0, -1, 1, 0, 1, kD3DRed));  // the bottom-right quarter of the viewport
  // The 16 x 16 viewport maps view -1..1 onto pixels 0..15, so the quad covers pixels 8..15 right
  // and down. (4,4) shows the green of the bounded clear, and (20,20) and (20,4) keep the blue
  // outside the viewport.
  EXPECT_EQ(PixelAt(4, 4), 0x00FF00u);
  EXPECT_EQ(PixelAt(12, 12), 0xFF0000u);
  EXPECT_EQ(PixelAt(20, 20), 0x0000FFu);
  EXPECT_EQ(PixelAt(20, 4), 0x0000FFu);
}

TEST_F(Direct3DDeviceTest, AlphaBlendingMixesWithTheBackBuffer) {
  ClearAll(kD3DBlue);
  mDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  mDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  mDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Alpha 0x80 is 128/255, so red becomes 255 x 128/255 = 128 and the blue behind keeps 255 x
  // 127/255 = 127.
  Draw(Quad(-1, -1, 1, 1, 1, 0x80FF0000));
  const uint32_t mixed = PixelAt(16, 16);
  EXPECT_NEAR(static_cast<int>(mixed >> 16), 128, 2);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 127, 2);
}

// The renderer's description must not be empty, and the primary surface must not be lost once the
// device exists.
TEST_F(Direct3DDeviceTest, TheDeviceIdentifierNamesTheRenderer) {
  DDDEVICEIDENTIFIER2 identifier{};
  ASSERT_EQ(mDirectDraw->GetDeviceIdentifier(&identifier, 0), DD_OK);
  EXPECT_GT(std::strlen(identifier.szDescription), 0u);
  EXPECT_EQ(mPrimary->IsLost(), DD_OK);
}

// A 2 x 1 texture, 5-6-5, left texel red and right texel blue, over the
// whole view with coordinates 0..1: the texture replaces the diffuse colour.
TEST_F(Direct3DDeviceTest, TexturesReplaceOrModulateTheDiffuseColour) {
  DDSURFACEDESC2 description{
      .dwSize = sizeof(DDSURFACEDESC2),
      .dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT,
      .dwHeight = 1,
      .dwWidth = 2,
      .ddpfPixelFormat = DDPIXELFORMAT{.dwSize = sizeof(DDPIXELFORMAT), .dwFlags = DDPF_RGB}};
  // In 5-6-5, 0xF800 is full red and 0x001F full blue, the two texels written below.
  description.ddpfPixelFormat.dwRGBBitCount = 16;
  description.ddpfPixelFormat.dwRBitMask = 0xF800;
  description.ddpfPixelFormat.dwGBitMask = 0x07E0;
  description.ddpfPixelFormat.dwBBitMask = 0x001F;
  description.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  IDirectDrawSurface7* texture = nullptr;
  ASSERT_EQ(mDirectDraw->CreateSurface(&description, &texture, nullptr), DD_OK);
  DDSURFACEDESC2 locked{};
  ASSERT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
  const uint16_t texels[2] = {0xF800, 0x001F};
  std::memcpy(locked.lpSurface, texels, sizeof texels);
  ASSERT_EQ(texture->Unlock(nullptr), DD_OK);
  ASSERT_EQ(mDevice->SetTexture(0, texture), D3D_OK);
  texture->Release();  // the device holds it
  // SELECTARG1 of the texture makes the output colour the texel, ignoring the green diffuse;
  // clamping keeps u = 0 and u = 1 on the edge texels.
  mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  mDevice->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);

  struct TexturedVertex {
    float x, y, z;
    D3DCOLOR diffuse;
    float u, v;
  };
  const auto quad = [](D3DCOLOR color) {
    return std::vector<TexturedVertex>{{-1, -1, 1, color, 0, 1}, {-1, 1, 1, color, 0, 0},
                                       {1, 1, 1, color, 1, 0},   {-1, -1, 1, color, 0, 1},
                                       {1, 1, 1, color, 1, 0},   {1, -1, 1, color, 1, 1}};
  };
  ClearAll(0xFF000000);
  std::vector<TexturedVertex> vertices = quad(kGreen);
  // Adds one set of texture coordinates after the diffuse colour, matching TexturedVertex's u and
  // v.
  constexpr DWORD kTextured = kFormat | (1 << D3DFVF_TEXCOUNT_SHIFT);
  ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, kTextured, vertices.data(), 6, 0), D3D_OK);
  // u runs from 0 at the left to 1 at the right, so x = 4 samples the red texel and x = 28 the
  // blue one.
  EXPECT_EQ(PixelAt(4, 16), 0xFF0000u);
  EXPECT_EQ(PixelAt(28, 16), 0x0000FFu);

  // MODULATE multiplies texel by diffuse: full red times grey 0x80 gives about 128 in red.
  mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  vertices = quad(0xFF808080);
  ClearAll(0xFF000000);
  ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, kTextured, vertices.data(), 6, 0), D3D_OK);
  EXPECT_NEAR(static_cast<int>(PixelAt(4, 16) >> 16), 128, 2);
  // Unbinds the texture, whose last reference the device held.
  ASSERT_EQ(mDevice->SetTexture(0, nullptr), D3D_OK);
}

// Only the default display (a null GUID) with IDirectDraw7 is answered. Another GUID fails, asking
// for IDirect3D7 gives E_NOINTERFACE with the out pointer left null, and DirectDrawEnumerateA is
// not exported.
TEST(DirectDrawCreateTest, OnlyThePrimaryDisplayAndTheSeventhInterfaceExist) {
  auto create = reinterpret_cast<LPDIRECTDRAWCREATEEX>(
      GetProcAddress(LoadLibraryA("DDRAW.DLL"), "DirectDrawCreateEx"));
  ASSERT_NE(create, nullptr);
  void* object = nullptr;
  GUID other{1, 2, 3, {4}};
  EXPECT_TRUE(FAILED(create(&other, &object, IID_IDirectDraw7, nullptr)));
  EXPECT_EQ(create(nullptr, &object, IID_IDirect3D7, nullptr), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(GetProcAddress(LoadLibraryA("DDRAW.DLL"), "DirectDrawEnumerateA"), nullptr);
}

}  // namespace
