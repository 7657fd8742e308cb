#include "app/shell/VPLWorkAtTheEnd.h"

#include "app/shell/VPLApplication.h"
#include "app/shell/VPLUnsavedSketch.h"
#include "platform/win32/kernel.h"

namespace {

// A host path may be longer than the system's own.
constexpr DWORD kHostPathCapacity = 4096;

std::string HostPathOf(const std::string& sketchName) {
  char path[kHostPathCapacity];
  const DWORD length = GetHostPathTextA(sketchName.c_str(), sizeof path, path);
  return length > 0 && length < sizeof path ? std::string(path, length) : sketchName;
}

// The sketch the session's end could not store; empty when it stored the
// work or had none to store.
std::string SessionSaveFailure() {
  const std::string failed = VPLSessionSaveFailure();
  return failed.empty() ? failed : HostPathOf(failed);
}

// Nothing held is left to save: the work is on disk, unless the session's
// end already failed to store it.
vpl::platform::UnsavedWork NothingHeld(std::string& sketch) {
  sketch = SessionSaveFailure();
  return sketch.empty() ? vpl::platform::UnsavedWork::kNone : vpl::platform::UnsavedWork::kLost;
}

}  // namespace

std::string VPLWorkAtTheEnd::SketchLostAtTheSessionEnd() {
  std::string held;
  switch (VPLUnsavedSketch::Save(&held)) {
    case VPLUnsavedSketch::kSaved:
      return std::string();
    case VPLUnsavedSketch::kFailed:
      return HostPathOf(held);
    default:
      return SessionSaveFailure();
  }
}

vpl::platform::UnsavedWork VPLWorkAtTheEnd::SaveWithoutTheDisplay(std::string& sketch) {
  using vpl::platform::UnsavedWork;
  std::string held;
  switch (VPLUnsavedSketch::SaveLast(&held)) {
    case VPLUnsavedSketch::kNothing:
      return NothingHeld(sketch);
    case VPLUnsavedSketch::kSaved:
      return UnsavedWork::kSaved;
    default:
      sketch = HostPathOf(held);
      return UnsavedWork::kLost;
  }
}
