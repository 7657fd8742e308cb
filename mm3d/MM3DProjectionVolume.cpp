/*
 * Keeps a perspective or parallel viewing volume as a flag and six values (window on the near
 * plane, near, far). Every setter goes through Set, which recomputes the projection matrix, its
 * inverse and the outcode bounds and slopes together, so the cached data always matches the
 * values. The outcodes and AllOutside cull points in camera space, Project and Unproject map to
 * and from viewport pixels, and Cut derives a smaller volume for a screen rectangle. Write and
 * Read store only the flag and the six values and rebuild the rest.
 */
#include "mm3d/MM3DProjectionVolume.h"

#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DMathFunctions.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr float kDefaultHalfFieldOfView = 0.3926991f;  // 22.5 degrees
constexpr float kDefaultAspect = 1.3333334f;
constexpr float kDefaultNear = 1.0f;
constexpr float kDefaultFar = 1000.0f;
constexpr float kMillimetresToInches = 0.03937f;

// Every element 0.
MM3DMatrix ZeroMatrix() { return MM3DMatrix{}; }

}  // namespace

MM3DProjectionVolume::MM3DProjectionVolume() {
  // With near 1 the half height is just the tangent: tan(22.5 degrees) is about 0.4142, and times
  // 4:3 gives a half width of about 0.5523.
  const float halfHeight = MM3DMathFunctions.mTan(kDefaultHalfFieldOfView);
  const float halfWidth = halfHeight * kDefaultAspect;
  Set(true, -halfWidth, halfWidth, -halfHeight, halfHeight, kDefaultNear, kDefaultFar);
}

void MM3DProjectionVolume::SetPerspective(float fieldOfView, float aspect, float nearZ,
                                          float farZ) {
  // The field of view is the full vertical angle, so half of it is used; the window is scaled to
  // the near plane because the frustum is given there.
  const float halfHeight = MM3DMathFunctions.mTan(fieldOfView * 0.5f) * nearZ;
  const float halfWidth = halfHeight * aspect;
  Set(true, -halfWidth, halfWidth, -halfHeight, halfHeight, nearZ, farZ);
}

void MM3DProjectionVolume::SetLens(float focalLength, float aperture, float aspect, float nearZ,
                                   float farZ) {
  // The aperture is halved and divided by the focal length converted to inches. For example 50 mm
  // is 1.9685 in, and a 1 in aperture gives atan(0.254); the tangent taken below gives back 0.254
  // times near as the half height.
  const float halfAngle =
      MM3DMathFunctions.mArcTan((aperture * 0.5f) / (focalLength * kMillimetresToInches));
  const float halfHeight = MM3DMathFunctions.mTan(halfAngle) * nearZ;
  const float halfWidth = halfHeight * aspect;
  Set(true, -halfWidth, halfWidth, -halfHeight, halfHeight, nearZ, farZ);
}

void MM3DProjectionVolume::SetFrustum(float left, float right, float bottom, float top, float nearZ,
                                      float farZ) {
  Set(true, left, right, bottom, top, nearZ, farZ);
}

void MM3DProjectionVolume::SetOrthographic(float left, float right, float bottom, float top,
                                           float nearZ, float farZ) {
  Set(false, left, right, bottom, top, nearZ, farZ);
}

void MM3DProjectionVolume::Set(bool perspective, float left, float right, float bottom, float top,
                               float nearZ, float farZ) {
  mPerspective = perspective;
  mLeft = left;
  mRight = right;
  mBottom = bottom;
  mTop = top;
  mNear = nearZ;
  mFar = farZ;
  UpdateMatrices();
  UpdateBounds();
}

bool MM3DProjectionVolume::operator==(const MM3DProjectionVolume& other) const {
  // Exact float comparison. The renderer uses it to skip resending an unchanged projection.
  return mPerspective == other.mPerspective && mLeft == other.mLeft && mRight == other.mRight &&
         mBottom == other.mBottom && mTop == other.mTop && mNear == other.mNear &&
         mFar == other.mFar;
}

void MM3DProjectionVolume::UpdateMatrices() {
  // Both update paths write only the non-zero elements, so both matrices are cleared first.
  mProjection = ZeroMatrix();
  mInverse = ZeroMatrix();
  if (mPerspective) {
    UpdatePerspectiveMatrices();
  } else {
    UpdateParallelMatrices();
  }
}

