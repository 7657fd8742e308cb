/*
 * Tests base tool behaviour through ProbeTool, an on-up-action tool aimed at one box that SetUp
 * adds. Events go either over the box or to kAway. ProbeTool logs each Begin, Drag, End and Act,
 * and LoggingSound adds press, release and action to the same vector, so one log records the order
 * in which OnMouse drives steps and sounds. Other tests check the engaged flag OnMouse returns,
 * the cursor picked by the alternate flag, and that a change made in Act marks the creation
 * modified and can be undone.
 */
#include "app/creation/VPLTool.h"

#include "app/objects/VPL3DCursorSet.h"
#include "tests/app/creation/AreaSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace area_support;

// A screen point away from the box. A press here picks nothing, as the first case shows.
constexpr UUPoint kAway{5, 5};
// No script: neither the tool nor its logging sound loads any sounds.
constexpr MMResourceId kNoScript = -1;
constexpr int32_t kNormalCursor = 0;
constexpr int32_t kAlternateCursor = 1;

// The moments a tool's sound is asked for.
class LoggingSound : public VPLToolSound {
 public:
  // Writes into the caller's log, so the sound's moments interleave with ProbeTool's steps.
  LoggingSound(VPLSceneCreationArea* area, std::vector<std::string>& log)
      : VPLToolSound(area, kNoScript), mLog(log) {}
  void PlayPress(const MM3DVector&, bool) override { mLog.push_back("press"); }
  void PlayRelease(const MM3DVector&, bool) override { mLog.push_back("release"); }
  void PlayAction(const MM3DVector&, bool) override { mLog.push_back("action"); }

 private:
  std::vector<std::string>& mLog;
};

// An on-up tool that logs its steps with the alternate flag (+).
class ProbeTool : public VPLToolObjectBasedOnUpAction {
 public:
  ProbeTool(VPLSceneCreationArea& area)
      : VPLToolObjectBasedOnUpAction(area.GetView(), area.GetCreation(), &area, kNoScript) {
    // The logging sound replaces the tool's own and shares mLog. SetCursors gives the indices that
    // the cursor test expects.
    SetSound(std::make_unique<LoggingSound>(&area, mLog));
    SetCursors(kNormalCursor, kAlternateCursor);
  }
  VPLToolEnums GetToolType() const override { return kVPLToolDelete; }
  void Begin(const VPLSegment& segment, bool alternate) override {
    Log("Begin", alternate);
    VPLToolObjectBasedOnUpAction::Begin(segment, alternate);
  }
  void Drag(const VPLSegment& segment, bool alternate) override {
    Log("Drag", alternate);
    VPLToolObjectBasedOnUpAction::Drag(segment, alternate);
  }
  void End(const VPLSegment& segment, bool alternate) override {
    Log("End", alternate);
    VPLToolObjectBasedOnUpAction::End(segment, alternate);
  }
  // Logs after the base call, so the base's action sound shows before "Act" in the log.
  void Act(const VPLSegment& segment, bool alternate) override {
    VPLToolObjectBasedOnUpAction::Act(segment, alternate);
    Log("Act", alternate);
  }

  std::vector<std::string> mLog;

 private:
  void Log(const char* step, bool alternate) {
    mLog.push_back(std::string(step) + (alternate ? "+" : ""));
  }
};

// One mouse event: its flags, and whether it lands on the box or at kAway.
struct Event {
  int32_t mFlags;
  bool mOnObject;
};

class VPLToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mWorld.AddBox(kPlace);
    // The box's screen point, so events flagged on-object land on the box.
    mOnObject = mWorld.Stage().ScreenPointOf(kPlace);
  }
  bool Send(ProbeTool& tool, const Event& event) {
    const UUPoint at = event.mOnObject ? mOnObject : kAway;
    // Returns OnMouse's answer, which is the engaged flag after the event.
    return tool.OnMouse(VPLPickEvent(0, at.mX, at.mY, event.mFlags));
  }

  AreaWorld mWorld;
  UUPoint mOnObject{0, 0};
};

constexpr int32_t kPress = kVPLPress | kVPLHeld;
constexpr int32_t kHeldMove = kVPLHeld;

