/*
 * Tests the group object that holds other creation objects: looking up and changing its members,
 * the highlight and pulse, picking members with a segment, a magnet drag's hold on the group's
 * jiggle, and the bytes of its record. Each group under test is filed in the fixture's creation,
 * which then holds it, while groups made only to read records into are kept by mReaders and go
 * when the test ends. Records are written into a block with RecordOf and read back with ReadInto,
 * and offsets into them are summed from the byte sizes declared below.
 */
#include "app/creation/VPLObjCreationGroup.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationUser.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "tests/app/creation/CreationFixture.h"
#include "tests/app/creation/CreationSupport.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/mm3d/MM3DStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace app_fixtures;
using namespace creation_support;

// Members stand 10 apart along x, so a segment through one quad's place misses its neighbours.
const MM3DVector kRightOfOrigin(10.0f, 0.0f, 0.0f, 1.0f);
const MM3DVector kFarRight(20.0f, 0.0f, 0.0f, 1.0f);
// The turn about y that Quad gives each quad, in radians.
constexpr float kTilt = 0.3f;
// Alpha of the see-through member: half of what lies behind shows through.
constexpr float kHalfSeen = 0.5f;
// Each channel above 1, alpha 0; the tests only compare it, so its effect on colours does not
// matter here.
const MM3DColor kGroupTint{1.2f, 1.2f, 1.2f, 0.0f};
// A segment toward the quads' faces, off their diagonals.
struct FaceRay {
  MM3DVector mStart;
  MM3DVector mEnd;
};
// The segment runs along z from -10 to 10 through the point (x, y) nudged aside, so it crosses any
// quad standing there; TowardTheFaces(10, 0) runs from (10.3, 0.2, -10) to (10.3, 0.2, 10).
FaceRay TowardTheFaces(float x, float y) {
  return {MM3DVector(x + 0.3f, y + 0.2f, -10.0f, 1.0f),
          MM3DVector(x + 0.3f, y + 0.2f, 10.0f, 1.0f)};
}
// Bytes of the group record: child count, per child type and place, the
// picture flag, and the tint.
constexpr size_t kCountSize = 2;
// Each member costs these 18 bytes ahead of its own record.
constexpr size_t kChildHead = 2 + 16;
constexpr size_t kFlagSize = 1;
constexpr size_t kTintSize = 16;

// The fixture supplies the stage, the creation and its quads; this class adds filing, record
// writing and readers on top.
class VPLObjCreationGroupTest : public CreationFixture {
 protected:
  // The fixture's quad turned a little, so that its box has depth (a flat
  // box is never crossed).
  VPLObjCreation* Quad(const MM3DVector& place) {
    // The fixture's own quad is made first, then only its turn about y is changed.
    VPLObjCreation* object = CreationFixture::Quad(place);
    object->SetRotation(0.0f, kTilt, 0.0f);
    return object;
  }
  // Returns the group it was given, so a test can file and name it on one line.
  VPLObjCreationGroup* File(VPLObjCreationGroup* group) {
    mCreation.AddObject(group);
    return group;
  }
  // A failed write fails the test but still returns whatever bytes were written.
  static std::vector<uint8_t> RecordOf(VPLObjCreation& object) {
    BlockStream block;
    EXPECT_TRUE(object.WriteRecord(block.Stream(), nullptr));
    return block.Written();
  }
  // A group of one quad on a quad's model, to read records into.
  VPLObjCreationGroup* Reader() {
    // Made on the scene but never filed, so the creation does not hold it; mReaders deletes it,
    // even after a failed read.
    auto* group = new VPLObjCreationGroup(&mStage.Scene(), MakeQuad(), &mCreation);
    mReaders.emplace_back(group);
    return group;
  }
  // The group's own answer is returned, so a test can expect a read to fail.
  bool ReadInto(VPLObjCreationGroup& group, const std::vector<uint8_t>& bytes) {
    ByteReader reader(bytes);
    return group.ReadRecord(reader, nullptr);
  }

  std::vector<std::unique_ptr<VPLObjCreationGroup>> mReaders;
};

// A count of 2 makes -1 and 2 the nearest indices on each side of the members.
TEST_F(VPLObjCreationGroupTest, ChildLookupsOutsideTheMembersAnswerNothing) {
  VPLObjCreation* first = Quad(kOrigin);
  VPLObjCreationGroup* group = File(GroupOf({first, Quad(kRightOfOrigin)}, &mCreation));
  for (int32_t outside : {-1, 2}) {
    EXPECT_EQ(group->GetChildType(outside), -1);
    EXPECT_EQ(group->GetChild(outside), nullptr);
  }
  EXPECT_EQ(group->GetChildType(1), kVPLObjCreationUser);
  EXPECT_EQ(group->GetFirstChild(), first);
  EXPECT_EQ(group->GetFirstChildModel().Get(), first->GetModel().Get());
}

