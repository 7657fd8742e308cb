/*
 * Round-trip tests for a creation's binary record. A fixture builds creations with a fixed home
 * camera. Fill adds two animated user objects. Write and Read move a creation to and from bytes.
 * The tests compare byte layouts and check what survives a read back: places, animations, camera,
 * groups and pictures. They also cover failure cases: cut or patched records, a failed write, a
 * not-a-number eye, and a work buffer that has to grow.
 */
#include "app/creation/VPLCreation.h"

#include "app/creation/VPLObjCreationGroup.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/objects/VPLServices.h"
#include "foundation/uu/UUMemory.h"
#include "foundation/uu/UUOwned.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDriverTextureMap.h"
#include "tests/app/creation/CreationSupport.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/mm3d/FakeTextureCollection.h"
#include "tests/mm3d/MM3DStreams.h"

#include <gtest/gtest.h>

#include <strings.h>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace app_fixtures;
using namespace creation_support;

const MM3DVector kHomeEye(0.0f, 30.0f, 40.0f, 1.0f);
const MM3DVector kRecordTestInterest(0.0f, 0.0f, 0.0f, 1.0f);
const MM3DVector kFirstPlace(1.0f, 2.0f, 3.0f, 1.0f);
const MM3DVector kSecondPlace(-4.0f, 0.5f, 6.0f, 1.0f);
const MM3DVector kThirdPlace(-20.3f, 1.7f, 13.9f, 1.0f);
// Places this near count as one.
constexpr float kSamePlace = 1e-4f;
const MM3DColor kRecordWhite{1.0f, 1.0f, 1.0f, 1.0f};
const MM3DColor kRecordGrey{0.5f, 0.5f, 0.5f, 1.0f};
// The head: eye, ground, background and the user object count.
constexpr size_t kHeadSize = 21;
// Sixteen bytes for the four eye floats plus the ten bytes in the empty-record test.
constexpr size_t kEmptySize = 26;

constexpr uint16_t kPictureCollection = 12;
const char* const kPictureName = "Tree.png";

// The child's one picture, which can be deleted.
class OnePicture : public VPLUserTextureList {
 public:
  explicit OnePicture(MMResourceId texture) : mTexture(texture) {}
  int32_t GetCount() const override { return 1; }
  int32_t GetTextureId(int32_t index) const override { return index == 0 ? mTexture : -1; }
  const char* GetTextureFileName(int32_t texture) const override {
    return texture == mTexture ? kPictureName : nullptr;
  }
  int32_t FindTextureId(const char* name) const override {
    return !mGone && strcasecmp(name, kPictureName) == 0 ? mTexture : -1;
  }
  MMResourceId mTexture;
  bool mGone = false;
};

class VPLCreationRecordTest : public ::testing::Test {
 protected:
  // Every test reads or writes through the tables loaded here, so a failure stops the test before
  // any creation is built.
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()); }

  // Every creation gets a fresh camera whose eye is kHomeEye, looking at the origin, so records
  // from two creations start from the same home.
  std::unique_ptr<VPLCreation> MakeCreation() {
    return std::make_unique<VPLCreation>(
        &mStage.Scene(),
        UURefCount<MM3DCamera>(new MM3DCamera(
            kHomeEye, UUOwned<MM3DVector>(new MM3DVector(kRecordTestInterest)), 0.0f)));
  }
  // A pulsing, spinning object and a jiggling one at their places.
  void Fill(VPLCreation& creation) {
    // Between the steps of each gesture the shared clock is run forward 30, so each gesture spans
    // time. The read-back test then expects the first object pulsing and spinning and the second
    // jiggling.
    MMTaskManager& clock = *mStage.Stage()->GetTaskManager();
    auto* pulsing = new VPLObjCreationUser(&mStage.Scene(), MakeQuad(), nullptr);
    pulsing->SetColors(kRecordWhite, kRecordGrey);
    creation.AddObjectAt(pulsing, kFirstPlace);
    pulsing->BeginRotate(0, 0, 0);
    clock.RunUntil(clock.GetNow() + 30);
    pulsing->DragRotate(0, 0.1f, 0);
    pulsing->EndRotate(0, 0, 0);
    auto* jiggling = new VPLObjCreationUser(&mStage.Scene(), MakeTwoMeshes(), nullptr);
    creation.AddObjectAt(jiggling, kSecondPlace);
    jiggling->BeginScale(1, 1, 1);
    clock.RunUntil(clock.GetNow() + 30);
    jiggling->DragScale(2, 2, 2);
    clock.RunUntil(clock.GetNow() + 30);
    jiggling->DragScale(1.5f, 1.5f, 1.5f);
    jiggling->EndScale();
  }
  static std::vector<uint8_t> Write(VPLCreation& creation) {
    BlockStream block;
    // EXPECT rather than ASSERT, because gtest's ASSERT can only return from a void function.
    EXPECT_TRUE(creation.Write(block.Stream()));
    return block.Written();
  }
  bool Read(VPLCreation& creation, const std::vector<uint8_t>& bytes) {
    ByteReader reader(bytes);
    return creation.Read(reader);
  }

  AppFiles mFiles{CreationTables()};
  InterfaceStage mStage;
};

