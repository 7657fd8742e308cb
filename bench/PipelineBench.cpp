// One frame of 50 meshes of 200 triangles each (10,000 triangles, the
// meshes of every second one blended) through the standard pipeline and
// renderer into the OpenGL offscreen driver, and, as the floor, the same
// triangles handed to the driver directly in batches of 128 with the same
// blocks and view matrices. The third benchmark alternates both and reports
// pipeline time / floor time as "ratio" (the aim is at most 2). The last
// sorts the pointers of 10,000 sorted-buffer records by their keys.

#include "bench/BenchRandom.h"
#include "mm3d/MM3DIndexedMeshVertexData.h"
#include "mm3d/MM3DMaterial.h"
#include "mm3d/MM3DRenderContext.h"
#include "mm3d/MM3DSortedTriangleBuffer.h"
#include "mm3d/MM3DStandardPipeline.h"
#include "mm3d/MM3DStandardRenderer.h"

#include "bench/OffscreenGLDriver.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kMeshes = 50;
constexpr int32_t kTrianglesPerMesh = 200;
// 50 meshes of 200 triangles give 10,000, and each mesh takes one batch of 128 and one of 72 on
// the floor's path.
constexpr int32_t kTriangles = kMeshes * kTrianglesPerMesh;
constexpr int32_t kBatch = 128;
constexpr int32_t kSize = 256;

// Small triangles of one mesh around its origin, three vertices each.
void FillMesh(MM3DIndexedMeshVertexData& mesh, bool blended, BenchRandom& random) {
  // Odd meshes get alpha 128 to go with the blended material; even meshes stay opaque at 255.
  const uint8_t alpha = blended ? 128 : 255;
  for (int32_t t = 0; t < kTrianglesPerMesh; ++t) {
    const float x = random.Next() * 4 - 2;
    const float y = random.Next() * 4 - 2;
    const float z = random.Next() * 4 - 2;
    for (int32_t k = 0; k < 3; ++k) {
      // Indices follow vertex order one for one. The floor relies on this: it reads mPositions
      // directly and ignores mIndices. At 600 vertices, a mesh stays well inside uint16_t.
      mesh.mIndices.Append(static_cast<uint16_t>(mesh.mPositions.Count()));
      mesh.mPositions.Append(
          MM3DVector(x + (k == 1 ? 0.3f : 0.0f), y + (k == 2 ? 0.3f : 0.0f), z, 1.0f));
      mesh.mColors.Append(MM3DPackedColor{static_cast<uint8_t>(random.Next() * 255),
                                          static_cast<uint8_t>(random.Next() * 255),
                                          static_cast<uint8_t>(random.Next() * 255), alpha});
    }
  }
}

// A vertex-colour material with one layer carrying only the blend factors, on an empty texture
// handle.
std::unique_ptr<MM3DMaterial> Material(MM3DBlendFactors blend) {
  auto material = std::make_unique<MM3DMaterialVertexColor>();
  material->AddTextureLayer(MM3DMaterialTextureLayer(blend, MM3DTextureHandle()));
  return material;
}

class PipelineFixture : OffscreenGLDriver {
 public:
  PipelineFixture() : OffscreenGLDriver(kSize) {
    BenchRandom random;
    for (int32_t i = 0; i < kMeshes; ++i) {
      FillMesh(mMeshes[i], i % 2 == 1, random);
      // The colours are converted to the driver's type once here, so the floor's timed loop does
      // no conversion.
      for (const MM3DPackedColor& c : mMeshes[i].mColors) {
        mCornerColors[i].push_back(MM3DCornerColor{c.mR, c.mG, c.mB, c.mA});
      }
      // Each mesh is placed at x in [-10, 10), y in [-8, 8) and z in [30, 60).
      MM3DMatrixTranslation(mModels[i], random.Next() * 20 - 10, random.Next() * 16 - 8,
                            30 + random.Next() * 30);
    }
    // Without a driver the meshes are still filled, but mBuffer stays null, so Ready is false and
    // both timed paths are skipped.
    if (!mDriver) return;
    mBuffer = mDriver->CreateTriangleBuffer(kBatch, 2);
    mRenderer = std::make_unique<MM3DStandardRenderer>(mDriver);
    mRenderer->SetViewport(UURect(0, 0, kSize, kSize));
    // With an identity camera the pipeline's view of each mesh is its model matrix, which the
    // floor hands to the driver as its view matrix.
    MM3DMatrix camera;
    camera.SetIdentity();
    mPipeline.SetCameraMatrix(camera);
    MM3DMaterial* materials[] = {mOpaque.get(), mBlended.get()};
    // The floor draws with the same state blocks the pipeline derives from the two materials:
    // index 0 is opaque and index 1 is blended, picked by i % 2.
    for (int32_t b = 0; b < 2; ++b)
      MM3DStandardPipeline::FillRenderState(*materials[b], mBlocks[b]);
  }
  ~PipelineFixture() {
    mRenderer.reset();
    if (mDriver) mDriver->DestroyTriangleBuffer(mBuffer);
  }

