// A creation of a turned and stretched object and Pomble, written by the
// program over the built data files (VPL_DATA_DIR, which give Pomble his
// model and his colours), with one float of the record made not a number,
// infinite or far beyond the world. Read back and moved, whatever was read
// stands at a finite place within finite bounds, Pomble within the world,
// and what is saved next reads back.

#include "app/creation/VPLCreation.h"

#include "app/creation/VPLObjCreationChar.h"
#include "app/creation/VPLObjCreationGroup.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/creation/VPLPombleVisual.h"
#include "app/creation/VPLSceneCreationArea.h"
#include "app/objects/VPLScript.h"
#include "foundation/uu/UUOwned.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "mm3d/MM3DModelCollection.h"
#include "tests/app/creation/CreationSupport.h"
#include "tests/app/creation/PombleSupport.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/mm3d/MM3DStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using creation_support::BlockStream;
using pomble_support::kPombleModel;

const MM3DVector kRecordEye(0.0f, 30.0f, 40.0f, 1.0f);
const MM3DVector kRecordInterest(0.0f, 0.0f, 0.0f, 1.0f);
const MM3DVector kObjectPlace(3.0f, 0.0f, -2.0f, 1.0f);
const MM3DVector kPomblePlace(-6.5f, 0.0f, 4.25f, 1.0f);
// Values no other field of the record holds, to find the fields by.
const std::vector<MM3DVector> kCorners = {
    {-1.5f, 0.25f, 0.0f, 1.0f}, {1.75f, 0.25f, 0.0f, 1.0f}, {0.125f, 2.5f, 0.0f, 1.0f}};
const MM3DVector kNormal(0.0f, 0.0f, 1.0f, 0.0f);
const MM3DColor kObjectColor{0.3f, 0.6f, 0.9f, 1.0f};
const MM3DColor kPombleColor{0.15f, 0.85f, 0.35f, 0.0f};
constexpr float kTurn = 0.7f;
// Pomble's own turn, so that his rotation's bytes are his alone.
constexpr float kPombleTurn = 0.45f;
constexpr int32_t kFrameTime = 33;
constexpr int32_t kRecordFrames = 3;

constexpr float kRecordNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinite = std::numeric_limits<float>::infinity();
constexpr float kRecordFar = 1e30f;

std::vector<uint8_t> Bytes(const float* values, size_t count) {
  std::vector<uint8_t> bytes(count * sizeof(float));
  std::memcpy(bytes.data(), values, bytes.size());
  return bytes;
}

std::vector<uint8_t> Bytes(const MM3DMatrix& matrix) { return Bytes(&matrix.mElement[0][0], 16); }

std::vector<uint8_t> Bytes(const MM3DColor& color) {
  const float values[4] = {color.mR, color.mG, color.mB, color.mA};
  return Bytes(values, 4);
}

std::vector<uint8_t> Bytes(const std::vector<MM3DVector>& vectors) {
  std::vector<float> values;
  for (const MM3DVector& v : vectors) values.insert(values.end(), {v.mX, v.mY, v.mZ, v.mW});
  return Bytes(values.data(), values.size());
}

// What the written creation holds, as the fields are found by.
struct Written {
  MM3DMatrix mRotation;
  MM3DMatrix mScale;
  MM3DMatrix mPombleTranslation;
  MM3DMatrix mPombleRotation;
};

// One float patched where a field's bytes first (or last) appear.
struct Damage {
  const char* mName;
  std::function<std::vector<uint8_t>(const Written&)> mField;
  size_t mFloat;
  float mValue;
  bool mLast;
  // Whether the record still reads whole.
  bool mReads;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.mName; }

const auto kRotation = [](const Written& w) { return Bytes(w.mRotation); };
const auto kScaleBytes = [](const Written& w) { return Bytes(w.mScale); };
const auto kVertices = [](const Written&) { return Bytes(kCorners); };
const auto kNormals = [](const Written&) { return Bytes({kNormal, kNormal, kNormal}); };
const auto kObjectMaterial = [](const Written&) { return Bytes(kObjectColor); };
const auto kPombleTranslation = [](const Written& w) { return Bytes(w.mPombleTranslation); };
const auto kPombleRotation = [](const Written& w) { return Bytes(w.mPombleRotation); };
// The materials close Pomble's record, and the creation's.
const auto kPombleMaterial = [](const Written&) { return Bytes(kPombleColor); };

