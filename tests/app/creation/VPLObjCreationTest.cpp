/*
 * Tests VPLObjCreationUser objects on an interface stage: the pulse between a base and a second
 * colour, the highlight tint and its restore, the busy counter, part textures, and the binary
 * record. Each test builds a fresh object through Make, by default from the fixture's two-mesh
 * model. The record tests write with WriteRecord into a ByteWriter, patch bytes at fixed offsets,
 * and read back through ReadRecord from a ByteReader. A cut, oversized or senseless record must be
 * refused. SetUp asserts that the app's files are ready, so no object is made without them.
 */
#include "app/creation/VPLObjCreation.h"

#include "app/creation/VPLObjCreationUser.h"
#include "app/objects/VPLDisplayTreeVisitors.h"
#include "app/objects/VPLMaterializer.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/mm3d/MM3DStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace {

using namespace app_fixtures;

const MM3DColor kCreationWhite{1.0f, 1.0f, 1.0f, 1.0f};
const MM3DColor kCreationGrey{0.5f, 0.5f, 0.5f, 1.0f};
const MM3DColor kBlack{0.0f, 0.0f, 0.0f, 1.0f};
// The tint's channels above 1 and its zero alpha let the highlight test show that the tint reaches
// the meshes unclamped.
const MM3DColor kCreationTint{1.2f, 1.2f, 1.2f, 0.0f};

// Record sizes and offsets with and without the second colour.
constexpr size_t kPulsingSize = 175;
// The flag byte keeps offset 78 in both layouts, while every later field moves by 16 bytes, the
// size of four floats (100 vs 84, 159 vs 143). The second colour is therefore written only when
// pulsing, somewhere after the flag.
constexpr size_t kStillSize = 159;
constexpr size_t kPulsingFlag = 78;
constexpr size_t kPathIdPulsing = 100;
constexpr size_t kPathIdStill = 84;
constexpr size_t kPositionPulsing = 159;
// The position's third float, at +8, is z, which the layout test checks against the 3 given to
// SetLocation.
constexpr size_t kPositionStill = 143;

// memcpy reads the four bytes at any alignment without breaking aliasing rules. The caller must
// keep offset + 4 within the vector, since nothing here checks it.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  float value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

class VPLObjCreationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()); }

  // A default argument is evaluated on each call, so every object made without a model gets its
  // own fresh MakeTwoMeshes model.
  std::unique_ptr<VPLObjCreationUser> Make(const UURefCount<MM3DModel>& model = MakeTwoMeshes()) {
    return std::make_unique<VPLObjCreationUser>(&mStage.Scene(), model, nullptr);
  }
  // EXPECT rather than ASSERT, so a failed write still hands back whatever bytes reached the
  // writer, and the test goes on.
  static std::vector<uint8_t> Record(VPLObjCreation& object) {
    ByteWriter writer;
    EXPECT_TRUE(object.WriteRecord(writer, nullptr));
    return writer.mBytes;
  }
  // The colours of part 0 of the coloured meshes, in walk order.
  static std::vector<MM3DColor> MeshColors(const VPLObj& object) {
    // Walks every mesh under the object's display root and keeps the colour of part 0's material.
    // The static_cast relies on VPLFindMeshes returning only indexed meshes.
    std::vector<MM3DColor> colors;
    const UUGrowableArray<MM3DDisplayTreeNode*> meshes = VPLFindMeshes(object.GetDisplayTreeRoot());
    for (int32_t i = 0; i < meshes.Count(); ++i) {
      auto* mesh = static_cast<MM3DDisplayTreeNodeIndexedMesh*>(meshes[i]);
      // Materials without a colour are skipped by the dynamic_cast, so the list can be shorter
      // than the number of meshes.
      auto* colored = dynamic_cast<MM3DMaterialWithColor*>(mesh->GetPart(0).mMaterial.Get());
      if (colored != nullptr) colors.push_back(colored->GetColor());
    }
    return colors;
  }

  AppFiles mFiles;
  InterfaceStage mStage;
};

struct PeriodCase {
  const char* mName;
  MM3DColor mBase;
  MM3DColor mSecond;
  bool mPulsing;
  int32_t mPeriod;
};

