/*
 * Routes mouse and key input to the scene's interface objects, and opens, answers and removes
 * dialogs. Mouse events go to one active control: it is found by hit-testing every shown interface
 * object, kept while it holds the mouse, and released once the pointer leaves it. Key events go
 * first to the registered dialogs in priority order, then to the preference shortcut. An object
 * removed while an event is being routed is detached at once but kept alive in
 * mRemovedWhileRouting until the outermost RoutingScope ends, so a handler still on the call stack
 * is not deleted under itself.
 */
#include "app/objects/VPLSceneUIBase.h"

#include "app/objects/VPL3DCallbackDialog.h"
#include "app/objects/VPL3DCursorSet.h"
#include "app/objects/VPL3DDialog.h"
#include "app/objects/VPL3DExportDialog.h"
#include "app/objects/VPL3DPreferenceDialog.h"
#include "app/objects/VPL3DPrintDialog.h"
#include "app/objects/VPLDisplayTreeVisitors.h"
#include "app/objects/VPLPreferences.h"
#include "app/objects/VPLScript.h"
#include "app/objects/VPLServices.h"
#include "foundation/af/AFError.h"
#include "foundation/uu/UUCallback.h"
#include "mm/stage/MMMolecule.h"
#include "mm/stage/MMStage.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DModelCollection.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int16_t kModelTag = 0;
constexpr char kPreferencesNotSavedLine[] =
    "The preferences could not be saved, and hold until the program ends: ";
// The backdrop's table is a list (kind 2).
constexpr int16_t kBackdropTableKind = 2;

// The world z of the first vertex of the first part of the object's first
// mesh: how near the camera the object stands among the controls.
std::optional<float> Depth(const VPLObj& object) {
  // Only one vertex is measured: the first position of the first block, moved into world space by
  // the mesh's world matrix.
  const UUGrowableArray<MM3DDisplayTreeNode*> meshes =
      VPLFindMeshes(object.HasDisplayTree() ? object.GetDisplayTreeRoot() : nullptr);
  if (meshes.Count() == 0) return std::nullopt;
  const auto& mesh = static_cast<const MM3DDisplayTreeNodeIndexedMesh&>(*meshes[0]);
  if (mesh.GetPartCount() == 0) return std::nullopt;
  const MM3DVertexDataBlocks& blocks = mesh.GetPart(0).mBlocks;
  // A missing part, block or position leaves the object unmeasured.
  if (blocks.Count() == 0 || !blocks[0] || blocks[0]->mPositions.Count() == 0) {
    return std::nullopt;
  }
  MM3DMatrix world = MM3DMatrixIdentity;
  meshes[0]->GetWorldMatrix(world);
  MM3DVector point;
  world.TransformPoint(point, blocks[0]->mPositions[0]);
  return point.mZ;
}

}  // namespace

// Counts nested routing so that only the outermost scope frees the objects removed during it,
// since a handler can remove its own dialog while it is still running.
class VPLSceneUIBase::RoutingScope {
 public:
  explicit RoutingScope(VPLSceneUIBase& scene) : mScene(scene) { ++mScene.mRoutingDepth; }
  ~RoutingScope() {
    // Objects removed mid-routing are deleted here, after every handler has returned.
    if (--mScene.mRoutingDepth == 0) mScene.mRemovedWhileRouting.clear();
  }
  RoutingScope(const RoutingScope&) = delete;
  RoutingScope& operator=(const RoutingScope&) = delete;

 private:
  VPLSceneUIBase& mScene;
};

VPLSceneUIBase::VPLSceneUIBase(MMSceneServices* host, MMEnclosure* enclosure, MMView* view,
                               int32_t sceneId)
    : VPLSceneBase(host, enclosure, view, sceneId) {
  // Called by qualified name, since during construction only this class's own version can run.
  VPLSceneUIBase::BuildUI();
}

VPLSceneUIBase::~VPLSceneUIBase() {
  // The active control is dropped before the objects it points into are freed, and each object is
  // detached before it is deleted.
  mActiveControl = nullptr;
  mBackdrop.reset();
  for (std::unique_ptr<VPLObjEvent>& object : mInterfaceObjects) object->Detach();
  mInterfaceObjects.clear();
  mKeyHandlers.clear();
}

void VPLSceneUIBase::BuildUI() {
  const VPLScript table(kBackdropScript, kBackdropTableKind);
  if (table.FindTag(kModelTag) < 0) return;
  // A table whose model cannot be had builds no backdrop.
  const UURefCount<MM3DModel> model = MM3DGetModel(
      static_cast<MMResourceId>(table.GetTagUInt32(kModelTag)), GetStage()->GetTextureMap());
  if (model) mBackdrop = std::make_unique<VPLObjEvent>(this, model);
}