TEST_F(VPLCreationRecordTest, AnEmptyCreationWritesItsHeadAndNothingElse) {
  const auto creation = MakeCreation();
  std::vector<uint8_t> expected;
  // Builds the record by hand: the four eye floats, then ten more bytes, 16 + 10 = 26. The ASSERT
  // keeps kEmptySize in step with this layout.
  for (float value : {kHomeEye.mX, kHomeEye.mY, kHomeEye.mZ, kHomeEye.mW}) {
    AppendFloat(expected, value);
  }
  const uint8_t rest[] = {1, kDefaultBackground, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0};
  expected.insert(expected.end(), std::begin(rest), std::end(rest));
  ASSERT_EQ(expected.size(), kEmptySize);
  EXPECT_EQ(Write(*creation), expected);
}

TEST_F(VPLCreationRecordTest, ACreationReadBackWritesTheSameBytes) {
  const auto creation = MakeCreation();
  Fill(*creation);
  creation->OrbitCameraNegative(0.5f);
  const std::vector<uint8_t> bytes = Write(*creation);
  // A successful write clears the modified flag; the failed-write test relies on this and sets the
  // flag again itself.
  EXPECT_FALSE(creation->IsModified());

  const auto copy = MakeCreation();
  ASSERT_TRUE(Read(*copy, bytes));
  EXPECT_FALSE(copy->IsModified());
  ASSERT_EQ(copy->GetUserObjects().size(), 2u);
  EXPECT_TRUE(copy->GetUserObjects()[0]->GetWorldPosition().Equals(kFirstPlace));
  EXPECT_TRUE(copy->GetUserObjects()[1]->GetWorldPosition().Equals(kSecondPlace));
  EXPECT_TRUE(copy->GetUserObjects()[0]->IsPulsing());
  EXPECT_TRUE(copy->GetUserObjects()[0]->IsSpinning());
  EXPECT_TRUE(copy->GetUserObjects()[1]->IsJiggling());
  EXPECT_TRUE(copy->GetCamera().GetEye().Equals(creation->GetCamera().GetEye()));
  const std::vector<uint8_t> again = Write(*copy);
  // The sizes must match first, because three-iterator std::mismatch reads the second range for as
  // long as the first.
  ASSERT_EQ(again.size(), bytes.size());
  const auto differ = std::mismatch(again.begin(), again.end(), bytes.begin());
  EXPECT_EQ(differ.first, again.end()) << "first difference at " << (differ.first - again.begin());
}

// Every member that is no group, depth first, with its place and bounds.
void AddShown(const VPLObjCreation& object, std::vector<MM3DVector>& shown) {
  if (const auto* group = dynamic_cast<const VPLObjCreationGroup*>(&object)) {
    for (int32_t i = 0; i < group->GetChildCount(); ++i) AddShown(*group->GetChild(i), shown);
    return;
  }
  MM3DVector min;
  MM3DVector max;
  object.GetBounds(min, max);
  shown.insert(shown.end(), {object.GetWorldPosition(), min, max});
}

std::vector<MM3DVector> Shown(const VPLCreation& creation) {
  std::vector<MM3DVector> shown;
  for (const VPLObjCreation* group : creation.GetGroups()) AddShown(*group, shown);
  return shown;
}

