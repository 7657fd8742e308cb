#include "mm3d/MM3DStandardPipeline.h"

#include "mm3d/MM3DIndexedMeshDeformer.h"
#include "mm3d/MM3DIndexedMeshTextureCoordinateMapper.h"
#include "mm3d/MM3DMaterial.h"
#include "mm3d/MM3DPlaystationPipeline.h"
#include "mm3d/MM3DRenderContext.h"
#include "mm3d/MM3DRenderer.h"

#include "tests/mm3d/MM3DDisplayTreeSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Source replaces destination; as a first layer on a material with zero transparency, its stage is
// expected to stay opaque.
constexpr MM3DBlendFactors kReplace(kMM3DBlendOne, kMM3DBlendZero);
// Ordinary alpha blending; the cases expect even a first layer with this blend to turn blending on
// and stop depth writes.
constexpr MM3DBlendFactors kAlpha(kMM3DBlendSourceAlpha, kMM3DBlendInvSourceAlpha);

// A renderer without a driver that notes every state change that gets
// through its filters and what it is asked to draw.
class LoggingRenderer : public MM3DRenderer {
 public:
  // Only a reference to the log is kept, so the log must outlive the renderer; the fixture
  // declares its log first for this reason.
  explicit LoggingRenderer(Log& log) : mLog(log) {}

  // These keep the arguments of the last SubmitTriangles call; the -1 counts stay as they are when
  // nothing was submitted, which the part-frame test reads as "not drawn".
  MM3DVertexArrays mArrays;
  int32_t mFirst = -1;
  int32_t mCount = -1;

 protected:
  // Each Apply override logs and then forwards to the base, so the base renderer's getters such as
  // GetCullMode, GetViewMatrix and GetTextureStages still report the state that was set.
  void ApplyCullMode(int32_t mode) override {
    mLog.push_back("Cull " + std::to_string(mode));
    MM3DRenderer::ApplyCullMode(mode);
  }
  void ApplyProjection(const MM3DProjectionVolume& volume) override {
    mLog.push_back("Projection");
    MM3DRenderer::ApplyProjection(volume);
  }
  void ApplyViewMatrix(const MM3DMatrix& matrix) override {
    mLog.push_back("ViewMatrix");
    MM3DRenderer::ApplyViewMatrix(matrix);
  }
  void ApplyTextureStages(const MM3DRenderStateBlock& block) override {
    mLog.push_back("Stages");
    MM3DRenderer::ApplyTextureStages(block);
  }
  // RegisterState, DrawSorted and Flush do nothing, so SubmitTriangles is the only point where
  // drawing is seen.
  void RegisterState() override {}
  void DrawSorted() override {}
  void SubmitTriangles(const MM3DVertexArrays& arrays, int32_t first, int32_t count) override {
    mLog.push_back("Submit");
    mArrays = arrays;
    mFirst = first;
    mCount = count;
  }
  void Flush() override {}

 private:
  Log& mLog;
};

// Only the two deform calls are logged; the tests expect Positions on every drawn part and Normals
// only for a lit material under the standard pipeline.
class LoggingDeformer : public MM3DIndexedMeshDeformer {
 public:
  explicit LoggingDeformer(Log& log) : mLog(log) {}
  void BeginFrame() override {}
  void SelectPart(int32_t, int32_t) override {}
  void DeformPositions(MM3DVertexArrays&) override { mLog.push_back("Positions"); }
  void DeformNormals(MM3DVertexArrays&) override { mLog.push_back("Normals"); }
  void EndFrame() override {}

 private:
  Log& mLog;
};

// The test chooses the lighting and transparency, and the base material receives the transparency.
class LoggingMaterial : public MM3DMaterial {
 public:
  LoggingMaterial(Log& log, bool lit, float transparency)
      : MM3DMaterial(transparency), mLog(log), mLit(lit) {}
  MM3DMaterialKind GetKind() const override { return kMM3DMaterialVertexColor; }
  bool IsLit() const override { return mLit; }
  void Shade(MM3DVertexArrays&) override { mLog.push_back("Shade"); }

 private:
  Log& mLog;
  bool mLit;
};