// Element 12 of a matrix is the x of its place.
const Damage kDamages[] = {
    {"RotationNotANumber", kRotation, 0, kRecordNaN, false, false},
    {"RotationInfinite", kRotation, 2, kInfinite, false, false},
    {"RotationFar", kRotation, 0, kRecordFar, false, false},
    {"ScaleNotANumber", kScaleBytes, 5, kRecordNaN, false, false},
    {"ScaleInfinite", kScaleBytes, 0, kInfinite, false, false},
    {"ScaleFar", kScaleBytes, 10, kRecordFar, false, false},
    {"VertexNotANumber", kVertices, 0, kRecordNaN, false, false},
    {"VertexInfinite", kVertices, 5, -kInfinite, false, false},
    {"VertexFar", kVertices, 1, kRecordFar, false, false},
    {"NormalNotANumber", kNormals, 2, kRecordNaN, false, false},
    {"MaterialColourNotANumber", kObjectMaterial, 0, kRecordNaN, false, false},
    {"PombleTranslationFar", kPombleTranslation, 12, kRecordFar, false, true},
    {"PombleTranslationBelowTheWorld", kPombleTranslation, 13, -kRecordFar, false, true},
    {"PombleRotationFar", kPombleRotation, 0, kRecordFar, false, false},
    {"PombleRotationPlaceFar", kPombleRotation, 12, kRecordFar, false, false},
    // His first pose follows his rotation, his dance, its repeat flag and
    // the ghost flag: 17 floats on.
    {"PomblePoseNotANumber", kPombleRotation, 17, kRecordNaN, false, false},
    {"PomblePoseBelowTheSlider", kPombleRotation, 17, -5.0f, false, false},
    {"PomblePoseFar", kPombleRotation, 17, kRecordFar, false, false},
    {"PombleMaterialColourNotANumber", kPombleMaterial, 1, kRecordNaN, true, false},
    {"PombleMaterialColourInfinite", kPombleMaterial, 0, kInfinite, true, false},
};

bool IsFinite(const MM3DVector& v) {
  return std::isfinite(v.mX) && std::isfinite(v.mY) && std::isfinite(v.mZ);
}

// A creation on the interface stage over the built data files, with the
// record's round trip and the checks of what was read.
template <typename Param>
class OnDataFixture : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()) << "the built data files (VPL_DATA_DIR)"; }

  std::unique_ptr<VPLCreation> MakeCreation() {
    return std::make_unique<VPLCreation>(
        &mStage.Scene(),
        UURefCount<MM3DCamera>(new MM3DCamera(
            kRecordEye, UUOwned<MM3DVector>(new MM3DVector(kRecordInterest)), 0.0f)));
  }
  static std::vector<uint8_t> Write(VPLCreation& creation) {
    BlockStream block;
    EXPECT_TRUE(creation.Write(block.Stream()));
    return block.Written();
  }
  static bool Read(VPLCreation& creation, const std::vector<uint8_t>& bytes) {
    ByteReader reader(bytes);
    return creation.Read(reader);
  }
  void Tick(VPLCreation& creation) {
    const int32_t now = mStage.Stage()->GetTaskManager()->GetNow();
    for (int32_t frame = 1; frame <= kRecordFrames; ++frame)
      creation.Tick(now + frame * kFrameTime);
  }
  // Every object at a finite place within finite bounds, Pomble within
  // the world.
  static void ExpectFinite(const VPLCreation& creation) {
    std::vector<const VPLObjCreation*> all(creation.GetUserObjects().begin(),
                                           creation.GetUserObjects().end());
    if (creation.FindCharacter() != nullptr) all.push_back(creation.FindCharacter());
    for (const VPLObjCreation* object : all) {
      MM3DVector min;
      MM3DVector max;
      object->GetBounds(min, max);
      EXPECT_TRUE(IsFinite(object->GetWorldPosition()) && IsFinite(min) && IsFinite(max))
          << object->GetType();
    }
    if (const VPLObjCreation* pomble = creation.FindCharacter()) {
      // Where his translation puts him, whatever place he answers.
      MM3DVector place;
      pomble->GetTranslationNode()->GetMatrix().TransformPoint(place, kRecordInterest);
      EXPECT_LE(std::hypot(place.mX, place.mZ), VPLObjCreation::kWorldRadius * 1.0001f);
      EXPECT_LE(std::fabs(place.mY), VPLObjCreation::kWorldRadius);
    }
  }

  pomble_support::DataFiles mFiles;
  InterfaceStage mStage;
};

