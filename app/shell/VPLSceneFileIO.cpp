/*
 * Builds and runs the file screen, where sketches and sketchbooks are managed. The constructor
 * builds the screen's objects from layout and definition tables, then its sound channels: the
 * title, the sketch grid, the sketchbook grid, a hidden cover picker, the buttons, the trash and
 * two current-sketchbook icons. Delete and Backspace remove the marked sketch, and a mouse move
 * away from the open cover picker closes it. Dragging code asks whether the pointer is over the
 * trash, the grid or a sketchbook button, and opens or closes the trash. Open and close clips play
 * only when the trash's open state changes. That state is held in the static sTrashOpen.
 */
#include "app/shell/VPLSceneFileIO.h"

#include "app/objects/RU3DLogicalSoundChannel.h"
#include "app/objects/VPL3DCallbackDialog.h"
#include "app/objects/VPL3DCursorSet.h"
#include "app/objects/VPL3DDialog.h"
#include "app/objects/VPLPreferences.h"
#include "app/objects/VPLScript.h"
#include "app/objects/VPLServices.h"
#include "app/objects/VPLUpAlphaHiliteObject.h"
#include "app/shell/VPLApplication.h"
#include "app/shell/VPLDragButton.h"
#include "app/shell/VPLFileScreenHost.h"
#include "app/shell/VPLSketchButton.h"
#include "app/shell/VPLSketchGrp.h"
#include "app/shell/VPLSketchbookButton.h"
#include "app/shell/VPLSketchbookGrp.h"
#include "app/shell/VPLSketchbookLibrary.h"
#include "media/sound/MMSoundGroup.h"
#include "mm3d/MM3DModelCollection.h"

// Shared by every file screen. The constructor resets it, because BuildObjects puts the trash at
// its rest frame.
bool VPLSceneFileIO::sTrashOpen = false;

namespace {

constexpr MMResourceId kTitleDefinition = 60;
constexpr MMResourceId kSketchLayout = 377;
constexpr MMResourceId kSketchbookLayout = 386;
constexpr MMResourceId kCoverLayout = 429;
constexpr MMResourceId kQuitDefinition = 36;
constexpr MMResourceId kBackDefinition = 359;
constexpr MMResourceId kTrashDefinition = 364;
constexpr MMResourceId kNewSketchbookDefinition = 360;
constexpr MMResourceId kCopyDefinition = 361;
// One definition per mIcons slot, which is why GetSketchbookIcon accepts only 0 and 1.
constexpr MMResourceId kIconDefinitions[2] = {362, 363};
constexpr MMResourceId kChannelTable = 28;
constexpr MMResourceId kPickerClosedSound = 355;
constexpr int16_t kHighlightTag = 1;
constexpr int16_t kEnterTag = 0;
constexpr int16_t kLeaveTag = 1;
constexpr int32_t kFileScreenCursor = 1;
// The trash's clip: opening, closing, and its rest at the end of closing.
constexpr int32_t kTrashOpenStart = 33;
constexpr int32_t kTrashOpenEnd = 333;
constexpr int32_t kTrashCloseStart = 366;
// Playing from kTrashRest to kTrashRest holds the closed trash on a single frame.
constexpr int32_t kTrashRest = 733;
// Key codes of Delete and Backspace.
constexpr int16_t kDeleteKey = 1;
constexpr int16_t kBackspaceKey = 2;

// When the layout table lacks the tag, the model is empty. Otherwise the tag's value is the
// model's resource id, loaded with the services' texture map.
UURefCount<MM3DModel> LayoutModel(MMResourceId layout, int16_t tag) {
  const VPLScript table(layout, kVPLLayoutTable);
  if (table.FindTag(tag) < 0) return UURefCount<MM3DModel>();
  return MM3DGetModel(static_cast<MMResourceId>(table.GetTagUInt32(tag)),
                      VPLGetServices().mTextureMap);
}

}  // namespace

// Without an application only the host is set, and the library and thumbnails keep their defaults.
VPLFileScreenParts VPLFileScreenParts::FromApplication(VPLFileScreenHost* host) {
  VPLFileScreenParts parts{.mHost = host};
  if (VPLCurrentApplication != nullptr) {
    parts.mLibrary = VPLCurrentApplication->GetSketchbookLibrary();
    parts.mThumbnails = VPLCurrentApplication->GetSketchTextures();
  }
  return parts;
}

