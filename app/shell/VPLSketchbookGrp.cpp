/*
 * Two scroll groups fill their cells from the screen's Library. VPLSketchbookGrp shows the
 * sketchbooks, and VPLSketchbookIconGrp shows the covers no book wears yet. Both build cells
 * through MakeCell, map a cell and an item number to what it shows in FillCell, and copy a cell's
 * item and look in CopyItemLook. Update sets the item count first, builds the cells on the first
 * call and refreshes them after that; Reset goes back to offset 0 before it does so.
 */
#include "app/shell/VPLSketchbookGrp.h"

#include "app/shell/VPLSceneFileIO.h"
#include "app/shell/VPLSketchbookButton.h"
#include "app/shell/VPLSketchbookLibrary.h"

namespace {

// The model of a cell's definition; empty when the definition has none.
template <typename Cell>
std::unique_ptr<Cell> MakeCell(VPLSceneFileIO* screen, const MMTaskCallback& callback,
                               MMResourceId definition) {
  // A definition without a model gives no cell, and each caller then adds no child, so the child
  // count can be smaller than the layout's definitions.
  const UURefCount<MM3DModel> model = VPLTableModel(definition, kVPLModelTag);
  if (!model) return nullptr;
  return std::make_unique<Cell>(screen, model, callback, definition);
}

}  // namespace

VPLSketchbookGrp::VPLSketchbookGrp(VPLSceneFileIO* screen, const UURefCount<MM3DModel>& model,
                                   MMResourceId layout)
    : VPLObjEventGrpCtrlScroll(screen, model, layout), mScreen(screen) {
  SetSingleStep(true);
}

// Sketchbook cells answer double-clicks and drags, not clicks.
void VPLSketchbookGrp::MakeChild(const MMTaskCallback& /*callback*/, MMResourceId definition) {
  // The callback passed in is not used: every cell is built with an empty one.
  if (auto cell = MakeCell<VPLSketchbookButton>(mScreen, MMTaskCallback(), definition)) {
    AddChild(std::move(cell));
  }
}

VPLSketchbookButton* VPLSketchbookGrp::GetCell(int16_t i) const {
  return static_cast<VPLSketchbookButton*>(GetChild(i));
}

void VPLSketchbookGrp::FillCell(int16_t cell, int16_t n) {
  VPLSketchbookButton* button = GetCell(cell);
  if (button == nullptr) return;
  const VPLSketchbookLibrary& library = mScreen->GetLibrary();
  // A library index at or past the book count leaves the cell with no book and hides it.
  const int32_t m = LibraryIndexOf(n, library.GetCurrentIndex());
  VPLSketchbook* book = m < library.GetSketchbookCount() ? library.GetSketchbookAt(m) : nullptr;
  button->SetItem(book);
  button->SetVisibility(book != nullptr ? kMMShown : kMMHidden);
  button->Refresh();
}

void VPLSketchbookGrp::CopyItemLook(int16_t from, int16_t to) {
  VPLSketchbookButton* source = GetCell(from);
  VPLSketchbookButton* target = GetCell(to);
  if (source == nullptr || target == nullptr) return;
  target->SetItem(source->GetItem());
  target->TakeLookOf(*source);
}

// The current sketchbook is not among the items.
void VPLSketchbookGrp::UpdateScrollButtons() {
  const int16_t count = GetItemCount();
  // The count is lowered by one only while the base class judges the arrows, then put back so that
  // filling still sees every book; with 5 books, the arrows are judged for 4.
  SetItemCount(static_cast<int16_t>(count - 1));
  VPLObjEventGrpCtrlScroll::UpdateScrollButtons();
  SetItemCount(count);
}

void VPLSketchbookGrp::Reset() {
  SetOffset(0);
  Update();
}

void VPLSketchbookGrp::Update() {
  SetItemCount(static_cast<int16_t>(mScreen->GetLibrary().GetSketchbookCount()));
  // Cells are built only once; later updates only refill the cells there are.
  if (GetChildCount() == 0) {
    Build(MMTaskCallback());
  } else {
    Refresh();
  }
}

bool VPLSketchbookGrp::HitsAnyCell(const VPLPickEvent& event) const {
  return FindCellAt(event) != nullptr;
}

VPLSketchbookButton* VPLSketchbookGrp::FindCellAt(const VPLPickEvent& event) const {
  for (int16_t i = 0; i < GetChildCount(); ++i) {
    VPLSketchbookButton* cell = GetCell(i);
    // Hidden cells, such as the empty cells at the end of a short list, never catch a pick; the
    // first shown cell in child order wins.
    if (cell->GetVisibility() == kMMShown && cell->HitTest(event.mRay)) return cell;
  }
  return nullptr;
}

VPLSketchbookButton* VPLSketchbookGrp::FindCellFor(const VPLSketchbook* book) const {
  for (int16_t i = 0; i < GetChildCount(); ++i) {
    VPLSketchbookButton* cell = GetCell(i);
    // A hidden cell still holding an earlier book is not found.
    if (cell->GetVisibility() == kMMShown && cell->GetItem() == book) return cell;
  }
  return nullptr;
}