class VPLCreationRecordOnDataTest : public OnDataFixture<Damage> {
 protected:
  // A turned, stretched object of its own colour, and Pomble placed, turned
  // and painted.
  Written Fill(VPLCreation& creation) {
    auto* object = new VPLObjCreationUser(
        &mStage.Scene(), app_fixtures::MakeIndexedModel(kCorners, {0, 1, 2}, kNormal), nullptr);
    creation.AddObjectAt(object, kObjectPlace);
    object->SetColor(kObjectColor);
    object->SetRotation(0.0f, kTurn, 0.0f);
    object->SetScale(1.25f, 1.5f, 0.75f);
    auto* pomble = new VPLObjCreationChar(
        &mStage.Scene(), MM3DGetModel(kPombleModel, mStage.Stage()->GetTextureMap()), &creation);
    creation.AddObject(pomble);
    pomble->SetLocation(kPomblePlace);
    pomble->RotateBy(0.0f, kPombleTurn, 0.0f);
    pomble->SetColor(kPombleColor);
    return {object->GetRotationNode()->GetMatrix(), object->GetScaleNode()->GetMatrix(),
            pomble->GetTranslationNode()->GetMatrix(), pomble->GetRotationNode()->GetMatrix()};
  }
};

TEST_P(VPLCreationRecordOnDataTest, WhatIsReadStandsFiniteAndSavesAgain) {
  const Damage& damage = GetParam();
  const auto source = MakeCreation();
  const Written written = Fill(*source);
  std::vector<uint8_t> bytes = Write(*source);
  const std::vector<uint8_t> field = damage.mField(written);
  const auto found = damage.mLast
                         ? std::find_end(bytes.begin(), bytes.end(), field.begin(), field.end())
                         : std::search(bytes.begin(), bytes.end(), field.begin(), field.end());
  ASSERT_NE(found, bytes.end());
  std::memcpy(&*found + damage.mFloat * sizeof(float), &damage.mValue, sizeof(float));

  const auto read = MakeCreation();
  EXPECT_EQ(Read(*read, bytes), damage.mReads);
  Tick(*read);
  ExpectFinite(*read);
  if (damage.mReads) {
    EXPECT_EQ(read->GetUserObjects().size(), 1u);
    EXPECT_NE(read->FindCharacter(), nullptr);
  }

  const auto saved = MakeCreation();
  ASSERT_TRUE(Read(*saved, Write(*read)));
  Tick(*saved);
  ExpectFinite(*saved);
}

INSTANTIATE_TEST_SUITE_P(Fields, VPLCreationRecordOnDataTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           return std::string(info.param.mName);
                         });

// Where in a child's sketch one value is refused: the first of its four
// objects turned, the third stretched, the second ball of its group or the
// first, its anchor, shaped, the group's place, or Pomble turned.
enum class Where { kFirstObject, kMiddleObject, kGroupMember, kGroupAnchor, kGroupPlace, kPomble };

// The group goes with its anchor, and the other ball stays on its own.
bool LetsTheBallGo(Where where) {
  return where == Where::kGroupAnchor || where == Where::kGroupPlace;
}

struct Refusal {
  std::string mName;
  Where mWhere;
  float mValue;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.mName; }

// Every refused kind at every place.
std::vector<Refusal> Refusals() {
  const std::pair<const char*, Where> places[] = {
      {"FirstObject", Where::kFirstObject}, {"MiddleObject", Where::kMiddleObject},
      {"GroupMember", Where::kGroupMember}, {"GroupAnchor", Where::kGroupAnchor},
      {"GroupPlace", Where::kGroupPlace},   {"Pomble", Where::kPomble}};
  const std::pair<const char*, float> kinds[] = {
      {"NotANumber", kRecordNaN},
      {"Infinite", kInfinite},
      {"MinusInfinite", -kInfinite},
      {"PastTheScaleRatio", 2.0f * VPLObjCreation::kMostScaleRatio}};
  std::vector<Refusal> all;
  for (const auto& [where, place] : places) {
    for (const auto& [kind, value] : kinds) {
      // A place far beyond the world comes to its edge, and is not refused.
      if (place == Where::kGroupPlace && std::isfinite(value)) continue;
      all.push_back({std::string(where) + kind, place, value});
    }
  }
  return all;
}