// The window enters only through its width and height: it is taken as
// centred on the viewing axis.
void MM3DProjectionVolume::UpdatePerspectiveMatrices() {
  const float n = mNear;
  const float f = mFar;
  auto& p = mProjection.mElement;
  // Row-vector convention: p[2][3] copies camera z into w, and p[3][2] is the translation row. At
  // z equal to near, clip z is -near, so z / w is -1; at z equal to far it is +far, so z / w is
  // +1.
  p[0][0] = 2.0f * n / (mRight - mLeft);
  p[1][1] = 2.0f * n / (mTop - mBottom);
  p[2][2] = (f + n) / (f - n);
  p[2][3] = 1.0f;
  p[3][2] = -2.0f * f * n / (f - n);
  auto& i = mInverse.mElement;
  // With device z -1 the inverse gives w equal to 1 / near and z equal to 1, so dividing by w
  // returns camera z equal to near. x comes back as plus or minus half the window width only
  // because the window is taken as centred.
  i[0][0] = (mRight - mLeft) / (2.0f * n);
  i[1][1] = (mTop - mBottom) / (2.0f * n);
  i[2][3] = -(f - n) / (2.0f * f * n);
  i[3][2] = 1.0f;
  i[3][3] = (f + n) / (2.0f * f * n);
}

void MM3DProjectionVolume::UpdateParallelMatrices() {
  const float width = mRight - mLeft;
  const float height = mTop - mBottom;
  const float depth = mFar - mNear;
  auto& p = mProjection.mElement;
  // Maps the window to -1..1 on each axis. For example left -2, right 6 gives x' = x / 4 - 1, so x
  // = -2 becomes -1 and x = 6 becomes +1.
  p[0][0] = 2.0f / width;
  p[1][1] = 2.0f / height;
  p[2][2] = 2.0f / depth;
  p[3][0] = -(mRight + mLeft) / width;
  p[3][1] = -(mTop + mBottom) / height;
  p[3][2] = -(mFar + mNear) / depth;
  p[3][3] = 1.0f;
  auto& i = mInverse.mElement;
  // Undoes the mapping above: half the extent as scale and the centre as offset.
  i[0][0] = width / 2.0f;
  i[1][1] = height / 2.0f;
  i[2][2] = depth / 2.0f;
  i[3][0] = (mRight + mLeft) / 2.0f;
  i[3][1] = (mTop + mBottom) / 2.0f;
  i[3][2] = (mFar + mNear) / 2.0f;
  i[3][3] = 1.0f;
}

void MM3DProjectionVolume::UpdateBounds() {
  // min and max make the bounds independent of which of each pair is larger.
  mXMin = std::min(mLeft, mRight);
  mXMax = std::max(mLeft, mRight);
  mYMin = std::min(mBottom, mTop);
  mYMax = std::max(mBottom, mTop);
  mZMin = std::min(mNear, mFar);
  mZMax = std::max(mNear, mFar);
  // In a perspective volume the side planes widen with depth: each bound
  // grows by bound / near per unit of depth beyond the near plane.
  const auto slope = [this](float bound) {
    // The slope simplifies to bound / near. With near 1 and xMax 0.55, at z 11 (depth 10) the
    // bound is 0.55 + 5.5 = 6.05, which is 0.55 times 11. A parallel volume has zero slope, so its
    // bounds are flat.
    return mPerspective ? bound * (mFar / mNear - 1.0f) / (mFar - mNear) : 0.0f;
  };
  mSlopeXMin = slope(mXMin);
  mSlopeXMax = slope(mXMax);
  mSlopeYMin = slope(mYMin);
  mSlopeYMax = slope(mYMax);
}

void MM3DProjectionVolume::ComputeOutcodes(int32_t count, const MM3DVector* points,
                                           uint8_t* codes) const {
  for (int32_t i = 0; i < count; ++i) {
    const MM3DVector& point = points[i];
    // Depth is measured from the nearer z plane, the same plane the slopes grow from.
    const float depth = point.mZ - mZMin;
    uint8_t code = 0;
    if (point.mX < mXMin + mSlopeXMin * depth) {
      code |= kMM3DOutsideLeft;
    } else if (point.mX > mXMax + mSlopeXMax * depth) {
      code |= kMM3DOutsideRight;
    }
    // Written as a negated >= so that a NaN y or z fails the test and is marked outside bottom or
    // near.
    if (!(point.mY >= mYMin + mSlopeYMin * depth)) {
      code |= kMM3DOutsideBottom;
    } else if (point.mY > mYMax + mSlopeYMax * depth) {
      code |= kMM3DOutsideTop;
    }
    if (!(point.mZ >= mZMin)) {
      code |= kMM3DOutsideNear;
    } else if (point.mZ > mZMax) {
      code |= kMM3DOutsideFar;
    }
    codes[i] = code;
  }
}