// Adding a member again leaves the count at 3 and gives it no highlight.
TEST_F(VPLObjCreationGroupTest, MembershipChangesOnlyForMembersAndForgetsPlacements) {
  VPLObjCreation* first = Quad(kOrigin);
  VPLObjCreation* second = Quad(kRightOfOrigin);
  VPLObjCreationGroup* inner = GroupOf({Quad(kFarRight)}, &mCreation);
  VPLObjCreationGroup* group = File(GroupOf({first, second, inner}, &mCreation));
  group->AddChild(second, true);
  EXPECT_EQ(group->GetChildCount(), 3);
  EXPECT_FALSE(second->IsHighlighted());

  // A scale begun on the group and applied to the nested group leave one placement per member.
  group->BeginScale(1, 1, 1);
  inner->ApplyGroupScale(1, 1, 1);
  ASSERT_EQ(group->GetPlacements().size(), 3u);
  // Never filed, so the unique_ptr is its only owner.
  std::unique_ptr<VPLObjCreation> stranger(Quad(kOrigin));
  group->RemoveChild(stranger.get(), true);
  EXPECT_EQ(group->GetPlacements().size(), 3u);

  // Removing a real member clears the placements of the group and of the nested group alike.
  group->RemoveChild(second, true);
  // The group no longer holds the removed quad, so the test takes it over to delete it.
  std::unique_ptr<VPLObjCreation> removed(second);
  EXPECT_EQ(group->GetChildCount(), 2);
  EXPECT_EQ(group->GetChild(1), inner);
  EXPECT_TRUE(group->GetPlacements().empty());
  EXPECT_TRUE(inner->GetPlacements().empty());
}

// Setting two colours starts the pulse; the highlight stops it and reaches each member, including
// one added while it is on.
TEST_F(VPLObjCreationGroupTest, TheHighlightReachesEveryMemberAndHoldsThePulse) {
  VPLObjCreation* second = Quad(kRightOfOrigin);
  VPLObjCreationGroup* group = File(GroupOf({Quad(kOrigin), second}, &mCreation));
  group->SetColors(MM3DColor{1, 1, 1, 1}, MM3DColor{0.5f, 0.5f, 0.5f, 1});
  ASSERT_TRUE(group->IsPulsing());
  group->SetHighlight(true, kGroupTint);
  EXPECT_TRUE(group->IsHighlighted());
  EXPECT_FALSE(group->IsPulsing());
  EXPECT_TRUE(group->GetChild(0)->IsHighlighted());
  EXPECT_TRUE(second->IsHighlighted());

  VPLObjCreation* added = Quad(kFarRight);
  group->AddChild(added, true);
  EXPECT_TRUE(added->IsHighlighted());
  group->SetHighlight(false, kGroupTint);
  EXPECT_TRUE(group->IsPulsing());
  EXPECT_FALSE(added->IsHighlighted());
}

// The twin stands on the first quad, so one segment crosses both at the same distance.
TEST_F(VPLObjCreationGroupTest, PicksTheNearestMemberTheEarlierOfEqualsAndDescends) {
  VPLObjCreation* first = Quad(kOrigin);
  VPLObjCreation* twin = Quad(kOrigin);
  VPLObjCreation* right = Quad(kRightOfOrigin);
  VPLObjCreation* farRight = Quad(kFarRight);
  VPLObjCreationGroup* inner = GroupOf({right, farRight}, &mCreation);
  VPLObjCreationGroup* group = File(GroupOf({first, twin, inner}, &mCreation));
  struct Case {
    const char* mName;
    FaceRay mRay;
    bool mDescend;
    VPLObjCreation* mExpected;
  };
  // At x 15 the segment passes inside the nested group's box between its members at 10 and 20, yet
  // crosses neither; at x 5 nothing is expected.
  const Case cases[] = {
      {"equal distances keep the earlier", TowardTheFaces(0, 0), true, first},
      {"a nested group without descending", TowardTheFaces(10, 0), false, inner},
      {"descending gives the member", TowardTheFaces(20, 0), true, farRight},
      {"a nested box crossed between its members", TowardTheFaces(15, 0), true, nullptr},
      {"nothing crossed", TowardTheFaces(5, 0), true, nullptr},
  };
  for (const Case& c : cases) {
    MM3DVector hit(0, 0, 0, 1);
    EXPECT_EQ(group->PickChild(c.mRay.mStart, c.mRay.mEnd, &hit, nullptr, c.mDescend), c.mExpected)
        << c.mName;
  }
  // The same segment crosses the group's bounds, while the ray pick still finds nothing.
  MM3DVector hit(0, 0, 0, 1);
  const FaceRay between = TowardTheFaces(15, 0);
  EXPECT_TRUE(group->IntersectsBounds(between.mStart, between.mEnd));
  EXPECT_FALSE(group->PickRay(between.mStart, between.mEnd, hit, nullptr));
}

