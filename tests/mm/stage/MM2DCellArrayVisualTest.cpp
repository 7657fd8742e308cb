/*
 * Tests MM2DCellArrayVisual through a subclass that records every cell it is asked to draw, along
 * with the selected cell. The first test checks the grid size, hit testing and drawing under two
 * clips on an offscreen surface. The second test checks which cell rectangles a selection change
 * invalidates through a recording view host.
 */
#include "mm/stage/MM2DCellArrayVisual.h"

#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "mm/stage/MMEnclosure.h"
#include "mm/stage/MMView.h"
#include "tests/mm/stage/VisualTestSupport.h"

#include <gtest/gtest.h>

namespace {

const AFColor kCellGrey(AFRGB(50, 50, 50));
const AFColor kCellRed(AFRGB(200, 0, 0));
const AFColor kNoFill(static_cast<int16_t>(-2));

// Cells whose drawing was asked for.
class RecordingCellArray : public MM2DCellArrayVisual {
 public:
  using MM2DCellArrayVisual::MM2DCellArrayVisual;
  // Called once for each cell that drawing reaches; cell is that cell's rectangle in visual
  // coordinates.
  void DrawCell(MMSurface*, int32_t column, int32_t row, const UURect& cell,
                bool selected) override {
    mCells.push_back(cell);
    if (selected) mSelected = UUPoint{column, row};
  }
  std::vector<UURect> mCells;
  UUPoint mSelected{-1, -1};
};

TEST(MM2DCellArrayVisualTest, CellsCoverTheBoxAndTheLastIsCutByTheClip) {
  // A 100 x 20 box split into 30 x 20 cells needs 4 columns, because 100 / 30 rounds up. The last
  // cell runs from 90 to 100 and is cut by the box.
  RecordingCellArray cells(UURect(0, 0, 100, 20), 30, 20, kCellGrey, kCellRed, 0);
  EXPECT_EQ(cells.GetColumns(), 4);
  EXPECT_EQ(cells.GetRows(), 1);
  // x = 61 falls in column 61 / 30 = 2, and y = 19 falls in row 0.
  EXPECT_EQ(cells.CellAt(UUPoint{61, 19}), (UUPoint{2, 0}));
  cells.SetSelection(3, 0);
  WinMMOffscreenSurface* surface =
      WinMMCreateOffscreenSurface(32, UURect(0, 0, 100, 20), AFPalette());
  surface->SetClipRect(UURect(0, 0, 100, 20));
  cells.DrawClipped(surface);
  EXPECT_EQ(cells.mCells.size(), 4u);
  EXPECT_EQ(cells.mSelected, (UUPoint{3, 0}));
  MMBitmap bitmap;
  surface->GetImageDescription(bitmap);
  // Byte 2 of the pixel is compared with the red part of each colour: 200 for the selected fill in
  // the cut fourth cell, 50 for the grey third cell (60 to 90).
  EXPECT_EQ(bitmap.GetPixelAddress(95, 5)[2], 200);  // the cut last cell, selected
  EXPECT_EQ(bitmap.GetPixelAddress(85, 5)[2], 50);
  // A clip over the second cell only asks for that cell.
  cells.mCells.clear();
  // The clip from 31 to 59 lies wholly inside the second cell (30 to 60), so only that cell is
  // drawn.
  surface->SetClipRect(UURect(31, 0, 59, 20));
  cells.DrawClipped(surface);
  EXPECT_EQ(cells.mCells, std::vector<UURect>{UURect(30, 0, 60, 20)});
  surface->Detach();
  delete surface;
}

TEST(MM2DCellArrayVisualTest, SelectingInvalidatesTheOldAndTheNewCellOnly) {
  RecordingViewServices host;
  MM2DPlanarEnclosure enclosure(nullptr);
  MM2DPlanarView view(&host, &enclosure, UURect(0, 0, 800, 600), 0);
  // The cells start at (10, 10), with 3 columns, 2 rows and 5 x 5 cells. The bounds are therefore
  // 10 + 3 * 5 = 25 wide and 10 + 2 * 5 = 20 high.
  RecordingCellArray cells(10, 10, 3, 2, 5, 5, kNoFill, kCellRed, 0);
  EXPECT_EQ(cells.GetBounds(), UURect(10, 10, 25, 20));
  enclosure.AddVisual(&cells);
  // Clears the invalidations from adding the visual, so only the selection changes are counted.
  host.mInvalidated.clear();
  cells.SetSelection(1, 1);
  cells.SetSelection(1, 1);
  cells.SetSelection(2, 0);
  cells.SetSelection(-1, 0);
  // Selecting (1, 1) invalidates only its own cell. Selecting (1, 1) a second time invalidates
  // nothing. Moving to (2, 0) invalidates the old cell and then the new one. Selecting (-1, 0)
  // invalidates only the cell that was selected.
  EXPECT_EQ(host.mInvalidated,
            (std::vector<UURect>{UURect(15, 15, 20, 20), UURect(15, 15, 20, 20),
                                 UURect(20, 10, 25, 15), UURect(20, 10, 25, 15)}));
  enclosure.RemoveVisual(&cells);
}

}  // namespace
