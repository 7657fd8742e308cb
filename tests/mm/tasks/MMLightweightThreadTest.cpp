/*
 * Tests a thread that runs as a series of steps on a task manager's clock, where each step may
 * sleep to set the time of the next one and returning false ends the thread. ScriptedThread
 * appends each step as "state@time" to a shared log, and also appends the suspend and resume
 * hooks. The fixture empties that log with Take after each phase. Each test drives time with
 * RunUntil and compares the log it collected against the expected list.
 */
#include "mm/tasks/MMLightweightThread.h"

#include "mm/tasks/MMTaskClient.h"
#include "mm/tasks/MMTaskManager.h"
#include "tests/mm/tasks/TaskTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Logs "state@time" for each step and the hooks, and steps as told.
class ScriptedThread : public MMLightweightThread {
 public:
  // The log is only pointed at, not owned, so it must outlive the thread; the fixture declares
  // mLog before mThread for this.
  ScriptedThread(MMTaskClient* client, Log* log) : MMLightweightThread(client), mLog(log) {}

  bool Step() override {
    // The state is logged as its integer value, before mStep runs, so a step that ends the thread
    // still leaves its entry.
    mLog->push_back(std::to_string(GetState()) + "@" + std::to_string(GetTaskClient()->GetTime()));
    return mStep(*this);
  }
  void OnSuspend() override { mLog->push_back("suspend"); }
  void OnResume() override { mLog->push_back("resume"); }

  using MMLightweightThread::Sleep;
  using MMLightweightThread::SleepUntil;

  // By default a step sleeps 100 and continues, so a started thread steps at 0, 100, 200 and so
  // on.
  std::function<bool(ScriptedThread&)> mStep = [](ScriptedThread& t) {
    t.Sleep(100);
    return true;
  };

 private:
  Log* mLog;
};

class MMLightweightThreadTest : public ::testing::Test {
 protected:
  // std::exchange hands back everything logged so far and leaves the log empty, so each check sees
  // only the entries made since the last Take.
  Log Take() { return std::exchange(mLog, {}); }

  // Members are built in declaration order: the client needs the manager, and the thread needs the
  // client and the log.
  MMTaskManager mManager;
  MMTaskClient mClient{&mManager};
  Log mLog;
  ScriptedThread mThread{&mClient, &mLog};
};

TEST_F(MMLightweightThreadTest, StepsRunAtTheTimesTheyNameUntilOneEnds) {
  int steps = 0;
  mThread.mStep = [&](ScriptedThread& t) {
    // The third step returns false, which ends the thread after its "2@250" entry has been logged.
    if (++steps == 3) return false;
    if (steps == 2) {
      t.SleepUntil(250);
    } else {
      EXPECT_EQ(t.Sleep(100), 100);
      t.Sleep(5);  // only the first sleep of a step counts
    }
    return true;
  };
  mThread.Start();
  EXPECT_EQ(mThread.GetState(), MMAbstractThread::kStarted);
  // The first step ran at 0 and slept 100, so at 99 the thread is running with its next step still
  // pending.
  mManager.RunUntil(99);
  EXPECT_EQ(mThread.GetState(), MMAbstractThread::kRunning);
  mManager.RunUntil(1000);
  // Traced: step 1 at 0 sleeps 100, step 2 at 100 sleeps until 250, and step 3 at 250 returns
  // false.
  EXPECT_EQ(Take(), (Log{"1@0", "2@100", "2@250"}));
  EXPECT_EQ(mThread.GetState(), MMAbstractThread::kStopped);
}

TEST_F(MMLightweightThreadTest, StopGivesARunningThreadExactlyOneFinalStep) {
  mThread.Start();
  mManager.RunUntil(0);
  // After Stop the state reads kStopped at once; the log then holds one last step with state 3 at
  // time 0 and nothing after it.
  mThread.Stop();
  EXPECT_EQ(mThread.GetState(), MMAbstractThread::kStopped);
  mManager.RunUntil(1000);
  EXPECT_EQ(Take(), (Log{"1@0", "3@0"}));

  mThread.Start();
  mThread.Stop();  // not yet stepped: the queued first step is cancelled
  mManager.RunUntil(2000);
  EXPECT_EQ(Take(), Log{});
}

