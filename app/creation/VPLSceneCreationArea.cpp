/*
 * Runs the building scene. It reads its start choices from the settings script, makes a creation
 * bound to the area, loads the current sketch and its backgrounds, and takes the first undo
 * checkpoint. Mouse events go through RouteTarget to the current tool or the colour sucker, and
 * keys reset the camera or cycle the backgrounds. Operations called from the interface take a
 * snapshot before they change the creation. Tick hands unsaved copies to the store, and Activate
 * and Deactivate re-read or save the sketch. The nested creation routes character and group making
 * back through the area, so every character gets its refresh task.
 */
#include "app/creation/VPLSceneCreationArea.h"

#include "app/creation/VPLCreationCharacter.h"
#include "app/creation/VPLCreationUIHooks.h"
#include "app/creation/VPLObjCreationChar.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/creation/VPLToolFactory.h"
#include "app/creation/VPLToolTubeDraw.h"
#include "app/objects/VPL3DCursorSet.h"
#include "app/objects/VPLMaterializer.h"
#include "app/objects/VPLScript.h"
#include "app/objects/VPLServices.h"
#include "foundation/uu/UUCallback.h"
#include "foundation/uu/UUMemory.h"
#include "foundation/win/WinHUD.h"
#include "mm/stage/MM3DBackdrop.h"
#include "mm/stage/MM3DModelMolecule.h"
#include "mm/stage/MMStage.h"
#include "mm3d/MM3DModelCollection.h"

namespace {

// The kinds the tables are opened with; never checked against the table.
constexpr int16_t kSettingsKind = 9;
// The kind that every list script here is opened with.
constexpr int16_t kListKind = 2;
// The column of a library row that holds its model id.
constexpr int16_t kModelOffset = 2;
constexpr int16_t kEntryTag = 0;
constexpr int16_t kPathValueTag = 1;
// Space arrives as key code 0 carrying the character ' '; both must match.
constexpr int16_t kSpaceKey = 0;
constexpr uint8_t kSpace = ' ';
// A press, a drag or a release: what a tool changes the creation with.
constexpr int32_t kChangingMouse = kMMMouseButtonDown | kMMMousePress | kMMMouseRelease;
// The stage notifications the frame statistics follow.
constexpr int32_t kAfterAdvance = 0;
constexpr int32_t kAfterPresent = 1;

int32_t RowCount(const VPLScript& list) { return list.GetScript().GetRowCount(); }

}  // namespace

// The area's creation makes its character and groups through the area, so
// that the character a record holds and the one AddCharacter adds are made
// alike.
class VPLSceneCreationArea::AreaCreation : public VPLCreation {
 public:
  AreaCreation(VPLSceneCreationArea* area, const UURefCount<MM3DCamera>& camera)
      : VPLCreation(area, camera), mArea(area) {}
  // This calls the base maker directly. Calling MakeCharacter here would go through the override
  // below to the area, which calls this again, without end.
  VPLObjCreation* MakeOwnCharacter(const UURefCount<MM3DModel>& model) {
    return VPLCreation::MakeCharacter(model);
  }
  VPLObjCreation* MakeOwnGroup(const UURefCount<MM3DModel>& model) {
    return VPLCreation::MakeGroup(model);
  }

 protected:
  // Records read back and AddCharacter both land here, so each character gets the refresh task.
  VPLObjCreation* MakeCharacter(const UURefCount<MM3DModel>& model) override {
    return mArea->MakeShowingCharacter(model);
  }
  VPLObjCreation* MakeGroup(const UURefCount<MM3DModel>& model) override {
    return mArea->MakeGroup(model);
  }

 private:
  VPLSceneCreationArea* mArea;
};

VPLSceneCreationArea::VPLSceneCreationArea(MMSceneServices* host, MMEnclosure* enclosure,
                                           MMView* view, int32_t cameraIndex)
    : VPLSceneBase(host, enclosure, view, cameraIndex) {
  // The materializer gets the current preset before the creation exists. ReadSettings fills only
  // the area's own choices, so it also runs before the creation is made.
  mMaterializer = std::make_unique<VPLMaterializer>(TextureMap());
  mMaterializer->LoadPreset(kMaterialPreset);
  ReadSettings();
  mCreation = std::make_unique<AreaCreation>(this, GetCamera());
  ReadCurrentSketch();
  SetBackground(mCreation->GetBackground());
  NewUndoBlock(kUndoBlockSize);
  // WriteSnapshot does not keep the modified flag, so the freshly read creation is marked
  // unmodified after it.
  WriteSnapshot();
  mCreation->SetModified(false);
  mUntouched = true;
  SetTool(kVPLToolStart);
}