// Each object's own turn, so that its rotation's bytes are its alone.
constexpr float kObjectTurns[] = {0.3f, 0.5f, 0.7f, 0.9f};
constexpr size_t kObjectCount = std::size(kObjectTurns);
constexpr size_t kMiddleObject = 2;
constexpr size_t kGroupSize = 2;
const MM3DVector kGroupPlace(-3.0f, 0.0f, -5.0f, 1.0f);
const MM3DVector kMemberOffset(2.5f, 0.0f, 0.0f, 1.0f);
// The balls' shapes, found by their corners.
const std::vector<MM3DVector> kAnchorCorners = {
    {-0.625f, 0.375f, 0.0f, 1.0f}, {1.125f, 0.375f, 0.0f, 1.0f}, {0.5f, 2.125f, 0.0f, 1.0f}};
const std::vector<MM3DVector> kBallCorners = {
    {-0.375f, 0.625f, 0.0f, 1.0f}, {0.875f, 0.625f, 0.0f, 1.0f}, {0.25f, 1.875f, 0.0f, 1.0f}};
constexpr int32_t kPosedPart = kVPLLeftArm;
constexpr float kPose = 0.6f;

class VPLCreationRefusedValueOnDataTest : public OnDataFixture<Refusal> {
 protected:
  VPLObjCreationUser* Shape(const std::vector<MM3DVector>& corners) {
    return new VPLObjCreationUser(
        &mStage.Scene(), app_fixtures::MakeIndexedModel(corners, {0, 1, 2}, kNormal), nullptr);
  }
  // Four objects, a group of two balls and Pomble placed, turned and
  // posed; the bytes of the one field each place damages.
  std::vector<uint8_t> Fill(VPLCreation& creation, Where where) {
    std::vector<uint8_t> field;
    for (size_t i = 0; i < kObjectCount; ++i) {
      VPLObjCreationUser* object = Shape(kCorners);
      creation.AddObjectAt(object, MM3DVector(4.0f * static_cast<float>(i), 0.0f, 2.0f, 1.0f));
      object->SetRotation(0.0f, kObjectTurns[i], 0.0f);
      if (i == kMiddleObject) object->SetScale(1.25f, 1.5f, 0.75f);
      if (i == 0 && where == Where::kFirstObject) {
        field = Bytes(object->GetRotationNode()->GetMatrix());
      }
      if (i == kMiddleObject && where == Where::kMiddleObject) {
        field = Bytes(object->GetScaleNode()->GetMatrix());
      }
    }
    VPLObjCreationUser* anchor = Shape(kAnchorCorners);
    anchor->SetLocation(kGroupPlace);
    VPLObjCreationUser* ball = Shape(kBallCorners);
    ball->SetLocation(MM3DVector(kGroupPlace.mX + kMemberOffset.mX, kGroupPlace.mY,
                                 kGroupPlace.mZ + kMemberOffset.mZ, 1.0f));
    creation.AddObject(creation_support::GroupOf({anchor, ball}, &creation));
    if (where == Where::kGroupMember) field = Bytes(kBallCorners);
    if (where == Where::kGroupAnchor) field = Bytes(kAnchorCorners);
    // The group's place is the first the sketch holds of it.
    if (where == Where::kGroupPlace) field = Bytes({kGroupPlace});
    auto* pomble = new VPLObjCreationChar(
        &mStage.Scene(), MM3DGetModel(kPombleModel, mStage.Stage()->GetTextureMap()), &creation);
    creation.AddObject(pomble);
    pomble->SetLocation(kPomblePlace);
    pomble->RotateBy(0.0f, kPombleTurn, 0.0f);
    pomble->GetPoseVisual()->SetPartPose(kPosedPart, kPose, false);
    if (where == Where::kPomble) field = Bytes(pomble->GetRotationNode()->GetMatrix());
    return field;
  }
  // The cosines of the objects' turns in order: whose rotation still reads.
  static std::vector<float> Cosines(const VPLCreation& creation) {
    std::vector<float> cosines;
    for (const VPLObjCreation* object : creation.GetUserObjects()) {
      cosines.push_back(object->GetRotationNode()->GetMatrix().mElement[0][0]);
    }
    return cosines;
  }
  // What a sketch damaged at the place still holds: every object but the
  // one damaged, the group with its undamaged members (or, its anchor or
  // its place damaged, the other ball alone where it stood), Pomble posed
  // unless his record held the value.
  static void ExpectKept(const VPLCreation& creation, Where where) {
    std::vector<float> cosines;
    for (const float turn : kObjectTurns) cosines.push_back(std::cos(turn));
    if (where == Where::kFirstObject) cosines.erase(cosines.begin());
    if (where == Where::kMiddleObject) cosines.erase(cosines.begin() + kMiddleObject);
    // The ball let go by its group stands unturned after the objects.
    if (LetsTheBallGo(where)) cosines.push_back(1.0f);
    const std::vector<float> read = Cosines(creation);
    ASSERT_EQ(read.size(), cosines.size());
    for (size_t i = 0; i < cosines.size(); ++i) EXPECT_NEAR(read[i], cosines[i], 1e-5f) << i;
    if (LetsTheBallGo(where)) {
      EXPECT_TRUE(creation.GetGroups().empty());
      const MM3DVector ball = creation.GetUserObjects().back()->GetWorldPosition();
      EXPECT_FLOAT_EQ(ball.mX, kGroupPlace.mX + kMemberOffset.mX);
      EXPECT_FLOAT_EQ(ball.mZ, kGroupPlace.mZ + kMemberOffset.mZ);
    } else {
      ASSERT_EQ(creation.GetGroups().size(), 1u);
      const auto& group = dynamic_cast<const VPLObjCreationGroup&>(*creation.GetGroups()[0]);
      EXPECT_EQ(group.GetChildCount(), where == Where::kGroupMember ? 1 : int32_t{kGroupSize});
    }
    const auto* pomble = dynamic_cast<const VPLObjCreationChar*>(creation.FindCharacter());
    ASSERT_NE(pomble, nullptr);
    EXPECT_FLOAT_EQ(pomble->GetPoseVisual()->GetPartPose(kPosedPart),
                    where == Where::kPomble ? 0.0f : kPose);
  }
};

