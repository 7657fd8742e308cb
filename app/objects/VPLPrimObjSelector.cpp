/*
 * Builds the shape picker's double-click buttons from their definitions and spins the first child
 * on each scene tick. The constructor registers the selector with its scene, which is what gets
 * Tick called, and starts the step timer at the stage task manager's current time.
 */
#include "app/objects/VPLPrimObjSelector.h"

#include "app/objects/VPLSceneBase.h"
#include "app/objects/VPLScript.h"
#include "app/objects/VPLServices.h"
#include "mm/stage/MMStage.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DModelCollection.h"

namespace {

// The button-definition tag of a position.
constexpr int16_t kPositionTag = 2;

}  // namespace

VPLPrimObjSelector::VPLPrimObjSelector(VPLSceneBase* scene, const UURefCount<MM3DModel>& model,
                                       MMResourceId layout, const MMTaskCallback& callback,
                                       MMResourceId modelList)
    : VPLObjEventGrpCtrlScrollScriptedModels(scene, model, layout, callback, modelList),
      mScene(scene),
      mSteps(GetStage()->GetTaskManager()->GetNow()) {
  scene->AddObject(this);
}

void VPLPrimObjSelector::MakeChild(const MMTaskCallback& callback, MMResourceId definition) {
  const VPLScript table(definition, kVPLButtonDefinition);
  // A definition without a model tag makes no child, so the grid can end up with fewer children
  // than rows.
  if (table.FindTag(kVPLModelTag) < 0) return;
  auto child = std::make_unique<VPLOnDblClickButtonObject>(
      GetScene(),
      MM3DGetModel(static_cast<MMResourceId>(table.GetTagUInt32(kVPLModelTag)),
                   VPLGetServices().mTextureMap),
      callback, definition);
  MM3DVector position;
  // Without a position tag, or when its vector table cannot be read, the child is added without
  // SetPosition.
  if (table.FindTag(kPositionTag) >= 0 &&
      VPLReadVectorTable(table.GetTagScriptId(kPositionTag), position)) {
    child->SetPosition(position);
  }
  AddChild(std::move(child));
}

void VPLPrimObjSelector::Tick(int32_t now) {
  // Only child 0 spins; with no children Tick does nothing.
  VPLObjEvent* shape = GetChild(0);
  if (shape == nullptr) return;
  mSteps.Tick(now, *shape, mScene->GetView(), [shape](int32_t elapsed) {
    const float angle = VPLPreviewSteps::TurnIn(elapsed);
    // A clock set back gives a negative elapsed time and so a negative angle, which is skipped
    // rather than turning the shape backwards.
    if (angle > 0.0f) shape->RotateBy(0.0f, angle, 0.0f);
  });
}
