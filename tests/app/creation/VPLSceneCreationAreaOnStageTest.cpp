/*
 * Tests the creation area through the stage, the way a user reaches it: screen points go in as
 * press, drag and release, and key presses go in as keys. The first test registers a tool that
 * drags the pressed box in a plane through it. It then checks that the box reaches the target,
 * that undo puts it back, and that leaving the area writes the sketch once. The second test checks
 * that Enter and space reach the area: Enter steps the background and space changes the creation.
 */
#include "app/creation/VPLSceneCreationArea.h"

#include "app/creation/VPLObjCreation.h"
#include "tests/app/creation/AreaSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace area_support;

// The drag target. The tool keeps the box's z, so only x and y come from the screen point.
const MM3DVector kAreaTarget(2.0f, 1.0f, 10.0f, 1.0f);

// Drags the pressed object in the upright plane through it.
class PlaneDragTool : public VPLToolObjectBased {
 public:
  using VPLToolObjectBased::VPLToolObjectBased;
  VPLToolEnums GetToolType() const override { return kVPLToolMove; }
  // Marking the change at press is what lets the test expect IsModified after the drag.
  void Begin(const VPLSegment& /*segment*/, bool /*alternate*/) override { MarkChanged(); }
  void Drag(const VPLSegment& segment, bool /*alternate*/) override {
    // The plane passes through the box and spans the x and y directions, so it is the plane of
    // constant z at the box's depth.
    const MM3DVector at = mPicked->GetWorldPosition();
    MM3DVector hit(0, 0, 0, 1);
    // The box moves only when the segment meets the plane; a miss leaves it where it was.
    if (VPLIntersectSegmentPlane(segment, at, at.Sum(MM3DVector(1, 0, 0, 0)),
                                 at.Sum(MM3DVector(0, 1, 0, 0)), hit)) {
      mPicked->SetLocation(hit);
    }
  }
};

bool Near(const MM3DVector& a, const MM3DVector& b) {
  // Points count as near when the vector Direction gives has squared length under 0.01, that is
  // length under 0.1.
  return a.Direction(b).LengthSquared() < 0.01f;
}

TEST(VPLSceneCreationAreaOnStageTest, ADragMovesAnObjectWhichUndoBringsBackAndLeavingSaves) {
  // Registers the plane drag tool for the move number while the test runs; this must come before
  // SetTool so the area builds this tool.
  const MakerInFactory drag(kVPLToolMove, &VPLMakeTool<PlaneDragTool>);
  AreaWorld world;
  world.Area().SetTool(kVPLToolMove);
  VPLObjCreation* object = world.AddBox(kPlace);
  // Clearing the flag first shows that the drag alone sets it.
  world.Creation().SetModified(false);
  world.Stage().RunFrame();
  world.Stage().Press(world.Stage().ScreenPointOf(kPlace));
  world.Stage().Drag(world.Stage().ScreenPointOf(kAreaTarget));
  world.Stage().Release(world.Stage().ScreenPointOf(kAreaTarget));
  world.Stage().RunFrame();
  EXPECT_TRUE(Near(object->GetWorldPosition(), kAreaTarget));
  EXPECT_TRUE(world.Creation().IsModified());

  // After the undo the box is looked up again among the user objects rather than through the old
  // pointer.
  world.Area().Undo();
  ASSERT_EQ(world.Creation().GetUserObjects().size(), 1u);
  EXPECT_TRUE(Near(world.Creation().GetUserObjects()[0]->GetWorldPosition(), kPlace));
  world.Area().Deactivate();
  // Leaving the area after the undo still writes the sketch, and writes it exactly once.
  EXPECT_EQ(world.Sketches().Current().mWrites, 1);
}

TEST(VPLSceneCreationAreaOnStageTest, TheKeysReachTheArea) {
  AreaWorld world;
  world.Stage().Key(VK_RETURN);
  world.Stage().RunFrame();
  // With one background step, Enter moves from the start background to the next one.
  EXPECT_EQ(world.Creation().GetBackground(), kStartBackground + 1);
  world.Stage().Type(' ');
  world.Stage().RunFrame();
  EXPECT_TRUE(world.Creation().IsModified());  // the camera went home
}

}  // namespace
