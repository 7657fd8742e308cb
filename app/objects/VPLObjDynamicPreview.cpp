/*
 * Drives the palette preview one step at a time. Each tick hands the current time to the preview
 * steps, which call Step once a step is due. Step turns the rotation node further about y by the
 * angle for the elapsed time, then advances the colour pulse. The pulse runs only while colours A
 * and B differ in red, green and blue, and a materializer's second colour becomes B.
 */
#include "app/objects/VPLObjDynamicPreview.h"

#include "app/objects/VPLSceneBase.h"
#include "mm/stage/MMStage.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"

#include <algorithm>

namespace {

// Linear blend clamped to 0 to 1: a = 0.2, b = 0.8, t = 0.25 gives 0.35.
float Mix(float a, float b, float t) { return std::clamp(a + (b - a) * t, 0.0f, 1.0f); }

}  // namespace

VPLObjDynamicPreview::VPLObjDynamicPreview(VPLSceneBase* scene, const UURefCount<MM3DModel>& model)
    : VPLObj(scene, model), mScene(scene), mSteps(GetStage()->GetTaskManager()->GetNow()) {
  scene->AddObject(this);
}

void VPLObjDynamicPreview::Tick(int32_t now) {
  mSteps.Tick(now, *this, mScene->GetView(), [this](int32_t elapsed) { Step(elapsed); });
}

void VPLObjDynamicPreview::Step(int32_t elapsed) {
  const float angle = VPLPreviewSteps::TurnIn(elapsed);
  if (angle > 0.0f && GetRotationNode() != nullptr) {
    MM3DMatrix rotation;
    MM3DMatrixRotationXYZ(rotation, 0.0f, angle, 0.0f);
    // The new turn is put in front of the node's current matrix, so the turns add up step after
    // step instead of replacing each other.
    rotation *= GetRotationNode()->GetMatrix();
    GetRotationNode()->SetMatrix(rotation);
  }
  StepPulse();
}

void VPLObjDynamicPreview::StepPulse() {
  if (!mPulsing) return;
  // The colour is taken before the phase moves, so the first pulse step shows A exactly and a step
  // at phase 1 shows B.
  const MM3DColor color{Mix(mColorA.mR, mColorB.mR, mPhase), Mix(mColorA.mG, mColorB.mG, mPhase),
                        Mix(mColorA.mB, mColorB.mB, mPhase), Mix(mColorA.mA, mColorB.mA, mPhase)};
  // Twenty steps of 0.05 reach an end, though their float sum misses it.
  constexpr float kReached = kPulseStep / 2;
  mPhase += mRising ? kPulseStep : -kPulseStep;
  if (mPhase >= 1.0f - kReached || mPhase <= kReached) {
    mPhase = mRising ? 1.0f : 0.0f;
    mRising = !mRising;
  }
  SetColor(color);
}

void VPLObjDynamicPreview::TakeMaterialColors(const MM3DColor& /*color*/, const MM3DColor& second) {
  SetColorB(second.mR, second.mG, second.mB, second.mA);
}

void VPLObjDynamicPreview::SetColorA(float r, float g, float b, float a) {
  mColorA = {r, g, b, a};
  UpdatePulsing();
}

void VPLObjDynamicPreview::SetColorB(float r, float g, float b, float a) {
  mColorB = {r, g, b, a};
  UpdatePulsing();
}

void VPLObjDynamicPreview::UpdatePulsing() {
  // A single channel alike stops the pulse; alpha is not compared.
  mPulsing = mColorA.mR != mColorB.mR && mColorA.mG != mColorB.mG && mColorA.mB != mColorB.mB;
}