TEST_F(MMLightweightThreadTest, ASleepWithoutLimitWaitsUntilWoken) {
  mThread.mStep = [](ScriptedThread& t) {
    // A sleep of INT_MAX has no limit: the thread suspends, and even at INT_MAX - 1 no step has
    // run.
    t.Sleep(INT_MAX);
    return true;
  };
  mThread.Start();
  mManager.RunUntil(10);
  EXPECT_TRUE(mThread.IsSuspended());
  mManager.RunUntil(INT_MAX - 1);
  EXPECT_EQ(Take(), (Log{"1@0", "suspend"}));

  mManager.RunUntil(0);
  mThread.WakeIn(50);
  mManager.RunUntil(100);
  EXPECT_EQ(Take(), (Log{"resume", "2@50", "suspend"}));
  // WakeNow with the clock at 100 runs the step at 100, and WakeAt(130) sets a later one; each
  // wake logs resume before its step.
  mThread.WakeNow();
  mManager.RunUntil(100);
  mThread.WakeAt(130);
  mManager.RunUntil(200);
  EXPECT_EQ(Take(), (Log{"resume", "2@100", "suspend", "resume", "2@130", "suspend"}));
}

TEST_F(MMLightweightThreadTest, WakeAndSuspendMoveThePendingStep) {
  mThread.Start();
  mManager.RunUntil(0);        // next step at 100
  // The step at 0 slept until 100; WakeAt moves that pending step to 40, and ScheduleStepAt adds a
  // second one. Each of these steps sleeps 100 again.
  mThread.WakeAt(40);          // moved earlier
  mThread.ScheduleStepAt(60);  // and one more
  mManager.RunUntil(70);
  EXPECT_EQ(Take(), (Log{"1@0", "2@40", "2@60"}));
  mThread.Suspend();  // cancels both pending steps (140 and 160)
  // A second Suspend logs no second hook.
  mThread.Suspend();
  mManager.RunUntil(500);
  EXPECT_EQ(Take(), Log{"suspend"});
}

TEST_F(MMLightweightThreadTest, AStartedThreadCanWaitBeforeItsFirstStep) {
  mThread.Start();
  // WakeAt(INT_MAX) pushes the first step out of reach, and WakeIn(0) later brings it back to the
  // current time of 1000.
  mThread.WakeAt(INT_MAX);  // no hook: the thread has not stepped yet
  mManager.RunUntil(1000);
  EXPECT_EQ(Take(), Log{});
  mThread.WakeIn(0);
  mManager.RunUntil(1000);
  EXPECT_EQ(Take(), Log{"1@1000"});
}

TEST_F(MMLightweightThreadTest, DeletingAStartedThreadCancelsItsPendingStep) {
  // Covers deleting a thread before its first step and deleting it while the step at 100 is
  // pending.
  for (const int32_t stepsBefore : {0, 1}) {
    auto* thread = new ScriptedThread(&mClient, &mLog);
    thread->Start();
    if (stepsBefore > 0) mManager.RunUntil(0);  // the next step is due at 100
    delete thread;
    Take();
    mManager.RunUntil(1000);
    EXPECT_EQ(Take(), Log{}) << stepsBefore;
  }
}

TEST_F(MMLightweightThreadTest, PausingTheClientDelaysTheNextStep) {
  mThread.Start();
  mManager.RunUntil(0);
  mManager.RunUntil(50);
  // Paused at 50 with 50 left before the step due at 100. Pausing for 500 moves the step to
  // manager time 600, while the client clock still logs 100.
  mClient.Pause();
  mManager.RunUntil(550);
  mClient.Resume();
  mManager.RunUntil(599);
  EXPECT_EQ(Take(), Log{"1@0"});
  mManager.RunUntil(600);
  EXPECT_EQ(Take(), Log{"2@100"});
}

TEST_F(MMLightweightThreadTest, PostedBindingsStartAndStopTheThread) {
  const MMTaskCallback start = mThread.MakeStartCallback();
  const MMTaskCallback stop = mThread.MakeStopCallback();
  // Posting only queues the start, so the state stays kStopped until the manager runs.
  start.Post();
  EXPECT_EQ(mThread.GetState(), MMAbstractThread::kStopped);
  mManager.RunUntil(0);
  EXPECT_EQ(Take(), Log{"1@0"});
  mThread.MakeSuspendCallback().Post();
  mManager.RunUntil(500);
  EXPECT_EQ(Take(), Log{"suspend"});
  mThread.MakeWakeCallback().Post();
  // The wake and the stop both run at 500: resume is logged, then the single final step with state
  // 3.
  stop.Post();
  mManager.RunUntil(500);
  EXPECT_EQ(Take(), (Log{"resume", "3@500"}));
  EXPECT_EQ(mThread.GetState(), MMAbstractThread::kStopped);
}

}  // namespace
