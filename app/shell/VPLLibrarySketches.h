#pragma once
// The creation area's sketches as the Library holds them: the current
// sketch of the current sketchbook, read and written whole through the
// sketch file. The program makes one over its sketchbook library at
// start-up.

#include "app/creation/VPLSketchTarget.h"

#include <cstdint>
#include <string>
#include <vector>

class VPLSketch;
class VPLSketchbook;
class VPLSketchbookLibrary;

class VPLLibrarySketches : public VPLSketchTarget {
 public:
  explicit VPLLibrarySketches(VPLSketchbookLibrary& library) : mLibrary(library) {}

  bool ReadCurrentSketch(VPLCreation& creation) override;
  bool WriteCurrentSketch(VPLCreation& creation, const MMBitmap& thumbnail) override;
  bool WriteCurrentSketchKeepingThumbnail(VPLCreation& creation) override;
  // The copy goes to VPLUnsavedSketch, for the current sketch, with the
  // new book that takes it when the sketch's own book refuses it.
  void HoldUnsaved(VPLCreation& creation) override;
  std::string GetCurrentSketchName() const override;
  int32_t GetSketchCount() const override;
  int32_t NewSketch() override;
  bool SelectSketch(int32_t index) override;
  int32_t GetCurrentSketchbookIndex() const override;

 private:
  VPLSketchbook* Book() const;
  VPLSketch* Current() const;
  // The thumbnail given, or the sketch's own when null.
  bool WriteCurrent(VPLCreation& creation, const MMBitmap* thumbnail);
  bool WriteInto(VPLCreation& creation, const MMBitmap* thumbnail);
  bool KeepInNewSketchbook(VPLCreation& creation, const MMBitmap* thumbnail,
                           const std::string& refused);
  bool KeepInBookTakingTheWork(VPLSketchbook* own, VPLCreation& creation,
                               const MMBitmap* thumbnail);
  bool KeepInMadeSketchbook(VPLSketchbook* own, VPLCreation& creation, const MMBitmap* thumbnail);
  // Makes the book the work came from current again; false when it cannot.
  bool BackTo(VPLSketchbook* own);

  VPLSketchbookLibrary& mLibrary;
  // The sketch whose file the creation read only in part, empty when none.
  std::string mReadInPart;
  // The block the held copies are written into first, grown to fit them.
  std::vector<uint8_t> mHoldBlock;
};
