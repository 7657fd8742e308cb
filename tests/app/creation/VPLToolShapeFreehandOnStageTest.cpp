// A child draws with the freehand tool on the creation screen's stage.
#include "app/creation/VPLToolShapeFreehand.h"

#include "app/objects/VPLFirstBlock.h"
#include "mm/stage/MMView.h"
#include "tests/app/creation/DrawingToolSupport.h"
#include "tests/mm3d/drivers/DriverFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tool_support;

// The eye is behind and raised to the interest's height, so it looks straight along +z at the
// plane z = 0.
const MM3DVector kFreehandEye{0.0f, 1.0f, -10.0f, 1.0f};
const MM3DVector kFreehandInterest{0.0f, 1.0f, 0.0f, 1.0f};
const Rgb kFreehandRed{255, 0, 0};

class VPLToolShapeFreehandOnStageTest : public ::testing::Test {
 protected:
  // The view matrix is copied into the area's view after aiming the camera, so ScreenPointOf and
  // the drawn frame use the same camera.
  VPLToolShapeFreehandOnStageTest() : mWorld(kFreehandEye) {
    MM3DCamera& camera = *mWorld.Area().GetCamera();
    camera.SetInterest(kFreehandInterest);
    MM3DMatrix view;
    camera.GetViewMatrix(view);
    mWorld.Area().GetView()->UpdateViewMatrix(view);
    mWorld.Area().SetTool(kVPLToolShapeFreehand);
  }

  // Projects a point of the plane z = 0 to the screen point the stage presses.
  UUPoint At(float x, float y) { return mWorld.Stage().ScreenPointOf({x, y, 0.0f, 1.0f}); }
  Rgb PixelOn(float x, float y) {
    // A frame is run first, so the pixel shows the state after the latest input.
    mWorld.Stage().RunFrame();
    return mWorld.Stage().PixelAt(At(x, y));
  }
  size_t Objects() { return mWorld.Creation().GetUserObjects().size(); }

  ToolWorld mWorld;
};

TEST_F(VPLToolShapeFreehandOnStageTest, TheRibbonShowsWhileDrawingEitherWay) {
  InterfaceStage& stage = mWorld.Stage();
  stage.Press(At(0, 0));
  stage.Drag(At(2, 0));
  // The ribbon must cover the drawn run under its middle, after the drag to the right and again
  // after the drags up and back to the left.
  EXPECT_TRUE(Near(PixelOn(1, 0), kFreehandRed)) << PixelOn(1, 0);
  stage.Drag(At(2, 2));
  stage.Drag(At(0, 2));
  EXPECT_TRUE(Near(PixelOn(1, 2), kFreehandRed)) << PixelOn(1, 2);
  stage.Release(At(0, 2));
  // After release the ribbon is gone from (1, 2).
  EXPECT_FALSE(Near(PixelOn(1, 2), kFreehandRed)) << PixelOn(1, 2);
}

TEST_F(VPLToolShapeFreehandOnStageTest, AClosedSquareBecomesOneRoundedShapeThatUndoRemoves) {
  InterfaceStage& stage = mWorld.Stage();
  stage.Press(At(0, 0));
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{2, 0}, {2, 2}, {0, 2}}) {
    stage.Drag(At(x, y));
  }
  stage.Release(At(0, 2));
  ASSERT_EQ(Objects(), 1u);
  const MM3DIndexedMeshVertexData& block =
      *VPLFirstBlock(*mWorld.Creation().GetUserObjects()[0]).Block();
  // 25 cells a surface, two triangles a square of cells.
  EXPECT_EQ(block.GetVertexCount(), 2 * 25);
  EXPECT_EQ(block.mIndices.Count(), 3 * 2 * 16 * 2);
  // A single undo must take away the whole shape.
  mWorld.Area().Undo();
  EXPECT_EQ(Objects(), 0u);
}

}  // namespace