TEST_P(VPLCreationRefusedValueOnDataTest, CostsOnlyItsObjectAndSavesTheRest) {
  const Refusal& refusal = GetParam();
  const auto source = MakeCreation();
  const std::vector<uint8_t> field = Fill(*source, refusal.mWhere);
  std::vector<uint8_t> bytes = Write(*source);
  const auto found = std::search(bytes.begin(), bytes.end(), field.begin(), field.end());
  ASSERT_NE(found, bytes.end());
  std::memcpy(&*found, &refusal.mValue, sizeof(float));

  const auto read = MakeCreation();
  EXPECT_FALSE(Read(*read, bytes)) << "a read that dropped something is not whole";
  EXPECT_FALSE(read->IsModified());
  ASSERT_NO_FATAL_FAILURE(ExpectKept(*read, refusal.mWhere));
  Tick(*read);
  ExpectFinite(*read);

  // The child's next change saves what was read, and all of it reads back.
  read->SetGround(!read->GetGround());
  const auto saved = MakeCreation();
  ASSERT_TRUE(Read(*saved, Write(*read)));
  ASSERT_NO_FATAL_FAILURE(ExpectKept(*saved, refusal.mWhere));
}

INSTANTIATE_TEST_SUITE_P(Places, VPLCreationRefusedValueOnDataTest, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                           return info.param.mName;
                         });

// A place read far beyond the world: an object's or a group's x, Pomble's
// height above or below.
enum class Far { kObject, kGroup, kPombleHigh, kPombleLow };

struct FarPlace {
  const char* mName;
  Far mWhat;
};

void PrintTo(const FarPlace& far, std::ostream* out) { *out << far.mName; }

const FarPlace kFarPlaces[] = {{"Object", Far::kObject},
                               {"Group", Far::kGroup},
                               {"PombleHigh", Far::kPombleHigh},
                               {"PombleLow", Far::kPombleLow}};