bool MM3DProjectionVolume::AllOutside(int32_t count, const uint8_t* codes) {
  uint8_t common = kMM3DOutsideAll;
  // Only a bit set in every code survives the AND. For example codes 5 and 1 leave 1, so all
  // points are left of the volume and true is returned. With count 0 the result stays 63 and is
  // true.
  for (int32_t i = 0; i < count; ++i) common &= codes[i];
  return common != 0;
}

MM3DVector MM3DProjectionVolume::Project(const MM3DVector& point, const UURect& viewport) const {
  MM3DVector clip;
  mProjection.TransformPoint(clip, point);
  // w is camera z for a perspective volume and 1 for a parallel one.
  const float x = clip.mX / clip.mW;
  const float y = clip.mY / clip.mW;
  const float z = clip.mZ / clip.mW;
  const auto left = static_cast<float>(viewport.mLeft);
  const auto right = static_cast<float>(viewport.mRight);
  const auto top = static_cast<float>(viewport.mTop);
  const auto bottom = static_cast<float>(viewport.mBottom);
  // Device y +1 maps to the viewport top, so screen y grows downward. For example the device
  // origin in a 0, 0, 640, 480 viewport lands at (320, 240), depth 0.5.
  return MM3DVector(left + (right - left) * (x + 1.0f) / 2.0f,
                    bottom - (bottom - top) * (y + 1.0f) / 2.0f, (z + 1.0f) / 2.0f, 1.0f);
}

MM3DVector MM3DProjectionVolume::Unproject(float x, float y, float depth,
                                           const UURect& viewport) const {
  const auto left = static_cast<float>(viewport.mLeft);
  const auto right = static_cast<float>(viewport.mRight);
  const auto top = static_cast<float>(viewport.mTop);
  const auto bottom = static_cast<float>(viewport.mBottom);
  // The exact inverse of the mapping in Project, taking the screen point back to device
  // coordinates before the inverse matrix is applied.
  const MM3DVector device((x - left) * 2.0f / (right - left) - 1.0f,
                          (bottom - y) * 2.0f / (bottom - top) - 1.0f, depth * 2.0f - 1.0f, 1.0f);
  MM3DVector p;
  mInverse.TransformPoint(p, device);
  return MM3DVector(p.mX / p.mW, p.mY / p.mW, p.mZ / p.mW, 1.0f);
}

MM3DProjectionVolume MM3DProjectionVolume::Cut(const UURect& part, const UURect& viewport) const {
  // Depth 0 puts both corners on the near plane, where a perspective window is defined, so their x
  // and y can be used directly as the new window.
  const MM3DVector low =
      Unproject(static_cast<float>(part.mLeft), static_cast<float>(part.mBottom), 0.0f, viewport);
  const MM3DVector high =
      Unproject(static_cast<float>(part.mRight), static_cast<float>(part.mTop), 0.0f, viewport);
  MM3DProjectionVolume cut;
  // The flag, near and far are kept; only the window shrinks to the part.
  cut.Set(mPerspective, low.mX, high.mX, low.mY, high.mY, mNear, mFar);
  return cut;
}

bool MM3DProjectionVolume::Write(UUWriter& writer) const {
  if (!writer.WriteBooleans(&mPerspective, 1)) return false;
  for (const float* value : {&mLeft, &mRight, &mBottom, &mTop, &mNear, &mFar}) {
    if (!writer.WriteFloats(value, 1)) return false;
  }
  return true;
}

bool MM3DProjectionVolume::Read(UUReader& reader) {
  if (!reader.ReadBooleans(&mPerspective, 1)) return false;
  for (float* field : {&mLeft, &mRight, &mBottom, &mTop, &mNear, &mFar}) {
    float value = 0.0f;
    // Each field is assigned only after its own value has been read successfully.
    if (!MM3DDatabase::ReadFiniteFloats(reader, &value, 1)) return false;
    *field = value;
  }
  // Only reached when all seven values were read, so the cached data is rebuilt from a complete
  // set.
  UpdateMatrices();
  UpdateBounds();
  return true;
}
