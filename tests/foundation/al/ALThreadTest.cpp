#include "foundation/al/ALThread.h"
#include "tests/support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iterator>

namespace {

// Records which object ALCurrentThread answers on the new thread, then
// waits on an event so the test can observe the running state.
class ProbeThread : public ALUserThread {
 public:
  ProbeThread() : mRelease(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~ProbeThread() override { CloseHandle(mRelease); }
  void Run() override {
    mSeenSelf = ALCurrentThread();
    mSeenId = GetCurrentThreadId();
    mRuns.fetch_add(1);
    WaitForSingleObject(mRelease, INFINITE);
  }
  HANDLE mRelease;
  std::atomic<int> mRuns{0};
  ALThread* mSeenSelf = nullptr;
  DWORD mSeenId = 0;
};

TEST(ALThreadTest, MainThreadIsRegisteredBeforeMain) {
  EXPECT_EQ(ALCurrentThread(), ALGetMainThread());
  EXPECT_EQ(ALGetMainThread()->GetThreadId(), GetCurrentThreadId());
}

TEST(ALThreadTest, UserThreadStartsSuspendedRunsAndFinishes) {
  ProbeThread thread;
  EXPECT_EQ(thread.GetState(), kALThreadCreated);
  EXPECT_NE(thread.GetThreadId(), 0u);
  EXPECT_EQ(thread.mRuns.load(), 0);

  EXPECT_EQ(thread.Start(), 1u);  // the previous suspend count
  EXPECT_EQ(thread.GetState(), kALThreadRunning);
  SetEvent(thread.mRelease);
  vpl::test::EndUnless(
      vpl::test::WaitUntil([&thread] { return thread.GetState() == kALThreadFinished; }),
      "the released thread to finish");
  EXPECT_EQ(thread.WaitForExit(), WAIT_OBJECT_0);

  EXPECT_EQ(thread.GetState(), kALThreadFinished);
  EXPECT_EQ(thread.mRuns.load(), 1);
  EXPECT_EQ(thread.mSeenSelf, &thread);
  EXPECT_EQ(thread.mSeenId, thread.GetThreadId());
  EXPECT_EQ(ALCurrentThread(), ALGetMainThread());
}

size_t ThreadsOfThisProcess() {
  const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
  return static_cast<size_t>(std::distance(begin(tasks), end(tasks)));
}

// A thread its owner never started ends with the object, and never runs
// (the probe's body would wait for ever): left suspended, it would stay for
// the rest of the process.
TEST(ALThreadTest, AThreadNeverStartedEndsWithItsObjectWithoutRunning) {
  const vpl::test::StepsWatch watch("the thread never started to end with its object");
  const size_t before = ThreadsOfThisProcess();
  {
    ProbeThread thread;
    EXPECT_EQ(ThreadsOfThisProcess(), before + 1);
  }
  EXPECT_TRUE(vpl::test::WaitUntil([before] { return ThreadsOfThisProcess() <= before; }));
}

}  // namespace
