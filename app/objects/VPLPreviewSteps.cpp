/*
 * Paces a preview's steps and works out the stage rectangle to redraw after each one. Tick lets a
 * step run only once enough time has passed, runs it with its scene changes set aside, and asks
 * the act to redraw StagePart's rectangle only when the step changed something. StagePart projects
 * the eight corners of a cube around the object's pivot through OnStage, pads each by kEdge and
 * keeps the result inside the view.
 */
#include "app/objects/VPLPreviewSteps.h"

#include "app/objects/VPLObj.h"
#include "mm/stage/MMAct.h"
#include "mm/stage/MMStage.h"
#include "mm/stage/MMView.h"
#include "mm3d/MM3DSceneChanges.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels around the projected box, for the edges' smoothing and rounding.
constexpr int32_t kEdge = 2;

// The stage pixel of a world point, kept on the view.
UUPoint OnStage(const MMView& view, const MM3DVector& world) {
  MM3DVector inView;
  view.GetViewMatrix().TransformPoint(inView, world);
  const MM3DVector at = view.GetProjection().Project(inView, view.GetRect());
  const UURect rect = view.GetRect();
  const auto clamp = [](float value, int32_t low, int32_t high) {
    // A point that projects to infinity or NaN lands on the low edge, because converting a
    // non-finite float to an integer is undefined.
    if (!std::isfinite(value)) return low;
    return static_cast<int32_t>(
        std::clamp(std::floor(value), static_cast<float>(low), static_cast<float>(high)));
  };
  return UUPoint{clamp(at.mX, rect.mLeft, rect.mRight), clamp(at.mY, rect.mTop, rect.mBottom)};
}

}  // namespace

void VPLPreviewSteps::Tick(int32_t now, const VPLObj& object, const MMView* view,
                           const std::function<void(int32_t elapsed)>& step) {
  const int32_t elapsed = now - mLastStep;
  // With kStepTime at 66, a tick 40 ms after the last step waits and one 70 ms after steps; a
  // negative difference (clock set back) steps at once.
  if (elapsed == 0 || (elapsed > 0 && elapsed < kStepTime)) return;
  mLastStep = now;
  // The aside starts before the step so that Count reports only the step's own changes; a step
  // that changed nothing causes no redraw.
  MM3DSceneChanges::Aside aside;
  step(elapsed);
  MMStage* stage = object.GetStage();
  MMAct* act = stage != nullptr ? stage->GetAct() : nullptr;
  if (aside.Count() != 0 && act != nullptr && view != nullptr) {
    act->RedrawPart(StagePart(object, *view));
  }
}

UURect VPLPreviewSteps::StagePart(const VPLObj& object, const MMView& view) {
  MM3DVector low(0.0f, 0.0f, 0.0f, 1.0f);
  MM3DVector high(0.0f, 0.0f, 0.0f, 1.0f);
  object.GetBounds(low, high);
  const MM3DVector pivot = object.GetWorldPosition();
  // Turned about its pivot, the object stays within the sphere that reaches
  // the box's farthest corner.
  const auto farthest = [](float pivot, float a, float b) {
    return std::max(std::fabs(a - pivot), std::fabs(b - pivot));
  };
  // Example: pivot at the origin, bounds (-1,-2,-2) to (1,2,2): the axis distances are 1, 2 and 2,
  // so reach is 3 and the cube spans -3 to 3 on each axis.
  const float reach =
      std::hypot(farthest(pivot.mX, low.mX, high.mX), farthest(pivot.mY, low.mY, high.mY),
                 farthest(pivot.mZ, low.mZ, high.mZ));
  UURect part;
  // Bits 0, 1 and 2 of corner choose the x, y and z sides, which gives all eight corners of the
  // cube enclosing the sphere.
  for (int32_t corner = 0; corner < 8; ++corner) {
    const MM3DVector world(pivot.mX + ((corner & 1) != 0 ? reach : -reach),
                           pivot.mY + ((corner & 2) != 0 ? reach : -reach),
                           pivot.mZ + ((corner & 4) != 0 ? reach : -reach), 1.0f);
    const UUPoint at = OnStage(view, world);
    part.Union(UURect(at.mX - kEdge, at.mY - kEdge, at.mX + kEdge, at.mY + kEdge));
  }
  // The corners are already clamped into the view, but their kEdge padding can reach past its
  // edges.
  part.Intersect(view.GetRect());
  return part;
}
