// What the creation screen at rest costs: idle passes of the program's loop
// over a creation of 30 blocks and Pomble standing, the pointer still,
// against as many passes over an empty 2D act, as the counter "ratio" of
// the process's processor time (every thread: the 3D driver's too). The
// screen draws nothing at rest, so the goal is about 1. The same with each
// tool of the palette chosen: a tool whose options spin a preview draws
// its part alone at its own rate (the counters frames and part_frames, a
// second of the stage's time), which costs little more. Each at the
// program's own size and shown at 1920 x 1080 and 3840 x 2160, the
// picture scaled; the counter wake_ups is the context switches of the
// process's threads a second of the stage's time: a thread that wakes with
// nothing to do shows there. Run on an X display (SDL_VIDEODRIVER=x11
// under xvfb-run) to weigh the part's way to the screen too: without one
// the window's frames are swapped whole.

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjButtonTool.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/creation/VPLSceneCreationArea.h"
#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "mm3d/MM3DModelCollection.h"
#include "mm3d/MM3DRenderer.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/ProgramStage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using shell_test::ProgramStage;

constexpr MMResourceId kCube = 80;
constexpr int32_t kBlocks = 30;
constexpr int32_t kBlocksPerRow = 6;
constexpr float kBlockSpacing = 6.0f;
// One second of idle passes at 60 frames a second.
constexpr int32_t kPasses = 60;
constexpr int32_t kPassStep = 17;
const UUPoint kMeadow{450, 300};
// The window's size: the program's own, on a family's usual screen, and on
// the largest screens.
constexpr SIZE kShownSizes[] = {{800, 600}, {1920, 1080}, {3840, 2160}};
// The palette's tools whose options spin a preview: tube, shapes and fill.
constexpr int64_t kFirstPreviewTool = 2;
constexpr int64_t kLastPreviewTool = 4;

// The context switches, voluntary or not, of every thread of the process.
int64_t ContextSwitches() {
  int64_t switches = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.find("ctxt_switches:") == std::string::npos) continue;
      switches += std::atoll(line.c_str() + line.find(':') + 1);
    }
  }
  return switches;
}

// The processor seconds of so many idle passes, each a pass later.
double SecondsOfPasses(ProgramStage& stage, int32_t& time) {
  const std::clock_t before = std::clock();
  for (int32_t pass = 0; pass < kPasses; ++pass) {
    time += kPassStep;
    stage.Stage().StrategyIdleTick();
    stage.RunFrameAt(time);
  }
  return static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
}

void FillTheMeadow(ProgramStage& stage) {
  VPLSceneCreationArea& area = *static_cast<VPLActCreation*>(stage.Act())->GetCreationArea();
  for (int32_t i = 0; i < kBlocks; ++i) {
    auto* block = new VPLObjCreationUser(&area, MM3DGetModel(kCube, stage.Stage().GetTextureMap()),
                                         area.GetCreation());
    const float x = static_cast<float>(i % kBlocksPerRow - kBlocksPerRow / 2) * kBlockSpacing;
    const float z = static_cast<float>(i / kBlocksPerRow) * -kBlockSpacing;
    area.GetCreation()->AddObjectAt(block, MM3DVector(x, 0.0f, z, 1.0f));
  }
  area.AddCharacter();
  stage.Move(kMeadow);
}

// The processor seconds of the passes over an empty 2D act.
double Floor(shell_test::CreationActMaker& maker) {
  ProgramStage empty(&maker, ProgramStage::kFirstAct);
  int32_t time = empty.Now();
  SecondsOfPasses(empty, time);
  return SecondsOfPasses(empty, time);
}

// A click in the middle of the tool's palette button.
void ChooseTool(ProgramStage& stage, size_t tool) {
  VPLSceneCreationUI& screen = *static_cast<VPLActCreation*>(stage.Act())->GetInterface();
  VPLObjButtonTool* button =
      screen.GetToolButton(static_cast<VPLSceneCreationUI::ToolButton>(tool));
  if (button == nullptr) return;
  const UUPoint at =
      shell_test::PointOnStage(*screen.GetView(), VPLSceneBase::ObjectCentre(*button));
  stage.Move(at);
  stage.Press(at);
  stage.Release(at);
  stage.Move(kMeadow);
}