constexpr float kBeyondAll = 1e38f;
// Element 13 of a matrix is the y of its place.
constexpr size_t kPlaceY = 13;

class VPLCreationFarPlaceOnDataTest : public OnDataFixture<FarPlace> {
 protected:
  // An object, a group of two and Pomble; the bytes where the far value
  // goes and its float there.
  std::pair<std::vector<uint8_t>, size_t> Fill(VPLCreation& creation, Far what) {
    auto* object = new VPLObjCreationUser(
        &mStage.Scene(), app_fixtures::MakeIndexedModel(kCorners, {0, 1, 2}, kNormal), nullptr);
    creation.AddObjectAt(object, kObjectPlace);
    std::vector<VPLObjCreation*> members;
    for (const MM3DVector& place :
         {kGroupPlace,
          MM3DVector(kGroupPlace.mX + kMemberOffset.mX, kGroupPlace.mY, kGroupPlace.mZ, 1.0f)}) {
      members.push_back(new VPLObjCreationUser(
          &mStage.Scene(), app_fixtures::MakeIndexedModel(kBallCorners, {0, 1, 2}, kNormal),
          nullptr));
      members.back()->SetLocation(place);
    }
    creation.AddObject(creation_support::GroupOf(members, &creation));
    auto* pomble = new VPLObjCreationChar(
        &mStage.Scene(), MM3DGetModel(kPombleModel, mStage.Stage()->GetTextureMap()), &creation);
    creation.AddObject(pomble);
    pomble->SetLocation(kPomblePlace);
    // The place each entry starts with is where the creation puts it.
    if (what == Far::kObject) return {Bytes({kObjectPlace}), 0};
    if (what == Far::kGroup) return {Bytes({kGroupPlace}), 0};
    return {Bytes(pomble->GetTranslationNode()->GetMatrix()), kPlaceY};
  }
  static const VPLObjCreation& Target(const VPLCreation& creation, Far what) {
    if (what == Far::kObject) return *creation.GetUserObjects().at(0);
    if (what == Far::kGroup) return *creation.GetGroups().at(0);
    return *creation.FindCharacter();
  }
  // Within the world's reach; Pomble on the ground where he stood.
  static void ExpectWithinReach(const VPLCreation& creation, Far what) {
    ASSERT_EQ(creation.GetUserObjects().size(), 1u);
    ASSERT_EQ(creation.GetGroups().size(), 1u);
    ASSERT_NE(creation.FindCharacter(), nullptr);
    const MM3DVector place = Target(creation, what).GetWorldPosition();
    EXPECT_LE(std::hypot(place.mX, place.mZ), VPLObjCreation::kWorldRadius * 1.0001f);
    EXPECT_LE(std::fabs(place.mY), VPLObjCreation::kWorldRadius);
    if (what == Far::kPombleHigh || what == Far::kPombleLow) {
      EXPECT_FLOAT_EQ(place.mX, kPomblePlace.mX);
      EXPECT_FLOAT_EQ(place.mY, VPLObjCreation::kGroundHeight);
      EXPECT_FLOAT_EQ(place.mZ, kPomblePlace.mZ);
    }
  }
};

TEST_P(VPLCreationFarPlaceOnDataTest, ComesWithinReachAndIsSavedThere) {
  const Far what = GetParam().mWhat;
  const auto source = MakeCreation();
  const auto [field, at] = Fill(*source, what);
  std::vector<uint8_t> bytes = Write(*source);
  const auto found = std::search(bytes.begin(), bytes.end(), field.begin(), field.end());
  ASSERT_NE(found, bytes.end());
  const float far = what == Far::kPombleLow ? -kBeyondAll : kBeyondAll;
  std::memcpy(&*found + at * sizeof(float), &far, sizeof far);

  const auto read = MakeCreation();
  EXPECT_TRUE(Read(*read, bytes));
  ASSERT_NO_FATAL_FAILURE(ExpectWithinReach(*read, what));
  const auto saved = MakeCreation();
  ASSERT_TRUE(Read(*saved, Write(*read)));
  ExpectWithinReach(*saved, what);
}