class LoggingMapper : public MM3DIndexedMeshTextureCoordinateMapper {
 public:
  explicit LoggingMapper(Log& log) : mLog(log) {}
  // Generate is const but can still append, because mLog is a reference and not a member value.
  void Generate(MM3DVertexArrays&) const override { mLog.push_back("Generate"); }

 private:
  Log& mLog;
};

// Four positions and eight indices: two whole triangles and a stray pair.
struct EightIndices : MM3DIndexedMeshVertexData {
  // The positions have x from 0 to 3 with y 0 and z 1. Eight indices hold 8 / 3 = 2 whole
  // triangles plus two spare indices, so each drawn part is expected to submit a count of 2.
  EightIndices() {
    for (int32_t i = 0; i < 4; ++i) mPositions.Append(MM3DVector(static_cast<float>(i), 0, 1, 1));
    for (const int index : {0, 1, 2, 0, 2, 3, 0, 1}) mIndices.Append(static_cast<uint16_t>(index));
  }
};

class MM3DStandardPipelineTest : public ::testing::Test {
 protected:
  // A material of the given kind applied to the context, with one layer of
  // the given blend, a deformer and a mapper around it.
  void Prepare(bool lit, float transparency, MM3DBlendFactors blend) {
    // Order matters: the layer is added before Apply, so the applied material already has its
    // stage, and the deformer and mapper are pushed onto a context that already holds the
    // material.
    mMaterial = std::make_unique<LoggingMaterial>(mLog, lit, transparency);
    mMaterial->AddTextureLayer(MM3DMaterialTextureLayer(blend, MM3DTextureHandle()));
    mMaterial->Apply(mContext);
    mContext.PushDeformer(&mDeformer);
    mContext.PushMapper(&mMapper);
  }

  Log mLog;
  LoggingRenderer mRenderer{mLog};
  LoggingDeformer mDeformer{mLog};
  LoggingMapper mMapper{mLog};
  std::unique_ptr<LoggingMaterial> mMaterial;
  MM3DRenderContext mContext{true};
  EightIndices mData;
};

// The depth, function and opaque arrays have room for two stages; each case reads only as many
// entries as it has layers. In "second layer", two replace layers give a first stage that writes
// depth with less and no blending, and a second stage that only tests with less-equal and blends.
TEST_F(MM3DStandardPipelineTest, FillRenderStateMakesOneStagePerLayer) {
  struct Case {
    const char* name;
    float transparency;
    std::vector<MM3DBlendFactors> layers;
    int32_t depthMode[2];
    int32_t depthFunction[2];
    int32_t opaque[2];
  };
  const int32_t kTest = kMM3DDepthTestOnly, kWrite = kMM3DDepthTestAndWrite;
  const int32_t kLess = kMM3DDepthLess, kLessEqual = kMM3DDepthLessEqual;
  const int32_t kOn = kMM3DBlendingOn, kOff = kMM3DBlendingOff;
  const Case cases[] = {
      {"opaque", 0, {kReplace}, {kWrite}, {kLess}, {kOff}},
      {"transparent", 0.5f, {kAlpha}, {kTest}, {kLessEqual}, {kOn}},
      {"alpha-blended layer", 0, {kAlpha}, {kTest}, {kLessEqual}, {kOn}},
      {"second layer", 0, {kReplace, kReplace}, {kWrite, kTest}, {kLess, kLessEqual}, {kOff, kOn}},
  };
  for (const Case& c : cases) {
    LoggingMaterial material(mLog, false, c.transparency);
    for (const MM3DBlendFactors& blend : c.layers) {
      material.AddTextureLayer(MM3DMaterialTextureLayer(blend, MM3DTextureHandle()));
    }
    MM3DRenderStateBlock block;
    MM3DStandardPipeline::FillRenderState(material, block);
    // ASSERT ends the test if the count is wrong, so the loop below never indexes beyond the
    // case's layers.
    ASSERT_EQ(block.mStageCount, static_cast<int32_t>(c.layers.size())) << c.name;
    for (int32_t i = 0; i < block.mStageCount; ++i) {
      const MM3DRenderStage& stage = block.mStages[i];
      EXPECT_EQ(stage.mDepthMode, c.depthMode[i]) << c.name << i;
      EXPECT_EQ(stage.mDepthFunction, c.depthFunction[i]) << c.name << i;
      EXPECT_EQ(stage.mOpaque, c.opaque[i]) << c.name << i;
      EXPECT_EQ(stage.mBlendFactors, c.layers[static_cast<size_t>(i)]) << c.name << i;
      EXPECT_TRUE(stage.mTexture.IsEmpty());
    }
  }
}

