#pragma once
// For a process of a test's own that runs a faulty path: once the trap is
// set, a signal or a wait for an id that stands for no single process (0,
// -1, a group's negative id) ends the process by SIGSYS before the
// kernel acts on it. A test can show that the path asks for none, and a
// path that does ask signals no process of the machine.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace vpl::test {

// How a process ends where the trap cannot be set.
inline constexpr int kUntrapped = 120;

// Sets the trap for this process and those it forks later; a process where
// it cannot be set ends with kUntrapped.
inline void TrapSignalsToGroups() {
#if defined(__x86_64__)
  constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif
  // The id is the call's first argument, an int: its low word on a
  // little-endian machine, negative when its top bit is set.
  constexpr uint32_t kId = offsetof(seccomp_data, args[0]);
  constexpr uint32_t kNegative = 0x80000000u;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_kill, 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_wait4, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kId),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, kNegative, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
  };
  const sock_fprog program{.len = static_cast<unsigned short>(std::size(filter)), .filter = filter};
  // A process without the right to filter its calls may still filter them
  // once it can gain no right by a new program.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::_Exit(kUntrapped);
  }
}

}  // namespace vpl::test