void RestWith(benchmark::State& state, const std::function<void(ProgramStage&)>& setUp,
              SIZE shown = kShownSizes[0]) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("VPL_DATA_DIR", VPL_DEFAULT_DATA_DIR, 0);
  shell_test::ProgramDataFiles files;
  shell_test::CreationActMaker maker;
  if (!files.Ready()) return state.SkipWithError("no data files");
  const double floor = Floor(maker);
  ProgramStage stage(&maker, 1);
  FillTheMeadow(stage);
  vpl::platform::ShowAtSize(stage.Stage().GetWindow()->GetHandle(), shown);
  setUp(stage);
  int32_t time = stage.Now();
  SecondsOfPasses(stage, time);
  const MM3DRenderStatistics& statistics = stage.Stage().GetRenderer()->GetStatistics();
  const int32_t frames = statistics.mFrames;
  const int32_t parts = statistics.mPartFrames;
  double measured = 0;
  const int64_t switches = ContextSwitches();
  for (auto _ : state) measured += SecondsOfPasses(stage, time);
  const int64_t wakeUps = ContextSwitches() - switches;
  const auto seconds = static_cast<double>(state.iterations());
  state.counters["ratio"] = measured / seconds / floor;
  state.counters["core_fraction"] = measured / seconds / (kPasses * kPassStep / 1000.0);
  state.counters["frames"] = (statistics.mFrames - frames) / seconds;
  state.counters["part_frames"] = (statistics.mPartFrames - parts) / seconds;
  state.counters["wake_ups"] = static_cast<double>(wakeUps) / seconds;
}

void BM_RestingCreationScreenOverAnEmpty2DAct(benchmark::State& state) {
  RestWith(state, [](ProgramStage&) {});
}
BENCHMARK(BM_RestingCreationScreenOverAnEmpty2DAct)->Unit(benchmark::kMillisecond)->Iterations(5);

// The palette's tools in their order: select, freehand, tube, shapes, fill,
// magnet and Pomble; the window at one of the shown sizes.
void BM_RestingCreationScreenWithTheToolChosen(benchmark::State& state) {
  const auto tool = static_cast<size_t>(state.range(0));
  RestWith(
      state, [tool](ProgramStage& stage) { ChooseTool(stage, tool); }, kShownSizes[state.range(1)]);
}
BENCHMARK(BM_RestingCreationScreenWithTheToolChosen)
    ->ArgsProduct({benchmark::CreateDenseRange(0, VPLSceneCreationUI::kToolButtonCount - 1, 1),
                   benchmark::CreateDenseRange(0, std::size(kShownSizes) - 1, 1)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A preview's steps with the window shown at a screen's size over the same
// steps at the program's own size, alternately on one stage so that both
// see the same machine, as the counter "ratio" of the process's processor
// time. Only the part's pixels grow with the screen, so the goal is near 1.
// Each size is given a second of passes to settle before its steps count:
// the first frame at a new size is whole.
void BM_PreviewStepsShownScaledOverAtTheProgramsSize(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("VPL_DATA_DIR", VPL_DEFAULT_DATA_DIR, 0);
  shell_test::ProgramDataFiles files;
  shell_test::CreationActMaker maker;
  if (!files.Ready()) return state.SkipWithError("no data files");
  ProgramStage stage(&maker, 1);
  FillTheMeadow(stage);
  ChooseTool(stage, static_cast<size_t>(state.range(0)));
  const HWND window = stage.Stage().GetWindow()->GetHandle();
  int32_t time = stage.Now();
  const auto stepsAt = [&](SIZE size) {
    vpl::platform::ShowAtSize(window, size);
    SecondsOfPasses(stage, time);
    return SecondsOfPasses(stage, time);
  };
  double own = 0;
  double scaled = 0;
  for (auto _ : state) {
    own += stepsAt(kShownSizes[0]);
    scaled += stepsAt(kShownSizes[state.range(1)]);
  }
  state.counters["ratio"] = scaled / own;
}
BENCHMARK(BM_PreviewStepsShownScaledOverAtTheProgramsSize)
    ->ArgsProduct({benchmark::CreateDenseRange(kFirstPreviewTool, kLastPreviewTool, 1),
                   benchmark::CreateDenseRange(1, std::size(kShownSizes) - 1, 1)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
