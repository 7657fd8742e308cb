// Groups read back as they were written, each of the ways the child's work
// is written and read: an undo, leaving for the file screen and coming
// back, and a sketch file; and what jiggles by itself keeps its size and
// swing when it joins a group and through every read after.
#include "app/creation/VPLObjCreationGroup.h"

#include "app/creation/VPLObjCreationUser.h"
#include "foundation/uu/UUFile.h"
#include "mm/tasks/MMTaskManager.h"
#include "tests/app/creation/AreaSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace area_support;
using creation_support::kQuarterTurn;
using creation_support::Plus;
using creation_support::ShownWidth;
using creation_support::Swing;

const MM3DVector kRecordAnchor(0.0f, 0.0f, 10.0f, 1.0f);
const MM3DVector kRecordOffset(5.0f, 0.0f, 0.0f, 0.0f);
constexpr int32_t kRecordFrame = 30;
// Two whole jiggles between 1 and 2, at 0.07 a frame.
constexpr int32_t kRecordFrameCount = 60;
constexpr int32_t kPathDuration = 1000;
constexpr float kRecordTolerance = 1e-3f;
constexpr char kSketchFile[] = "Sketch 1";
// Widths equal but for the float's rounding of the places written.
constexpr float kExact = 1e-4f;
// Frames from joining a group to the first read (or in the grouping test
// from the jiggle's start to joining), spread over the jiggle's swing.
constexpr int32_t kPhases[] = {0, 5, 9, 16};
constexpr int32_t kReads = 5;
// Each row of the table stands apart along z: the group's first box at x
// 0, the jiggler beside it, and where a twin jiggles alone.
constexpr float kFirstRow = -70.0f;
constexpr float kRowSpacing = 20.0f;
constexpr float kBeside = 5.0f;
constexpr float kApart = -40.0f;

enum class Way { kUndo, kFileScreen, kSketchFile };
struct RoundTrip {
  const char* mName;
  Way mWay;
};
const RoundTrip kRoundTrips[] = {
    {"an undo", Way::kUndo},
    {"the file screen", Way::kFileScreen},
    {"a sketch file", Way::kSketchFile},
};

// What jiggles by itself inside a group.
enum class Jiggler { kMember, kNestedGroup };
struct JigglerCase {
  const char* mName;
  Jiggler mKind;
};
const JigglerCase kJigglers[] = {
    {"a member jiggling on its own", Jiggler::kMember},
    {"a jiggling group inside a group", Jiggler::kNestedGroup},
};

// One row of the table: a kind of jiggler at a phase, in its own place.
struct Row {
  std::string mName;
  Jiggler mKind;
  int32_t mPhase;
  float mZ;
  MM3DVector At(float x) const { return MM3DVector(x, 0.0f, mZ, 1.0f); }
};

std::vector<Row> TableRows() {
  std::vector<Row> rows;
  for (const JigglerCase& jiggler : kJigglers) {
    for (const int32_t phase : kPhases) {
      const float z = kFirstRow + kRowSpacing * static_cast<float>(rows.size());
      rows.push_back({std::string(jiggler.mName) + ", phase " + std::to_string(phase),
                      jiggler.mKind, phase, z});
    }
  }
  return rows;
}

// The row whose group's first box stands at the place.
size_t RowAt(const MM3DVector& place) {
  return static_cast<size_t>(std::lround((place.mZ - kFirstRow) / kRowSpacing));
}

float Length(const MM3DVector& v) { return std::sqrt(v.LengthSquared()); }

float LargestDifference(const std::vector<float>& a, const std::vector<float>& b) {
  float largest = a.size() == b.size() ? 0.0f : 1e30f;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    largest = std::max(largest, std::fabs(a[i] - b[i]));
  }
  return largest;
}

// The second member's offset from the first.
MM3DVector OffsetOf(const VPLObjCreationGroup& group) {
  MM3DVector offset =
      group.GetChild(1)->GetWorldPosition().Direction(group.GetChild(0)->GetWorldPosition());
  offset.mW = 0.0f;
  return offset;
}

// The largest box and distance from the first member the second reaches.
struct GroupExtent {
  float mSize = 0.0f;
  float mReach = 0.0f;
};