// A black colour on either side would divide by zero or give a period of
// 0: the pulse stops and the colours stay. A damaged record's colours give
// at most the longest period.
TEST_F(VPLObjCreationTest, ThePulsePeriodFollowsTheBrightnessOfTheTwoColours) {
  // Swapping white and grey turns a period of 100 into 25, so the period depends on which colour
  // is the base. Base brightness 3e38 runs into the cap of 1000000000.
  const PeriodCase cases[] = {
      {"bright over dark", kCreationWhite, kCreationGrey, true, 100},
      {"dark over bright", kCreationGrey, kCreationWhite, true, 25},
      {"black second", kCreationWhite, kBlack, false, 0},
      {"black base", kBlack, kCreationWhite, false, 0},
      {"far out of range", MM3DColor{3e38f, 3e38f, 3e38f, 1.0f}, kCreationGrey, true, 1000000000},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.mName);
    const auto object = Make();
    object->SetColors(c.mBase, c.mSecond);
    EXPECT_EQ(object->IsPulsing(), c.mPulsing);
    EXPECT_EQ(object->GetPulsePeriod(), c.mPeriod);
    // The colours are stored as given even when they stop the pulse.
    EXPECT_EQ(object->GetBaseColor(), c.mBase);
    EXPECT_EQ(object->GetSecondColor(), c.mSecond);
  }
}

TEST_F(VPLObjCreationTest, HalfPeriodFramesMoveTheMixByHalfAStep) {
  const auto object = Make();
  object->SetColors(kCreationWhite, kCreationGrey);
  // The first tick only starts the clock at mix 1. Each later 50 ms, half the period of 100, takes
  // 0.025 off the mix.
  object->Tick(1000);  // the mix is 1: the pulse turns
  EXPECT_FLOAT_EQ(object->GetPulseMix(), 1.0f);
  object->Tick(1050);
  EXPECT_FLOAT_EQ(object->GetPulseMix(), 0.975f);
  object->Tick(1100);
  EXPECT_FLOAT_EQ(object->GetPulseMix(), 0.95f);
  // The colour shown is the mix before the step.
  EXPECT_NEAR(object->GetStoredColor().mR, 0.5f + 0.5f * 0.025f, 1e-5f);
}

TEST_F(VPLObjCreationTest, TheBaseColourAsSecondStopsThePulseAndKeepsTheStoredSecond) {
  const auto object = Make();
  object->SetColors(kCreationWhite, kCreationGrey);
  object->SetSecondColor(kCreationWhite);
  EXPECT_FALSE(object->IsPulsing());
  // The second colour that was refused is not stored, so the earlier grey is still reported.
  EXPECT_EQ(object->GetSecondColor(), kCreationGrey);
}

TEST_F(VPLObjCreationTest, TheMaterializerSetsAPulseOnlyBetweenDifferentColours) {
  const auto object = Make();
  VPLMaterializer materializer(nullptr);
  materializer.SetColor(kCreationWhite);
  materializer.SetSecondColor(kCreationGrey);
  // Apply hands both colours of the materializer to the object, giving white over grey its period
  // of 100.
  materializer.Apply(object.get());
  EXPECT_TRUE(object->IsPulsing());
  EXPECT_EQ(object->GetPulsePeriod(), 100);

  materializer.SetSecondColor(kCreationWhite);
  materializer.Apply(object.get());
  EXPECT_FALSE(object->IsPulsing());
}

TEST_F(VPLObjCreationTest, AHighlightTintsUnclampedAndGivesEveryColourBack) {
  const auto object = Make();
  object->SetColors(kCreationWhite, kCreationGrey);
  const std::vector<MM3DColor> before = MeshColors(*object);
  ASSERT_FALSE(before.empty());

  // While highlighted, every coloured mesh shows the tint and the pulse is suspended.
  object->SetHighlight(true, kCreationTint);
  EXPECT_TRUE(object->IsHighlighted());
  EXPECT_FALSE(object->IsPulsing());
  for (const MM3DColor& color : MeshColors(*object)) EXPECT_EQ(color, kCreationTint);

  // Turning the highlight off ignores the colour passed here. It puts back the exact colours from
  // before the highlight and restarts the pulse.
  object->SetHighlight(false, kBlack);
  EXPECT_EQ(MeshColors(*object), before);
  EXPECT_TRUE(object->IsPulsing());
}

TEST_F(VPLObjCreationTest, TheBusyCounterNeverFallsBelowZeroAndOpensTheBounds) {
  const auto object = Make();
  // Decrementing at zero leaves the counter at 0 rather than wrapping.
  object->DecrementBusy();
  EXPECT_EQ(object->GetBusy(), 0);
  const MM3DVector farA(50, 50, -10, 1);
  const MM3DVector farB(50, 50, 10, 1);
  // This segment from (50,50,-10) to (50,50,10) misses the model's bounds while the object is
  // idle, yet counts as a hit while busy.
  EXPECT_FALSE(object->IntersectsBounds(farA, farB));
  object->IncrementBusy();
  EXPECT_TRUE(object->IntersectsBounds(farA, farB));
}

