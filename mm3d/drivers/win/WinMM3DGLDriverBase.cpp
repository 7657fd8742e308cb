/*
 * Maps the device-independent driver state onto OpenGL calls made through the driver's own
 * dispatch copy. The constructor loads identity matrices and enables the vertex, color and
 * texture-coordinate arrays once, because every draw supplies all three. Setters translate codes
 * through small tables, with a fixed fallback for unknown codes. A write-only flag lets depth
 * modes override the cached depth function, and ClipFrame and UnclipFrame bracket a frame drawn
 * into one part of a framebuffer object. Rectangles arrive top-left and are flipped against the
 * mode's height.
 */
#include "mm3d/drivers/win/WinMM3DGLDriverBase.h"

#include "mm3d/drivers/win/WinMM3DGLTriangleBuffer.h"

namespace {

constexpr float kByteToUnit = 0.00392156862745098f;  // 1/255

// Indexed directly by the depth function code, so the order must follow the codes from
// kMM3DDepthAlways to kMM3DDepthNotEqual.
constexpr GLenum kDepthFunctions[] = {GL_ALWAYS,  GL_NEVER,  GL_LESS,  GL_LEQUAL,
                                      GL_GREATER, GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL};
// Indexed by blend code from 0 up to kMM3DBlendInvSourceColor; BlendFactorOf sends any other code
// to GL_ONE.
constexpr GLenum kBlendFactors[] = {GL_ZERO,      GL_ONE,
                                    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR};

GLenum BlendFactorOf(int32_t code) {
  return code >= 0 && code <= kMM3DBlendInvSourceColor ? kBlendFactors[code] : GL_ONE;
}

}  // namespace

void WinMM3DGLProjectionMatrix(const MM3DProjectionVolume& volume, float out[16]) {
  const float n = volume.GetNear();
  const float f = volume.GetFar();
  const float l = volume.GetLeft();
  const float r = volume.GetRight();
  const float b = volume.GetBottom();
  const float t = volume.GetTop();
  std::fill(out, out + 16, 0.0f);
  if (volume.IsPerspective()) {
    out[0] = 2 * n / (r - l);
    out[5] = 2 * n / (t - b);
    // Worked: n=1, f=3 gives out[10]=2 and out[14]=-3; view z=1 yields clip z=-1 with w=1, and
    // view z=3 yields z=3 with w=3, so depth spans -1 to 1 after the divide.
    out[10] = (f + n) / (f - n);
    // Copies view-space z into w, so the divide is by the distance from the viewer.
    out[11] = 1;
    out[14] = -2 * f * n / (f - n);
  } else {
    out[0] = 2 / (r - l);
    out[5] = 2 / (t - b);
    out[10] = 2 / (f - n);
    out[12] = -(r + l) / (r - l);
    out[13] = -(t + b) / (t - b);
    out[14] = -(f + n) / (f - n);
    out[15] = 1;
  }
}

WinMM3DGLDriverBase::WinMM3DGLDriverBase(const MM3DDeviceMode& mode,
                                         const WinMM3DGLDispatch& dispatch)
    : MM3DDriver(mode), mDispatch(dispatch), mTextures(mDispatch) {
  for (GLenum matrix : {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE}) {
    mDispatch.glMatrixMode(matrix);
    mDispatch.glLoadIdentity();
  }
  for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
    mDispatch.glEnableClientState(array);
  }
}

WinMM3DGLDriverBase::~WinMM3DGLDriverBase() {
  // Released and unselected while the context still exists, since the context is deleted just
  // below.
  if (!mTexture.IsEmpty()) {
    mTexture.Release();
    mTextures.Unselect();
  }
  if (mDispatch.mContext != nullptr) {
    mDispatch.wglMakeCurrent(nullptr, nullptr);
    mDispatch.wglDeleteContext(mDispatch.mContext);
  }
}

// Flushes the thread's batched GDI drawing before OpenGL draws into the same window.
void WinMM3DGLDriverBase::BeginScene() { GdiFlush(); }

// OpenGL clears only the depth it may write: a depth mode that does not
// write would otherwise keep the last frame's depth.
void WinMM3DGLDriverBase::Clear() {
  const bool depth = mMode.mDepthBufferCode != 0;
  const bool masked =
      mStateCache.mDepthMode == kMM3DDepthOff || mStateCache.mDepthMode == kMM3DDepthTestOnly;
  // With depth off, SetDepthMode left the mask false, so it is raised for this clear and lowered
  // again to match the mode.
  if (depth && masked) mDispatch.glDepthMask(GL_TRUE);
  mDispatch.glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
  if (depth && masked) mDispatch.glDepthMask(GL_FALSE);
}

