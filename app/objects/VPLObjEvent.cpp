#include "app/objects/VPLObjEvent.h"

namespace {

// The object that took the last press. The system pairs two presses that
// are close enough on the stage's window, which may fall on two objects
// side by side: the second press is then the other object's own press, so
// that a button pressed quickly after its neighbour still sees it.
const VPLObjEvent* gLastPressed = nullptr;

}  // namespace

VPLObjEvent::VPLObjEvent(MMScene* scene, const UURefCount<MM3DModel>& model,
                         const MMTaskCallback& callback)
    : VPLObj(scene, model), mCallback(callback) {
  BuildHitShape();
}

VPLObjEvent::~VPLObjEvent() {
  if (gLastPressed == this) gLastPressed = nullptr;
}

void VPLObjEvent::BuildHitShape() {
  MM3DVector min;
  MM3DVector max;
  MeasureMeshes(min, max);
  SetBoundingVolume(
      std::make_unique<VPLBoundingXYPlane>(min.mX, min.mY, min.mZ, max.mX, max.mY, max.mZ));
}

bool VPLObjEvent::HandleEvent(const VPLPickEvent& event) {
  const bool consumed = PreFilter(event);
  if (!consumed) {
    if (HitTest(event.mRay)) {
      HandleOver(event);
    } else if (mPressed) {
      HandleOutside(event);
    }
  }
  const bool post = PostFilter(event);
  return mPressed || consumed || post;
}

bool VPLObjEvent::PairsWithLastPress() const {
  return gLastPressed == nullptr || gLastPressed == this;
}

void VPLObjEvent::HandleOver(const VPLPickEvent& event) {
  if (event.Has(kVPLDoubleClick) && !mPressed && PairsWithLastPress()) {
    OnDoubleClick();
    mPressed = false;
  } else if (event.Has(kVPLPress) && !mPressed) {
    VPLPickEvent press = event;
    press.mFlags &= ~kVPLDoubleClick;
    OnPress(press);
    mPressed = true;
    gLastPressed = this;
  } else if (mPressed && event.Has(kVPLRelease)) {
    OnRelease(event);
    mPressed = false;
  } else if (mPressed && event.Has(kVPLHeld)) {
    OnDrag(event);
  }
}

void VPLObjEvent::HandleOutside(const VPLPickEvent& event) {
  if (event.Has(kVPLHeld)) {
    OnDrag(event);
  } else if (event.Has(kVPLRelease)) {
    OnReleaseOutside(event);
    mPressed = false;
  }
}

VPLObjEvent* VPLObjEvent::FindTarget(const VPLPickEvent& event) {
  return HitTest(event.mRay) ? this : nullptr;
}

void VPLObjEvent::SetBaseAlpha(float transparency) {
  mNormalAlpha = transparency;
  SetAlpha(transparency);
}
