// Processes forked from the program. A library may fork a helper without
// starting another program in it (SDL shows a message box so on X11): the
// helper inherits the descriptors that hold the program's locks and the
// handlers of its signals. Killed alone, the program would leave the helper
// holding its locks, deaf to SIGTERM, and every later start would take the
// program for running. The fork handler below runs in each such helper; it
// may only make the calls a signal handler may, since the helper has one
// thread and another may have held any lock at the fork. The descriptors
// and signals are kept in bits of atomic words for that reason.

#include "platform/win32/ForkedChildren.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>
#include <string>

namespace {

using Bits = std::atomic<uint64_t>;
static_assert(Bits::is_always_lock_free);

constexpr int kBitsPerWord = 64;
// A lock descriptor numbered past these stays open in a helper, which then
// still ends with the program.
constexpr int kTrackedDescriptors = 1 << 16;
constexpr int kDescriptorWords = kTrackedDescriptors / kBitsPerWord;

Bits gLockDescriptors[kDescriptorWords];
// Bit n - 1 stands for signal n.
Bits gDefaultSignals;
std::atomic<pid_t> gForkingProcess;
// The process the program runs in, from its start: every process forked
// from it has another id.
const pid_t gProgramProcess = getpid();

// The watched helpers' ids, in memory the helpers share with the program,
// since only a helper knows its id before the call that forked it returns.
constexpr int kHelperSlots = 8;
constexpr pid_t kFreeSlot = 0;
constexpr pid_t kClaimedSlot = -1;
struct SharedHelpers {
  std::atomic<bool> ending;
  std::atomic<pid_t> helpers[kHelperSlots];
};
static_assert(std::atomic<pid_t>::is_always_lock_free);
std::atomic<SharedHelpers*> gShared{nullptr};
thread_local int tHelperSlot = -1;

SharedHelpers* Shared() {
  static SharedHelpers* const shared = [] {
    void* page = mmap(nullptr, sizeof(SharedHelpers), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    auto* made = page != MAP_FAILED ? new (page) SharedHelpers{} : nullptr;
    gShared.store(made);
    return made;
  }();
  return shared;
}

// The process's parent, from its status line; 0 when it is gone.
pid_t ParentOf(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  std::istringstream fields(line.substr(nameEnd + 1));
  char state = 0;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

std::atomic<void (*)(pid_t)> gBeforeKillHook{nullptr};

// Kills the process if it is this one's child. Its pidfd, taken before the
// look at its parent, stands for that one process for good: when the
// helper is reaped between the look and the kill and its id given to
// another process, the kill reaches no one. Without pidfds the id is
// killed, which leaves that moment open.
void KillIfOurs(pid_t process) {
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, process, 0));
  if (handle < 0 && errno == ESRCH) return;
  const bool ours = ParentOf(process) == getpid();
  if (void (*hook)(pid_t) = gBeforeKillHook.load()) hook(process);
  if (handle < 0) {
    if (ours) kill(process, SIGKILL);
    return;
  }
  if (ours) syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
  close(handle);
}

// The id goes before the look at the end, and the end's mark before its
// look at the ids: a helper forked as the program ends is killed by one
// side or the other.
void TellTheWatch() {
  SharedHelpers* shared = gShared.load();
  if (shared == nullptr || tHelperSlot < 0) return;
  shared->helpers[tHelperSlot].store(getpid());
  if (shared->ending.load()) raise(SIGKILL);
}

void RememberForkingProcess() { gForkingProcess.store(getpid()); }

// The kernel kills the helper when the process that forked it ends; one
// that ended before it was asked is gone already, and the helper with it.
void EndWithTheForkingProcess() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != gForkingProcess.load()) raise(SIGKILL);
}

void CloseLockDescriptors() {
  for (int word = 0; word < kDescriptorWords; ++word) {
    for (uint64_t bits = gLockDescriptors[word].exchange(0); bits != 0; bits &= bits - 1) {
      close(word * kBitsPerWord + std::countr_zero(bits));
    }
  }
}

void DefaultTheSignals() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigset_t handled;
  sigemptyset(&handled);
  for (uint64_t bits = gDefaultSignals.load(); bits != 0; bits &= bits - 1) {
    const int signal = std::countr_zero(bits) + 1;
    sigaction(signal, &byDefault, nullptr);
    sigaddset(&handled, signal);
  }
  sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

void LeaveTheProgramBehind() {
  TellTheWatch();
  EndWithTheForkingProcess();
  CloseLockDescriptors();
  DefaultTheSignals();
}

void WatchForks() {
  static std::once_flag watching;
  std::call_once(watching,
                 [] { pthread_atfork(RememberForkingProcess, nullptr, LeaveTheProgramBehind); });
}

Bits& WordOf(int descriptor) { return gLockDescriptors[descriptor / kBitsPerWord]; }

uint64_t BitOf(int number) { return uint64_t{1} << (number % kBitsPerWord); }

bool Tracked(int descriptor) { return descriptor >= 0 && descriptor < kTrackedDescriptors; }

}  // namespace

namespace vpl::platform {

// The bit goes before the descriptor closes, so that a fork between the two
// never closes in the helper another descriptor given the same number.
void LockDescriptor::Reset(int descriptor) {
  if (mDescriptor >= 0) {
    if (Tracked(mDescriptor)) WordOf(mDescriptor).fetch_and(~BitOf(mDescriptor));
    close(mDescriptor);
  }
  mDescriptor = descriptor;
  if (!Tracked(descriptor)) return;
  WatchForks();
  WordOf(descriptor).fetch_or(BitOf(descriptor));
}

HelperWatch::HelperWatch() : mSlot(-1) {
  SharedHelpers* shared = Shared();
  if (shared == nullptr) return;
  WatchForks();
  for (int slot = 0; slot < kHelperSlots && mSlot < 0; ++slot) {
    pid_t free = kFreeSlot;
    if (shared->helpers[slot].compare_exchange_strong(free, kClaimedSlot)) mSlot = slot;
  }
  tHelperSlot = mSlot;
}

HelperWatch::~HelperWatch() {
  tHelperSlot = -1;
  if (mSlot >= 0) Shared()->helpers[mSlot].store(kFreeSlot);
}

// The call that forked a helper reaps it a moment before its watch lets
// the slot go: an id given to another process meanwhile is not ours.
void EndWatchedHelpers() {
  SharedHelpers* shared = Shared();
  if (shared == nullptr) return;
  shared->ending.store(true);
  for (const std::atomic<pid_t>& slot : shared->helpers) {
    const pid_t helper = slot.load();
    if (helper > 0) KillIfOurs(helper);
  }
}

int WatchedHelpersForTest() {
  SharedHelpers* shared = Shared();
  if (shared == nullptr) return 0;
  int running = 0;
  for (const std::atomic<pid_t>& slot : shared->helpers) {
    if (slot.load() > 0) ++running;
  }
  return running;
}

bool IsTheProgramsProcess() { return getpid() == gProgramProcess; }

void SetBeforeHelperKillHookForTest(void (*hook)(pid_t helper)) { gBeforeKillHook.store(hook); }

void DefaultInForkedChildren(int signal) {
  if (signal <= 0 || signal > kBitsPerWord) return;
  WatchForks();
  gDefaultSignals.fetch_or(BitOf(signal - 1));
}

}  // namespace vpl::platform
