/*
 * Exercises threads, events, multi-object waits, thread-local slots, critical sections and thread
 * priorities on the platform's kernel layer. Any wait that could hang runs on a thread of its own
 * and is bounded by WaitUntil and EndUnless, so a missing wake ends the run instead of hanging it.
 * SleepingObjectWaits tells when a wait really sleeps before an event is set, and
 * ObjectWaitWakeUps counts how many sleeping waits each set woke.
 */
#include "platform/win32/KernelObject.h"
#include "platform/win32/kernel.h"
#include "tests/support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Milliseconds, for waits on threads expected to end promptly.
constexpr DWORD kGenerous = 10000;

std::atomic<int> gRuns{0};
// The parameter comes back as the thread's exit code, so passing 42 makes GetExitCodeThread answer
// 42.
DWORD CountRun(LPVOID parameter) {
  ++gRuns;
  return static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter));
}

TEST(KernelThreadTest, SuspendedThreadRunsOnlyAfterResume) {
  gRuns = 0;
  DWORD id = 0;
  HANDLE thread =
      CreateThread(nullptr, 0, CountRun, reinterpret_cast<LPVOID>(42), CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  // Suspended, the thread is neither signalled nor run; ResumeThread answers the previous suspend
  // count, 1.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  EXPECT_EQ(gRuns, 0);
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  EXPECT_EQ(gRuns, 1);
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
  EXPECT_EQ(exitCode, 42u);
  EXPECT_TRUE(CloseHandle(thread));
  // A handle already closed is refused with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(CloseHandle(thread));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(KernelThreadTest, AutoResetEventWakesOneWaitManualResetStaysSet) {
  HANDLE autoEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE manualEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
  SetEvent(autoEvent);
  SetEvent(manualEvent);
  // One successful wait consumes the auto-reset event, so the next times out; the manual-reset one
  // stays set until ResetEvent.
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
  ResetEvent(manualEvent);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 1), WAIT_TIMEOUT);
  CloseHandle(autoEvent);
  CloseHandle(manualEvent);
}

TEST(KernelThreadTest, WaitForMultipleAnswersTheFirstSignalledOrAll) {
  HANDLE events[2] = {CreateEventA(nullptr, TRUE, FALSE, nullptr),
                      CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  SetEvent(events[1]);
  // With only index 1 set, a wait for any answers WAIT_OBJECT_0 + 1, while a wait for all times
  // out until both are set.
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(events[0]);
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_OBJECT_0);
  // A handle value that was never created makes the wait fail.
  HANDLE bogus[1] = {reinterpret_cast<HANDLE>(0x1234)};
  EXPECT_EQ(WaitForMultipleObjects(1, bogus, FALSE, 0), WAIT_FAILED);
  CloseHandle(events[0]);
  CloseHandle(events[1]);
}

// Auto-reset event that SetWakeEvent sets from another thread.
HANDLE gWake = nullptr;
DWORD SetWakeEvent(LPVOID) {
  SetEvent(gWake);
  return 0;
}

// A waiting thread, on objects made signalled one by one.
struct Waiter {
  // Members start in declaration order, so handles and answer are ready before the thread starts
  // and reads them.
  Waiter(std::vector<HANDLE> waitedOn, BOOL all)
      : handles(std::move(waitedOn)), thread([this, all] {
          answer = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), all,
                                          INFINITE);
        }) {}
  std::vector<HANDLE> handles;
  // WAIT_FAILED marks a wait not yet answered, since the waits here answer WAIT_OBJECT_0 plus an
  // index.
  std::atomic<DWORD> answer{WAIT_FAILED};
  std::thread thread;
};

// Blocks until the platform counts this many sleeping waits. Setting an event before the wait
// sleeps would not test the wake.
void AwaitSleepingWaits(size_t count) {
  vpl::test::EndUnless(
      vpl::test::WaitUntil([count] { return vpl::platform::SleepingObjectWaits() >= count; }),
      "the waits to sleep");
}

// The waiter's wait ended: one that never wakes fails the run, not hangs it.
void JoinWoken(Waiter& waiter) {
  vpl::test::EndUnless(vpl::test::WaitUntil([&] { return waiter.answer != WAIT_FAILED; }),
                       "a woken wait to end");
  waiter.thread.join();
}

