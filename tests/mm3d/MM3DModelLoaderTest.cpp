/*
 * Exercises the model loader against a resource file built by the fixtures. A file is written
 * under collection 3 and opened so that its loader is registered. Models are then fetched by a
 * resource id made from the collection and the subfile index. The fixture clears the error state
 * before each test and destroys every registered collection afterwards, so each test starts with
 * no loader and no stale error. The cases cover both byte orders, a fresh model per request, which
 * ids resolve, damage confined to one subfile, and a missing file.
 */
#include "mm3d/MM3DModelLoader.h"

#include "mm3d/MM3DModelResourceFile.h"
#include "mm3d/MM3DRefusedValues.h"
#include "tests/mm3d/MM3DModelSupport.h"
#include "tests/support/ResourceFileFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace resource_fixtures;
using namespace model_fixtures;

constexpr uint16_t kLoaderCollection = 3;

class MM3DModelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { AFClearError(); }
  void TearDown() override {
    // Collections are destroyed before the file is removed, so the next test finds nothing
    // registered under collection 3.
    MM3DDestroyModelCollections();
    Remove(mName);
    AFClearError();
  }
  // A file of the character and an empty model, opened.
  MM3DModelLoader* Open(UUByteOrder order = kUUNativeByteOrder) {
    // Subfile 0 is the character and subfile 1 an empty model; the ids built below with indices 0
    // and 1 rely on that order.
    const std::vector<UURefCount<MM3DModel>> models = {MakeCharacter(),
                                                       UURefCount<MM3DModel>(new MM3DModel)};
    EXPECT_TRUE(WriteModelFile(TempDirectory(), mName.c_str(), kLoaderCollection, models, order));
    return MM3DOpenModelResourceFile(TempDirectory(), mName.c_str(), false);
  }

  std::string mName = UniqueName("models");
};

TEST_F(MM3DModelLoaderTest, ModelsComeBackByIdInBothByteOrders) {
  for (UUByteOrder order : {kUUNativeByteOrder, kUUSwappedByteOrder}) {
    SCOPED_TRACE(order);
    MM3DModelLoader* loader = Open(order);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetSubfileCount(), 2);
    const UURefCount<MM3DModel> character =
        MM3DGetModel(MMMakeResourceId(kLoaderCollection, 0), nullptr);
    ASSERT_FALSE(character.IsEmpty());
    for (const char* part : kLimbNames) EXPECT_NE(character->FindNamedNode(part), nullptr) << part;
    EXPECT_TRUE(character->HasAnimationClip());
    const UURefCount<MM3DModel> empty =
        MM3DGetModel(MMMakeResourceId(kLoaderCollection, 1), nullptr);
    ASSERT_FALSE(empty.IsEmpty());
    EXPECT_FALSE(empty->HasDisplayTree());
    // The collection is dropped at the end of each pass, so the swapped-order file is opened with
    // nothing already registered under collection 3.
    MM3DDestroyModelCollections();
  }
}

TEST_F(MM3DModelLoaderTest, EachRequestBuildsANewModel) {
  ASSERT_NE(Open(), nullptr);
  const MMResourceId id = MMMakeResourceId(kLoaderCollection, 0);
  const UURefCount<MM3DModel> first = MM3DGetModel(id, nullptr);
  const UURefCount<MM3DModel> second = MM3DGetModel(id, nullptr);
  ASSERT_FALSE(first.IsEmpty());
  ASSERT_FALSE(second.IsEmpty());
  // No model is cached between requests: the two results, and the nodes found in them by name, are
  // distinct objects.
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_NE(first->FindNamedNode("_head"), second->FindNamedNode("_head"));
}

