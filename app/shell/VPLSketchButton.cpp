/*
 * Drives one sketch cell of the grid through press, drag and drop. A release over the trash or a
 * sketchbook cover posts a delete or move command to the screen; a release elsewhere re-marks or
 * re-selects the cell. While dragging, Hover keeps at most one sketchbook marker shown. Refresh
 * gets the thumbnail texture from the screen's thumbnail collection, adding an entry once and
 * updating it afterwards. The transition image is built from the definition's model on first use
 * and stays hidden until ShowTransitionImage gives it the cell's texture.
 */
#include "app/shell/VPLSketchButton.h"

#include "app/objects/VPLServices.h"
#include "app/shell/VPLSceneFileIO.h"
#include "app/shell/VPLSketchbook.h"
#include "app/shell/VPLSketchbookButton.h"
#include "app/shell/VPLSketchbookLibrary.h"
#include "app/shell/VPLTextureCollectionFromSketchHandle.h"
#include "mm3d/MM3DDriverTextureMap.h"

#include <utility>

namespace {

constexpr MM3DBlendFactors kOpaqueBlend{1, 0};
constexpr MM3DTextureKey kPictureKey{.mClamp = 1, .mLinear = 1, .mMipmaps = 0};

}  // namespace

VPLSketchButton::~VPLSketchButton() = default;

bool VPLSketchButton::ShowsCurrentSketch() const {
  const VPLSketchbook* book = GetScreen()->GetLibrary().GetCurrentSketchbook();
  // A cell without a sketch, or a screen with no current sketchbook, never counts as current.
  return mSketch != nullptr && book != nullptr && book->GetCurrentSketch() == mSketch;
}

void VPLSketchButton::OnDoubleClick() {
  VPLDragButton::OnDoubleClick();
  FireCallback();
  // The callback fires before the command is posted, as a single click would.
  GetScreen()->PostCommand(&VPLSceneFileIO::ReturnToCreation);
}

void VPLSketchButton::OnDrag(const VPLPickEvent& event) {
  VPLDragButton::OnDrag(event);
  // The marker comes back on a drop elsewhere or a cancelled press, while this cell still shows
  // the current sketch.
  HideMarker();
}

void VPLSketchButton::OnReleaseOutside(const VPLPickEvent& event) {
  VPLSceneFileIO& screen = *GetScreen();
  // The trash is checked before sketchbook covers, and each handled drop returns, so a release has
  // exactly one outcome.
  if (DropOnTrash(event, {.mKind = kVPLDeleteSketchQuestion, .mSketchButton = this},
                  [&] { screen.PostCommand(&VPLSceneFileIO::DeleteSketch, this); })) {
    return;
  }
  if (VPLSketchbookButton* book = screen.FindSketchbookButton(event)) {
    DropOnTarget([&] { screen.PostCommand(&VPLSceneFileIO::MoveSketch, this, book); });
    return;
  }
  DropNowhere(event);
  if (ShowsCurrentSketch()) {
    ShowMarker();
  } else {
    FireCallback();
  }
}

void VPLSketchButton::CancelPress() {
  VPLDragButton::CancelPress();
  if (ShowsCurrentSketch()) ShowMarker();
}

void VPLSketchButton::Refresh() {
  VPLTextureCollectionFromSketchHandle* thumbnails = GetScreen()->GetThumbnails();
  if (GetVisibility() == kMMHidden || mSketch == nullptr || thumbnails == nullptr) return;
  const UURect rect(0, 0, kThumbnailSize, kThumbnailSize);
  // The first refresh adds an entry, and later ones update the same id. While the id stays
  // kMMNoResource, no picture is shown and the next refresh tries to add it again.
  mThumbnailId = mThumbnailId == kMMNoResource ? thumbnails->AddEntry(rect, *mSketch)
                                               : thumbnails->SetEntry(mThumbnailId, rect, *mSketch);
  MM3DDriverTextureMap* map = VPLGetServices().mTextureMap;
  if (mThumbnailId == kMMNoResource || map == nullptr) return;
  ShowPicture(kOpaqueBlend, map->GetHandle(mThumbnailId, kPictureKey));
}

void VPLSketchButton::TakeLookOf(VPLSketchButton& other) {
  VPLFileIOEventButton::TakeLookOf(other);
  // Swapping keeps each id with exactly one cell.
  std::swap(mThumbnailId, other.mThumbnailId);
}

std::unique_ptr<VPLObj> VPLSketchButton::CreateDragImage() {
  return MakeDragImage(kDragImageTable);
}

void VPLSketchButton::OnDragOver(const VPLPickEvent& event) {
  VPLDragButton::OnDragOver(event);
  Hover(GetScreen()->FindSketchbookButton(event));
}

void VPLSketchButton::OnDragLeave() {
  VPLDragButton::OnDragLeave();
  Hover(nullptr);
}

// One sketchbook's marker at a time shows where the sketch would go.
void VPLSketchButton::Hover(VPLSketchbookButton* book) {
  // The marker is hidden only when the target changes, so repeated drag-overs of one book leave
  // its marker alone.
  if (mHovered != nullptr && mHovered != book) mHovered->HideMarker();
  mHovered = book;
  if (mHovered != nullptr) mHovered->ShowMarker();
}

void VPLSketchButton::BuildTransitionImage() {
  const UURefCount<MM3DModel> model = VPLTableModel(GetDefinition(), kTransitionTag);
  if (!model) return;
  mTransitionImage = std::make_unique<VPLObj>(GetScreen(), model);
  mTransitionImage->SetVisibility(kMMHidden);
}

MM3DAnimationPlayer* VPLSketchButton::GetTransitionPlayer() {
  // With no model, the image stays null and the player is nullptr.
  if (mTransitionImage == nullptr) BuildTransitionImage();
  return mTransitionImage != nullptr ? mTransitionImage->GetAnimationPlayer() : nullptr;
}

void VPLSketchButton::ShowTransitionImage() {
  if (mTransitionImage == nullptr) BuildTransitionImage();
  if (mTransitionImage == nullptr) return;
  mTransitionImage->SetTexture(kOpaqueBlend, GetTextureLayer().GetTexture());
  mTransitionImage->SetVisibility(kMMShown);
}

void VPLSketchButton::DestroyTransitionImage() { mTransitionImage.reset(); }
