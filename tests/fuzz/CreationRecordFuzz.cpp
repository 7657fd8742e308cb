// Reads the input as a creation record into a fresh creation, lets what was
// read move for a few frames, writes it and reads that again, and deletes
// the creation.
#include "foundation/uu/UUMemory.h"
#include "mm/tasks/MMTaskManager.h"
#include "tests/fuzz/CreationFuzzScene.h"
#include "tests/mm3d/MM3DStreams.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CreationFuzzStage& stage = Stage();
  std::unique_ptr<VPLCreation> creation = stage.NewCreation();
  ByteReader reader(std::vector<uint8_t>(data, data + size));
  if (!creation->Read(reader)) return 0;
  TickFrames(*creation, stage.mRun.mStage->GetTaskManager()->GetNow());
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
