/*
 * Moves a camera by rewriting its eye while the interest point stays put, and passes the camera's
 * view matrix to the view through HandOn after every eye or interest change. Orbiting rotates the
 * eye's offset from the interest about the vertical axis. Tilting and zooming build a new offset
 * and hand it to MoveWithin, which applies it only when the horizontal distance and the eye's
 * height pass the limits.
 */
#include "app/creation/VPLCreationCamera.h"

#include "mm/stage/MMView.h"
#include "mm3d/MM3DMatrix.h"

#include <algorithm>
#include <cmath>

namespace {

const MM3DVector kOrigin(0.0f, 0.0f, 0.0f, 1.0f);

float Length(const MM3DVector& v) { return std::sqrt(v.LengthSquared()); }

// Closed accepts the limits themselves and open rejects them: a y of exactly 9.4 passes when
// lowering but not when raising.
bool WithinHeights(float y, bool closed) {
  if (closed) return y >= VPLCreationCamera::kMinHeight && y <= VPLCreationCamera::kMaxHeight;
  return y > VPLCreationCamera::kMinHeight && y < VPLCreationCamera::kMaxHeight;
}

}  // namespace

VPLCreationCamera::VPLCreationCamera(MMView* view, const UURefCount<MM3DCamera>& camera)
    : mView(view), mCamera(camera), mHomeEye(camera->GetPosition()) {
  // Gives the view the camera's current matrix straight away, so the view matches the rig before
  // any move.
  HandOn();
}

MM3DVector VPLCreationCamera::GetInterest() const {
  const MM3DVector* interest = mCamera->GetInterest();
  return interest != nullptr ? *interest : kOrigin;
}

void VPLCreationCamera::GetEyeAndInterest(MM3DVector& eye, MM3DVector& interest) const {
  eye = GetEye();
  interest = GetInterest();
}

void VPLCreationCamera::SetEye(const MM3DVector& eye) {
  mCamera->SetPosition(eye);
  HandOn();
}

void VPLCreationCamera::SetReachableEye(const MM3DVector& eye) {
  const MM3DVector interest = GetInterest();
  // In double: a record's eye may stand near the float's limit.
  const double x = double{eye.mX} - interest.mX;
  const double z = double{eye.mZ} - interest.mZ;
  const double horizontal = std::hypot(x, z);
  // An eye straight above or below the interest has no horizontal direction to scale along, so it
  // goes home, as the home eye itself does.
  if (eye.Equals(mHomeEye) || horizontal == 0.0) {
    ResetEye();
    return;
  }
  // Scales the horizontal offset into [2,120] along its own direction: an eye at (0,50,200) with
  // the interest at the origin gives a share of 0.6 and lands at (0,50,120). The height is clamped
  // separately.
  const double share =
      std::clamp(horizontal, double{kMinHorizontal}, double{kMaxHorizontal}) / horizontal;
  SetEye(MM3DVector(static_cast<float>(interest.mX + x * share),
                    std::clamp(eye.mY, kMinHeight, kMaxHeight),
                    static_cast<float>(interest.mZ + z * share), eye.mW));
}

void VPLCreationCamera::SetInterest(const MM3DVector& interest) {
  mCamera->SetInterest(interest);
  HandOn();
}

void VPLCreationCamera::HandOn() {
  if (mView == nullptr) return;
  MM3DMatrix view;
  mCamera->GetViewMatrix(view);
  mView->UpdateViewMatrix(view);
}

void VPLCreationCamera::OrbitBy(float angle) {
  const MM3DVector interest = GetInterest();
  MM3DVector offset = GetEye().Direction(interest);
  // Setting w to 1 makes the transform treat the offset as a point.
  offset.mW = 1.0f;
  MM3DMatrix rotation;
  MM3DMatrixRotationY(rotation, angle);
  MM3DVector turned;
  rotation.TransformPoint(turned, offset);
  SetEye(MM3DVector(interest.mX + turned.mX, interest.mY + turned.mY, interest.mZ + turned.mZ,
                    turned.mW));
}

bool VPLCreationCamera::Tilt(float amount, bool closedHeights) {
  MM3DVector offset = GetEye().Direction(GetInterest());
  const float distance = Length(offset);
  // The vertical step is followed by a rescale to the old distance, so the eye moves on a sphere:
  // (10,0,0) raised by 10 becomes (10,10,0), then is scaled by 10/14.14 to about (7.07,7.07,0).
  offset.mY += amount;
  const float length = Length(offset);
  // A zero offset cannot be rescaled, so the move is refused.
  if (length == 0.0f) return false;
  offset.Scale(distance / length);
  return MoveWithin(offset, closedHeights);
}

bool VPLCreationCamera::ZoomBy(float distance) {
  MM3DVector offset = GetEye().Direction(GetInterest());
  const float length = Length(offset);
  if (length == 0.0f) return false;
  // Shortens the offset by the distance: a length of 50 and a distance of 10 give a scale of 0.8,
  // and a negative distance lengthens it.
  offset.Scale((length - distance) / length);
  return MoveWithin(offset, true);
}

bool VPLCreationCamera::MoveWithin(const MM3DVector& offset, bool closedHeights) {
  const float horizontal = std::sqrt(offset.mX * offset.mX + offset.mZ * offset.mZ);
  // The test is negated so that a NaN distance is refused too; both limits are exclusive.
  if (!(horizontal > kMinHorizontal && horizontal < kMaxHorizontal)) return false;
  const MM3DVector interest = GetInterest();
  const MM3DVector eye(interest.mX + offset.mX, interest.mY + offset.mY, interest.mZ + offset.mZ,
                       GetEye().mW);
  // The eye's own y is compared, not its height above the interest.
  if (!WithinHeights(eye.mY, closedHeights)) return false;
  SetEye(eye);
  return true;
}