VPLSceneCreationArea::~VPLSceneCreationArea() {
  mMaterializer.reset();
  mTool.reset();
  mColorSucker.reset();
  mCreation.reset();
  mUndoStream.reset();
  mUndoBlock.reset();
  // The stage still holds the callbacks, so they are removed before the objects they point to are
  // freed. mFrameBegin being set means CreateHUD registered both.
  if (mFrameBegin && GetStage() != nullptr) {
    GetStage()->RemoveEventNotification(kAfterAdvance, mFrameBegin.get());
    GetStage()->RemoveEventNotification(kAfterPresent, mFrameEnd.get());
  }
  mFrameBegin.reset();
  mFrameEnd.reset();
  mHUD.reset();
  mGround.reset();
  mBackdrop.reset();
}

MM3DDriverTextureMap* VPLSceneCreationArea::TextureMap() const {
  MMStage* stage = GetStage();
  // Without a stage, the program-wide texture map is used.
  return stage != nullptr ? stage->GetTextureMap() : VPLGetServices().mTextureMap;
}

VPLObjCreation* VPLSceneCreationArea::MakeCharacter(const UURefCount<MM3DModel>& model) {
  // The cast relies on mCreation being the AreaCreation that the constructor makes.
  return static_cast<AreaCreation&>(*mCreation).MakeOwnCharacter(model);
}

// The character's show, when it ends by itself, brings the character
// tool's controls up to date (its play button shows play again).
VPLObjCreation* VPLSceneCreationArea::MakeShowingCharacter(const UURefCount<MM3DModel>& model) {
  VPLObjCreation* character = MakeCharacter(model);
  // Only the creation-character kind takes the task; other objects are returned unchanged.
  if (auto* shown = dynamic_cast<VPLObjCreationChar*>(character)) {
    shown->SetToolRefreshTask(
        MMTaskCallback(GetTaskClient(),
                       new UUClassCallback<VPLSceneCreationArea, void (VPLSceneCreationArea::*)()>(
                           this, &VPLSceneCreationArea::RefreshCharacterTool)));
  }
  return character;
}

void VPLSceneCreationArea::RefreshCharacterTool() {
  if (mUI != nullptr) mUI->RefreshPombleTool();
}

VPLObjCreation* VPLSceneCreationArea::MakeGroup(const UURefCount<MM3DModel>& model) {
  return static_cast<AreaCreation&>(*mCreation).MakeOwnGroup(model);
}

// A choice that picks nothing the program holds (a damaged data file) keeps
// its start value, as a sketch's unknown background does: a library model
// past the catalogue would leave the primitive tool drawing nothing, a tip
// past the profiles the drawing tool.
void VPLSceneCreationArea::ReadSettings() {
  const VPLScript settings(kSettingsScript, kSettingsKind);
  const auto has = [&settings](int16_t tag) { return settings.FindTag(tag) >= 0; };
  const auto readWithin = [&](int16_t tag, int32_t count, int16_t& choice) {
    // A missing tag gives -1, which, like any value outside 0..count-1, leaves the choice at its
    // start value. With a 10-row library, a setting of 12 leaves mSelectedModel at 0.
    const int32_t given = has(tag) ? settings.GetTagInt32(tag) : -1;
    if (given >= 0 && given < count) choice = static_cast<int16_t>(given);
  };
  // A divisor of 0 or a missing table keeps the drop position at the origin.
  if (has(kDropPositionTag)) {
    VPLReadVectorTable(settings.GetTagScriptId(kDropPositionTag), mDropPosition);
  }
  readWithin(kSelectedModelTag, RowCount(VPLScript(kModelLibrary, kListKind)), mSelectedModel);
  readWithin(kToolOptionTag, VPLToolTubeDraw::OptionCount(), mToolOption);
  // The freehand mode is taken as given, without a range check.
  if (has(kFreehandModeTag)) mFreehandMode = settings.GetTagUInt32(kFreehandModeTag);
  // The magnet offers the drawing tool's size buttons.
  readWithin(kDrawSizeTag, VPLToolTubeDraw::kSizesPerOption, mDrawSize);
  readWithin(kMagnetSizeTag, VPLToolTubeDraw::kSizesPerOption, mMagnetSize);
  if (has(kInitialPathTag)) ReadInitialPath(settings.GetTagInt32(kInitialPathTag));
}