TEST_F(MM3DModelLoaderTest, IdsResolveOnlyThroughRegisteredCollections) {
  MM3DModelLoader* loader = Open();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(MM3DMakeModelId(loader, 7), MMMakeResourceId(kLoaderCollection, 7));
  EXPECT_EQ(MM3DGetModelCollection(MMMakeResourceId(kLoaderCollection, 0)), loader);
  // Index 2 is past the two subfiles, -1 wraps to 65535, collection 4 was never opened, and the
  // last is the no-resource id; each must give an empty result.
  for (MMResourceId id : {MMMakeResourceId(kLoaderCollection, 2),
                          MMMakeResourceId(kLoaderCollection, static_cast<uint16_t>(-1)),
                          MMMakeResourceId(kLoaderCollection + 1, 0), kMMNoResource}) {
    EXPECT_TRUE(MM3DGetModel(id, nullptr).IsEmpty()) << id;
  }
  // Once the collections are destroyed, neither the lookup nor id-making finds the loader, and an
  // id that worked before yields nothing.
  MM3DDestroyModelCollections();
  EXPECT_EQ(MM3DGetModelCollection(MMMakeResourceId(kLoaderCollection, 0)), nullptr);
  EXPECT_EQ(MM3DMakeModelId(nullptr, 7), kMMNoResource);
  EXPECT_TRUE(MM3DGetModel(MMMakeResourceId(kLoaderCollection, 0), nullptr).IsEmpty());
}

TEST_F(MM3DModelLoaderTest, ADamagedModelFailsAloneAndTheNextRequestReads) {
  ASSERT_TRUE(Open() != nullptr);
  MM3DDestroyModelCollections();
  // Cut the character's record short inside its subfile by damaging the
  // first byte of its signature.
  MM3DModelResourceFile probe;
  // This separate reader is used only to learn where subfile 0 starts, and it is closed before the
  // bytes are rewritten.
  ASSERT_TRUE(probe.Open(TempDirectory(), mName.c_str(), false, false));
  const int32_t offset = probe.GetSubfileOffset(0);
  probe.Close(false);
  std::vector<uint8_t> bytes = ReadBytes(mName);
  // Overwriting the first byte of the character's subfile breaks only that record; subfile 1 must
  // still load through the reopened loader.
  bytes[static_cast<size_t>(offset)] = 'x';
  WriteBytes(mName, bytes);
  ASSERT_NE(MM3DOpenModelResourceFile(TempDirectory(), mName.c_str(), false), nullptr);
  EXPECT_TRUE(MM3DGetModel(MMMakeResourceId(kLoaderCollection, 0), nullptr).IsEmpty());
  EXPECT_FALSE(MM3DGetModel(MMMakeResourceId(kLoaderCollection, 1), nullptr).IsEmpty());
}

// A record being read may ask for a model of the program's own (Pomble's, a
// path's): a value that model refuses is no damage of the record, and fails
// the model as it would anywhere else.
TEST_F(MM3DModelLoaderTest, AModelAskedForDuringARecordIsNoPartOfTheRecordsTally) {
  const UURefCount<MM3DModel> damaged = MakeCharacter();
  auto* head = static_cast<MM3DDisplayTreeNodeSRTTransform*>(damaged->FindNamedNode("_head"));
  ASSERT_NE(head, nullptr);
  head->SetTranslationX(std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(WriteModelFile(TempDirectory(), mName.c_str(), kLoaderCollection, {damaged}));
  ASSERT_NE(MM3DOpenModelResourceFile(TempDirectory(), mName.c_str(), false), nullptr);
  const MMResourceId id = MMMakeResourceId(kLoaderCollection, 0);
  EXPECT_TRUE(MM3DGetModel(id, nullptr).IsEmpty());

  // While this record is alive, the same load still fails, and the model's refusal is not counted
  // in the record.
  const MM3DRefusedValues record;
  EXPECT_TRUE(MM3DGetModel(id, nullptr).IsEmpty());
  EXPECT_FALSE(record.Any());
}

TEST_F(MM3DModelLoaderTest, AMissingFileGivesNoLoaderAndItsError) {
  // Nothing has been written under mName yet, so opening gives no loader and records the bad-open
  // error code.
  EXPECT_EQ(MM3DOpenModelResourceFile(TempDirectory(), mName.c_str(), false), nullptr);
  EXPECT_EQ(AFGetErrorCode(), MME_MODEL_RESOURCE_FILE_BAD_OPEN_FOR_READ);
}

}  // namespace