// sTrashOpen is cleared before BuildObjects puts the trash at rest. The channels come after the
// objects and read the camera for their listener position.
VPLSceneFileIO::VPLSceneFileIO(MMSceneServices* services, MMEnclosure* enclosure, MMView* view,
                               int32_t sceneId, const VPLFileScreenParts& parts)
    : VPLSceneUIBase(services, enclosure, view, sceneId), mParts(parts) {
  sTrashOpen = false;
  BuildObjects();
  MakeSoundChannels();
}

// Playing channels are stopped before the unique pointers release them.
VPLSceneFileIO::~VPLSceneFileIO() {
  for (RU3DArcadeSoundChannel* channel : {mEnterChannel.get(), mLeaveChannel.get()}) {
    if (channel != nullptr && channel->GetChannel().IsPlaying()) channel->GetChannel().Stop();
  }
}

// The title, trash, icons and buttons are each skipped when their model is missing, so
// mNewSketchbookButton, mCopyButton and mTrash may be null. The sketch grid is always made.
void VPLSceneFileIO::BuildObjects() {
  if (const UURefCount<MM3DModel> title = VPLTableModel(kTitleDefinition, kVPLModelTag)) {
    mTitle = std::make_unique<VPLObj>(this, title);
  }
  mSketchGrid = new VPLSketchGrp(this, LayoutModel(kSketchLayout, kVPLModelTag), kSketchLayout,
                                 LayoutModel(kSketchLayout, kHighlightTag));
  AppendInterfaceObject(mSketchGrid);
  mSketchGrid->Update();
  mSketchbookGrid = AddGrid<VPLSketchbookGrp>(kSketchbookLayout);
  // The picker opens on a click: its covers are loaded then.
  mCoverPicker = AddGrid<VPLSketchbookIconGrp>(kCoverLayout, kMMHidden);
  AddButton(kQuitDefinition, MakeCommand(&VPLSceneFileIO::AskToQuit));
  AddButton(kBackDefinition, MakeCommand(&VPLSceneFileIO::ReturnToCreation));
  mNewSketchbookButton =
      AddButton(kNewSketchbookDefinition, MakeCommand(&VPLSceneFileIO::ToggleCoverPicker));
  mCopyButton = AddButton(kCopyDefinition, MakeCommand(&VPLSceneFileIO::CopySketch));
  if (const UURefCount<MM3DModel> trash = VPLTableModel(kTrashDefinition, kVPLModelTag)) {
    mTrash = new VPLObjButton(this, trash, MMTaskCallback(), kTrashDefinition);
    AppendInterfaceObject(mTrash);
    mTrash->PlayAnimation(kTrashRest, kTrashRest, false);
  }
  for (int32_t i = 0; i < 2; ++i) {
    if (const UURefCount<MM3DModel> icon = VPLTableModel(kIconDefinitions[i], kVPLModelTag)) {
      mIcons[i] = std::make_unique<VPLCurrentSketchbookIcon>(this, icon);
    }
  }
  RefreshIcons();
}

template <typename Grid>
Grid* VPLSceneFileIO::AddGrid(MMResourceId layout, MMVisibility visibility) {
  auto* grid = new Grid(this, LayoutModel(layout, kVPLModelTag), layout);
  AppendInterfaceObject(grid);
  grid->SetVisibility(visibility);
  grid->Update();
  return grid;
}

VPLUpAlphaHiliteObject* VPLSceneFileIO::AddButton(MMResourceId definition,
                                                  const MMTaskCallback& callback) {
  const UURefCount<MM3DModel> model = VPLTableModel(definition, kVPLModelTag);
  if (!model) return nullptr;
  auto* button = new VPLUpAlphaHiliteObject(this, model, callback, definition);
  AppendInterfaceObject(button);
  return button;
}

// Channel one greets the screen, channel two sees it go.
void VPLSceneFileIO::MakeSoundChannels() {
  mEnterChannel = MakeChannel(kEnterTag);
  mLeaveChannel = MakeChannel(kLeaveTag);
}