// A magnet drag on a member holds back only the group's jiggle.
TEST_F(VPLObjCreationGroupTest, AMagnetDragOnAMemberPausesOnlyTheGroupsJiggle) {
  VPLObjCreation* spinner = Quad(kRightOfOrigin);
  VPLObjCreationGroup* group = File(GroupOf({Quad(kOrigin), spinner}, &mCreation));
  // Drag steps 30 apart, scaling to 2 and then 1.5; the last two steps differ, so the group starts
  // to jiggle.
  At(1000);
  group->BeginScale(1, 1, 1);
  At(1030);
  group->DragScale(2, 2, 2);
  At(1060);
  group->DragScale(1.5f, 1.5f, 1.5f);
  group->EndScale();
  ASSERT_TRUE(group->IsJiggling());
  // A small turn dragged over a frame leaves the member spinning.
  spinner->BeginRotate(0, 0, 0);
  At(1090);
  spinner->DragRotate(0, 0.1f, 0);
  spinner->EndRotate(0, 0.1f, 0);
  ASSERT_TRUE(spinner->IsSpinning());

  // While the magnet is busy, two ticks turn the spinner but leave the first member's scale as it
  // was.
  group->SetMagnetBusy(true);
  const MM3DMatrix turn = spinner->GetRotationNode()->GetMatrix();
  const MM3DMatrix size = group->GetChild(0)->GetScaleNode()->GetMatrix();
  At(1120);
  group->Tick(1120);
  At(1150);
  group->Tick(1150);
  EXPECT_FALSE(spinner->GetRotationNode()->GetMatrix() == turn);
  EXPECT_TRUE(group->GetChild(0)->GetScaleNode()->GetMatrix() == size);

  // Once the magnet is free, the next tick moves the scale again.
  group->SetMagnetBusy(false);
  At(1180);
  group->Tick(1180);
  EXPECT_FALSE(group->GetChild(0)->GetScaleNode()->GetMatrix() == size);
}

// The first member's model is the group's, and the character's is known:
// neither is written, and the character has no picture flag either.
TEST_F(VPLObjCreationGroupTest, TheFirstMemberAndTheCharacterWriteNoModel) {
  // The group's record is written while its only member still stands at x 10.
  VPLObjCreationGroup* group = File(GroupOf({Quad(kRightOfOrigin)}, &mCreation));
  const std::vector<uint8_t> bytes = RecordOf(*group);
  VPLObjCreation* member = group->GetFirstChild();
  // The member is moved before its own record is taken, yet that record matches the bytes the
  // group wrote earlier, so its place rides in the 18-byte head.
  member->SetLocation(kOrigin);
  const std::vector<uint8_t> record = RecordOf(*member);
  ASSERT_GE(bytes.size(), kCountSize + kChildHead + record.size());
  EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + kCountSize + kChildHead));
  // The group's own record is as long as a plain member's.
  EXPECT_EQ(bytes.size(),
            kCountSize + kChildHead + record.size() + kFlagSize + kTintSize + record.size());

  // The character grows the record by only a head and a member's record: no flag and no tint
  // follow it.
  group->AddChild(new TestCharacter(&mStage.Scene(), MakeQuad(), &mCreation), false);
  EXPECT_EQ(RecordOf(*group).size(), bytes.size() + kChildHead + record.size());
}