bool WinMM3DGLDriverBase::ClipFrame(const UURect& part) {
  GLint framebuffer = 0;
  mDispatch.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  // The default framebuffer (name 0) is not clipped and the caller is told so; mPart stays empty.
  if (framebuffer == 0) return false;
  mPart = part;
  mDispatch.glEnable(GL_SCISSOR_TEST);
  // Flips to OpenGL's bottom-left origin: with height 480, a part from top 100 to bottom 200 gives
  // y 280 and height 100.
  mDispatch.glScissor(part.mLeft, mMode.mHeight - part.mBottom, part.GetWidth(), part.GetHeight());
  return true;
}

// The swap that ends the frame shows the part alone where the library can.
void WinMM3DGLDriverBase::UnclipFrame() {
  mDispatch.glDisable(GL_SCISSOR_TEST);
  if (mPart.IsEmpty()) return;
  if (mDispatch.glAddSwapHintRectWIN != nullptr) {
    mDispatch.glAddSwapHintRectWIN(mPart.mLeft, mMode.mHeight - mPart.mBottom, mPart.GetWidth(),
                                   mPart.GetHeight());
  }
  mPart.Clear();
}

void WinMM3DGLDriverBase::SetClearColor(uint32_t color) {
  // Red sits in the low byte and alpha in the top: 0x80FF0000 gives red 0, green 0, blue 1.0 and
  // alpha about 0.502.
  mDispatch.glClearColor(static_cast<float>(color & 0xFF) * kByteToUnit,
                         static_cast<float>(color >> 8 & 0xFF) * kByteToUnit,
                         static_cast<float>(color >> 16 & 0xFF) * kByteToUnit,
                         static_cast<float>(color >> 24) * kByteToUnit);
}

void WinMM3DGLDriverBase::SetCullMode(int32_t mode) {
  if (mode == kMM3DCullNone) {
    mDispatch.glDisable(GL_CULL_FACE);
    return;
  }
  mDispatch.glEnable(GL_CULL_FACE);
  mDispatch.glFrontFace(GL_CCW);
  // With counter-clockwise fronts, culling back faces removes triangles that are clockwise in
  // window coordinates; every mode other than none and clockwise culls the counter-clockwise ones.
  mDispatch.glCullFace(mode == kMM3DCullClockwise ? GL_BACK : GL_FRONT);
}

void WinMM3DGLDriverBase::SetFillMode(int32_t mode) {
  mDispatch.glPolygonMode(GL_FRONT_AND_BACK, mode != kMM3DFillSolid ? GL_LINE : GL_FILL);
}

// OpenGL writes no depth while its test is off, so writing without testing
// is a test that always passes; the cached function returns with the
// next mode.
void WinMM3DGLDriverBase::SetDepthMode(int32_t mode) {
  const bool writeOnly = mode == kMM3DDepthWriteOnly;
  const bool test = mode == kMM3DDepthTestOnly || mode == kMM3DDepthTestAndWrite || writeOnly;
  const bool write = mode == kMM3DDepthTestAndWrite || writeOnly;
  test ? mDispatch.glEnable(GL_DEPTH_TEST) : mDispatch.glDisable(GL_DEPTH_TEST);
  mDispatch.glDepthMask(write ? GL_TRUE : GL_FALSE);
  // The depth function changes only when write-only is entered or left, so repeating a mode does
  // not overwrite a function set in between.
  if (writeOnly == mWriteOnlyDepth) return;
  // Set before SetDepthFunction runs below, which would otherwise return early while write-only.
  mWriteOnlyDepth = writeOnly;
  if (writeOnly) {
    mDispatch.glDepthFunc(GL_ALWAYS);
  } else if (mStateCache.mDepthFunction != kMM3DStateUnset) {
    SetDepthFunction(mStateCache.mDepthFunction);
  }
}

void WinMM3DGLDriverBase::SetDepthFunction(int32_t function) {
  // While write-only, GL_ALWAYS must stay; SetDepthMode re-sends the cached function on leaving
  // that mode.
  if (mWriteOnlyDepth) return;
  const bool known = function >= kMM3DDepthAlways && function <= kMM3DDepthNotEqual;
  mDispatch.glDepthFunc(known ? kDepthFunctions[function] : GL_ALWAYS);
}

