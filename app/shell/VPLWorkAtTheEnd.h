#pragma once
// What becomes of the child's work when the program ends: after its run
// at a session's end (a logout), and at an end without the display (its
// server went away or stopped answering, or a grace ran out), which can
// come at any moment. Each writes the copy the creation area held after
// the last change when no save of the run stored it, keeping it in a new
// book when its own refuses it, and names a sketch that could not be
// stored, or the sketch that holds the work (its own, or the new book's
// that took it), by its path as the person knows it on this machine, in
// any language, for the lines on standard error and in the log.

#include "platform/win32/ProgramStart.h"

#include <optional>
#include <string>

class VPLWorkAtTheEnd {
 public:
  // The held copy's save at a session's end: the sketch it could not
  // store (empty when there was none), or that the session's own save
  // could not when nothing was held; nothing when the work is on disk.
  static std::optional<std::string> SketchLostAtTheSessionEnd();
  // The sketch a save of the run (the creation screen's, the file
  // screen's, the session's, the held copy's) last kept the work in, in
  // place of its own; empty when none.
  static std::string SketchKeptElsewhereAtTheSessionEnd();
  // The save without the display (see ProgramStart.h). The process ends
  // right after it, with no write of the program's cut short, and no work
  // file of an export under way left (VPLExportWorkFiles.h).
  static vpl::platform::UnsavedWork SaveWithoutTheDisplay(std::string& sketch);

 private:
  static vpl::platform::UnsavedWork SaveTheHeldCopy(std::string& sketch);
};