// A highlighted group writes its members' own colours and stays
// highlighted with its tint.
TEST_F(VPLObjCreationGroupTest, AHighlightedGroupWritesAsAPlainOne) {
  VPLObjCreationGroup* group = File(GroupOf({Quad(kOrigin), Quad(kRightOfOrigin)}, &mCreation));
  group->SetHighlight(true, kGroupTint);
  // The record taken while highlighted must equal the one taken without the highlight.
  const std::vector<uint8_t> highlighted = RecordOf(*group);
  EXPECT_TRUE(group->IsHighlighted());
  group->SetHighlight(false, kGroupTint);
  EXPECT_EQ(RecordOf(*group), highlighted);
  // Writing must not undo the highlight: afterwards a member stays highlighted and the tint is
  // kept.
  group->SetHighlight(true, kGroupTint);
  RecordOf(*group);
  EXPECT_TRUE(group->GetChild(1)->IsHighlighted());
  EXPECT_TRUE(group->GetTint() == kGroupTint);
}

// The model needs more room than the group's buffer, so the first write grows it once by
// kGeometryBufferGrowth.
TEST_F(VPLObjCreationGroupTest, AModelLargerThanTheBufferIsWrittenOnTheSecondTry) {
  auto* large = new VPLObjCreationUser(&mStage.Scene(), ModelNeedingMoreScratch(), &mCreation);
  VPLObjCreationGroup* group = File(GroupOf({Quad(kOrigin), large}, &mCreation));
  const std::vector<uint8_t> bytes = RecordOf(*group);
  EXPECT_EQ(group->GetGeometryBufferSize(),
            VPLObjCreationGroup::kGeometryBufferSize + VPLObjCreationGroup::kGeometryBufferGrowth);
  // The bytes read back and written again match, and a second write from the original neither
  // changes them nor grows the buffer further.
  VPLObjCreationGroup* copy = Reader();
  ASSERT_TRUE(ReadInto(*copy, bytes));
  EXPECT_EQ(RecordOf(*copy), bytes);
  EXPECT_EQ(RecordOf(*group), bytes);
  EXPECT_EQ(group->GetGeometryBufferSize(),
            VPLObjCreationGroup::kGeometryBufferSize + VPLObjCreationGroup::kGeometryBufferGrowth);
}

TEST_F(VPLObjCreationGroupTest, ThreeNestedLevelsComeBackIdentical) {
  // The innermost group is made without a creation and gets one only through middle.
  VPLObjCreationGroup* inner = GroupOf({Quad(kFarRight), Quad(MM3DVector(25, 0, 0, 1))}, nullptr);
  VPLObjCreationGroup* middle = GroupOf({Quad(kRightOfOrigin), inner}, &mCreation);
  VPLObjCreation* spinning = Quad(MM3DVector(0, 5, 0, 1));
  File(GroupOf({Quad(kOrigin), middle, spinning}, &mCreation));
  // The spin set here must be written and read back, or the second write would differ.
  spinning->BeginRotate(0, 0, 0);
  spinning->DragRotate(0.1f, 0, 0);
  spinning->EndRotate(0.1f, 0, 0);
  BlockStream first;
  ASSERT_TRUE(mCreation.Write(first.Stream()));
  const std::vector<uint8_t> bytes = first.Written();

  // A fresh creation on the same scene reads the bytes, and its own write must give them back byte
  // for byte.
  VPLCreation copy(&mStage.Scene(), CreationCamera());
  ByteReader reader(bytes);
  ASSERT_TRUE(copy.Read(reader));
  ASSERT_EQ(copy.GetGroups().size(), 1u);
  const auto* read = dynamic_cast<VPLObjCreationGroup*>(copy.GetGroups().front());
  ASSERT_NE(read, nullptr);
  const auto* readMiddle = dynamic_cast<VPLObjCreationGroup*>(read->GetChild(1));
  ASSERT_NE(readMiddle, nullptr);
  EXPECT_EQ(readMiddle->GetChildType(1), kVPLObjCreationGroup);
  EXPECT_TRUE(readMiddle->GetWorldPosition().Equals(kRightOfOrigin));
  BlockStream again;
  ASSERT_TRUE(copy.Write(again.Stream()));
  EXPECT_EQ(again.Written(), bytes);
}