class VPLObjCreationGroupRecordTest : public ::testing::Test {
 protected:
  // A world of its own for each way: the old one goes first, as its files
  // have the same names.
  void Remake() {
    mWorld.reset();
    mWorld = std::make_unique<AreaWorld>();
    mNow = 0;
  }
  VPLSceneCreationArea& Area() { return mWorld->Area(); }
  VPLCreation& Creation() { return mWorld->Creation(); }
  VPLObjCreation* Box(const MM3DVector& place) {
    auto* object = new VPLObjCreationUser(&Area(), MakeBox(), &Creation());
    object->SetLocation(place);
    return object;
  }
  // A group of two boxes, the second kRecordOffset from the first, filed.
  VPLObjCreationGroup& AddGroup(VPLObjCreation* second = nullptr) {
    const MM3DVector secondPlace = Plus(kRecordAnchor, kRecordOffset);
    if (second == nullptr) second = Box(secondPlace);
    second->SetLocation(secondPlace);
    Creation().AddObject(creation_support::GroupOf({Box(kRecordAnchor), second}, &Creation()));
    return Group();
  }
  // A box, or a group of two boxes kRecordOffset apart, filed at the place.
  VPLObjCreation* AddJiggler(Jiggler kind, const MM3DVector& place) {
    VPLObjCreation* object =
        kind == Jiggler::kMember
            ? Box(place)
            : creation_support::GroupOf({Box(place), Box(Plus(place, kRecordOffset))}, &Creation());
    Creation().AddObject(object);
    return object;
  }
  // The object leaves the creation for a new group after a box at the
  // anchor, as the group tool adds it.
  void Join(VPLObjCreation* object, const MM3DVector& anchor) {
    Creation().DetachObject(object);
    Creation().AddObject(creation_support::GroupOf({Box(anchor), object}, &Creation()));
  }
  // The creation's group as it stands: a read makes it anew.
  VPLObjCreationGroup& Group() {
    return dynamic_cast<VPLObjCreationGroup&>(*Creation().GetGroups().at(0));
  }
  void Frame() {
    mNow += kRecordFrame;
    mWorld->Stage().Stage()->GetTaskManager()->RunUntil(mNow);
    Creation().Tick(mNow);
  }
  void Frames(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Frame();
  }
  // A scale drag on each object whose last two steps differ, over
  // kDragFrames frames: each jiggles between its size and twice it.
  static constexpr int32_t kDragFrames = 3;
  void Jiggle(const std::vector<VPLObjCreation*>& objects) {
    Frame();
    for (VPLObjCreation* object : objects) object->BeginScale(1, 1, 1);
    for (float factor : {2.0f, 2.5f}) {
      Frame();
      for (VPLObjCreation* object : objects) object->DragScale(factor, factor, factor);
    }
    for (VPLObjCreation* object : objects) {
      object->EndScale();
      ASSERT_TRUE(object->IsJiggling());
    }
  }
  // Each row's jiggler jiggles and joins its group so long before the end
  // that it stands at its phase now: the longest phase first.
  void JoinAtPhases(const std::vector<Row>& rows) {
    std::vector<int32_t> phases(std::begin(kPhases), std::end(kPhases));
    std::sort(phases.rbegin(), phases.rend());
    for (size_t k = 0; k < phases.size(); ++k) {
      std::vector<VPLObjCreation*> jigglers;
      std::vector<const Row*> joining;
      for (const Row& row : rows) {
        if (row.mPhase != phases[k]) continue;
        jigglers.push_back(AddJiggler(row.mKind, row.At(kBeside)));
        joining.push_back(&row);
      }
      ASSERT_NO_FATAL_FAILURE(Jiggle(jigglers));
      for (size_t i = 0; i < jigglers.size(); ++i) Join(jigglers[i], joining[i]->At(0.0f));
      const int32_t next = k + 1 < phases.size() ? phases[k + 1] + kDragFrames : 0;
      Frames(phases[k] - next);
    }
  }
  // Each row's jiggler's widths over kRecordFrameCount frames after five times
  // through the way with a frame after each; without a way, the same
  // frames unread.
  void WatchJigglers(const Way* way, std::vector<std::vector<float>>& widths) {
    Remake();
    const std::vector<Row> rows = TableRows();
    ASSERT_NO_FATAL_FAILURE(JoinAtPhases(rows));
    for (int32_t i = 0; i < kReads; ++i) {
      if (way != nullptr) ASSERT_NO_FATAL_FAILURE(WriteAndRead(*way));
      Frame();
    }
    widths.assign(rows.size(), {});
    for (int32_t i = 0; i < kRecordFrameCount; ++i) {
      Frame();
      // A read makes the groups anew, in their places.
      for (VPLObjCreation* object : Creation().GetGroups()) {
        auto& group = dynamic_cast<VPLObjCreationGroup&>(*object);
        widths.at(RowAt(group.GetWorldPosition())).push_back(ShownWidth(*group.GetChild(1)));
      }
    }
  }
  GroupExtent Watch() {
    GroupExtent extent;
    for (int32_t i = 0; i < kRecordFrameCount; ++i) {
      Frame();
      MM3DVector min;
      MM3DVector max;
      // The jiggle leaves the bounds behind: they are measured anew.
      VPLObjCreation* member = Group().GetChild(1);
      member->RefreshBounds();
      member->GetBounds(min, max);
      extent.mSize = std::max(extent.mSize, Length(max.Direction(min)));
      extent.mReach = std::max(extent.mReach, Length(OffsetOf(Group())));
    }
    return extent;
  }
  void WriteAndRead(Way way) {
    const size_t groups = Creation().GetGroups().size();
    Creation().SetModified(true);
    switch (way) {
      case Way::kUndo:
        Area().TakeSnapshot();
        Area().Undo();
        break;
      case Way::kFileScreen:
        Area().Deactivate();
        Area().Activate();
        break;
      case Way::kSketchFile:
        ThroughSketchFile();
        break;
    }
    ASSERT_EQ(Creation().GetGroups().size(), groups);
  }
  void ThroughSketchFile() {
    const ScratchDirectory scratch;
    {
      UUFile file(scratch.Directory(), kSketchFile, kUUFileCreate, UUFileOptions{});
      ASSERT_TRUE(Creation().Write(file));
    }
    Creation().ClearModified();
    UUFile file(scratch.Directory(), kSketchFile);
    ASSERT_TRUE(Creation().Read(file));
  }