// A group is written where it stands, its members about its anchor, and
// reads back with every member shown where it stood, also when the anchor
// is a group of its own.
TEST_F(VPLCreationRecordTest, AGroupReadBackShowsEveryMemberWhereItStood) {
  const auto creation = MakeCreation();
  const auto quad = [this](const MM3DVector& place) {
    auto* object = new VPLObjCreationUser(&mStage.Scene(), MakeQuad(), nullptr);
    object->SetLocation(place);
    return object;
  };
  // The inner group becomes a member of the outer one, so one anchor is itself a group. The third
  // group reuses places, so equal places in separate groups are covered too.
  VPLObjCreation* inner = GroupOf({quad(kFirstPlace), quad(kSecondPlace)}, creation.get());
  creation->AddObject(GroupOf({inner, quad(kThirdPlace)}, creation.get()));
  creation->AddObject(GroupOf({quad(kSecondPlace), quad(kThirdPlace)}, creation.get()));
  // Taken before writing, so the comparison shows any member that moved during the write or the
  // read.
  const std::vector<MM3DVector> before = Shown(*creation);

  const auto copy = MakeCreation();
  ASSERT_TRUE(Read(*copy, Write(*creation)));
  const std::vector<MM3DVector> after = Shown(*copy);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_LT(after[i].Direction(before[i]).LengthSquared(), kSamePlace * kSamePlace) << i;
  }
}

// An eye that is not a number costs the view alone: the camera starts at
// its home, the objects read on, and the read is not whole.
TEST_F(VPLCreationRecordTest, AnEyeNotANumberStartsAtHomeAndTheObjectsReadOn) {
  const auto creation = MakeCreation();
  Fill(*creation);
  creation->OrbitCameraNegative(0.5f);
  std::vector<uint8_t> bytes = Write(*creation);
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  // Overwrites the first four bytes, the eye's x float, with a quiet NaN; the rest of the record
  // stays valid.
  std::memcpy(bytes.data(), &notANumber, sizeof notANumber);

  const auto copy = MakeCreation();
  // Moves the copy's eye away from home first. Finding it at home afterwards proves the read reset
  // it and did not just leave it untouched.
  copy->OrbitCameraPositive(0.5f);
  EXPECT_FALSE(Read(*copy, bytes));
  EXPECT_TRUE(copy->GetCamera().GetEye().Equals(copy->GetCamera().GetHomeEye()));
  EXPECT_EQ(copy->GetUserObjects().size(), 2u);
}

// Cut anywhere, the write fails, leaves every object where it was and the
// creation still modified.
TEST_F(VPLCreationRecordTest, AWriteThatFailsLeavesTheCreationAsItWas) {
  const auto creation = MakeCreation();
  Fill(*creation);
  // A full write clears the modified flag, so it is set again before the failing writes are
  // checked.
  const size_t full = Write(*creation).size();
  creation->SetModified(true);
  // The cuts are: nothing, inside the head, right after the head, inside the first object,
  // mid-record, and one byte short of the end.
  for (size_t limit : {size_t{0}, size_t{10}, kHeadSize, kHeadSize + 20, full / 2, full - 1}) {
    SCOPED_TRACE(limit);
    BlockStream block(static_cast<int32_t>(limit));
    EXPECT_FALSE(creation->Write(block.Stream()));
    EXPECT_TRUE(creation->IsModified());
    EXPECT_TRUE(creation->GetUserObjects()[0]->GetWorldPosition().Equals(kFirstPlace));
    EXPECT_TRUE(creation->GetUserObjects()[1]->GetWorldPosition().Equals(kSecondPlace));
  }
}

// Cut anywhere, the read fails and keeps only the objects read whole, and
// the creation is not taken as changed, so leaving it writes nothing over
// the damaged sketch.
TEST_F(VPLCreationRecordTest, ACutRecordKeepsTheObjectsReadWhole) {
  const auto creation = MakeCreation();
  Fill(*creation);
  const std::vector<uint8_t> bytes = Write(*creation);
  size_t kept = 0;
  // Every prefix in steps of 7 is shorter than the record. The count kept may only grow as the
  // prefix grows, and the last prefix must already hold both objects.
  for (size_t length = 0; length < bytes.size(); length += 7) {
    const auto copy = MakeCreation();
    EXPECT_FALSE(Read(
        *copy, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length))))
        << length;
    EXPECT_GE(copy->GetUserObjects().size(), kept) << length;
    EXPECT_FALSE(copy->IsModified()) << length;
    kept = copy->GetUserObjects().size();
  }
  EXPECT_EQ(kept, 2u);
}

