#pragma once
// Internal to the platform layer: SDL shows a message box from a helper it
// forks, and names the box's window as it names any (XWindowNames.h), out
// of the program's reach. While a box shows, a watch of the program's own,
// on a connection and a thread of its own, names the top-level window that
// bears the box's caption as every window manager reads it, as soon as SDL
// has named it. A window manager that read the name before shows the new
// one as it comes.

#include <memory>
#include <string>

namespace vpl::platform {

class BoxWindowNaming {
 public:
  // Returns once the watch sees every window made from now on, or once
  // the display kept it waiting past a few seconds, when it names none.
  explicit BoxWindowNaming(const std::string& caption);
  // The watch ends with its thread, and its connection closed, within a
  // few seconds; a thread still waiting on a display that stopped
  // answering then is left to end by itself.
  ~BoxWindowNaming();
  BoxWindowNaming(const BoxWindowNaming&) = delete;
  BoxWindowNaming& operator=(const BoxWindowNaming&) = delete;

  struct Watch;

 private:
  std::shared_ptr<Watch> mWatch;
};

}  // namespace vpl::platform