VPLSketchbookIconGrp::VPLSketchbookIconGrp(VPLSceneFileIO* screen,
                                           const UURefCount<MM3DModel>& model, MMResourceId layout)
    : VPLObjEventGrpCtrlScroll(screen, model, layout), mScreen(screen) {}

void VPLSketchbookIconGrp::MakeChild(const MMTaskCallback& /*callback*/, MMResourceId definition) {
  auto cell = MakeCell<VPLSketchbookIconButton>(mScreen, MMTaskCallback(), definition);
  if (cell == nullptr) return;
  // Each cover cell calls NewSketchbook with itself as the argument, so the command can read the
  // cover it shows.
  cell->SetCallback(mScreen->MakeCommand(&VPLSceneFileIO::NewSketchbook, cell.get()));
  AddChild(std::move(cell));
}

VPLSketchbookIconButton* VPLSketchbookIconGrp::GetCell(int16_t i) const {
  return static_cast<VPLSketchbookIconButton*>(GetChild(i));
}

int16_t VPLSketchbookIconGrp::FreeCover(int16_t n) const {
  const VPLSketchbookLibrary& library = mScreen->GetLibrary();
  const int16_t covers = VPLCoverCount();
  for (int16_t cover = 0; cover < covers; ++cover) {
    // n counts down only on free covers, because the test runs after HasCover. With covers 0 to 4
    // and covers 1 and 3 worn, n = 0, 1 and 2 give covers 0, 2 and 4, and n = 3 gives kNoCover.
    if (!library.HasCover(cover) && n-- == 0) return cover;
  }
  return VPLSketchbookIconButton::kNoCover;
}

int16_t VPLSketchbookIconGrp::CountFreeCovers() const {
  int16_t free = 0;
  const int16_t covers = VPLCoverCount();
  for (int16_t cover = 0; cover < covers; ++cover) {
    if (!mScreen->GetLibrary().HasCover(cover)) ++free;
  }
  return free;
}

void VPLSketchbookIconGrp::FillCell(int16_t cell, int16_t n) {
  VPLSketchbookIconButton* button = GetCell(cell);
  if (button == nullptr) return;
  const int16_t cover = FreeCover(n);
  button->SetCover(cover);
  // A cell shows only when it holds a free cover and the picker itself is shown.
  const bool shown = cover != VPLSketchbookIconButton::kNoCover && GetVisibility() == kMMShown;
  button->SetVisibility(shown ? kMMShown : kMMHidden);
  button->Refresh();
}

void VPLSketchbookIconGrp::CopyItemLook(int16_t from, int16_t to) {
  VPLSketchbookIconButton* source = GetCell(from);
  VPLSketchbookIconButton* target = GetCell(to);
  if (source == nullptr || target == nullptr) return;
  target->SetCover(source->GetCover());
  target->TakeLookOf(*source);
}

void VPLSketchbookIconGrp::UpdateScrollButtons() {
  const int16_t free = CountFreeCovers();
  const int16_t cells = GetChildCount();
  // The arrows hide when the free covers do not fill the cells, when every cover fits in the
  // cells, or when the picker is hidden.
  const bool hidden = free < cells || VPLCoverCount() <= cells || GetVisibility() != kMMShown;
  const bool back = !hidden && GetOffset() != 0;
  // With 8 free covers and 3 cells, forward shows at offsets 0 to 4, and back shows at offsets 1
  // to 5.
  const bool forward = !hidden && GetOffset() < free - cells;
  if (GetBackButton() != nullptr) GetBackButton()->SetVisibility(back ? kMMShown : kMMHidden);
  if (GetForwardButton() != nullptr) {
    GetForwardButton()->SetVisibility(forward ? kMMShown : kMMHidden);
  }
}

// An empty cell stays hidden whatever the picker shows. A shown cell
// shows its cover now: the hidden picker is filled without pictures (a new
// sketchbook takes a cover while it is closed), so none is loaded unseen
// and none is left from an earlier fill.
void VPLSketchbookIconGrp::ApplyVisibility(MMVisibility visibility) {
  VPLObjEventGrpCtrlScroll::ApplyVisibility(visibility);
  for (int16_t i = 0; i < GetChildCount(); ++i) {
    VPLSketchbookIconButton* cell = GetCell(i);
    const bool holds = cell->GetCover() != VPLSketchbookIconButton::kNoCover;
    cell->SetVisibility(holds ? visibility : kMMHidden);
    cell->Refresh();
  }
  // The arrows are judged last because they depend on the picker's own visibility, which the base
  // call has just set.
  UpdateScrollButtons();
}

void VPLSketchbookIconGrp::Reset() {
  SetOffset(0);
  Update();
}

void VPLSketchbookIconGrp::Update() {
  // The count is every cover, worn or not, so the cells past the free covers get kNoCover and stay
  // hidden.
  SetItemCount(VPLCoverCount());
  if (GetChildCount() == 0) {
    Build(MMTaskCallback());
  } else {
    Refresh();
  }
}
