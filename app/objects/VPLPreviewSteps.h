#pragma once
// The steps of a spinning preview on the palette: they come at a rate of
// their own, and each asks for the preview's own part of the stage alone to
// be drawn again. A whole frame for a small picture, as fast as the stage
// goes, would keep a machine without a 3D card busy for as long as the
// preview spins.

#include "foundation/uu/UURect.h"

#include <cstdint>
#include <functional>

class MMView;
class VPLObj;

class VPLPreviewSteps {
 public:
  static constexpr int32_t kStepsPerSecond = 15;
  static constexpr int32_t kStepTime = 1000 / kStepsPerSecond;
  // How fast a preview turns about its y axis: 15 degrees a second, in
  // radians.
  static constexpr float kTurnRate = 0.2617994f;

  // The angle a preview turns through in the milliseconds.
  static float TurnIn(int32_t elapsed) { return static_cast<float>(elapsed) * 0.001f * kTurnRate; }

  explicit VPLPreviewSteps(int32_t now) : mLastStep(now) {}

  // Once a step is due, runs it with the milliseconds since the last, its
  // changes of the scene set aside, and asks the stage's act to draw the
  // part of the view the object covers again. A clock set back steps at
  // once and starts its steps from there.
  void Tick(int32_t now, const VPLObj& object, const MMView* view,
            const std::function<void(int32_t elapsed)>& step);

  // The part of the view the object can cover however it turns about where
  // it stands: the box about the sphere its bounds sweep.
  static UURect StagePart(const VPLObj& object, const MMView& view);

 private:
  int32_t mLastStep;
};
