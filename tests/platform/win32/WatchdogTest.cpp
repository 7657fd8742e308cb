#include "platform/win32/Watchdog.h"

#include <pthread.h>
#include <sched.h>

#include <gtest/gtest.h>

#include "tests/support/BoundedWait.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using vpl::platform::Watchdog;

constexpr std::chrono::milliseconds kTime{500};

std::atomic<int> gExpiries{0};
std::promise<void>* gExpired = nullptr;

void CountExpiry() {
  if (++gExpiries == 1 && gExpired != nullptr) gExpired->set_value();
}

void PinToProcessor(int processor) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

// Keeps the thread on a processor, or in line for one, until told.
void Work(const std::atomic<bool>& done) {
  while (!done.load()) {
  }
}

// One called off in time never expires, however long its time: its end
// does not wait that time out. One left standing while its thread waits
// expires.
TEST(WatchdogTest, ExpiresOnlyWhenItsThreadWaitsPastItsTime) {
  gExpiries = 0;
  { const Watchdog calledOff(std::chrono::hours(1), CountExpiry); }
  EXPECT_EQ(gExpiries, 0);

  std::promise<void> expired;
  gExpired = &expired;
  {
    const Watchdog standing(kTime, CountExpiry);
    EXPECT_EQ(expired.get_future().wait_for(vpl::test::kWaitBound), std::future_status::ready);
  }
  gExpired = nullptr;
}

// A thread that works far past the time, sharing its processor with three
// others so that it also waits in line for it, has not waited: a step slowed
// by a busy machine is not taken for one stuck.
TEST(WatchdogTest, TimeAThreadWorksOrWaitsForAProcessorDoesNotCount) {
  gExpiries = 0;
  const int processor = sched_getcpu();
  std::atomic<bool> done{false};
  std::vector<std::thread> others;
  for (int n = 0; n < 3; ++n) {
    others.emplace_back([&] {
      PinToProcessor(processor);
      Work(done);
    });
  }
  std::thread([&] {
    PinToProcessor(processor);
    const Watchdog working(kTime, CountExpiry);
    const auto until = std::chrono::steady_clock::now() + 4 * kTime;
    while (std::chrono::steady_clock::now() < until) {
    }
  }).join();
  done = true;
  for (std::thread& other : others) other.join();
  EXPECT_EQ(gExpiries, 0);
}

}  // namespace