TEST_F(VPLObjCreationTest, AModelWithoutMeshesHasNoPartTexture) {
  // The interface camera model has no meshes, so there is no part to read or set: both calls
  // answer -1.
  const auto object = Make(MakeInterfaceCamera());
  EXPECT_EQ(object->GetPartTexture(0), -1);
  object->SetPartTexture(0, 5);
  EXPECT_EQ(object->GetPartTexture(0), -1);
}

TEST_F(VPLObjCreationTest, TheRecordLaysOutItsFieldsWithAndWithoutTheSecondColour) {
  const auto still = Make();
  still->SetLocation(MM3DVector(1, 2, 3, 1));
  const std::vector<uint8_t> stillBytes = Record(*still);
  ASSERT_EQ(stillBytes.size(), kStillSize);
  EXPECT_EQ(stillBytes[kPulsingFlag], 0);
  // A path id of -1 marks a record without a path.
  EXPECT_EQ(Int32At(stillBytes, kPathIdStill), -1);
  EXPECT_EQ(FloatAt(stillBytes, kPositionStill + 8), 3.0f);

  const auto pulsing = Make();
  pulsing->SetColors(kCreationWhite, kCreationGrey);
  pulsing->SetLocation(MM3DVector(1, 2, 3, 1));
  const std::vector<uint8_t> pulsingBytes = Record(*pulsing);
  ASSERT_EQ(pulsingBytes.size(), kPulsingSize);
  EXPECT_EQ(pulsingBytes[kPulsingFlag], 1);
  EXPECT_EQ(Int32At(pulsingBytes, kPathIdPulsing), -1);
  EXPECT_EQ(FloatAt(pulsingBytes, kPositionPulsing + 8), 3.0f);
}

TEST_F(VPLObjCreationTest, ARecordReadBackWritesTheSameBytes) {
  const auto first = Make();
  first->SetColors(kCreationWhite, kCreationGrey);
  first->SetLocation(MM3DVector(4, 5, 6, 1));
  const std::vector<uint8_t> bytes = Record(*first);

  const auto second = Make();
  ByteReader reader(bytes);
  ASSERT_TRUE(second->ReadRecord(reader, nullptr));
  // The reader must end exactly at the record's end, with no bytes left over.
  EXPECT_EQ(reader.Remaining(), 0u);
  // Writing the read-back object must reproduce every byte, pulse state and position included.
  EXPECT_EQ(Record(*second), bytes);
  EXPECT_TRUE(second->IsPulsing());
  EXPECT_EQ(second->GetPulsePeriod(), 100);
  EXPECT_TRUE(second->GetWorldPosition().Equals(MM3DVector(4, 5, 6, 1)));
}

// Scales read at the very ratio the reader allows (here on x) are baked
// into the mesh when a group takes the object in or a drag begins: the
// division's rounding (9000 / 0.009 comes out above the ratio) must not
// write a record the reader refuses.
TEST_F(VPLObjCreationTest, ScalesReadAtTheWidestRatioAndBakedReadBack) {
  // These are the x floats of the three scale vectors that the bad-field test names scale start,
  // scale current and jiggle high.
  constexpr size_t kLowX = 18;
  constexpr size_t kCurrentX = 30;
  constexpr size_t kHighX = 42;
  std::vector<uint8_t> bytes = Record(*Make());
  // Each value's float bytes are copied in host order over the record made by a throwaway object.
  for (const auto& [offset, value] :
       {std::pair{kLowX, 0.009f}, std::pair{kCurrentX, 0.009f}, std::pair{kHighX, 9000.0f}}) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
  }
  const auto read = Make();
  ByteReader reader(bytes);
  ASSERT_TRUE(read->ReadRecord(reader, nullptr));
  read->BakeScale();
  ByteReader again(Record(*read));
  // A fresh object must accept the record written after the bake.
  EXPECT_TRUE(Make()->ReadRecord(again, nullptr));
}

// Scales of one axis within the ratio of each other but beyond any drag's
// factor would carry the jiggled shape past the float's range.
TEST_F(VPLObjCreationTest, ScalesBeyondAnyDragFailTheRecord) {
  // All three x scales get the same value, so their ratio stays 1. Only the size of the scale
  // itself can fail the read.
  constexpr size_t kAxisX[] = {18, 30, 42};
  const std::vector<uint8_t> good = Record(*Make());
  for (float scale : {VPLObjCreation::kMostScaleRatio * 2.0f, 1e30f}) {
    SCOPED_TRACE(scale);
    std::vector<uint8_t> bytes = good;
    for (size_t offset : kAxisX) std::memcpy(bytes.data() + offset, &scale, sizeof scale);
    ByteReader reader(bytes);
    EXPECT_FALSE(Make()->ReadRecord(reader, nullptr));
  }
}