  std::unique_ptr<AreaWorld> mWorld = std::make_unique<AreaWorld>();
  int32_t mNow = 0;
};

// The meshes are written at the size the jiggle scales from, so that the
// jiggle does not scale a jiggled size again.
TEST_F(VPLObjCreationGroupRecordTest, AJigglingGroupKeepsItsSizeAndSpread) {
  for (const RoundTrip& trip : kRoundTrips) {
    SCOPED_TRACE(trip.mName);
    Remake();
    AddGroup();
    ASSERT_NO_FATAL_FAILURE(Jiggle({&Group()}));
    const GroupExtent before = Watch();
    EXPECT_NEAR(before.mReach, 2.0f * Length(kRecordOffset), kRecordTolerance);
    for (int32_t again = 0; again < 2; ++again) ASSERT_NO_FATAL_FAILURE(WriteAndRead(trip.mWay));
    EXPECT_TRUE(Group().IsJiggling());
    const GroupExtent after = Watch();
    EXPECT_NEAR(after.mSize, before.mSize, kRecordTolerance);
    EXPECT_NEAR(after.mReach, before.mReach, kRecordTolerance);
  }
}

// Joining a group takes the jiggler at the size it reached and leaves it
// swinging between the same two sizes as its twin left alone, whatever the
// moment of the swing.
TEST_F(VPLObjCreationGroupRecordTest, AJigglerJoinsAGroupAtItsSizeAndSwing) {
  const std::vector<Row> rows = TableRows();
  std::vector<VPLObjCreation*> jigglers;
  std::vector<VPLObjCreation*> twins;
  for (const Row& row : rows) {
    jigglers.push_back(AddJiggler(row.mKind, row.At(kBeside)));
    twins.push_back(AddJiggler(row.mKind, row.At(kApart)));
  }
  std::vector<VPLObjCreation*> all = jigglers;
  all.insert(all.end(), twins.begin(), twins.end());
  ASSERT_NO_FATAL_FAILURE(Jiggle(all));
  for (int32_t frame = 0; frame <= *std::max_element(std::begin(kPhases), std::end(kPhases));
       ++frame) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].mPhase == frame) Join(jigglers[i], rows[i].At(0.0f));
    }
    Frame();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].mPhase != frame) continue;
      EXPECT_NEAR(ShownWidth(*jigglers[i]), ShownWidth(*twins[i]), kExact) << rows[i].mName;
    }
  }
  std::vector<Swing> joined(rows.size());
  std::vector<Swing> alone(rows.size());
  for (int32_t frame = 0; frame < kRecordFrameCount; ++frame) {
    Frame();
    for (size_t i = 0; i < rows.size(); ++i) {
      joined[i].Take(ShownWidth(*jigglers[i]));
      alone[i].Take(ShownWidth(*twins[i]));
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NEAR(joined[i].mLeast, alone[i].mLeast, kExact) << rows[i].mName;
    EXPECT_NEAR(joined[i].mMost, alone[i].mMost, kExact) << rows[i].mName;
  }
}

