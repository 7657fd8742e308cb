#pragma once
// A named pipe where the program reads a file, and a bounded run of the
// code that meets it: code that waits on the pipe fails its test instead
// of holding the whole test program.

#include "tests/support/BoundedWait.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace vpl::test {

// Makes a named pipe at the host path; false when the host cannot.
inline bool MakeNamedPipe(const std::filesystem::path& path) {
  return mkfifo(path.c_str(), 0600) == 0;
}

// Runs the body on a thread of its own; true when it ends within the bound
// by itself. A body still waiting then on a pipe's open or read is let go:
// each pipe is opened at both its ends and closed again until the body
// ends.
inline bool EndsWithoutAWriter(const std::vector<std::filesystem::path>& pipes,
                               const std::function<void()>& body) {
  std::atomic<bool> ended = false;
  std::thread runner([&] {
    body();
    ended = true;
  });
  const bool byItself = WaitUntil([&] { return ended.load(); });
  const bool released = byItself || WaitUntil([&] {
                          for (const std::filesystem::path& pipe : pipes) {
                            const int ends = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                            if (ends >= 0) close(ends);
                          }
                          return ended.load();
                        });
  EndUnless(released, "code that waited on a named pipe");
  runner.join();
  return byItself;
}

}  // namespace vpl::test
