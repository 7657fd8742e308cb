#include "tests/app/shell/XServerProcess.h"

#include "tests/support/OwnChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace shell_test {
namespace {

constexpr int kNumberFd = 3;

// Far past any machine's time to start Xvfb.
constexpr int kStartBoundMs = 60000;

// What Xvfb writes to the descriptor once it listens: its display number
// and a line end; empty when it ended first or did not write in time.
std::string ReadNumber(int from) {
  std::string number;
  char c = 0;
  pollfd readable{from, POLLIN, 0};
  while (poll(&readable, 1, kStartBoundMs) == 1 && read(from, &c, 1) == 1 && c != '\n') {
    number += c;
  }
  return c == '\n' ? number : std::string();
}

// Where a server of the machine listens for the display: its socket's file,
// and the abstract address beside it, which a new server binds first.
std::string SocketPath(const std::string& name) { return "/tmp/.X11-unix/X" + name.substr(1); }

// A server that starts picks the first number whose addresses it can bind:
// a number given up by a server that died would be taken by the next one
// started on the machine (another run's, beside this one), and a program
// still trying the display would reach that server instead of none. The
// test binds the abstract address itself, and listens on nothing there.
int HoldAddress(const std::string& name) {
  const std::string path = SocketPath(name);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() + 1 >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path + 1, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  const int held = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (held >= 0 && bind(held, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
    return held;
  }
  if (held >= 0) close(held);
  return -1;
}

}  // namespace

XServerProcess::XServerProcess(const std::vector<std::string>& arguments) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  std::vector<std::string> command{"Xvfb",      "-displayfd", std::to_string(kNumberFd),
                                   "-nolisten", "tcp",        "-screen",
                                   "0",         "800x600x24"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& item : command) argv.push_back(item.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kNumberFd);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const bool spawned =
      posix_spawnp(&mServer, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (!spawned) mServer = -1;
  const std::string number = spawned ? ReadNumber(pipeFds[0]) : std::string();
  close(pipeFds[0]);
  if (!number.empty()) mName = ":" + number;
}

// The killed server's socket file goes while its number is still held.
XServerProcess::~XServerProcess() {
  Kill();
  if (IsUp()) unlink(SocketPath(mName).c_str());
  if (mHeld >= 0) close(mHeld);
}

void XServerProcess::Pause() { vpl::test::SignalChild(mServer, SIGSTOP); }

void XServerProcess::Resume() { vpl::test::SignalChild(mServer, SIGCONT); }

// Reaped, the server has closed its socket and every connection: on a busy
// machine a killed process may take its time to end, and serve meanwhile.
void XServerProcess::Kill() {
  if (mServer <= 0 || vpl::test::EndChild(mServer) < 0) return;
  mServer = -1;
  if (IsUp()) mHeld = HoldAddress(mName);
}

}  // namespace shell_test
