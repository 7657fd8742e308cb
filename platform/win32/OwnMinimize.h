#pragma once

// A minimize the program asked of the desktop for one of its windows, told
// apart from what the desktop does for the person. The window stays the
// program's to restore until the desktop has taken it off the screen and
// shown it again. What the desktop tells before that (a focus read late,
// the echo of the program's own minimize) is no one's choice; the map
// itself shows the window but does not choose it: only the focus the
// person's choice gives it activates it.
// X numbers every request, and each event carries the number of the last
// request the server had read when the event was made.

namespace vpl::platform {

class OwnMinimize {
 public:
  // The program minimized the window; its requests from this number on.
  void Asked(unsigned long request) {
    mStage = Stage::Asked;
    mRequest = request;
  }
  // The program restored the window itself.
  void Ended() { mStage = Stage::None; }
  // The desktop unmapped or mapped the window in an event of this number:
  // true when it shows again a window it took off the screen for the
  // program's minimize, which then ends.
  bool DesktopMapped(bool mapped, unsigned long serial);
  // Whether the window is minimized by the program and not shown since.
  bool Pending() const { return mStage != Stage::None; }

 private:
  enum class Stage { None, Asked, Unmapped };
  Stage mStage = Stage::None;
  unsigned long mRequest = 0;
};

}  // namespace vpl::platform
