#include "app/shell/VPLWorkAtTheEnd.h"

#include "app/shell/VPLApplication.h"
#include "app/shell/VPLUnsavedSketch.h"
#include "app/shell/VPLUserFolders.h"

namespace {

// The sketch the session's end could not store (empty when there was
// none); nothing when it stored the work or had none to store.
std::optional<std::string> SessionSaveFailure() {
  const std::optional<std::string> failed = VPLSessionSaveFailure();
  if (!failed || failed->empty()) return failed;
  return VPLHostPathText(failed->c_str());
}

// Nothing held is left to save: the work is on disk, unless the session's
// end already failed to store it.
vpl::platform::UnsavedWork NothingHeld(std::string& sketch) {
  const std::optional<std::string> failed = SessionSaveFailure();
  sketch = failed.value_or(std::string());
  return failed ? vpl::platform::UnsavedWork::kLost : vpl::platform::UnsavedWork::kNone;
}

}  // namespace

std::optional<std::string> VPLWorkAtTheEnd::SketchLostAtTheSessionEnd() {
  std::string held;
  switch (VPLUnsavedSketch::Save(&held)) {
    case VPLUnsavedSketch::kSaved:
      return std::nullopt;
    case VPLUnsavedSketch::kFailed:
      return VPLHostPathText(held.c_str());
    default:
      return SessionSaveFailure();
  }
}

std::string VPLWorkAtTheEnd::SketchKeptElsewhereAtTheSessionEnd() {
  const std::string kept = VPLSessionWorkKeptElsewhere();
  return kept.empty() ? kept : VPLHostPathText(kept.c_str());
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
      sketch = VPLHostPathText(held.c_str());
      return UnsavedWork::kLost;
  }
}
