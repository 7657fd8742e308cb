#include "app/shell/VPLWorkAtTheEnd.h"

#include "app/shell/VPLApplication.h"
#include "app/shell/VPLUnsavedSketch.h"
#include "platform/win32/kernel.h"

namespace {

// A host path may be longer than the system's own.
constexpr DWORD kHostPathCapacity = 4096;

// The sketch the session's end could not store (empty when there was
// none); nothing when it stored the work or had none to store.
std::optional<std::string> SessionSaveFailure() {
  const std::optional<std::string> failed = VPLSessionSaveFailure();
  if (!failed || failed->empty()) return failed;
  return VPLWorkAtTheEnd::HostPathOf(*failed);
}

// Nothing held is left to save: the work is on disk, unless the session's
// end already failed to store it.
vpl::platform::UnsavedWork NothingHeld(std::string& sketch) {
  const std::optional<std::string> failed = SessionSaveFailure();
  sketch = failed.value_or(std::string());
  return failed ? vpl::platform::UnsavedWork::kLost : vpl::platform::UnsavedWork::kNone;
}

}  // namespace

std::string VPLWorkAtTheEnd::HostPathOf(const std::string& sketchName) {
  char path[kHostPathCapacity];
  const DWORD length = GetHostPathTextA(sketchName.c_str(), sizeof path, path);
  return length > 0 && length < sizeof path ? std::string(path, length) : sketchName;
}

std::optional<std::string> VPLWorkAtTheEnd::SketchLostAtTheSessionEnd() {
  std::string held;
  switch (VPLUnsavedSketch::Save(&held)) {
    case VPLUnsavedSketch::kSaved:
      return std::nullopt;
    case VPLUnsavedSketch::kFailed:
      return HostPathOf(held);
    default:
      return SessionSaveFailure();
  }
}

std::string VPLWorkAtTheEnd::SketchKeptElsewhereAtTheSessionEnd() {
  const std::string kept = VPLSessionWorkKeptElsewhere();
  return kept.empty() ? kept : HostPathOf(kept);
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