bool VPLSceneUIBase::OnMouse(const MMMouseEvent& mouse) {
  const RoutingScope routing(*this);
  VPLPickEvent event(mouse.mTime, mouse.mX, mouse.mY, mouse.mFlags);
  // Without a view the event keeps its default ray.
  if (GetView() != nullptr) event.mRay = MakeViewRay(mouse.mX, mouse.mY);
  // A control that holds the mouse gets every event, even ones off its area, until it lets go.
  if (mMouseHeld && mActiveControl != nullptr) return Deliver(event);
  // A control that is hovered but not pressed loses its hover when the pointer leaves its hit
  // area, before a new control is picked.
  if (mActiveControl != nullptr && !mActiveControl->HitTest(event.mRay)) ReleaseActiveControl();
  if (mActiveControl == nullptr) {
    mActiveControl = FindControlUnder(event);
    if (mActiveControl != nullptr) mActiveControl->OnHoverOn();
  }
  return mActiveControl != nullptr ? Deliver(event) : mMouseHeld;
}

bool VPLSceneUIBase::Deliver(const VPLPickEvent& event) {
  const bool keeps = mActiveControl->HandleEvent(event);
  // The control may have been removed while it handled the event.
  mMouseHeld = keeps && mActiveControl != nullptr;
  return mMouseHeld;
}

VPLObjEvent* VPLSceneUIBase::FindControlUnder(const VPLPickEvent& event) const {
  std::vector<VPLObjEvent*> candidates;
  for (const std::unique_ptr<VPLObjEvent>& object : mInterfaceObjects) {
    if (object->GetVisibility() != kMMShown) continue;
    if (VPLObjEvent* target = object->FindTarget(event)) candidates.push_back(target);
  }
  // A single hit needs no measuring.
  if (candidates.size() < 2) return candidates.empty() ? nullptr : candidates.front();
  std::vector<float> depths;
  for (const VPLObjEvent* candidate : candidates) {
    const std::optional<float> depth = Depth(*candidate);
    // Without a mesh to measure, the list's order decides.
    if (!depth) return candidates.front();
    depths.push_back(*depth);
  }
  // The first of the nearest, as a stable sort by depth would put it.
  const auto nearest = std::min_element(depths.begin(), depths.end());
  // Example: depths -5, -2 and -5 pick candidate 0, because min_element returns the first of equal
  // smallest values.
  return candidates[static_cast<size_t>(nearest - depths.begin())];
}

bool VPLSceneUIBase::OnKey(const MMKeyEvent& event) {
  const RoutingScope routing(*this);
  // Handlers are kept highest priority first, and the first that takes the key stops the rest; the
  // size is read again each pass, so a handler that changes the list leaves no stale iterator.
  for (size_t i = 0; i < mKeyHandlers.size(); ++i) {
    if (mKeyHandlers[i].mDialog->HandleKey(event)) return true;
  }
  // Only the low 16 bits of the key code are compared.
  if ((event.mKeyCode & 0xFFFF) != kPreferenceKey) return false;
  OpenPreferenceDialog();
  return true;
}

void VPLSceneUIBase::Activate() {
  // The base shows the view first, then the default cursor appears; Deactivate hides the cursor
  // before the view, in the opposite order.
  VPLSceneBase::Activate();
  if (VPL3DCursorSet* cursors = VPL3DCursorSet::GetGlobal()) cursors->ShowDefault(this);
}

void VPLSceneUIBase::Deactivate() {
  if (VPL3DCursorSet* cursors = VPL3DCursorSet::GetGlobal()) cursors->Hide();
  VPLSceneBase::Deactivate();
}

void VPLSceneUIBase::ReportPreferencesNotSaved() {
  const VPLServices& services = VPLGetServices();
  // The log line is written only when both a log writer and the preferences are present; the user
  // is asked either way.
  if (services.mWriteLog && services.mPreferences != nullptr) {
    const std::string reason = AFFormatSystemError(services.mPreferences->GetWriteError());
    services.mWriteLog((kPreferencesNotSavedLine + reason).c_str());
  }
  AskUser(VPL3DDialog::kFailedQuestion);
}

bool VPLSceneUIBase::OnQuitRequest(bool /*flag*/) {
  // Always lets the act close, after calling the services' quit hook when one is set.
  if (VPLGetServices().mQuit) VPLGetServices().mQuit();
  return true;
}

void VPLSceneUIBase::ReleaseActiveControl() {
  // Both fields are cleared before the control is told, so a control that calls back into the
  // scene during CancelPress or OnHoverOff finds no active control.
  VPLObjEvent* control = std::exchange(mActiveControl, nullptr);
  const bool held = std::exchange(mMouseHeld, false);
  if (control == nullptr) return;
  // A held press is cancelled before the hover ends.
  if (held) control->CancelPress();
  control->OnHoverOff();
}