// The paths are the list's rows of tag 0; its rows of tag 1 are their runs.
void VPLSceneCreationArea::ReadInitialPath(int32_t row) {
  const VPLScript paths(kPathList, kListKind);
  // Rows are counted by their tag-0 entries; a row out of range leaves the path fields as they
  // are.
  if (row < 0 || row >= paths.CountTag(kEntryTag)) return;
  const VPLScript alternates(kAlternatePathList, kListKind);
  mPathIndex = 0;
  mPathModel = static_cast<MMResourceId>(paths.GetTagUInt32(kEntryTag, row));
  mAlternatePathModel = static_cast<MMResourceId>(alternates.GetTagUInt32(kEntryTag, row));
  mPathValue = paths.GetTagInt32(kPathValueTag, row);
}

bool VPLSceneCreationArea::OnMouse(const MMMouseEvent& event) {
  const VPLPickEvent pick(event.mTime, event.mX, event.mY, event.mFlags);
  VPLTool* target = RouteTarget(pick);
  // This is remembered for OnKey: space does not put the camera back while a tool took the last
  // event.
  mToolTookInput = target != nullptr && target->OnMouse(pick);
  // Only a taken press, drag or release marks a change for HoldUnsaved; events without those flags
  // do not.
  if (mToolTookInput && (event.mFlags & kChangingMouse) != 0) mChangedSinceHeld = true;
  return mToolTookInput;
}

VPLTool* VPLSceneCreationArea::RouteTarget(const VPLPickEvent& event) const {
  // An engaged tool, or the group tool, keeps every event, so Ctrl reaches the colour sucker only
  // otherwise.
  if (mTool && (mTool->IsEngaged() || mTool->GetToolType() == kVPLToolGroup)) return mTool.get();
  if (event.Has(kVPLColorSucker)) return mColorSucker.get();
  return mTool.get();
}

void VPLSceneCreationArea::OnSecondaryInput() {
  if (mTool) mTool->OnSecondaryInput();
}

bool VPLSceneCreationArea::OnKey(const MMKeyEvent& event) {
  if (event.mKeyCode == kSpaceKey && event.mCharacter == kSpace) {
    if (!mToolTookInput) mCreation->ResetCamera();
    // Space counts as a change even when the camera stays where it is.
    mChangedSinceHeld = true;
    return true;
  }
  if (event.mKeyCode == kEnterKey) {
    NextBackground();
    return true;
  }
  return false;
}

void VPLSceneCreationArea::Activate() {
  // A sketch whose save failed is kept in memory rather than read over.
  if (!KeepsUnsavedCreation()) {
    mUnsavedSketch.clear();
    mCreation->ClearModified();
    ReadCurrentSketch();
  }
  SetBackground(mCreation->GetBackground());
  const bool modified = mCreation->IsModified();
  // Rewinding makes the new checkpoint be written from the start of the undo stream.
  if (mUndoStream) mUndoStream->Seek(0, kUUSeekFromStart, nullptr);
  WriteSnapshot();
  // WriteSnapshot drops the modified flag, so the flag from before is put back.
  mCreation->SetModified(modified);
  mUntouched = true;
  LightCurrentGroup();
  VPLSceneBase::Activate();
}

void VPLSceneCreationArea::Deactivate() {
  if (SaveSketch()) {
    mUnsavedSketch.clear();
    mCreation->ClearModified();
  } else {
    KeepUnsavedCreation();
  }
  VPLSceneBase::Deactivate();
}

bool VPLSceneCreationArea::OnQuitRequest(bool /*flag*/) {
  // The program quits through the services' callback when one is set, and the request always
  // reports as handled.
  if (VPLGetServices().mQuit) VPLGetServices().mQuit();
  return true;
}

void VPLSceneCreationArea::Tick(int32_t clock) {
  mCreation->Tick(clock);
  HoldUnsaved();
}

