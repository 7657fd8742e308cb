#pragma once
// The child's work that no save has stored yet, for the save the program
// makes when it cannot end as it should (its display's server went away
// or stopped answering): that save runs on whichever thread met the end,
// while the stage thread may be stuck inside Xlib or in the middle of a
// change of the creation, so it cannot ask the stage for anything. The
// stage thread therefore hands over a copy of the creation's record after
// every change, at its next tick, when the change is whole; the save
// writes the last copy into its sketch file, from memory and the disk
// alone; work its own book refuses goes to a new book, as the creation
// screen's save keeps it, made from what the stage thread handed over
// with the copy. The copy is handed over under a lock held only to move it, never
// across a call of the display, and the save waits for that lock only a
// bounded time. The program's own saves of the sketch and this one write
// the file one at a time, so that two threads never write one sketch at
// once when a session's end meets a save under way.

#include "app/shell/VPLNewSketchbook.h"
#include "app/shell/VPLSketch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class VPLUnsavedSketch {
 public:
  // The sketch file the record belongs to, whether its bytes are to be
  // kept beside it first (it was read only in part), and the new book
  // that takes the record when the sketch's own refuses it (none when
  // the Library can hold no more).
  static void Hold(const VPLSketch& sketch, bool keepFirst, std::vector<uint8_t> record,
                   std::optional<VPLNewSketchbook> newBook = std::nullopt);
  // The work is stored: nothing is left to save.
  static void Forget();
  // Runs the program's own write of the sketch file named, never beside
  // the save below: the one waits for the other a bounded time. A write
  // that stored the work lets the held copy go. False when the write
  // failed, or the other did not let go in time.
  static bool Write(const std::string& sketchName, const std::function<bool()>& write);
  enum Outcome { kNothing, kSaved, kFailed };
  // Writes the record held last into its sketch, keeping the thumbnail
  // the file holds. When the sketch cannot take it, the record goes with
  // that thumbnail into a new sketch of the book made before to take its
  // book's work, else into the first sketch of a new book. `sketchName`
  // (when given) then names the sketch file, and `keptIn` (when given) the
  // sketch the record went to elsewhere, empty when its own took it; the
  // sketch that took it holds the child's work from then on. From any
  // thread, once. A write of the sketch still under way after the wait
  // fails the save, which then names the sketch that write was on.
  static Outcome Save(std::string* sketchName = nullptr, std::string* keptIn = nullptr);
  // Save, as the process's last write of a sketch: the process ends right
  // after it, and would cut short a write begun meanwhile, leaving its
  // temporary file. A write under way is waited for as Save waits; no
  // write begins from then on. From any thread, once.
  static Outcome SaveLast(std::string* sketchName = nullptr);
};