void VPLSceneUIBase::AddKeyHandler(MMMolecule* dialog, int32_t priority) {
  const auto position =
      std::find_if(mKeyHandlers.begin(), mKeyHandlers.end(),
                   [&](const KeyEventStruct& entry) { return entry.mPriority <= priority; });
  mKeyHandlers.insert(position, KeyEventStruct{dialog, priority});
}

void VPLSceneUIBase::RemoveKeyHandler(const MMMolecule* dialog) {
  const auto entry =
      std::find_if(mKeyHandlers.begin(), mKeyHandlers.end(),
                   [&](const KeyEventStruct& handler) { return handler.mDialog == dialog; });
  // Only the first entry for the dialog is removed.
  if (entry != mKeyHandlers.end()) mKeyHandlers.erase(entry);
}

void VPLSceneUIBase::AddDialog(VPLObjEventGrp* dialog) {
  // Ends the old control's press and hover; the dialog then becomes active without OnHoverOn, and
  // the next mouse event goes to it unless that event misses its hit test.
  ReleaseActiveControl();
  dialog->Build();
  // The scene takes ownership of the dialog here.
  AppendInterfaceObject(dialog);
  mActiveControl = dialog;
}

template <typename Dialog, typename... Extra>
void VPLSceneUIBase::OpenDialog(MMResourceId layout, Extra... extra) {
  const VPLScript table(layout, kVPLLayoutTable);
  if (table.FindTag(kModelTag) < 0) return;
  const UURefCount<MM3DModel> model = MM3DGetModel(
      static_cast<MMResourceId>(table.GetTagUInt32(kModelTag)), VPLGetServices().mTextureMap);
  // A layout without a model tag, or one whose model cannot be had, opens no dialog.
  if (!model) return;
  // The fourth argument is null, and any extra arguments follow it, such as the preferences passed
  // to the preference dialog.
  AddDialog(new Dialog(this, model, layout, nullptr, extra...));
}

void VPLSceneUIBase::OpenPreferenceDialog() {
  OpenDialog<VPL3DPreferenceDialog>(VPL3DPreferenceDialog::kLayout, VPLGetServices().mPreferences);
}

void VPLSceneUIBase::OpenPrintDialog() { OpenDialog<VPL3DPrintDialog>(VPL3DPrintDialog::kLayout); }

void VPLSceneUIBase::OpenExportDialog() {
  OpenDialog<VPL3DExportDialog>(VPL3DExportDialog::kLayout);
}

void VPLSceneUIBase::OnDialogResponse(VPL3DCallbackDialog* dialog, int32_t response) {
  using ResultCallback =
      UUClassCallback2Parameters<VPLSceneUIBase,
                                 void (VPLSceneUIBase::*)(VPL3DCallbackDialog*, int32_t),
                                 VPL3DCallbackDialog*, int32_t>;
  // Posted on the dialog's behalf: an answer for a dialog already removed
  // is withdrawn with it.
  MMTaskCallback(GetTaskClient(),
                 new ResultCallback(this, &VPLSceneUIBase::DialogResult, dialog, response))
      .Post(static_cast<const VPLObj*>(dialog));
}

// The response is not read; any answer removes the dialog.
void VPLSceneUIBase::DialogResult(VPL3DCallbackDialog* dialog, int32_t /*response*/) {
  RemoveObject(dialog);
}

void VPLSceneUIBase::AppendInterfaceObject(VPLObjEvent* object) {
  mInterfaceObjects.emplace_back(object);
}

void VPLSceneUIBase::RemoveObject(VPLObjEvent* object) {
  const auto entry =
      std::find_if(mInterfaceObjects.begin(), mInterfaceObjects.end(),
                   [&](const std::unique_ptr<VPLObjEvent>& held) { return held.get() == object; });
  if (entry == mInterfaceObjects.end()) return;
  // The active control is forgotten first, so routing never delivers to a detached object.
  ForgetActiveControl(object);
  std::unique_ptr<VPLObjEvent> removed = std::move(*entry);
  mInterfaceObjects.erase(entry);
  removed->Detach();
  // Outside routing, removed goes out of scope and deletes the object here; during routing it
  // lives until the outermost RoutingScope ends.
  if (mRoutingDepth > 0) mRemovedWhileRouting.push_back(std::move(removed));
}

void VPLSceneUIBase::ForgetActiveControl(const VPLObjEvent* object) {
  if (mActiveControl != object) return;
  mActiveControl = nullptr;
  mMouseHeld = false;
}

VPLSegment VPLSceneUIBase::MakeViewRay(int32_t x, int32_t y) const {
  // Needs a view; OnMouse calls this only when GetView is non-null.
  return ScreenToWorldSegment(*GetView(), x, y);
}
