// The clips the program times against: the trash rests closed at 733 ms,
// and a transition image sits on its cell at 5000 and 7333 ms and fills
// the view (38 x 28.5 at z -42) from 5666 to 6666 ms.

#include "foundation/uu/UUDirectory.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DModel.h"
#include "mm3d/MM3DModelCollection.h"
#include "mm3d/MM3DModelLoader.h"
#include "platform/win32/PathMapping.h"
#include "tests/content/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// One tolerance serves both clip times in seconds and extents in world units: 0.733 s is held to
// within 10 ms, and a width of 38 to within a hundredth.
constexpr float kTolerance = 0.01f;

// Opens the program's model file from the built data folder before each test and destroys the
// model collections after it, so no test starts with models another test loaded.
class ClipRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    const UUDirectory directory(
        vpl::platform::ToWindowsPath(std::filesystem::absolute(content_fixtures::DataDirectory()))
            .c_str());
    // The folder is passed the way the program names folders. A null loader stops the test in
    // SetUp, before any model is asked for.
    mLoader = MM3DOpenModelResourceFile(directory, "vpl3d.MMM", false);
    ASSERT_NE(mLoader, nullptr);
  }
  void TearDown() override { MM3DDestroyModelCollections(); }

  // Looks a model up by the symbol the sources give it. The source manifest turns the symbol into
  // an id, which is narrowed to the loader's 16-bit ids.
  UURefCount<MM3DModel> Model(const std::string& symbol) {
    const int32_t id = content_fixtures::SourceManifest().Resolve(databuilder::ItemKind::kModel,
                                                                  symbol, "ClipRulesTest");
    return mLoader->GetModel(static_cast<int16_t>(id), nullptr);
  }

  MM3DModelLoader* mLoader = nullptr;
};

// The mesh's bounds on x and y in world space. z holds the depth of the last position read, which
// the test takes as the depth of the whole flat image.
struct Extent {
  float left, right, bottom, top, z;
};

// Where the model's mesh lies at that time of its clip.
Extent ExtentAt(MM3DModel& model, float seconds) {
  // Poses the model at that time before the matrix is read. The mesh is taken as the first child
  // of the first child of the display tree, and only the first block of its first part is
  // measured.
  model.GetAnimationClip()->Apply(seconds);
  auto* root = static_cast<MM3DDisplayTreeNodeWithChildren*>(model.GetDisplayTree());
  auto* place = static_cast<MM3DDisplayTreeNodeWithChildren*>(root->GetChild(0));
  MM3DDisplayTreeNode* mesh = place->GetChild(0);
  MM3DMatrix world;
  mesh->GetWorldMatrix(world);
  const MM3DIndexedMeshVertexData& block =
      *static_cast<MM3DDisplayTreeNodeIndexedMesh*>(mesh)->GetPart(0).mBlocks[0];
  // Starts past any real position, so the first vertex sets every bound. With no positions, the
  // sentinels and a z of 0 come back.
  Extent extent{1e9f, -1e9f, 1e9f, -1e9f, 0};
  for (const MM3DVector& p : block.mPositions) {
    MM3DVector q;
    world.TransformPoint(q, p);
    extent = {std::min(extent.left, q.mX), std::max(extent.right, q.mX),
              std::min(extent.bottom, q.mY), std::max(extent.top, q.mY), q.mZ};
  }
  return extent;
}

TEST_F(ClipRulesTest, TheTrashRestsClosedAt733Milliseconds) {
  UURefCount<MM3DModel> trash = Model("files.trash");
  ASSERT_FALSE(trash.IsEmpty());
  ASSERT_TRUE(trash->HasAnimationClip());
  EXPECT_NEAR(trash->GetAnimationClip()->GetEndTime(), 0.733f, kTolerance);
}

TEST_F(ClipRulesTest, TransitionImagesFillTheViewAndComeBackToTheirCell) {
  for (int32_t cell = 0; cell < 6; ++cell) {
    UURefCount<MM3DModel> image = Model("sketch.transition." + std::to_string(cell));
    ASSERT_FALSE(image.IsEmpty());
    ASSERT_TRUE(image->HasAnimationClip());
    const Extent atCell = ExtentAt(*image, 5.0f);
    // At both times the image spans 38 by 28.5 and is centred on x = 0: a left of -19 and a right
    // of 19 sum to 0.
    for (float seconds : {5.666f, 6.666f}) {
      const Extent full = ExtentAt(*image, seconds);
      EXPECT_NEAR(full.right - full.left, 38.0f, kTolerance) << cell;
      EXPECT_NEAR(full.top - full.bottom, 28.5f, kTolerance) << cell;
      EXPECT_NEAR(full.left + full.right, 0.0f, kTolerance) << cell;
      EXPECT_NEAR(full.z, -42.0f, kTolerance) << cell;
    }
    // Only the left and top edges are compared with the pose at 5 s.
    const Extent back = ExtentAt(*image, 7.333f);
    EXPECT_NEAR(back.left, atCell.left, kTolerance) << cell;
    EXPECT_NEAR(back.top, atCell.top, kTolerance) << cell;
  }
}

}  // namespace
