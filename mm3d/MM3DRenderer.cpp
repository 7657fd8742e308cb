/*
 * Each setter compares the new value with the renderer's copy and calls its virtual Apply
 * operation only on a change. Every Apply except the texture stages first flushes the open batch,
 * so waiting triangles are drawn under the state they were submitted with, then records the value
 * and syncs it to the driver when one is present. BeginFrame and EndFrame bracket each frame and
 * update the statistics.
 */
#include "mm3d/MM3DRenderer.h"

#include "foundation/al/ALMilliseconds.h"
#include "mm3d/MM3DDriverStateSync.h"
#include "mm3d/drivers/MM3DDriver.h"

#include <utility>

namespace {

constexpr UURect kInitialViewport(0, 0, 640, 480);

}  // namespace

MM3DRenderer::MM3DRenderer(UURefCount<MM3DDriver> driver)
    : mDriver(std::move(driver)), mViewport(kInitialViewport) {
  mViewMatrix.SetIdentity();
  // The frame start is stamped here as well, so statistics read before the first frame have a
  // start time.
  const uint32_t now = ALMilliseconds();
  mStatistics.mFrameStart = now;
  mStatistics.mCreated = now;
}

// The block's texture references go before the driver that owns them.
MM3DRenderer::~MM3DRenderer() { mBlock.Reset(); }

void MM3DRenderer::SetCullMode(int32_t mode) {
  if (mode != mCullMode) ApplyCullMode(mode);
}

void MM3DRenderer::SetTarget(MMSurface* target) {
  if (target != mTarget) ApplyTarget(target);
}

void MM3DRenderer::SetViewport(const UURect& viewport) {
  if (!(viewport == mViewport)) ApplyViewport(viewport);
}

void MM3DRenderer::SetDepthRange(const MM3DDepthRange& range) {
  if (!(range == mDepthRange)) ApplyDepthRange(range);
}

bool MM3DRenderer::SetProjection(const MM3DProjectionVolume& volume) {
  // Returns whether the volume was already current; callers learn of a change without comparing
  // the volume themselves.
  if (volume == mProjection) return true;
  ApplyProjection(volume);
  return false;
}

void MM3DRenderer::SetViewMatrix(const MM3DMatrix& matrix) {
  if (!(matrix == mViewMatrix)) ApplyViewMatrix(matrix);
}

void MM3DRenderer::SetTextureStages(const MM3DRenderStateBlock& block) {
  if (!(block == mBlock)) ApplyTextureStages(block);
}

void MM3DRenderer::DrawTriangles(const MM3DVertexArrays& arrays, int32_t first, int32_t count) {
  if (CountTriangles(count)) SubmitTriangles(arrays, first, count);
}

void MM3DRenderer::DrawTrianglesInOrder(const MM3DVertexArrays& arrays, int32_t first,
                                        int32_t count) {
  if (CountTriangles(count)) SubmitTrianglesInOrder(arrays, first, count);
}

bool MM3DRenderer::CountTriangles(int32_t count) {
  // Triangles are counted even when the block has no stages and nothing is submitted.
  mFramePolygons += count;
  // A block without stages is drawn in no pass at all; its first stage
  // holds nothing to choose a path by.
  return mBlock.mStageCount != 0;
}

void MM3DRenderer::ApplyCullMode(int32_t mode) {
  // The flush comes before the assignment, so the batch is drawn with the old cull mode.
  FlushIfFrameOpen();
  mCullMode = mode;
  if (mDriver) MM3DSyncCullMode(*mDriver, mode);
}

void MM3DRenderer::ApplyTarget(MMSurface* target) {
  FlushIfFrameOpen();
  // The target is only recorded; nothing is sent to the driver.
  mTarget = target;
}

void MM3DRenderer::ApplyViewport(const UURect& viewport) {
  FlushIfFrameOpen();
  mViewport = viewport;
  if (mDriver) MM3DSyncViewport(*mDriver, viewport);
}

void MM3DRenderer::ApplyDepthRange(const MM3DDepthRange& range) {
  FlushIfFrameOpen();
  mDepthRange = range;
  if (mDriver) MM3DSyncDepthRange(*mDriver, range);
}

void MM3DRenderer::ApplyProjection(const MM3DProjectionVolume& volume) {
  FlushIfFrameOpen();
  mProjection = volume;
  if (mDriver) MM3DSyncProjection(*mDriver, volume);
}

void MM3DRenderer::ApplyViewMatrix(const MM3DMatrix& matrix) {
  FlushIfFrameOpen();
  mViewMatrix = matrix;
  if (mDriver) MM3DSyncViewMatrix(*mDriver, matrix);
}

// No flush: a block reaches the driver with each draw, so what is waiting already carries its own
// block.
void MM3DRenderer::ApplyTextureStages(const MM3DRenderStateBlock& block) { mBlock = block; }

void MM3DRenderer::BeginFrame() {
  mFrameOpen = true;
  mFramePolygons = 0;
  mStatistics.mFrameStart = ALMilliseconds();
  if (mDriver) {
    mDriver->BeginFrame();
    MM3DSyncDepthMode(*mDriver, kMM3DDepthTestAndWrite);
    mDriver->ClearFrame();
  }
  RegisterState();
}

bool MM3DRenderer::BeginFrameOf(const UURect& part) {
  // ClipFrame must succeed before the frame opens; on failure neither the frame nor the statistics
  // change.
  if (!mDriver || !mDriver->ClipFrame(part)) return false;
  BeginFrame();
  // Set after BeginFrame, which does not touch the flag.
  mFrameIsPart = true;
  return true;
}

void MM3DRenderer::EndFrame() {
  // The waiting batch is drawn before the sorted triangles, so the sorted ones are drawn over it.
  Flush();
  DrawSorted();
  if (mDriver) {
    mDriver->UnclipFrame();
    mDriver->EndFrame();
    // The driver's current texture is released and the collection's selection cleared, so no
    // texture stays held between frames.
    if (!mDriver->mTexture.IsEmpty()) {
      mDriver->mTexture.Release();
      mDriver->GetTextureCollection().SelectNone();
    }
  }
  // With the copy cleared, the next frame's first SetTextureStages always differs and is stored.
  mBlock.Reset();
  const int32_t n = mFramePolygons;
  mStatistics.mLastPolygons = n;
  mStatistics.mTotalPolygons += n;
  if (n > mStatistics.mMaximumPolygons) mStatistics.mMaximumPolygons = n;
  // The minimum starts at INT32_MAX, so the first frame always sets it.
  if (n < mStatistics.mMinimumPolygons) mStatistics.mMinimumPolygons = n;
  // Unsigned subtraction still gives the right elapsed time when the millisecond clock wraps.
  mStatistics.mRenderTime += ALMilliseconds() - mStatistics.mFrameStart;
  mStatistics.mFrames += 1;
  if (mFrameIsPart) mStatistics.mPartFrames += 1;
  mFrameOpen = false;
  mFrameIsPart = false;
}

void MM3DRenderer::RestoreDriverState() {
  if (!mDriver) return;
  // The target is not part of the driver state and is not resent.
  MM3DSyncCullMode(*mDriver, mCullMode);
  MM3DSyncViewport(*mDriver, mViewport);
  MM3DSyncDepthRange(*mDriver, mDepthRange);
  MM3DSyncProjection(*mDriver, mProjection);
  MM3DSyncViewMatrix(*mDriver, mViewMatrix);
}

void MM3DRenderer::FlushIfFrameOpen() {
  if (mFrameOpen) Flush();
}