INSTANTIATE_TEST_SUITE_P(Places, VPLCreationFarPlaceOnDataTest, ::testing::ValuesIn(kFarPlaces),
                         [](const ::testing::TestParamInfo<FarPlace>& info) {
                           return std::string(info.param.mName);
                         });

// What follows the program's first path: an object, a group or Pomble.
enum class OnPath { kObject, kGroup, kPomble };

struct PathCase {
  const char* mName;
  OnPath mWhat;
};

void PrintTo(const PathCase& path, std::ostream* out) { *out << path.mName; }

const PathCase kPathCases[] = {
    {"Object", OnPath::kObject}, {"Group", OnPath::kGroup}, {"Pomble", OnPath::kPomble}};

// In a record, the last point of a path follows its id and run, the flag
// of its playing and the time into its run.
constexpr size_t kLastPointAfterPath = 2 * sizeof(int32_t) + 1 + sizeof(int32_t);

class VPLCreationPathPointOnDataTest : public OnDataFixture<PathCase> {
 protected:
  // An object, a group of two and Pomble, the one chosen playing the
  // program's first path (its row 0 is no path); the bytes of its path's
  // id and run.
  std::vector<uint8_t> Fill(VPLCreation& creation, OnPath what) {
    constexpr int32_t kFirstPath = 1;
    const VPLScript paths(VPLSceneCreationArea::kPathList, kVPLScriptList);
    const int32_t path[2] = {static_cast<int32_t>(paths.GetTagUInt32(0, 0, kFirstPath)),
                             paths.GetTagInt32(1, 0, kFirstPath)};
    EXPECT_GT(path[0], 0);
    EXPECT_GT(path[1], 0);
    VPLObjCreationUser* object = Shape();
    creation.AddObjectAt(object, kObjectPlace);
    VPLObjCreationUser* anchor = Shape();
    anchor->SetLocation(kGroupPlace);
    VPLObjCreationUser* ball = Shape();
    ball->SetLocation(MM3DVector(kGroupPlace.mX + kMemberOffset.mX, kGroupPlace.mY,
                                 kGroupPlace.mZ + kMemberOffset.mZ, 1.0f));
    VPLObjCreation* group = creation_support::GroupOf({anchor, ball}, &creation);
    creation.AddObject(group);
    auto* pomble = new VPLObjCreationChar(
        &mStage.Scene(), MM3DGetModel(kPombleModel, mStage.Stage()->GetTextureMap()), &creation);
    creation.AddObject(pomble);
    pomble->SetLocation(kPomblePlace);
    VPLObjCreation* follower =
        what == OnPath::kObject ? object : (what == OnPath::kGroup ? group : pomble);
    follower->SetPath(path[0], path[1]);
    follower->PlayPath();
    std::vector<uint8_t> bytes(sizeof path);
    std::memcpy(bytes.data(), path, sizeof path);
    return bytes;
  }
  VPLObjCreationUser* Shape() {
    return new VPLObjCreationUser(
        &mStage.Scene(), app_fixtures::MakeIndexedModel(kCorners, {0, 1, 2}, kNormal), nullptr);
  }
  // Every object, group, member and Pomble within the world.
  static void ExpectWithinTheWorld(const VPLCreation& creation) {
    std::vector<const VPLObjCreation*> all(creation.GetUserObjects().begin(),
                                           creation.GetUserObjects().end());
    for (const VPLObjCreation* group : creation.GetGroups()) {
      all.push_back(group);
      const auto& members = dynamic_cast<const VPLObjCreationGroup&>(*group);
      for (int32_t i = 0; i < members.GetChildCount(); ++i) all.push_back(members.GetChild(i));
    }
    if (creation.FindCharacter() != nullptr) all.push_back(creation.FindCharacter());
    for (const VPLObjCreation* object : all) {
      const MM3DVector place = object->GetWorldPosition();
      EXPECT_LE(std::hypot(place.mX, place.mZ), VPLObjCreation::kWorldRadius * 1.0001f)
          << object->GetType();
      EXPECT_LE(std::fabs(place.mY), VPLObjCreation::kWorldRadius) << object->GetType();
    }
  }
  // The record with the x of its path's last point far beyond the world,
  // but finite; empty when the path is not found in it.
  static std::vector<uint8_t> WithFarLastPoint(std::vector<uint8_t> bytes,
                                               const std::vector<uint8_t>& path) {
    const auto found = std::search(bytes.begin(), bytes.end(), path.begin(), path.end());
    if (found == bytes.end()) return {};
    std::memcpy(&*found + kLastPointAfterPath, &kBeyondAll, sizeof kBeyondAll);
    return bytes;
  }
  static VPLObjCreation& Follower(VPLCreation& creation, OnPath what) {
    if (what == OnPath::kObject) return *creation.GetUserObjects().at(0);
    if (what == OnPath::kGroup) return *creation.GetGroups().at(0);
    return *creation.FindCharacter();
  }
};

