#include "app/shell/VPLWorkAtTheEnd.h"

#include "app/shell/VPLApplication.h"
#include "app/shell/VPLExportWorkFiles.h"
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

std::string HostPathOrNone(const std::string& sketch) {
  return sketch.empty() ? sketch : VPLHostPathText(sketch.c_str());
}

// Nothing held is left to save: the work is on disk, in the sketch the
// start opened or a save of the run stored it in last, unless the
// session's end already failed to store it; or there was no work, when
// the start had not opened the Library yet.
vpl::platform::UnsavedWork NothingHeld(std::string& sketch) {
  const std::optional<std::string> failed = SessionSaveFailure();
  if (failed) {
    sketch = *failed;
    return vpl::platform::UnsavedWork::kLost;
  }
  sketch = HostPathOrNone(VPLSketchOfTheWork());
  return sketch.empty() ? vpl::platform::UnsavedWork::kNoSketchOpen
                        : vpl::platform::UnsavedWork::kNone;
}

}  // namespace

// A held copy its own book refused, kept in a new book, is noted as the
// session's own save notes it, for the end to say where it went.
std::optional<std::string> VPLWorkAtTheEnd::SketchLostAtTheSessionEnd() {
  std::string held;
  std::string kept;
  switch (VPLUnsavedSketch::Save(&held, &kept)) {
    case VPLUnsavedSketch::kSaved:
      if (!kept.empty()) VPLNoteWorkKeptElsewhere(held, kept);
      return std::nullopt;
    case VPLUnsavedSketch::kFailed:
      return VPLHostPathText(held.c_str());
    default:
      return SessionSaveFailure();
  }
}

std::string VPLWorkAtTheEnd::SketchKeptElsewhereAtTheSessionEnd() {
  return HostPathOrNone(VPLWorkKeptElsewhere());
}

// The work first; then what an export cut short would leave.
vpl::platform::UnsavedWork VPLWorkAtTheEnd::SaveWithoutTheDisplay(std::string& sketch) {
  const vpl::platform::UnsavedWork work = SaveTheHeldCopy(sketch);
  VPLExportWorkFiles::ClearAtTheEnd();
  return work;
}

vpl::platform::UnsavedWork VPLWorkAtTheEnd::SaveTheHeldCopy(std::string& sketch) {
  using vpl::platform::UnsavedWork;
  std::string held;
  switch (VPLUnsavedSketch::SaveLast(&held)) {
    case VPLUnsavedSketch::kNothing:
      return NothingHeld(sketch);
    case VPLUnsavedSketch::kSaved:
      sketch = HostPathOrNone(VPLSketchOfTheWork());
      return UnsavedWork::kSaved;
    default:
      sketch = VPLHostPathText(held.c_str());
      return UnsavedWork::kLost;
  }
}
