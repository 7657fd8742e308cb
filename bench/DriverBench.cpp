// 20,000 lit triangles (finished vertex colours, as the pipeline hands
// them over) in batches of 128, drawn through the OpenGL driver and, as the
// floor, by raw GL calls on the same arrays in the same context. The third
// benchmark alternates both and reports driver time / floor time as
// "ratio" (the aim is at most 1.5).

#include "bench/OffscreenGLDriver.h"

#include <algorithm>
#include <vector>

namespace {

// Twenty thousand over batches of 128 gives 156 full batches (19,968 triangles) and a last batch
// of 32, which is why both draw loops clamp the count with std::min.
constexpr int32_t kTriangles = 20000;
constexpr int32_t kBatch = 128;
constexpr int32_t kSize = 256;

// Positions and colours run in parallel, three entries for each triangle, so triangle t starts at
// index 3 * t in both.
struct Scene {
  std::vector<MM3DVector> mPositions;
  std::vector<MM3DCornerColor> mColors;
};

// Small triangles spread over the view at varying depths, each corner with
// its own colour.
Scene MakeScene() {
  Scene scene;
  // A fixed seed gives the same scene on every run, so timings can be compared.
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits of the state over 2^24 give a float in [0, 1).
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int32_t i = 0; i < kTriangles; ++i) {
    const float x = next() * 2 - 1;
    const float y = next() * 2 - 1;
    // x and y fall in [-1, 1) and z in [2, 10); multiplying x and y by z widens the spread with
    // depth.
    const float z = 2 + next() * 8;
    for (int32_t k = 0; k < 3; ++k) {
      // Corner 1 is moved 0.05 along x and corner 2 along y, so each triangle is a small right
      // triangle.
      scene.mPositions.emplace_back(x * z * 0.4f + (k == 1 ? 0.05f : 0.0f),
                                    y * z * 0.3f + (k == 2 ? 0.05f : 0.0f), z, 1.0f);
      scene.mColors.push_back(MM3DCornerColor{static_cast<uint8_t>(next() * 255),
                                              static_cast<uint8_t>(next() * 255),
                                              static_cast<uint8_t>(next() * 255), 255});
    }
  }
  return scene;
}

class DriverFixture : OffscreenGLDriver {
 public:
  DriverFixture() : OffscreenGLDriver(kSize), mScene(MakeScene()) {
    // mDriver is null when no driver could be made; then mBuffer stays null and Ready reports
    // false.
    if (mDriver) mBuffer = mDriver->CreateTriangleBuffer(kBatch, 0);
    mBlock.mStageCount = 1;
    mBlock.mStages[0] = MM3DRenderStage{.mDepthMode = kMM3DDepthTestAndWrite,
                                        .mDepthFunction = kMM3DDepthLess,
                                        .mOpaque = kMM3DBlendingOff,
                                        .mBlendFactors = {kMM3DBlendOne, kMM3DBlendZero}};
  }
  ~DriverFixture() {
    if (mDriver) mDriver->DestroyTriangleBuffer(mBuffer);
  }

  bool Ready() const { return mBuffer != nullptr; }

  void DrawThroughDriver() {
    mDriver->ClearFrame();
    // Each batch overwrites the buffer from slot 0. For the last batch, first = 19968 and count =
    // 32, read from index 59,904.
    for (int32_t first = 0; first < kTriangles; first += kBatch) {
      const int32_t count = std::min(kBatch, kTriangles - first);
      mBuffer->SetPositions(0, count, &mScene.mPositions[3 * first]);
      mBuffer->SetColors(0, count, &mScene.mColors[3 * first]);
      mDriver->DrawTriangleBuffer(mBlock, *mBuffer, 0, count);
    }
    // glFinish makes the frame's time include the GL work itself, not only queuing it.
    Dispatch().glFinish();
  }

  void DrawRaw() {
    const WinMM3DGLDispatch& gl = Dispatch();
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int32_t first = 0; first < kTriangles; first += kBatch) {
      const int32_t count = std::min(kBatch, kTriangles - first);
      // The stride is the size of MM3DVector while only three floats are read per vertex; colour
      // stride 0 means packed entries.
      gl.glVertexPointer(3, GL_FLOAT, sizeof(MM3DVector), &mScene.mPositions[3 * first]);
      gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, &mScene.mColors[3 * first]);
      gl.glDrawArrays(GL_TRIANGLES, 0, 3 * count);
    }
    gl.glFinish();
  }

 private:
  // Reaches the GL function table through the driver's base class; only valid once the driver
  // exists, so callers run it only when Ready.
  const WinMM3DGLDispatch& Dispatch() {
    return static_cast<WinMM3DGLDriverBase&>(*mDriver).mDispatch;
  }

  Scene mScene;
  MM3DTriangleBuffer* mBuffer = nullptr;
  MM3DRenderStateBlock mBlock;
};

DriverFixture& Fixture() {
  // One function-local instance is built on first use and shared by all three benchmarks, so each
  // draws the same scene in the same context.
  static DriverFixture fixture;
  return fixture;
}

void ThroughDriver(benchmark::State& state) {
  // Items processed are counted as triangles, so the report reads in triangles per second.
  TimeFrames(state, Fixture().Ready(), kTriangles, [] { Fixture().DrawThroughDriver(); });
}
BENCHMARK(ThroughDriver)->Unit(benchmark::kMillisecond);

void RawFloor(benchmark::State& state) {
  TimeFrames(state, Fixture().Ready(), kTriangles, [] { Fixture().DrawRaw(); });
}
BENCHMARK(RawFloor)->Unit(benchmark::kMillisecond);

void DriverOverFloor(benchmark::State& state) {
  TimeFramesOverFloor(
      state, Fixture().Ready(), [] { Fixture().DrawRaw(); }, [] { Fixture().DrawThroughDriver(); });
}
// A minimum of two seconds gives the alternating floor and measured frames more rounds to average.
BENCHMARK(DriverOverFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