// A last point far beyond the world, but finite, reads: the object must
// not leap by it at its next step, nor be saved where it leapt.
TEST_P(VPLCreationPathPointOnDataTest, AFarLastPointLeavesEveryPlaceWithinTheWorldOnceItMoves) {
  const OnPath what = GetParam().mWhat;
  const auto source = MakeCreation();
  const std::vector<uint8_t> path = Fill(*source, what);
  const std::vector<uint8_t> bytes = WithFarLastPoint(Write(*source), path);
  ASSERT_FALSE(bytes.empty());

  const auto read = MakeCreation();
  EXPECT_TRUE(Read(*read, bytes));
  Tick(*read);
  ASSERT_NO_FATAL_FAILURE(ExpectWithinTheWorld(*read));
  const auto saved = MakeCreation();
  ASSERT_TRUE(Read(*saved, Write(*read)));
  Tick(*saved);
  ExpectWithinTheWorld(*saved);
}

// The far last point stands for the path's point at the time into its
// run, so the follower steps along its path from where it was written, as
// it does from the record as written, rather than leaping towards the
// world's edge.
TEST_P(VPLCreationPathPointOnDataTest, AFarLastPointLeavesTheFollowerWhereItsPathTakesIt) {
  const OnPath what = GetParam().mWhat;
  const auto source = MakeCreation();
  const std::vector<uint8_t> path = Fill(*source, what);
  const std::vector<uint8_t> written = Write(*source);
  const std::vector<uint8_t> far = WithFarLastPoint(written, path);
  ASSERT_FALSE(far.empty());

  const auto asWritten = MakeCreation();
  ASSERT_TRUE(Read(*asWritten, written));
  const auto withFar = MakeCreation();
  EXPECT_TRUE(Read(*withFar, far));
  Tick(*asWritten);
  Tick(*withFar);
  // Far less than a leap, more than the path moves while both are read.
  constexpr float kNearDistance = 1.0f;
  const MM3DVector expected = Follower(*asWritten, what).GetWorldPosition();
  const MM3DVector place = Follower(*withFar, what).GetWorldPosition();
  EXPECT_NEAR(place.mX, expected.mX, kNearDistance);
  EXPECT_NEAR(place.mY, expected.mY, kNearDistance);
  EXPECT_NEAR(place.mZ, expected.mZ, kNearDistance);
}

// Whatever the path and the place, no step of it carries its follower out
// of the world: set at the world's edge on each side in turn, the follower
// stays within it, though on one side at least the path's first steps lead
// outwards.
TEST_P(VPLCreationPathPointOnDataTest, AStepAtTheWorldsEdgeStaysWithinTheWorld) {
  const OnPath what = GetParam().mWhat;
  constexpr float kEdge = VPLObjCreation::kWorldRadius;
  const std::pair<float, float> kSides[] = {
      {kEdge, 0.0f}, {-kEdge, 0.0f}, {0.0f, kEdge}, {0.0f, -kEdge}};
  for (const auto& [x, z] : kSides) {
    const auto creation = MakeCreation();
    Fill(*creation, what);
    VPLObjCreation& follower = Follower(*creation, what);
    follower.SetLocation(MM3DVector(x, follower.GetWorldPosition().mY, z, 1.0f));
    Tick(*creation);
    const MM3DVector place = follower.GetWorldPosition();
    EXPECT_LE(std::hypot(place.mX, place.mZ), kEdge * 1.0001f) << "from " << x << ", " << z;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, VPLCreationPathPointOnDataTest, ::testing::ValuesIn(kPathCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                           return std::string(info.param.mName);
                         });

}  // namespace