TEST_F(VPLObjCreationTest, AHighlightedObjectWritesItsColoursFromBeforeAndStaysHighlighted) {
  const auto plain = Make();
  plain->SetColors(kCreationWhite, kCreationGrey);
  const std::vector<uint8_t> expected = Record(*plain);
  plain->SetHighlight(true, kCreationTint);
  // The highlight's tint does not reach the record: it holds the same bytes as before the
  // highlight.
  EXPECT_EQ(Record(*plain), expected);
  EXPECT_TRUE(plain->IsHighlighted());
  for (const MM3DColor& color : MeshColors(*plain)) EXPECT_EQ(color, kCreationTint);
}

TEST_F(VPLObjCreationTest, AWriteThatFailsAnswersFalseAndKeepsTheHighlight) {
  const auto object = Make();
  object->SetColors(kCreationWhite, kCreationGrey);
  object->SetHighlight(true, kCreationTint);
  // Every limit is shorter than the 175-byte pulsing record: 78 stops at the flag and 100 at the
  // path id. Each write must therefore fail.
  for (size_t limit : {size_t{0}, size_t{1}, size_t{78}, size_t{100}, kPulsingSize - 1}) {
    SCOPED_TRACE(limit);
    ByteWriter writer(limit);
    EXPECT_FALSE(object->WriteRecord(writer, nullptr));
    // A failed write must not drop the highlight it set aside while writing.
    EXPECT_TRUE(object->IsHighlighted());
  }
}

// A field patched into a good record that reads as a float.
struct BadField {
  const char* mName;
  size_t mOffset;
  float mValue;
};

// Values that would divide by zero or overflow, run a period backwards, set
// the path's clock outside its run or carry a NaN into the colours fail the
// record.
TEST_F(VPLObjCreationTest, ARecordWithSenselessValuesFails) {
  const auto source = Make();
  const std::vector<uint8_t> good = Record(*source);
  ASSERT_EQ(good.size(), kStillSize);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Offsets in the 159-byte still record: 1 spin increment, 18/30/42 the x of the scale start,
  // current and jiggle high, 62 the base colour, 80 the pulse mix.
  const BadField floats[] = {
      {"spin increment not a number", 1, nan},
      {"scale start zero", 18, 0.0f},
      {"scale current negative", 30, -1.0f},
      {"jiggle high infinite", 42, std::numeric_limits<float>::infinity()},
      {"scale current too near zero to divide by", 30, 1e-30f},
      {"jiggle high too far past the rest", 42, 1e30f},
      {"base colour not a number", 62, nan},
      {"pulse mix not a number", 80, nan},
      {"world position not a number", kPositionStill, nan},
  };
  for (const BadField& bad : floats) {
    SCOPED_TRACE(bad.mName);
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + bad.mOffset, &bad.mValue, sizeof bad.mValue);
    ByteReader reader(bytes);
    EXPECT_FALSE(Make()->ReadRecord(reader, nullptr));
  }
  // A patch copies the first mSize bytes of mValue, so one-byte and two-byte fields can be set
  // from an int32.
  struct Patch {
    size_t mOffset;
    int32_t mValue;
    size_t mSize;
  };
  struct BadInt {
    const char* mName;
    std::vector<Patch> mPatches;
  };
  constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
  // 14 is the spin period, 57 and 58 the jiggle flag and period, 141 the two-byte busy counter
  // (0xFFFF is negative as 16 bits), 88 the path length, 92 and 93 the path flag and played time.
  const BadInt ints[] = {
      {"negative spin period", {{14, -1, 4}}},
      {"jiggling without a period", {{57, 1, 1}, {58, 0, 4}}},
      {"negative busy counter", {{141, 0xFFFF, 2}}},
      {"path played for a negative time", {{92, 1, 1}, {93, kLeast, 4}}},
      {"path played longer than it lasts", {{88, 700, 4}, {92, 1, 1}, {93, 701, 4}}},
  };
  for (const BadInt& bad : ints) {
    SCOPED_TRACE(bad.mName);
    std::vector<uint8_t> bytes = good;
    for (const Patch& patch : bad.mPatches) {
      std::memcpy(bytes.data() + patch.mOffset, &patch.mValue, patch.mSize);
    }
    ByteReader reader(bytes);
    EXPECT_FALSE(Make()->ReadRecord(reader, nullptr));
  }
}

TEST_F(VPLObjCreationTest, ACutRecordFailsWherever) {
  const auto source = Make();
  source->SetColors(kCreationWhite, kCreationGrey);
  const std::vector<uint8_t> good = Record(*source);
  // Every prefix, from zero bytes up to one byte short, must fail rather than read a partial
  // object.
  for (size_t length = 0; length < good.size(); ++length) {
    ByteReader reader(
        std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(length)));
    EXPECT_FALSE(Make()->ReadRecord(reader, nullptr)) << length;
  }
}

}  // namespace