// The block starts with one stage that is not default, to show FillRenderState resets it: the
// count becomes 0 and stage 0 is back to a default-constructed stage.
TEST_F(MM3DStandardPipelineTest, AMaterialWithoutLayersGivesAnEmptyBlock) {
  LoggingMaterial material(mLog, false, 0);
  MM3DRenderStateBlock block;
  block.mStageCount = 1;
  block.mStages[0].mOpaque = kMM3DBlendingOff;
  MM3DStandardPipeline::FillRenderState(material, block);
  EXPECT_EQ(block.mStageCount, 0);
  EXPECT_EQ(block.mStages[0].mOpaque, MM3DRenderStage().mOpaque);
}

TEST_F(MM3DStandardPipelineTest, APartSendsItsStateThenRunsEveryStageAndSubmitsWholeTriangles) {
  MM3DStandardPipeline pipeline;
  MM3DProjectionVolume volume;
  volume.SetOrthographic(-1, 1, -1, 1, 0, 2);
  pipeline.SetProjection(volume);
  pipeline.SetCameraMatrix(Translation(0, 0, 10));
  mContext.SetModelMatrix(Translation(1, 2, 3));
  Prepare(true, 0, kReplace);
  pipeline.RenderPart(mData, mContext, mRenderer);
  const Log expected = {"Stages",  "Projection", "ViewMatrix", "Cull 1", "Positions",
                        "Normals", "Shade",      "Generate",   "Submit"};
  EXPECT_EQ(mLog, expected);
  EXPECT_TRUE(mRenderer.GetViewMatrix() == Translation(1, 2, 13));
  EXPECT_EQ(mRenderer.mFirst, 0);
  EXPECT_EQ(mRenderer.mCount, 2);
  EXPECT_EQ(mRenderer.mArrays.mVertexCount, 4);
  EXPECT_EQ(mRenderer.mArrays.mNormals, nullptr);
  EXPECT_EQ(mRenderer.mArrays.mColors, nullptr);
  EXPECT_EQ(mRenderer.mArrays.mTextureCoordinates0, nullptr);
  EXPECT_EQ(mRenderer.mArrays.mTextureCoordinates1, nullptr);
}

// For an unlit material no Normals entry appears; the half transparency and alpha layer leave the
// first stage blending and the cull mode at none.
TEST_F(MM3DStandardPipelineTest, AnUnlitBlendedPartShowsBothSidesAndKeepsItsNormals) {
  MM3DStandardPipeline pipeline;
  Prepare(false, 0.5f, kAlpha);
  pipeline.RenderPart(mData, mContext, mRenderer);
  const Log expected = {"Stages", "Positions", "Shade", "Generate", "Submit"};
  EXPECT_EQ(mLog, expected);
  EXPECT_EQ(mRenderer.GetCullMode(), kMM3DCullNone);
  EXPECT_EQ(mRenderer.GetTextureStages().mStages[0].mOpaque, kMM3DBlendingOn);
}

// Prepare is not called, so no material is applied, and not even state reaches the renderer.
TEST_F(MM3DStandardPipelineTest, WithoutAMaterialNothingIsSent) {
  MM3DStandardPipeline pipeline;
  pipeline.RenderPart(mData, mContext, mRenderer);
  EXPECT_TRUE(mLog.empty());
}