// A sound-set index outside the list's rows gives no sound. No sound, or a sound group that is not
// an MMSoundGroup, returns null, and PlayChannel then ignores it. The facing point is the camera's
// interest, or else the position combined with the view direction.
std::unique_ptr<RU3DArcadeSoundChannel> VPLSceneFileIO::MakeChannel(int16_t tag) {
  auto* group = dynamic_cast<MMSoundGroup*>(GetSoundGroup());
  const VPLScript table(kChannelTable, kVPLScriptList);
  const MMScript list(table.GetTagScriptId(tag));
  const int32_t row = VPLGetServices().GetSoundSetIndex();
  const MMResourceId sound = row >= 0 && row < list.GetRowCount()
                                 ? static_cast<MMResourceId>(list.GetUInt32(row, 0))
                                 : kMMNoResource;
  if (group == nullptr || sound == kMMNoResource) return nullptr;
  const MM3DVector listener = GetCamera()->GetPosition();
  const MM3DVector facing = GetCamera()->GetInterest() != nullptr
                                ? *GetCamera()->GetInterest()
                                : listener.Sum(GetCamera()->GetViewDirection());
  return std::make_unique<RU3DArcadeSoundChannel>(
      group, listener, facing, MM3DVector{0.0f, 0.0f, 0.0f, 1.0f}, kSoundUpdateInterval, sound);
}

void VPLSceneFileIO::PlayChannel(RU3DArcadeSoundChannel* channel) {
  if (channel != nullptr) {
    channel->PlayAt(MM3DVector{0.0f, 0.0f, 0.0f, 1.0f}, MMSoundReference(channel->GetSoundId()),
                    false);
  }
}

void VPLSceneFileIO::PlayEnterSound() { PlayChannel(mEnterChannel.get()); }

void VPLSceneFileIO::PlayLeaveSound() { PlayChannel(mLeaveChannel.get()); }

// Any n other than 0 or 1 gives null rather than reading past mIcons.
VPLCurrentSketchbookIcon* VPLSceneFileIO::GetSketchbookIcon(int32_t n) const {
  return n == 0 || n == 1 ? mIcons[n].get() : nullptr;
}

// Asks when no preferences exist, since prompt starts at 1, and for any nonzero setting.
bool VPLSceneFileIO::AsksBeforeDeleting() const {
  int32_t prompt = 1;
  if (VPLPreferences* preferences = VPLGetServices().mPreferences) {
    preferences->GetPromptForDelete(prompt);
  }
  return prompt != 0;
}

// RefreshAll runs before the base activation, so the screen shows current sketches; the file
// screen's cursor is chosen after it.
void VPLSceneFileIO::Activate() {
  RefreshAll();
  VPLSceneUIBase::Activate();
  if (VPL3DCursorSet* cursors = VPL3DCursorSet::GetGlobal()) {
    cursors->Select(this, kFileScreenCursor);
  }
}

// Keys are ignored until mEntered is set, and the base class gets the first chance at any key.
bool VPLSceneFileIO::OnKey(const MMKeyEvent& event) {
  if (!mEntered) return false;
  if (VPLSceneUIBase::OnKey(event)) return true;
  if (event.mKeyCode != kDeleteKey && event.mKeyCode != kBackspaceKey) return false;
  // A drag under way ends first, its picture back in its place, so that the
  // key acts on the sketch the child sees marked and on nothing dragged.
  ReleaseActiveControl();
  DeleteCurrentSketchByKey();
  return true;
}

// Does nothing when no cell is current. When deleting needs asking, the question is posted with
// the cell instead of being opened at once; otherwise the cell is deleted immediately.
void VPLSceneFileIO::DeleteCurrentSketchByKey() {
  VPLSketchButton* cell = mSketchGrid->FindCurrentCell();
  if (cell == nullptr) return;
  if (AsksBeforeDeleting()) {
    PostCommand(&VPLSceneFileIO::OpenDialog,
                ActiveDialogInfo{.mKind = kVPLDeleteSketchQuestion, .mSketchButton = cell});
  } else {
    DeleteSketch(cell);
  }
}