void VPLSceneCreationArea::SetTool(int32_t value) {
  // An unknown tool number keeps the current tool. The old tool is destroyed before the new one is
  // made, so the two never exist at once.
  if (VPLToolFactory::ClassOf(value) >= 0) {
    mTool.reset();
    mTool = VPLToolFactory::Make(value, *this);
  }
  // The colour sucker is made once and kept across tool changes.
  if (!mColorSucker) mColorSucker = VPLToolFactory::MakeColorSucker(*this);
}

void VPLSceneCreationArea::SetCursor(int32_t number) {
  VPL3DCursorSet* cursors = VPL3DCursorSet::GetGlobal();
  VPLSceneUIBase* scene = mUI != nullptr ? mUI->GetCursorScene() : nullptr;
  // With no cursor set or no interface scene, the cursor is left unchanged.
  if (cursors != nullptr && scene != nullptr) cursors->Select(scene, number);
}

void VPLSceneCreationArea::ResetCamera() { mCreation->ResetCamera(); }

void VPLSceneCreationArea::SetBackground(int16_t index) {
  // An index outside the background list is ignored, and no checkpoint is taken.
  if (index < 0 || index >= VPLCreation::GetBackgroundCount()) return;
  TakeSnapshot();
  mCreation->SetBackground(index);
  ShowBackground();
  TakeSnapshot();
}

void VPLSceneCreationArea::ShowBackground() {
  const int16_t index = mCreation->GetBackground();
  if (index < 0 || index >= VPLCreation::GetBackgroundCount()) return;
  // Each background has one row in the ground list and one in the backdrop list, at the same
  // index.
  const auto id = [index](MMResourceId list) {
    const VPLScript models(list, kListKind);
    return static_cast<MMResourceId>(models.GetTagUInt32(kEntryTag, index));
  };
  // The old molecules are dropped before the new ones are made, so only one pair exists at a time.
  mGround.reset();
  mBackdrop.reset();
  mGround = std::make_unique<MM3DModelMolecule>(this, id(kGroundList));
  // The sky goes where the eye goes, from where it sits about the home eye.
  mBackdrop = std::make_unique<MM3DBackdropMolecule>(this, id(kBackdropList),
                                                     mCreation->GetCamera().GetHomeEye());
  // The new ground molecule is shown or hidden to match the creation's ground flag.
  ApplyGround(mCreation->GetGround());
}

void VPLSceneCreationArea::NextBackground() {
  const int32_t next = mCreation->GetBackground() + 1;
  // The index wraps to the first background: with 4 backgrounds, 3 goes to 0.
  SetBackground(next < VPLCreation::GetBackgroundCount() ? static_cast<int16_t>(next) : int16_t{0});
}

void VPLSceneCreationArea::ToggleGround() {
  if (mCreation->GetGround()) {
    SetGroundOff();
  } else {
    SetGroundOn();
  }
}

void VPLSceneCreationArea::SetGroundOn() {
  TakeSnapshot();
  ApplyGround(true);
}

void VPLSceneCreationArea::SetGroundOff() {
  TakeSnapshot();
  ApplyGround(false);
}

bool VPLSceneCreationArea::IsGroundHidden() const { return !mCreation->GetGround(); }

void VPLSceneCreationArea::ApplyGround(bool on) {
  // Visibility is set only when it differs; the creation's flag is always updated.
  if (mGround && (mGround->GetVisibility() == kMMShown) != on) {
    mGround->SetVisibility(on ? kMMShown : kMMHidden);
  }
  mCreation->SetGround(on);
}

void VPLSceneCreationArea::ClearCreation() {
  TakeSnapshot();
  mCreation->ClearAsModified();
  // The emptied creation's background is shown again.
  ShowBackground();
}

void VPLSceneCreationArea::AddLibraryModel(int16_t index) {
  const VPLScript library(mLibraryList, kListKind);
  if (index < 0 || index >= RowCount(library)) return;
  const auto id = static_cast<MMResourceId>(library.GetScript().GetUInt32(index, kModelOffset));
  const UURefCount<MM3DModel> model = MM3DGetModel(id, TextureMap());
  // A model that does not load adds nothing.
  if (!model) return;
  auto* object = new VPLObjCreationUser(this, model, mCreation.get());
  // The new object takes the current material and is placed at the drop position read from the
  // settings.
  mMaterializer->Apply(object);
  mCreation->AddObjectAt(object, mDropPosition);
}