// Counts and picture-name lengths patched into a good record.
TEST_F(VPLCreationRecordTest, NegativeCountsAndOverlongNamesFail) {
  const auto creation = MakeCreation();
  auto* object = new VPLObjCreationUser(&mStage.Scene(), MakeQuad(), nullptr);
  creation->AddObjectAt(object, kFirstPlace);
  const std::vector<uint8_t> bytes = Write(*creation);
  // The one object's picture flag comes just before the group count.
  const size_t groupCount = bytes.size() - 5;
  const size_t pictureFlag = groupCount - 1;
  ASSERT_EQ(bytes[pictureFlag], 0);

  std::vector<uint8_t> negativeUsers = bytes;
  // Two 0xFF bytes make the user count read negative.
  negativeUsers[19] = 0xFF;
  negativeUsers[20] = 0xFF;
  std::vector<uint8_t> negativeGroups = bytes;
  // 0xFE then 0xFF make the group count negative.
  negativeGroups[groupCount] = 0xFE;
  negativeGroups[groupCount + 1] = 0xFF;
  // Rebuilds the record with the picture flag set to 1, an int32 name length, and 300 name bytes,
  // whatever length is claimed, before the tail from the group count on.
  const auto named = [&](int32_t length) {
    std::vector<uint8_t> patched(bytes.begin(),
                                 bytes.begin() + static_cast<ptrdiff_t>(pictureFlag));
    patched.push_back(1);
    AppendInt32(patched, length);
    patched.insert(patched.end(), 300, 'a');
    patched.insert(patched.end(), bytes.begin() + static_cast<ptrdiff_t>(groupCount), bytes.end());
    return patched;
  };
  const struct {
    const char* mName;
    std::vector<uint8_t> mBytes;
  } cases[] = {
      {"negative user count", negativeUsers},
      {"negative group count", negativeGroups},
      {"negative name length", named(-1)},
      {"name longer than its buffer", named(VPLCreation::kMaxPictureName + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    const auto copy = MakeCreation();
    EXPECT_FALSE(Read(*copy, c.mBytes));
  }
}

TEST_F(VPLCreationRecordTest, AModelLargerThanTheWorkBufferIsWrittenOnTheSecondTry) {
  const auto creation = MakeCreation();
  // This model needs more scratch than the first work buffer holds, so the write grows the buffer
  // by one step and succeeds. The size check shows exactly one growth happened.
  creation->AddObjectAt(new VPLObjCreationUser(&mStage.Scene(), ModelNeedingMoreScratch(), nullptr),
                        kFirstPlace);
  const std::vector<uint8_t> bytes = Write(*creation);
  EXPECT_EQ(creation->GetWorkBufferSize(),
            VPLCreation::kWorkBufferSize + VPLCreation::kWorkBufferGrowth);
  const auto copy = MakeCreation();
  ASSERT_TRUE(Read(*copy, bytes));
  EXPECT_EQ(Write(*copy), bytes);
}

// A picture comes back by its file name; one deleted since falls back to
// the preset material without a texture.
TEST_F(VPLCreationRecordTest, PicturesComeBackByNameOrFallBackWhenGone) {
  FakeTextureCollection textures(kPictureCollection);
  OnePicture picture(textures.Add({.mRed = 200}));
  MM3DDriverTextureMap map;
  // Installs the fake map and picture list as the global services; both are set back to null at
  // the end of the test.
  VPLGetServices().mTextureMap = &map;
  VPLGetServices().mUserTextures = &picture;
  const auto creation = MakeCreation();
  auto* object = new VPLObjCreationUser(&mStage.Scene(), MakeQuad(), nullptr);
  creation->AddObjectAt(object, kFirstPlace);
  // Textures the first part with the picture's id, so the record carries the picture by its file
  // name.
  object->SetPartTexture(0, picture.mTexture);
  ASSERT_EQ(object->GetPartTexture(0), picture.mTexture);
  const std::vector<uint8_t> bytes = Write(*creation);

  const auto copy = MakeCreation();
  ASSERT_TRUE(Read(*copy, bytes));
  EXPECT_EQ(copy->GetUserObjects().front()->GetPartTexture(0), picture.mTexture);
  EXPECT_EQ(Write(*copy), bytes);

  // From now on the name lookup finds nothing, so reading the same bytes leaves part 0 with no
  // texture, -1.
  picture.mGone = true;
  const auto without = MakeCreation();
  ASSERT_TRUE(Read(*without, bytes));
  EXPECT_EQ(without->GetUserObjects().front()->GetPartTexture(0), -1);
  VPLGetServices().mUserTextures = nullptr;
  VPLGetServices().mTextureMap = nullptr;
}

TEST_F(VPLCreationRecordTest, ClearingGivesTheWorkBufferItsFirstSize) {
  const auto creation = MakeCreation();
  // One growth step without any write; Clear must undo it.
  creation->GrowWorkBuffer();
  EXPECT_EQ(creation->GetWorkBufferSize(),
            VPLCreation::kWorkBufferSize + VPLCreation::kWorkBufferGrowth);
  creation->Clear();
  EXPECT_EQ(creation->GetWorkBufferSize(), VPLCreation::kWorkBufferSize);
}

}  // namespace