// Hostile records fail, and the member being read goes with them (the
// sanitizer sees no leak).
TEST_F(VPLObjCreationGroupTest, DamagedRecordsFail) {
  VPLObjCreationGroup* group = File(GroupOf({Quad(kOrigin), Quad(kRightOfOrigin)}, &mCreation));
  const std::vector<uint8_t> bytes = RecordOf(*group);
  // The size of a lone quad's record is the size of each member's record in the group.
  const size_t record = RecordOf(*std::unique_ptr<VPLObjCreation>(Quad(kOrigin))).size();
  // The offset just past the first member's record.
  const size_t flag = kCountSize + kChildHead + record;
  // Removes length bytes at the offset and puts the replacement there; with(0, {0, 0}, kCountSize)
  // writes a count of zero.
  const auto with = [&bytes](size_t at, std::vector<uint8_t> replaced, size_t length) {
    std::vector<uint8_t> damaged = bytes;
    damaged.erase(damaged.begin() + static_cast<ptrdiff_t>(at),
                  damaged.begin() + static_cast<ptrdiff_t>(at + length));
    damaged.insert(damaged.begin() + static_cast<ptrdiff_t>(at), replaced.begin(), replaced.end());
    return damaged;
  };
  struct Case {
    const char* mName;
    std::vector<uint8_t> mBytes;
  };
  // Setting the byte at flag to 1 makes a name length follow it; the next two cases give that
  // length bad values.
  const Case cases[] = {
      {"no members", with(0, {0, 0}, kCountSize)},
      {"a negative count", with(0, {0xFF, 0xFF}, kCountSize)},
      {"an unknown type", with(kCountSize, {3, 0}, 2)},
      {"a negative name length", with(flag, {1, 0xFF, 0xFF, 0xFF, 0xFF}, kFlagSize)},
      {"an overlong name", with(flag, {1, 4, 1, 0, 0}, kFlagSize)},
      {"a cut second member",
       std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(flag) + 40)},
  };
  // The undamaged bytes are read first, so each failure below comes from its damage alone.
  ASSERT_TRUE(ReadInto(*Reader(), bytes));
  for (const Case& c : cases) EXPECT_FALSE(ReadInto(*Reader(), c.mBytes)) << c.mName;
}

// Groups nested so deep that none could be written are refused.
TEST_F(VPLObjCreationGroupTest, RecordsNestAtMostTheLimitDeep) {
  const std::vector<uint8_t> record = RecordOf(*std::unique_ptr<VPLObjCreation>(Quad(kOrigin)));
  // Each level: one member, a group, at the origin; after it no picture,
  // the tint and the group's own record.
  std::vector<uint8_t> head = {1, 0, kVPLObjCreationGroup, 0};
  // Sixteen zero bytes: the place of the one member.
  head.resize(head.size() + 16, 0);
  // A zero picture flag, a zero tint and the group's own record close each level.
  std::vector<uint8_t> tail = {0};
  tail.resize(tail.size() + kTintSize, 0);
  tail.insert(tail.end(), record.begin(), record.end());
  // Depth 2 gives a group head, a plain head, a member record and two tails; each added level adds
  // one head and one tail.
  const auto nested = [&](int32_t depth) {
    std::vector<uint8_t> bytes;
    for (int32_t i = 1; i < depth; ++i) bytes.insert(bytes.end(), head.begin(), head.end());
    std::vector<uint8_t> innermost = head;
    innermost[2] = kVPLObjCreationUser;
    bytes.insert(bytes.end(), innermost.begin(), innermost.end());
    bytes.insert(bytes.end(), record.begin(), record.end());
    for (int32_t i = 0; i < depth; ++i) bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  // Exactly kMaxNesting levels read, and one more is refused.
  EXPECT_TRUE(ReadInto(*Reader(), nested(VPLObjCreationGroup::kMaxNesting)));
  EXPECT_FALSE(ReadInto(*Reader(), nested(VPLObjCreationGroup::kMaxNesting + 1)));
}

// The group shares its first member's tree and never draws it itself: a
// see-through member is blended once, alone or in a group.
TEST_F(VPLObjCreationGroupTest, ASeeThroughOnlyMemberLooksAsItDoesAlone) {
  // A red quad at half alpha, filed alone at the origin.
  auto* member = new VPLObjCreationUser(&mStage.Scene(), MakeQuad(), &mCreation);
  mCreation.AddObjectAt(member, kOrigin);
  member->SetMeshColor(MM3DColor{1, 0, 0, kHalfSeen});
  const UUPoint at = mStage.ScreenPointOf(kOrigin);
  mStage.RunFrame();
  const Rgb alone = mStage.PixelAt(at);
  // The pixel at the origin must differ from the one in the screen's corner, or the later
  // comparison would show nothing.
  ASSERT_FALSE(Near(alone, mStage.PixelAt(UUPoint{0, 0}))) << alone;

  // The same member is detached and filed inside a group, and the pixel must stay as it was.
  mCreation.DetachObject(member);
  File(GroupOf({member}, &mCreation));
  mStage.RunFrame();
  EXPECT_TRUE(Near(mStage.PixelAt(at), alone)) << mStage.PixelAt(at) << " " << alone;
}

}  // namespace