void VPLSceneCreationArea::AddSelectedModel() {
  mCreation->SetModified(true);
  TakeSnapshot();
  AddLibraryModel(mSelectedModel);
}

VPLCreationCharacter* VPLSceneCreationArea::Character() const {
  return dynamic_cast<VPLCreationCharacter*>(mCreation->FindCharacter());
}

void VPLSceneCreationArea::AddCharacter() {
  // A creation holds at most one character, so one that already has a character adds nothing.
  if (mCreation->FindCharacter() != nullptr) return;
  const VPLScript list(kCharacterList, kListKind);
  // The first tag-0 entry of the character list names the model.
  if (list.FindTag(kEntryTag) < 0) return;
  const auto id = static_cast<MMResourceId>(list.GetTagUInt32(kEntryTag));
  const UURefCount<MM3DModel> model = MM3DGetModel(id, TextureMap());
  if (!model) return;
  VPLObjCreation* character = MakeShowingCharacter(model);
  if (character == nullptr) return;
  mCreation->AddObject(character);
  // Only a VPLCreationCharacter gets the highlight set up, with every part off.
  if (VPLCreationCharacter* controls = Character()) {
    controls->SetUpPartHighlight();
    controls->AllPartsOff();
  }
}

void VPLSceneCreationArea::RemoveCharacter() {
  VPLObjCreation* character = mCreation->FindCharacter();
  if (character == nullptr) return;
  // The performance is stopped before the character leaves the creation.
  StopPerformance();
  mCreation->RemoveObject(character);
}

void VPLSceneCreationArea::TogglePerformance() {
  if (IsCharacterPerforming()) {
    StopPerformance();
  } else {
    StartPerformance();
  }
}

void VPLSceneCreationArea::StartPerformance() {
  VPLCreationCharacter* character = Character();
  // A running performance is not started again.
  if (character != nullptr && !character->IsPerforming()) character->StartPerformance();
}

void VPLSceneCreationArea::StopPerformance() {
  VPLCreationCharacter* character = Character();
  if (character != nullptr && character->IsPerforming()) character->StopPerformance();
}

bool VPLSceneCreationArea::IsCharacterPerforming() const {
  const VPLCreationCharacter* character = Character();
  return character != nullptr && character->IsPerforming();
}

void VPLSceneCreationArea::SelectPath(int16_t index) {
  const VPLScript paths(kPathList, kListKind);
  // The index is checked against the list's row count.
  if (index < 0 || index >= RowCount(paths)) return;
  const VPLScript alternates(kAlternatePathList, kListKind);
  mPathIndex = index;
  mPathModel = static_cast<MMResourceId>(paths.GetTagUInt32(kEntryTag, 0, index));
  mAlternatePathModel = static_cast<MMResourceId>(alternates.GetTagUInt32(kEntryTag, 0, index));
  mPathValue = paths.GetTagInt32(kPathValueTag, 0, index);
}

void VPLSceneCreationArea::CreateHUD() {
  // The HUD is made once, and only with a stage; it brackets each frame through the stage's
  // after-advance and after-present notifications.
  if (mHUD || GetStage() == nullptr) return;
  mHUD = std::make_unique<WinHUD>();
  mFrameBegin =
      std::make_unique<UUClassCallback<VPLSceneCreationArea, void (VPLSceneCreationArea::*)()>>(
          this, &VPLSceneCreationArea::OnFrameBegin);
  mFrameEnd =
      std::make_unique<UUClassCallback<VPLSceneCreationArea, void (VPLSceneCreationArea::*)()>>(
          this, &VPLSceneCreationArea::OnFrameEnd);
  GetStage()->AddEventNotification(kAfterAdvance, mFrameBegin.get());
  GetStage()->AddEventNotification(kAfterPresent, mFrameEnd.get());
}

void VPLSceneCreationArea::OnFrameBegin() {
  if (mHUD) mHUD->BeginRender();
}

void VPLSceneCreationArea::OnFrameEnd() {
  if (mHUD) mHUD->EndFrame();
}

void VPLSceneCreationArea::LightCurrentGroup() {
  VPLObjCreation* group = mCreation->GetCurrentGroup();
  // Only the group tool shows the current group's tint.
  if (mTool && mTool->GetToolType() == kVPLToolGroup && group != nullptr) {
    group->SetHighlight(true, VPLCreation::kGroupTint);
  }
}