  bool Ready() const { return mBuffer != nullptr; }

  void DrawThroughPipeline() {
    mRenderer->BeginFrame();
    for (int32_t i = 0; i < kMeshes; ++i) {
      MM3DMaterial& material = i % 2 == 1 ? *mBlended : *mOpaque;
      MM3DRenderContext context(true);
      context.SetModelMatrix(mModels[i]);
      // Apply and Unapply bracket each mesh's RenderPart, so one material's state is undone before
      // the next mesh.
      material.Apply(context);
      mPipeline.RenderPart(mMeshes[i], context, *mRenderer);
      material.Unapply(context);
    }
    mRenderer->EndFrame();
  }

  void DrawThroughDriver() {
    mDriver->BeginFrame();
    mDriver->ClearFrame();
    for (int32_t i = 0; i < kMeshes; ++i) {
      // The model matrix is given to the driver both by assigning the field and through
      // SetViewMatrix.
      mDriver->mViewMatrix = mModels[i];
      mDriver->SetViewMatrix(mModels[i]);
      const MM3DIndexedMeshVertexData& mesh = mMeshes[i];
      const std::vector<MM3DCornerColor>& colors = mCornerColors[i];
      // For 200 triangles, first = 0 gives count 128 and first = 128 gives count 72, read from
      // vertex 384.
      for (int32_t first = 0; first < kTrianglesPerMesh; first += kBatch) {
        const int32_t count = std::min(kBatch, kTrianglesPerMesh - first);
        mBuffer->SetPositions(0, count, mesh.mPositions.Begin() + 3 * first);
        mBuffer->SetColors(0, count, colors.data() + 3 * first);
        mDriver->DrawTriangleBuffer(mBlocks[i % 2], *mBuffer, 0, count);
      }
    }
    mDriver->EndFrame();
  }

 private:
  MM3DIndexedMeshVertexData mMeshes[kMeshes];
  MM3DMatrix mModels[kMeshes];
  // The floor's colours, already in the driver's type.
  std::vector<MM3DCornerColor> mCornerColors[kMeshes];
  std::unique_ptr<MM3DMaterial> mOpaque = Material({kMM3DBlendOne, kMM3DBlendZero});
  std::unique_ptr<MM3DMaterial> mBlended =
      Material({kMM3DBlendSourceAlpha, kMM3DBlendInvSourceAlpha});
  MM3DRenderStateBlock mBlocks[2];
  MM3DTriangleBuffer* mBuffer = nullptr;
  std::unique_ptr<MM3DStandardRenderer> mRenderer;
  MM3DStandardPipeline mPipeline;
};

PipelineFixture& Fixture() {
  static PipelineFixture fixture;
  return fixture;
}

void ThroughPipeline(benchmark::State& state) {
  TimeFrames(state, Fixture().Ready(), kTriangles, [] { Fixture().DrawThroughPipeline(); });
}
BENCHMARK(ThroughPipeline)->Unit(benchmark::kMillisecond);

void DriverFloor(benchmark::State& state) {
  TimeFrames(state, Fixture().Ready(), kTriangles, [] { Fixture().DrawThroughDriver(); });
}
BENCHMARK(DriverFloor)->Unit(benchmark::kMillisecond);

void PipelineOverFloor(benchmark::State& state) {
  TimeFramesOverFloor(
      state, Fixture().Ready(), [] { Fixture().DrawThroughDriver(); },
      [] { Fixture().DrawThroughPipeline(); });
}
BENCHMARK(PipelineOverFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void SortTenThousand(benchmark::State& state) {
  BenchRandom random;
  // Ten thousand records with random keys, sorted through pointers so the records themselves never
  // move.
  std::vector<MM3DSortedTriangle> records(kTriangles);
  std::vector<MM3DSortedTriangle*> unsorted;
  for (MM3DSortedTriangle& record : records) {
    record.mKey = random.Next();
    unsorted.push_back(&record);
  }
  std::vector<MM3DSortedTriangle*> pointers(unsorted.size());
  for (auto _ : state) {
    // Restoring the unsorted order each iteration makes every qsort start from the same input
    // instead of an already sorted one.
    std::copy(unsorted.begin(), unsorted.end(), pointers.begin());
    std::qsort(pointers.data(), pointers.size(), sizeof pointers[0], MM3DCompareSortedTriangles);
    // DoNotOptimize keeps the sorted array from being optimized away.
    benchmark::DoNotOptimize(pointers.data());
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(SortTenThousand)->Unit(benchmark::kMicrosecond);

}  // namespace