// Moving away from the open cover picker closes it.
bool VPLSceneFileIO::OnMouse(const MMMouseEvent& event) {
  if (!mEntered) return false;
  // A move is an event that carries neither a press nor a release flag.
  const bool moved = (event.mFlags & (kVPLPress | kVPLRelease)) == 0;
  if (mCoverPicker->GetVisibility() == kMMShown && moved && GetView() != nullptr) {
    VPLPickEvent pick(event.mTime, event.mX, event.mY, event.mFlags);
    pick.mRay = MakeViewRay(event.mX, event.mY);
    const VPLObjEvent* hit = FindControlUnder(pick);
    // A hit on the picker, or on the button that toggles it, leaves the picker open; that button's
    // own command closes it. Every event then reaches the base class.
    if (hit != mCoverPicker && (hit == nullptr || hit != mNewSketchbookButton)) {
      ToggleCoverPicker();
      PlayListSound(kPickerClosedSound, false);
    }
  }
  return VPLSceneUIBase::OnMouse(event);
}

// An unforced request opens the quit question and refuses, unless that question is already open. A
// forced request, or one made while the question is up, calls the quit service and accepts.
bool VPLSceneFileIO::OnQuitRequest(bool forced) {
  if (!forced && mActiveDialog.mValue != kVPLQuitQuestion) {
    OpenDialog(ActiveDialogInfo{.mKind = kVPLQuitQuestion});
    return false;
  }
  if (VPLGetServices().mQuit) VPLGetServices().mQuit();
  return true;
}

void VPLSceneFileIO::AskToQuit() { OnQuitRequest(false); }

// Only failed-operation questions open a dialog; every other kind is ignored.
void VPLSceneFileIO::AskUser(int32_t kind) {
  if (kind == VPL3DDialog::kFailedQuestion)
    OpenDialog(ActiveDialogInfo{.mKind = kVPLFileOperationFailed});
}

void VPLSceneFileIO::ReturnToCreation() {
  if (mParts.mHost != nullptr) mParts.mHost->ReturnToCreation();
}

// The visibility is restored after the test, so a trash hidden under a dragged picture stays
// hidden.
bool VPLSceneFileIO::IsOverTrash(const VPLPickEvent& event) {
  if (mTrash == nullptr) return false;
  // The trash may be hidden under a dragged picture: it is tested as shown.
  const MMVisibility visibility = mTrash->GetVisibility();
  mTrash->SetVisibility(kMMShown);
  const bool over = mTrash->HitTest(event.mRay);
  mTrash->SetVisibility(visibility);
  return over;
}

bool VPLSceneFileIO::IsOverSketchGrid(const VPLPickEvent& event) const {
  return mSketchGrid->HitTest(event.mRay);
}

bool VPLSceneFileIO::IsOverSketchbookButton(const VPLPickEvent& event) const {
  return mSketchbookGrid->HitsAnyCell(event);
}

VPLSketchbookButton* VPLSceneFileIO::FindSketchbookButton(const VPLPickEvent& event) const {
  return mSketchbookGrid->FindCellAt(event);
}

// The clip plays only when the trash goes from closed to open. Repeated calls during a drag show
// the trash without restarting it.
void VPLSceneFileIO::OpenTrash() {
  if (mTrash == nullptr) return;
  mTrash->SetVisibility(kMMShown);
  if (!sTrashOpen) mTrash->PlayAnimation(kTrashOpenStart, kTrashOpenEnd, false);
  sTrashOpen = true;
}

// The closing clip plays only when the trash was open, and it ends on the rest frame.
void VPLSceneFileIO::CloseTrash() {
  if (mTrash == nullptr) return;
  mTrash->SetVisibility(kMMShown);
  if (sTrashOpen) mTrash->PlayAnimation(kTrashCloseStart, kTrashRest, false);
  sTrashOpen = false;
}

void VPLSceneFileIO::ShowSketchGridHighlight() { mSketchGrid->ShowDropHighlight(); }

void VPLSceneFileIO::HideSketchGridHighlight() { mSketchGrid->HideDropHighlight(); }

MM3DAnimationPlayer* VPLSceneFileIO::GetTransitionPlayer() {
  return mSketchGrid->GetTransitionPlayer();
}

void VPLSceneFileIO::BeginTransition() { mSketchGrid->BeginTransition(); }

void VPLSceneFileIO::EndTransition() { mSketchGrid->EndTransition(); }
