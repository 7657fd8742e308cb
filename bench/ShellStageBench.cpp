// The stage's offscreen pictures of the creation screen at 800 x 600 over
// the builder's data files (the stage keeps its offscreen device between
// pictures) against drawing the same view on the screen's device.
// "ratio" is against a screen frame drawn to its end, which is what the
// machine pays for each frame it shows, and what a picture must wait for;
// "handover_ratio" against the same frame only handed over to the GL
// library, its drawing still under way in the library's threads. A movie's
// export, 101 pictures of 320 x 240 and their encoding, is timed against
// 100 screen frames drawn to their end.
// Headless, the screen is the offscreen video driver's 1024 x 768, so each
// screen frame is also scaled up; under xvfb-run with SDL_VIDEODRIVER=x11
// the screen is the X display's, where a frame is shown only once drawn.

#include "app/objects/VPLServices.h"
#include "app/shell/VPLActMaker.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "app/shell/VPLStage.h"
#include "bench/RatioOverFloor.h"
#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "mm3d/drivers/MM3DDriver.h"
#include "mm3d/drivers/win/WinMM3DGLDispatch.h"
#include "platform/quicktime/quicktime.h"
#include "tests/app/shell/ProgramStage.h"
#include "tests/foundation/uu/TempDirectory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kMovieFrames = 100;

// The creation screen on the program's stage over the builder's data files,
// with a picture of 800 x 600 to draw into.
class PictureBench {
 public:
  PictureBench()
      : mPicture(WinMMCreateOffscreenSurface(32, UURect(0, 0, kWidth, kHeight), AFPalette())) {}

  bool Ready() {
    return mFiles.Ready() && Stage().GetRenderer() && mPicture != nullptr && Picture().mRendered;
  }
  VPLStage& Stage() { return mStage.Stage(); }
  VPLSurfaceRendering Picture() { return Stage().RenderToSurface(*mPicture, kVPLNow, true); }
  // The creation view drawn and shown on the screen's device.
  void DrawOnScreen() {
    VPLGetActMaker().DrawCreationView(mStage.Act());
    Stage().GetDriver()->Present();
  }
  // The same, waited for until the GL library has drawn it.
  void DrawOnScreenFinished() {
    DrawOnScreen();
    Finish();
  }
  void Finish() { mGL.glFinish(); }
  VPLSceneCreationUI& Screen() {
    return *static_cast<VPLActCreation*>(mStage.Act())->GetInterface();
  }

 private:
  static bool SetEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("VPL_DATA_DIR", VPL_DEFAULT_DATA_DIR, 0);
    return true;
  }

  bool mEnvironment = SetEnvironment();
  shell_test::ProgramDataFiles mFiles;
  shell_test::CreationActMaker mMaker;
  shell_test::ProgramStage mStage{&mMaker, 1};
  const std::unique_ptr<WinMMOffscreenSurface> mPicture;
  WinMM3DGLDispatch mGL{"OPENGL32.DLL"};
};

void BM_RenderToSurfaceOverScreenFrame(benchmark::State& state) {
  PictureBench bench;
  if (!bench.Ready()) return state.SkipWithError("no data files, creation screen or 3D device");
  Milliseconds pictures{};
  Milliseconds handovers{};
  Milliseconds frames{};
  ReportRatioOverFloor(
      state,
      [&] {
        const auto start = Clock::now();
        bench.DrawOnScreenFinished();
        frames += Clock::now() - start;
      },
      [&] {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(bench.Picture());
        pictures += Clock::now() - start;
      },
      [&] {
        // After a picture and after a finished frame alike, nothing of an
        // earlier frame is still being drawn when the hand-over is timed.
        bench.DrawOnScreenFinished();
        const auto start = Clock::now();
        bench.DrawOnScreen();
        handovers += Clock::now() - start;
        bench.Finish();
      });
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["picture_ms"] = pictures.count() / iterations;
  state.counters["frame_ms"] = frames.count() / iterations;
  state.counters["handover_ms"] = handovers.count() / iterations;
  state.counters["handover_ratio"] = pictures / handovers;
}
BENCHMARK(BM_RenderToSurfaceOverScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MovieExportOverScreenFrames(benchmark::State& state) {
  PictureBench bench;
  if (!bench.Ready() || InitializeQTML(0) != noErr) {
    return state.SkipWithError("no data files, creation screen, 3D device or movie writer");
  }
  VPLGetServices().mRenderToSurface = [&bench](MMSurface& surface, int32_t time, bool white) {
    return bench.Stage().RenderToSurface(surface, time, white);
  };
  Milliseconds movies{};
  ReportRatioOverFloor(
      state,
      [&] {
        for (int32_t frame = 0; frame < kMovieFrames; ++frame) bench.DrawOnScreenFinished();
      },
      [&] {
        const TempDirectory folder;
        bench.Screen().SetExportsFolder(folder.Directory());
        const auto start = Clock::now();
        if (!bench.Screen().ExportMovie()) state.SkipWithError("the movie was not written");
        movies += Clock::now() - start;
      });
  state.counters["movie_ms"] = movies.count() / static_cast<double>(state.iterations());
  VPLGetServices().mRenderToSurface = nullptr;
  TerminateQTML();
}
BENCHMARK(BM_MovieExportOverScreenFrames)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
