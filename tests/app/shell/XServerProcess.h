#pragma once
// An X server of a test's own (Xvfb), for what the test's shared display
// cannot be made to do: be stopped, die, serve no GL or let no one in. It
// picks a free display number itself and is ended with the test; once it
// died, the number stays the test's until then.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace shell_test {

class XServerProcess {
 public:
  // The extra arguments are Xvfb's own ("-extension", "GLX"; "-auth", a
  // file). IsUp() is false when it did not start.
  explicit XServerProcess(const std::vector<std::string>& arguments);
  ~XServerProcess();
  XServerProcess(const XServerProcess&) = delete;
  XServerProcess& operator=(const XServerProcess&) = delete;

  bool IsUp() const { return !mName.empty(); }
  // The display's name, ":N".
  const std::string& Name() const { return mName; }
  // The server keeps its connections but answers nothing until Resume.
  void Pause();
  void Resume();
  // The server dies at once, as a crashed one does, and is gone when this
  // returns.
  void Kill();

 private:
  pid_t mServer = -1;
  // The dead server's address, held so that no other server takes it.
  int mHeld = -1;
  std::string mName;
};

}  // namespace shell_test