void WinMM3DGLDriverBase::SetBlending(int32_t opaque) {
  // Blending is enabled only for kMM3DBlendingOn; any other value turns it off.
  opaque != kMM3DBlendingOn ? mDispatch.glDisable(GL_BLEND) : mDispatch.glEnable(GL_BLEND);
}

void WinMM3DGLDriverBase::SetBlendFactors(int32_t source, int32_t destination) {
  mDispatch.glBlendFunc(BlendFactorOf(source), BlendFactorOf(destination));
}

void WinMM3DGLDriverBase::SetTextureMode(int32_t mode) {
  mDispatch.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                      mode != kMM3DTextureModulate ? GL_REPLACE : GL_MODULATE);
}

void WinMM3DGLDriverBase::SetPerspectiveHint(int32_t hint) {
  mDispatch.glHint(GL_PERSPECTIVE_CORRECTION_HINT,
                   hint != kMM3DPerspectiveCorrect ? GL_FASTEST : GL_NICEST);
}

void WinMM3DGLDriverBase::SetDithering(int32_t dithering) {
  if (dithering == kMM3DDitheringOn) mDispatch.glEnable(GL_DITHER);
  if (dithering == kMM3DDitheringOff) mDispatch.glDisable(GL_DITHER);
}

void WinMM3DGLDriverBase::SetViewport(const UURect& viewport) {
  mDispatch.glViewport(viewport.mLeft, mMode.mHeight - viewport.mBottom, viewport.GetWidth(),
                       viewport.GetHeight());
}

void WinMM3DGLDriverBase::SetDepthRange(const MM3DDepthRange& range) {
  mDispatch.glDepthRange(range.mNear, range.mFar);
}

void WinMM3DGLDriverBase::SetProjection(const MM3DProjectionVolume& volume) {
  float matrix[16];
  WinMM3DGLProjectionMatrix(volume, matrix);
  mDispatch.glMatrixMode(GL_PROJECTION);
  // Leaves GL_PROJECTION as the matrix mode; SetViewMatrix selects its own stack, so the two can
  // come in either order.
  mDispatch.glLoadMatrixf(matrix);
}

void WinMM3DGLDriverBase::SetViewMatrix(const MM3DMatrix& matrix) {
  float rows[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) rows[r * 4 + c] = matrix.mElement[r][c];
    // The source holds 4 rows of 3; the fourth column is filled 0, 0, 0, 1, with row 3 as the
    // translation.
    rows[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
  }
  mDispatch.glMatrixMode(GL_MODELVIEW);
  mDispatch.glLoadMatrixf(rows);
}

MM3DTriangleBuffer* WinMM3DGLDriverBase::CreateTriangleBuffer(int32_t capacity,
                                                              int32_t texCoordSets) {
  return WinMM3DGLTriangleBuffer::Create(capacity, texCoordSets);
}

void WinMM3DGLDriverBase::DestroyTriangleBuffer(MM3DTriangleBuffer* buffer) { delete buffer; }

void WinMM3DGLDriverBase::DrawTriangleBuffer(const MM3DRenderStateBlock& block,
                                             MM3DTriangleBuffer& buffer, int32_t first,
                                             int32_t count) {
  auto* triangles = dynamic_cast<WinMM3DGLTriangleBuffer*>(&buffer);
  if (triangles == nullptr || !triangles->HoldsRange(first, count)) return;
  // The pointers start at the first triangle, so glDrawArrays starts at 0 and draws three vertices
  // per triangle; positions are MM3DVector-strided and colors are packed four bytes per vertex.
  mDispatch.glVertexPointer(3, GL_FLOAT, sizeof(MM3DVector), triangles->PositionsOf(first));
  mDispatch.glColorPointer(4, GL_UNSIGNED_BYTE, 0, triangles->ColorsOf(first));
  // Each stage applies its state and draws the same triangles again with its own coordinates; a
  // block with no stages draws nothing.
  for (int32_t stage = 0; stage < block.mStageCount && stage < kMM3DMaxStages; ++stage) {
    block.ApplyStage(*this, stage);
    mDispatch.glTexCoordPointer(2, GL_FLOAT, 0, triangles->TexCoordsOf(stage, first));
    mDispatch.glDrawArrays(GL_TRIANGLES, 0, 3 * count);
  }
}