TEST_F(VPLToolTest, PressDragAndReleaseBecomeBeginDragAndEnd) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<std::string> log;
  };
  // A press away from the box engages nothing, so later events over the box log nothing. A release
  // over the box runs End, then Act with its action sound, then the release sound; released away
  // from it, Act and the action are skipped. A move with flags 0 logs no Drag.
  const std::vector<Case> cases{
      {"press over nothing", {{kPress, false}, {kHeldMove, true}, {kVPLRelease, true}}, {}},
      {"click",
       {{kPress, true}, {kVPLRelease, true}},
       {"Begin", "press", "End", "action", "Act", "release"}},
      {"a move without a held button",
       {{kPress, true}, {0, true}, {kVPLRelease, true}},
       {"Begin", "press", "End", "action", "Act", "release"}},
      {"Shift during the drag",
       {{kPress, true}, {kHeldMove | kVPLAlternate, true}, {kVPLRelease, true}},
       {"Begin", "press", "Drag+", "End", "action", "Act", "release"}},
      {"release outside the box",
       {{kPress, true}, {kHeldMove, false}, {kVPLRelease, false}},
       {"Begin", "press", "Drag", "End", "release"}},
  };
  for (const Case& c : cases) {
    ProbeTool tool(mWorld.Area());
    for (const Event& event : c.events) Send(tool, event);
    EXPECT_EQ(tool.mLog, c.log) << c.name;
    // Every sequence ends with the tool let go and nothing picked, whatever the release did.
    EXPECT_FALSE(tool.IsEngaged()) << c.name;
    EXPECT_EQ(tool.GetPickedObject(), nullptr) << c.name;
  }
}

TEST_F(VPLToolTest, OnMouseAnswersTheEngagedFlag) {
  ProbeTool tool(mWorld.Area());
  // A press over nothing answers false. Once the tool is engaged on the box, a held move away
  // still answers true until the release.
  EXPECT_FALSE(Send(tool, {kPress, false}));
  EXPECT_TRUE(Send(tool, {kPress, true}));
  EXPECT_TRUE(Send(tool, {kHeldMove, false}));
  EXPECT_FALSE(Send(tool, {kVPLRelease, false}));
}

TEST_F(VPLToolTest, TheCursorFollowsShiftAtEveryEvent) {
  VPL3DCursorSet cursors;
  cursors.Load(mWorld.Stage().Stage());
  VPL3DCursorSet::SetGlobal(&cursors);
  ProbeTool tool(mWorld.Area());
  // The alternate flag alone switches to the alternate cursor, even with no button down. A later
  // press without the flag goes back to the normal cursor.
  for (const auto& [flags, cursor] :
       {std::pair{0, kNormalCursor}, std::pair{int32_t{kVPLAlternate}, kAlternateCursor},
        std::pair{kPress, kNormalCursor}}) {
    Send(tool, {flags, false});
    EXPECT_EQ(cursors.GetCurrentIndex(), cursor) << flags;
  }
  cursors.Hide();
  // Cleared before the local cursor set goes out of scope, so the global is not left pointing at
  // it.
  VPL3DCursorSet::SetGlobal(nullptr);
}

TEST_F(VPLToolTest, AChangeMarksTheCreationModifiedAndTakesTheCheckpointBeforeIt) {
  struct Changer : public ProbeTool {
    using ProbeTool::ProbeTool;
    // Marks the change before removing the picked box, so the checkpoint holds the creation with
    // the box still in it.
    void Act(const VPLSegment& segment, bool alternate) override {
      ProbeTool::Act(segment, alternate);
      MarkChanged();
      mCreation->RemoveObject(mPicked);
      mPicked = nullptr;
    }
  };
  // Recorded before the tool acts; Undo must bring the creation back to exactly these bytes.
  const std::vector<uint8_t> before = RecordOf(mWorld.Creation());
  // Cleared so that IsModified afterwards comes only from the tool's change.
  mWorld.Creation().SetModified(false);
  Changer tool(mWorld.Area());
  Send(tool, {kPress, true});
  Send(tool, {kVPLRelease, true});
  EXPECT_TRUE(mWorld.Creation().IsEmpty());
  EXPECT_TRUE(mWorld.Creation().IsModified());
  mWorld.Area().Undo();
  EXPECT_EQ(RecordOf(mWorld.Creation()), before);
}

}  // namespace
