/*
 * Checks how the stage runs frames when driven on the test's thread: update requests, waiting for
 * the first paint, pauses, act switches, notification walks, the close handshake, display
 * strategies and idle resting. The fixture wraps a StageOnTestThread whose act maker hands out
 * numbered LoggingActs. Every object writes into one shared log, so each test compares the order
 * of entries. TakeLog empties the log between steps, so each expectation sees only what one step
 * produced. The rest tests also run idle passes on a clock of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StageTestSupport.h"
#include "mm/drawing/MMControlSurface.h"
#include "mm/drawing/MMDrawingSurface.h"
#include "mm/drawing/MMRegion.h"
#include "mm/stage/MMCursorController.h"
#include "mm/stage/MMInputStrategy.h"
#include "mm/stage/MMStageControl.h"
#include "mm/tasks/MMTaskClient.h"
#include "mm/tasks/MMTaskManager.h"
#include "platform/win32/testhooks.h"

namespace {

using ::testing::Test;

// Runs on the test's thread in place of the stage thread.
class MMStageTest : public Test {
 protected:
  // Each call of the act maker bumps mActs, so acts are named "act1", "act2" and so on, and
  // callbacks can tell which act is current; mActs is declared before mRun, so it is zero before
  // mRun is built.
  MMStageTest()
      : mRun([this](MMStage* stage) {
          return new (ALGlobalAllocator)
              LoggingAct(stage, mRun.mLog, "act" + std::to_string(++mActs));
        }) {}

  MMStage* Stage() { return mRun.mStage; }
  // std::exchange returns the log and leaves an empty one, so later entries start fresh.
  StageLog TakeLog() { return std::exchange(mRun.mLog, {}); }
  // The callback is heap-allocated and reference-counted so the task client can hold it; it logs
  // the entry, then runs the optional action.
  UURefCount<UUCallback> Logger(std::string entry, std::function<void()> action = {}) {
    return UURefCount<UUCallback>(
        new (ALGlobalAllocator) StageLogCallback(mRun.mLog, std::move(entry), std::move(action)));
  }

  int mActs = 0;
  StageOnTestThread mRun;
};

// The expected order shows that the task due at now + 40 runs as the clock advances, before the
// after-advance notifications. Each notification fires for its own event, whatever order they were
// added in.
TEST_F(MMStageTest, AFrameAdvancesNotifiesDrawsPresentsNotifiesAndUpdatesSound) {
  mRun.Start();
  StageLogCallback first(mRun.mLog, "notify0");
  StageLogCallback second(mRun.mLog, "notify1");
  Stage()->AddEventNotification(MMStage::kAfterPresent, &second);
  Stage()->AddEventNotification(MMStage::kAfterAdvance, &first);
  const int32_t now = Stage()->GetTaskManager()->GetNow();
  Stage()->GetTaskClient()->ScheduleTask(Logger("task"), Stage()->GetTaskClient()->GetTime() + 40);
  TakeLog();

  Stage()->RequestUpdate(now + 40, true);
  Stage()->RunPendingUpdate();
  EXPECT_EQ(TakeLog(), (StageLog{"task", "notify0", "draw", "present", "notify1", "sound-update"}));
  EXPECT_EQ(Stage()->GetTaskManager()->GetNow(), now + 40);
  EXPECT_EQ(Stage()->GetPendingUpdateTime(), kMMNever);

  // Registrations persist; a frame without drawing only advances.
  Stage()->RequestUpdate(now + 50, false);
  // The log stays empty, so a frame that does not draw fires neither notification nor the sound
  // update.
  Stage()->RunPendingUpdate();
  EXPECT_TRUE(TakeLog().empty());
  mRun.Frame();
  EXPECT_EQ(TakeLog(), (StageLog{"notify0", "draw", "present", "notify1", "sound-update"}));
}

// Both the time and the draw flag come from the second request, even though its time is earlier.
TEST_F(MMStageTest, ALaterUpdateRequestReplacesTheEarlierOne) {
  Stage()->RequestUpdate(500, false);
  Stage()->RequestUpdate(300, true);
  EXPECT_EQ(Stage()->GetPendingUpdateTime(), 300);
  EXPECT_TRUE(Stage()->GetPendingUpdateDraws());
}

TEST_F(MMStageTest, NothingIsPresentedBeforeTheControlsFirstPaint) {
  // Without paint, Start does not drain messages, so the control never gets its paint and the
  // first frame draws but does not present.
  mRun.Start(false);
  EXPECT_EQ(Stage()->GetFirstFrameState(), MMStage::kFrameWaitingForPaint);
  EXPECT_EQ(TakeLog(), (StageLog{"sound-unsuspend", "act1-built", "draw"}));
  EXPECT_TRUE(IsWindowVisible(Stage()->GetWindow()->GetHandle()));
  // The back surface is filled red and the control's pixel is checked not to be red, which shows
  // nothing reached the screen.
  Stage()->GetBackSurface()->FillRect(UURect(0, 0, 640, 480), AFColor(AFRGB(255, 0, 0)));
  HWND control = Stage()->GetControl()->GetHandle();
  EXPECT_NE(vpl::platform::WindowPixelAt(control, POINT{10, 10}), 0xFF0000u);
  // Frames asked for meanwhile do nothing.
  mRun.Frame();
  EXPECT_TRUE(TakeLog().empty());

  // The paint came while the first frame was drawing: the whole stage is
  // presented.
  Stage()->OnPaint();
  EXPECT_EQ(Stage()->GetFirstFrameState(), MMStage::kFrameRunning);
  EXPECT_EQ(TakeLog(), (StageLog{"present", "sound-update"}));
  EXPECT_EQ(vpl::platform::WindowPixelAt(control, POINT{10, 10}), 0xFF0000u);
  EXPECT_EQ(vpl::platform::WindowPixelAt(control, POINT{639, 479}), 0xFF0000u);
  EXPECT_EQ(Stage()->GetDirtyRegion().GetCount(), 0);
}

// The paint comes after Init but before any frame, so the state goes straight to running.
TEST_F(MMStageTest, APaintBeforeTheFirstFrameSkipsTheFirstFrameStates) {
  Stage()->Init();
  Stage()->OnPaint();
  EXPECT_EQ(Stage()->GetFirstFrameState(), MMStage::kFrameRunning);
}

TEST_F(MMStageTest, PausesAreCountedAndAppliedByDrawingFrames) {
  mRun.Start();
  StageLogCallback after(mRun.mLog, "notify1");
  Stage()->AddEventNotification(MMStage::kAfterPresent, &after);
  Stage()->GetTaskClient()->ScheduleTask(Logger("task"), Stage()->GetTaskClient()->GetTime() + 10);
  TakeLog();

  // Two pauses are counted. The next drawing frame pauses sound and act between draw and present.
  // The task due at +10 stays queued because Frame does not move the clock.
  Stage()->AddPause();
  Stage()->AddPause();
  mRun.Frame();
  EXPECT_EQ(TakeLog(),
            (StageLog{"draw", "sound-pause", "act-pause", "present", "notify1", "sound-update"}));
  EXPECT_TRUE(Stage()->IsPaused());

  // While paused time stands still and nothing is paused again.
  const int32_t before = Stage()->GetTaskManager()->GetNow();
  // While paused, the update still draws and presents, but the clock stays put and no task,
  // notification or sound update runs.
  Stage()->RequestUpdate(before + 100, true);
  Stage()->RunPendingUpdate();
  EXPECT_EQ(TakeLog(), (StageLog{"draw", "present"}));
  EXPECT_EQ(Stage()->GetTaskManager()->GetNow(), before);

  // One removal leaves the count at one, so the stage stays paused; only the second removal lets
  // the next frame resume.
  Stage()->RemovePause();
  mRun.Frame();
  EXPECT_TRUE(Stage()->IsPaused());
  TakeLog();
  Stage()->RemovePause();
  mRun.Frame();
  EXPECT_FALSE(Stage()->IsPaused());
  // The resuming frame does not fire the after-present notifications.
  EXPECT_EQ(TakeLog(), (StageLog{"draw", "sound-resume", "act-resume", "present", "sound-update"}));
}

TEST_F(MMStageTest, AnActSwitchDestroysTheOldActRunsTasksThenBuildsTheNext) {
  mRun.Start();
  Stage()->GetTaskClient()->ScheduleTask(
      Logger("task",
             [this] { mRun.mLog.push_back(Stage()->GetAct() == nullptr ? "no-act" : "act"); }),
      Stage()->GetTaskClient()->GetTime() + 5);
  TakeLog();
  // The old act is deleted before the due task runs, so the task sees no act; act2 is built after
  // it. The cursor's busy count is back to zero afterwards.
  Stage()->RequestActSwitch();
  Stage()->RequestUpdate(Stage()->GetTaskManager()->GetNow() + 5, false);
  Stage()->RunPendingUpdate();
  EXPECT_EQ(TakeLog(), (StageLog{"act1-deleted", "task", "no-act", "act2-built"}));
  EXPECT_FALSE(Stage()->IsActSwitchPending());
  EXPECT_EQ(Stage()->GetCursorController()->GetBusyCount(), 0);
}

TEST_F(MMStageTest, AStepThatAsksForAnActSwitchIsFollowedAtOnceByAnother) {
  mRun.Start();
  StageLogCallback switcher(mRun.mLog, "switch", [this] {
    // The mActs check makes only act1's frame ask for a switch, so the switch happens once and
    // act2 is built within the same frame.
    if (mActs == 1) Stage()->RequestActSwitch();
  });
  Stage()->AddEventNotification(MMStage::kAfterAdvance, &switcher);
  TakeLog();
  mRun.Frame();
  const StageLog log = TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "act2-built"), log.end());
  EXPECT_EQ(mActs, 2);
}

TEST_F(MMStageTest, NotificationsAddedDuringAWalkRunAndRemovedOnesDoNot) {
  mRun.Start();
  StageLogCallback late(mRun.mLog, "late");
  StageLogCallback removed(mRun.mLog, "removed");
  StageLogCallback adder(mRun.mLog, "adder", [&] {
    Stage()->AddEventNotification(MMStage::kAfterAdvance, &late);
    Stage()->RemoveEventNotification(MMStage::kAfterAdvance, &removed);
    Stage()->RemoveEventNotification(MMStage::kAfterAdvance, &removed);  // absent now: nothing
  });
  // adder is registered before removed, so during the walk it adds late, which still runs in that
  // walk, and takes out removed before its turn comes.
  Stage()->AddEventNotification(MMStage::kAfterAdvance, &adder);
  Stage()->AddEventNotification(MMStage::kAfterAdvance, &removed);
  TakeLog();
  mRun.Frame();
  EXPECT_EQ(TakeLog(), (StageLog{"adder", "late", "draw", "present", "sound-update"}));
  EXPECT_TRUE(Stage()->HasEventNotification(MMStage::kAfterAdvance, &late));
  EXPECT_FALSE(Stage()->HasEventNotification(MMStage::kAfterAdvance, &removed));
  EXPECT_FALSE(Stage()->HasEventNotification(MMStage::kAfterPresent, &late));
}

TEST_F(MMStageTest, TheCloseHandshakeIsRefusedWhileAnUpdateStepRuns) {
  mRun.Start();
  bool answer = true;
  // Asked from inside an update step, AgreeToClose answers false and does not start quitting.
  StageLogCallback closer(mRun.mLog, "close", [&] { answer = Stage()->AgreeToClose(); });
  Stage()->AddEventNotification(MMStage::kAfterAdvance, &closer);
  mRun.Frame();
  EXPECT_FALSE(answer);
  EXPECT_FALSE(Stage()->IsQuitting());
  Stage()->RemoveEventNotification(MMStage::kAfterAdvance, &closer);
  TakeLog();

  // Outside a step the close is agreed: the control and act1 are destroyed, and the window reports
  // it can no longer close.
  EXPECT_TRUE(Stage()->AgreeToClose());
  EXPECT_TRUE(Stage()->IsQuitting());
  EXPECT_EQ(Stage()->GetControl(), nullptr);
  EXPECT_EQ(Stage()->GetAct(), nullptr);
  EXPECT_EQ(TakeLog(), StageLog{"act1-deleted"});
  EXPECT_FALSE(mRun.mWindow->CanClose());
}

TEST_F(MMStageTest, MakingTheCurrentStrategyCurrentAgainKeepsTheDisplay) {
  mRun.Start();
  MMDrawingSurface* back = Stage()->GetBackSurface();
  MMControlSurface* front = Stage()->GetFrontSurface();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(front, nullptr);
  // Neither call rebuilds the display: the back and front surfaces stay the same objects.
  Stage()->SetDisplayModeStrategy(&MMStandard2DDisplayModeStrategy());
  Stage()->SetDisplayModeStrategy(nullptr);
  EXPECT_EQ(Stage()->GetBackSurface(), back);
  EXPECT_EQ(Stage()->GetFrontSurface(), front);
  EXPECT_FALSE(Stage()->LacksDisplay());
}

// Idle passes on a clock of the test's own, a frame's time apart.
class MMStageRestTest : public MMStageTest {
 protected:
  // The stage is expected to rest after this many idle passes in which nothing changes, as the
  // first rest test checks.
  static constexpr int32_t kQuietPasses = 30;
  static constexpr DWORD kFrameTime = 17;

  // Each pass runs at mNow, then the clock moves on by one frame.
  void Passes(int count) {
    for (int i = 0; i < count; ++i) {
      Stage()->RunIdlePass(mNow);
      mNow += kFrameTime;
    }
  }
  // Asked 1 ms after the last pass.
  DWORD Wait() { return Stage()->TimeUntilIdlePass(mNow - kFrameTime + 1); }
  // The static_cast relies on the stage's input strategy being the push kind.
  MMPushInputStrategy* Input() {
    return static_cast<MMPushInputStrategy*>(Stage()->GetInputStrategy());
  }
  // Flags of zero send a release at the same point.
  void Press(int32_t flags) { Input()->SendMouseEvent(MMMouseEvent{0, 10, 10, flags}, true); }
  // Takes what is queued; false when more messages come than a test ever
  // queues, as one that keeps coming back would, for ever.
  bool TakeQueuedMessages() {
    constexpr int kMostMessages = 100;
    for (int taken = 0; taken < kMostMessages; ++taken) {
      if (!Stage()->TakeMessage()) return true;
    }
    return false;
  }

  uint32_t mNow = 1000;
};

// After 29 quiet passes the stage is still awake and waits at most a frame. The 30th pass puts it
// to rest, with 99 ms until the next pass.
TEST_F(MMStageRestTest, AStillStageRestsAndWhatMovesOrIsDueWakesIt) {
  mRun.Start();
  Passes(kQuietPasses - 1);
  EXPECT_FALSE(Stage()->IsResting());
  EXPECT_LE(Wait(), kFrameTime);
  Passes(1);
  ASSERT_TRUE(Stage()->IsResting());
  EXPECT_EQ(Wait(), 99u);

  // A task due before the next resting pass is on time.
  const uint32_t asked = mNow - kFrameTime + 1;
  // The task falls due 40 ms after the moment Wait asks from, which is sooner than 99, so the wait
  // shrinks to 40.
  Stage()->GetTaskClient()->ScheduleTask(Logger("task"),
                                         Stage()->ToStageTime(static_cast<int32_t>(asked + 40)));
  EXPECT_EQ(Wait(), 40u);

  // A timer's tick leaves the rest; any other message taken ends it at once.
  HWND control = Stage()->GetControl()->GetHandle();
  // A WM_TIMER message keeps the stage resting; the WM_NULL that follows wakes it.
  PostMessageA(control, WM_TIMER, 0, 0);
  ASSERT_TRUE(TakeQueuedMessages());
  EXPECT_TRUE(Stage()->IsResting());
  PostMessageA(control, WM_NULL, 0, 0);
  ASSERT_TRUE(TakeQueuedMessages());
  EXPECT_FALSE(Stage()->IsResting());
}

TEST_F(MMStageRestTest, PassesThatShowHoldAButtonOrPlaySoundKeepTheDisplaysPace) {
  mRun.Start();
  StageLogCallback changer(mRun.mLog, "change", [this] {
    MMRegion region;
    region.Set(UURect(0, 0, 8, 8));
    Stage()->AddDirtyRegion(region);
  });
  // The cast holds because the fixture builds the stage with recordSound left true.
  auto* sound = static_cast<RecordingSoundManager*>(Stage()->GetSoundManager());
  const std::vector<std::pair<std::string, std::function<void(bool)>>> movers = {
      {"a frame shown",
       [&](bool on) {
         if (on) {
           Stage()->AddEventNotification(MMStage::kAfterAdvance, &changer);
         } else {
           Stage()->RemoveEventNotification(MMStage::kAfterAdvance, &changer);
         }
       }},
      {"a button held", [&](bool on) { Press(on ? kMMMouseButtonDown | kMMMousePress : 0); }},
      {"a sound playing", [&](bool on) { sound->mPlaying = on; }},
  };
  // Each round first rests the stage, then turns one cause on. A single pass must wake it, and 60
  // more passes must keep it awake at the display's pace.
  for (const auto& [name, move] : movers) {
    SCOPED_TRACE(name);
    Passes(kQuietPasses);
    ASSERT_TRUE(Stage()->IsResting());
    move(true);
    Passes(1);
    EXPECT_FALSE(Stage()->IsResting());
    Passes(2 * kQuietPasses);
    EXPECT_FALSE(Stage()->IsResting());
    EXPECT_LE(Wait(), kFrameTime);
    // Turning the cause off again lets the next round start from a stage that can rest.
    move(false);
  }
}

}  // namespace
