/*
 * Runs due tasks until the manager stops, then waits until the earliest due time or a wake.
 * INT_MAX means nothing is due, so the wait is unbounded.
 */
#include "foundation/win/WinAFPulseTaskThread.h"

#include "foundation/af/AFPulseTask.h"
#include "foundation/al/ALMilliseconds.h"

#include <climits>

void WinAFPulseTaskThread::Run() {
  while (!mManager.IsStopping()) {
    mManager.RunDueTasks();
    const int32_t earliest = mManager.EarliestDue();
    DWORD wait = INFINITE;
    if (earliest != INT_MAX) {
      // The difference is taken in 64 bits so it cannot overflow; a time already past gives a wait
      // of 0.
      const int64_t remaining = int64_t{earliest} - static_cast<int32_t>(ALMilliseconds());
      wait = remaining > 0 ? static_cast<DWORD>(remaining) : 0;
    }
    mManager.AwaitWake(wait);
  }
}