// The infinite wait sleeps on its own thread, so that a wake that never
// comes fails the test instead of hanging it.
TEST(KernelThreadTest, AnotherThreadWakesAnInfiniteWait) {
  gWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // The count is taken first so that only this test's wait is awaited.
  const size_t sleeping = vpl::platform::SleepingObjectWaits();
  std::atomic<DWORD> answer{WAIT_FAILED};
  std::thread waiter([&answer] { answer = WaitForSingleObject(gWake, INFINITE); });
  AwaitSleepingWaits(sleeping + 1);
  HANDLE thread = CreateThread(nullptr, 0, SetWakeEvent, nullptr, 0, nullptr);
  vpl::test::EndUnless(vpl::test::WaitUntil([&answer] { return answer != WAIT_FAILED; }),
                       "the infinite wait to wake");
  waiter.join();
  EXPECT_EQ(answer, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseHandle(thread);
  CloseHandle(gWake);
}

// Setting an event wakes the waits on it, a wait on several objects on any
// of them, and a wait for all of them on each until all are set; no other.
TEST(KernelThreadTest, AnEventWakesOnlyTheWaitsOnIt) {
  HANDLE events[5];
  for (HANDLE& event : events) event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE unwaited = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const size_t sleeping = vpl::platform::SleepingObjectWaits();
  Waiter one({events[0]}, FALSE);
  Waiter either({events[1], events[2]}, FALSE);
  Waiter both({events[3], events[4]}, TRUE);
  AwaitSleepingWaits(sleeping + 3);
  // Baseline for counting wakes: setting the event no one waits on adds none.
  const uint64_t wakeUps = vpl::platform::ObjectWaitWakeUps();
  SetEvent(unwaited);
  EXPECT_EQ(vpl::platform::ObjectWaitWakeUps(), wakeUps);
  SetEvent(events[2]);
  JoinWoken(either);
  EXPECT_EQ(either.answer, WAIT_OBJECT_0 + 1);
  EXPECT_EQ(vpl::platform::ObjectWaitWakeUps(), wakeUps + 1);
  SetEvent(events[3]);
  // Setting one of both's events wakes its wait once, but it sleeps again with answer still unset,
  // because events[4] is not yet set.
  EXPECT_EQ(vpl::platform::ObjectWaitWakeUps(), wakeUps + 2);
  EXPECT_EQ(both.answer, WAIT_FAILED);
  SetEvent(events[4]);
  JoinWoken(both);
  EXPECT_EQ(both.answer, WAIT_OBJECT_0);
  // Each set so far woke exactly one sleeping wait: four sets, four wakes.
  EXPECT_EQ(vpl::platform::ObjectWaitWakeUps(), wakeUps + 3);
  SetEvent(events[0]);
  JoinWoken(one);
  EXPECT_EQ(one.answer, WAIT_OBJECT_0);
  EXPECT_EQ(vpl::platform::ObjectWaitWakeUps(), wakeUps + 4);
  // The wait for all took both auto-reset events.
  EXPECT_EQ(WaitForMultipleObjects(2, &events[3], FALSE, 0), WAIT_TIMEOUT);
  for (HANDLE event : events) CloseHandle(event);
  CloseHandle(unwaited);
}

DWORD gSlot = TLS_OUT_OF_INDEXES;
// Answers 1 when the slot reads empty on the new thread, 0 when it sees the main thread's value.
DWORD ReadSlot(LPVOID) { return TlsGetValue(gSlot) == nullptr ? 1 : 0; }

TEST(KernelThreadTest, ThreadLocalSlotsAreSeparatePerThread) {
  gSlot = TlsAlloc();
  ASSERT_NE(gSlot, TLS_OUT_OF_INDEXES);
  int value = 0;
  EXPECT_TRUE(TlsSetValue(gSlot, &value));
  EXPECT_EQ(TlsGetValue(gSlot), &value);
  HANDLE thread = CreateThread(nullptr, 0, ReadSlot, nullptr, 0, nullptr);
  WaitForSingleObject(thread, kGenerous);
  DWORD emptyOnOtherThread = 0;
  GetExitCodeThread(thread, &emptyOnOtherThread);
  EXPECT_EQ(emptyOnOtherThread, 1u);
  CloseHandle(thread);
  EXPECT_TRUE(TlsFree(gSlot));
  // Freeing a slot already freed is refused.
  EXPECT_FALSE(TlsFree(gSlot));
}

DWORD EnterTwiceAndLeave(LPVOID parameter) {
  auto* section = static_cast<CRITICAL_SECTION*>(parameter);
  EnterCriticalSection(section);
  // A section that is not recursive would deadlock here, on its own owner.
  EnterCriticalSection(section);
  LeaveCriticalSection(section);
  LeaveCriticalSection(section);
  return 0;
}

// The owner enters again without waiting for itself, and as many leaves
// free the section for another thread. Both run on threads of their own,
// so a section that blocks its owner fails the test instead of hanging it.
TEST(KernelThreadTest, CriticalSectionIsRecursive) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  // Workers run one after the other: the second enters only if the first's two leaves released the
  // section, or its wait times out.
  for (int thread = 0; thread < 2; ++thread) {
    HANDLE worker = CreateThread(nullptr, 0, EnterTwiceAndLeave, &section, 0, nullptr);
    ASSERT_NE(worker, nullptr);
    ASSERT_EQ(WaitForSingleObject(worker, kGenerous), WAIT_OBJECT_0) << "thread " << thread;
    CloseHandle(worker);
  }
  DeleteCriticalSection(&section);
}

TEST(KernelThreadTest, PrioritiesCannotBeRaisedWithoutPrivileges) {
  HANDLE self = GetCurrentThread();
  EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_NORMAL);
  SetLastError(0);
  // Raising needs privileges: refused with ERROR_ACCESS_DENIED and the priority unchanged, while
  // setting it to NORMAL again is allowed.
  EXPECT_FALSE(SetThreadPriority(self, THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_NORMAL));
  // A null handle is refused by both calls: the setter with ERROR_INVALID_HANDLE, the getter with
  // THREAD_PRIORITY_ERROR_RETURN.
  EXPECT_FALSE(SetThreadPriority(nullptr, THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
}

}  // namespace
