// Reads the input as a creation record into a fresh creation, whole or in
// part, checks that every object, member and Pomble was read at a place
// within the world, lets what was read move for a few frames, checks that
// each still stands within the world at a finite place within finite
// bounds, writes it as the child's next change would and reads that again
// whole, and deletes the creation.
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
// A place brought to the world's edge in double may round a little past it.
constexpr float kRounding = 1.0001f;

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

// Within the world's radius about the vertical axis and as high or low.
bool StandsWithin(const VPLObjCreation& object) {
  const MM3DVector place = object.GetWorldPosition();
  const float reach = VPLObjCreation::kWorldRadius * kRounding;
  if (!(std::hypot(place.mX, place.mZ) <= reach && std::fabs(place.mY) <= reach)) return false;
  const auto* group = dynamic_cast<const VPLObjCreationGroup*>(&object);
  for (int32_t i = 0; group != nullptr && i < group->GetChildCount(); ++i) {
    if (!StandsWithin(*group->GetChild(i))) return false;
  }
  return true;
}

bool All(const VPLCreation& creation, bool (*check)(const VPLObjCreation&)) {
  for (const auto* list : {&creation.GetUserObjects(), &creation.GetGroups()}) {
    for (const VPLObjCreation* object : *list) {
      if (!check(*object)) return false;
    }
  }
  const VPLObjCreation* character = creation.FindCharacter();
  return character == nullptr || check(*character);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CreationFuzzStage& stage = Stage();
  std::unique_ptr<VPLCreation> creation = stage.NewCreation();
  ByteReader reader(std::vector<uint8_t>(data, data + size));
  creation->Read(reader);
  if (!All(*creation, StandsWithin)) std::abort();
  TickFrames(*creation, stage.mRun.mStage->GetTaskManager()->GetNow());
  if (!All(*creation, StandsFinite) || !All(*creation, StandsWithin)) std::abort();
  // What was read, whole or in part, and then moved writes again, and that
  // reads back whole.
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