// A frame that redraws part of the view leaves out the blocks that project
// wholly outside that part; a whole frame, a block reaching into the part
// and a deformed block, which may move anywhere, are drawn.
TEST_F(MM3DStandardPipelineTest, APartFrameLeavesOutOnlyTheBlocksOutsideItsPart) {
  // Camera x -4 ... 4 shows as pixels 0 ... 80, and y 4 ... -4 as 0 ... 80:
  // the block's four points, x 0 ... 3 at y 0, lie at pixels 40 ... 70, 40.
  MM3DProjectionVolume volume;
  // At 10 pixels per camera unit, x = 0 maps to pixel 40, x = 3 to pixel 70 and y = 0 to pixel 40.
  // "Beside" starts at 72, right of 70, and "above" ends at 38, above 40. "Between" holds no point
  // but lies inside the 40 to 70 extent, and it is drawn.
  volume.SetOrthographic(-4, 4, -4, 4, 0, 20);
  const UURect viewport(0, 0, 80, 80);
  struct Case {
    const char* name;
    bool whole;
    UURect part;
    bool deformed;
    bool drawn;
  };
  const Case cases[] = {
      {"whole frame", true, {}, false, true},
      {"part holding a point", false, UURect(30, 30, 50, 50), false, true},
      {"part between the points", false, UURect(42, 38, 48, 42), false, true},
      {"part beside the block", false, UURect(72, 30, 80, 50), false, false},
      {"part above the block", false, UURect(30, 0, 80, 38), false, false},
      {"deformed block", false, UURect(72, 30, 80, 50), true, true},
  };
  for (const Case& c : cases) {
    // Each case runs through both pipelines, and the trace names which one failed.
    for (const bool playstation : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (playstation ? " (playstation)" : ""));
      // A fresh log, renderer, material and context for every run keep state from carrying over
      // between cases.
      Log log;
      LoggingRenderer renderer(log);
      LoggingMaterial material(log, false, 0);
      material.AddTextureLayer(MM3DMaterialTextureLayer(kReplace, MM3DTextureHandle()));
      MM3DRenderContext context(true);
      material.Apply(context);
      LoggingDeformer deformer(log);
      // The deformed case uses the same rectangle as "beside the block" and is still drawn.
      if (c.deformed) context.PushDeformer(&deformer);
      std::unique_ptr<MM3DPipeline> pipeline;
      if (playstation) {
        pipeline = std::make_unique<MM3DPlaystationPipeline>();
      } else {
        pipeline = std::make_unique<MM3DStandardPipeline>();
      }
      pipeline->SetProjection(volume);
      if (c.whole) {
        pipeline->CullToWholeView();
      } else {
        // Cut turns the pixel rectangle within the viewport into the sub-volume that the pipeline
        // culls against.
        pipeline->CullToPart(volume.Cut(c.part, viewport));
      }
      pipeline->RenderPart(mData, context, renderer);
      // An untouched count of -1 means no submit happened, and an empty log means no state was
      // sent either.
      EXPECT_EQ(renderer.mCount, c.drawn ? 2 : -1);
      EXPECT_EQ(log.empty(), !c.drawn);
    }
  }
}

// Under this pipeline the view matrix comes before the stages, a lit material still gets no
// Normals step, and the pipeline's own block has no stages once the part is done.
TEST(MM3DPlaystationPipelineTest, SendsTheViewFirstDeformsPositionsOnlyAndEmptiesItsBlock) {
  Log log;
  LoggingRenderer renderer(log);
  LoggingDeformer deformer(log);
  LoggingMaterial material(log, true, 0);
  material.AddTextureLayer(MM3DMaterialTextureLayer(kReplace, MM3DTextureHandle()));
  MM3DRenderContext context(true);
  context.SetModelMatrix(Translation(1, 0, 0));
  material.Apply(context);
  context.PushDeformer(&deformer);
  MM3DPlaystationPipeline pipeline;
  MM3DProjectionVolume volume;
  volume.SetOrthographic(-1, 1, -1, 1, 0, 2);
  pipeline.SetProjection(volume);
  // The temporary EightIndices lives until the end of the full expression, which covers the whole
  // RenderPart call.
  pipeline.RenderPart(EightIndices(), context, renderer);
  const Log expected = {"ViewMatrix", "Stages", "Projection", "Cull 1",
                        "Positions",  "Shade",  "Submit"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(pipeline.GetBlock().mStageCount, 0);
  EXPECT_EQ(renderer.mCount, 2);
}

}  // namespace
