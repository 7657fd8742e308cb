// Reads the input as a creation record into a fresh creation, lets what was
// read move for a few frames, checks that every object, member and Pomble
// stands at a finite place within finite bounds, writes it and reads that
// again, and deletes the creation.
#include "app/creation/VPLObjCreation.h"
#include "app/creation/VPLObjCreationGroup.h"
#include "foundation/uu/UUMemory.h"
#include "mm/tasks/MMTaskManager.h"
#include "tests/fuzz/CreationFuzzScene.h"
#include "tests/mm3d/MM3DStreams.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kOutputSize = 1 << 22;
// A few frames at the program's pace: a path's clock, a jiggle's scales or
// a spin may go wrong only once they move.
constexpr int32_t kFrames = 3;
constexpr int32_t kFrameTime = 33;

CreationFuzzStage& Stage() {
  static CreationFuzzStage* stage = new CreationFuzzStage;
  return *stage;
}

void TickFrames(VPLCreation& creation, int32_t now) {
  for (int32_t frame = 1; frame <= kFrames; ++frame) creation.Tick(now + frame * kFrameTime);
}

bool IsFinite(const MM3DVector& v) {
  return std::isfinite(v.mX) && std::isfinite(v.mY) && std::isfinite(v.mZ);
}

bool StandsFinite(const VPLObjCreation& object) {
  MM3DVector min;
  MM3DVector max;
  object.GetBounds(min, max);
  if (!IsFinite(object.GetWorldPosition()) || !IsFinite(min) || !IsFinite(max)) return false;
  const auto* group = dynamic_cast<const VPLObjCreationGroup*>(&object);
  for (int32_t i = 0; group != nullptr && i < group->GetChildCount(); ++i) {
    if (!StandsFinite(*group->GetChild(i))) return false;
  }
  return true;
}

bool AllStandFinite(const VPLCreation& creation) {
  for (const auto* list : {&creation.GetUserObjects(), &creation.GetGroups()}) {
    for (const VPLObjCreation* object : *list) {
      if (!StandsFinite(*object)) return false;
    }
  }
  const VPLObjCreation* character = creation.FindCharacter();
  return character == nullptr || StandsFinite(*character);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CreationFuzzStage& stage = Stage();
  std::unique_ptr<VPLCreation> creation = stage.NewCreation();
  ByteReader reader(std::vector<uint8_t>(data, data + size));
  if (!creation->Read(reader)) return 0;
  TickFrames(*creation, stage.mRun.mStage->GetTaskManager()->GetNow());
  if (!AllStandFinite(*creation)) std::abort();
  // What was read whole and then moved writes again, and that reads back.
  std::vector<uint8_t> block(kOutputSize);
  UUMemory output(block.data(), kOutputSize);
  if (!creation->Write(output)) std::abort();
  int32_t length = 0;
  output.Tell(&length);
  std::unique_ptr<VPLCreation> copy = stage.NewCreation();
  ByteReader again(std::vector<uint8_t>(block.begin(), block.begin() + length));
  if (!copy->Read(again)) std::abort();
  return 0;
}