// A read gives back what was written: every frame after five reads in a
// row shows each jiggler as the creation left unread does.
TEST_F(VPLObjCreationGroupRecordTest, AJigglerInAGroupReadsBackAsItWasAtAnyPhase) {
  const std::vector<Row> rows = TableRows();
  std::vector<std::vector<float>> unread;
  ASSERT_NO_FATAL_FAILURE(WatchJigglers(nullptr, unread));
  for (const RoundTrip& trip : kRoundTrips) {
    std::vector<std::vector<float>> read;
    ASSERT_NO_FATAL_FAILURE(WatchJigglers(&trip.mWay, read));
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_NEAR(LargestDifference(read[i], unread[i]), 0.0f, kExact)
          << rows[i].mName << ", " << trip.mName;
    }
  }
}

TEST_F(VPLObjCreationGroupRecordTest, AMembersPathGoesOn) {
  for (const RoundTrip& trip : kRoundTrips) {
    SCOPED_TRACE(trip.mName);
    Remake();
    VPLObjCreation* member = AddGroup().GetChild(1);
    member->SetPath(app_fixtures::ModelId(app_fixtures::kPathItem), kPathDuration);
    member->PlayPath();
    Frame();
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(trip.mWay));
    VPLObjCreation* read = Group().GetChild(1);
    EXPECT_TRUE(read->IsPathPlaying());
    const MM3DVector before = read->GetWorldPosition();
    Frame();
    EXPECT_FALSE(read->GetWorldPosition().Equals(before));
  }
}

// The members stay where a turn left them while the jiggle goes on, and
// read back there.
TEST_F(VPLObjCreationGroupRecordTest, AGroupTurnedWhileJigglingStaysTurned) {
  MM3DMatrix turn;
  MM3DMatrixRotationXYZ(turn, 0.0f, kQuarterTurn, 0.0f);
  MM3DVector turned;
  turn.TransformDirection(turned, kRecordOffset);
  const auto expectTurned = [this, &turned](const char* when) {
    for (int32_t i = 0; i < kRecordFrameCount; ++i) {
      Frame();
      const MM3DVector offset = OffsetOf(Group());
      const float along = (offset.mX * turned.mX + offset.mY * turned.mY + offset.mZ * turned.mZ) /
                          (Length(offset) * Length(turned));
      ASSERT_NEAR(along, 1.0f, kRecordTolerance) << when << " frame " << i;
    }
  };
  for (const RoundTrip& trip : kRoundTrips) {
    SCOPED_TRACE(trip.mName);
    Remake();
    AddGroup();
    ASSERT_NO_FATAL_FAILURE(Jiggle({&Group()}));
    Group().BeginRotate(0, 0, 0);
    Group().DragRotate(0, kQuarterTurn, 0);
    Group().EndRotate(0, 0, 0);
    ASSERT_TRUE(Group().IsJiggling());
    expectTurned("after the turn");
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(trip.mWay));
    expectTurned("read back");
  }
}

// The character a record holds inside a group is the creation's: adding
// Pomble adds no second one.
TEST_F(VPLObjCreationGroupRecordTest, PombleInAGroupIsTheOnlyPomble) {
  for (const RoundTrip& trip : kRoundTrips) {
    SCOPED_TRACE(trip.mName);
    Remake();
    AddGroup(new AreaCharacter(&Area(), MakeBox(), &Creation()));
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(trip.mWay));
    Area().AddCharacter();
    ASSERT_EQ(Group().GetChildType(1), kVPLObjCreationChar);
    EXPECT_EQ(Creation().FindCharacter(), Group().GetChild(1));
  }
}

}  // namespace
