#include "app/creation/VPLObjCreation.h"

#include "app/creation/VPLObjCreationChar.h"
#include "app/creation/VPLObjCreationGroup.h"
#include "app/creation/VPLObjCreationUser.h"
#include "mm/tasks/MMTaskManager.h"
#include "tests/app/creation/CreationFixture.h"
#include "tests/app/creation/CreationSupport.h"
#include "tests/app/creation/PombleSupport.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/mm3d/MM3DStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace app_fixtures;
using namespace creation_support;

constexpr int32_t kDuration = 1000;
const MM3DVector kPathPlace(5.0f, 1.0f, 2.0f, 1.0f);
// Where a record without a second colour holds the path model id.
constexpr size_t kPathIdOffset = 84;

constexpr int32_t kLongestRun = std::numeric_limits<int32_t>::max();
constexpr int32_t kPathFrame = 30;

// Where each playing path of the longest run keeps its time into the run:
// after the run's bytes and the playing flag.
std::vector<size_t> TimesIntoLongestRuns(const std::vector<uint8_t>& bytes) {
  const uint8_t run[] = {0xFF, 0xFF, 0xFF, 0x7F, 0x01};
  std::vector<size_t> offsets;
  auto at = bytes.begin();
  while ((at = std::search(at, bytes.end(), std::begin(run), std::end(run))) != bytes.end()) {
    at += std::size(run);
    offsets.push_back(static_cast<size_t>(at - bytes.begin()));
  }
  return offsets;
}

class VPLObjCreationPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFiles.Ready());
    mObject->SetLocation(kPathPlace);
    mObject->SetPath(ModelId(kPathItem), kDuration);
  }
  float X() const { return mObject->GetWorldPosition().mX; }

  AppFiles mFiles{CreationTables()};
  InterfaceStage mStage;
  std::unique_ptr<VPLObjCreation> mObject =
      std::make_unique<VPLObjCreationUser>(&mStage.Scene(), MakeQuad(), nullptr);
};

// The straight path runs 10 along x in a second.
TEST_F(VPLObjCreationPathTest, APlayingPathMovesTheObjectAlongItsSplineRunAfterRun) {
  mObject->Tick(0);
  mObject->PlayPath();
  EXPECT_EQ(mObject->GetBusy(), 1);
  mObject->Tick(0);
  mObject->Tick(250);
  EXPECT_FLOAT_EQ(X(), kPathPlace.mX + 2.5f);
  mObject->Tick(1000);
  EXPECT_FLOAT_EQ(X(), kPathPlace.mX + 10.0f);
  // A new run steps back by the whole way and starts again.
  mObject->Tick(1001);
  EXPECT_FLOAT_EQ(X(), kPathPlace.mX);
}

TEST_F(VPLObjCreationPathTest, ADragPausesThePathAndStoppingGivesTheBusyCountBack) {
  mObject->PlayPath();
  mObject->Tick(0);
  mObject->BeginMove();
  mObject->Tick(500);
  EXPECT_FLOAT_EQ(X(), kPathPlace.mX);
  mObject->EndMove(kPathPlace.mX, kPathPlace.mY, kPathPlace.mZ);
  mObject->StopPath();
  EXPECT_FALSE(mObject->IsPathPlaying());
  EXPECT_EQ(mObject->GetBusy(), 0);
  mObject->Tick(800);
  EXPECT_FLOAT_EQ(X(), kPathPlace.mX);
}

TEST_F(VPLObjCreationPathTest, ARecordOfAPlayingPathGoesOnAtItsElapsedTime) {
  mObject->PlayPath();
  mObject->Tick(0);
  mObject->Tick(400);
  ByteWriter writer;
  ASSERT_TRUE(mObject->WriteRecord(writer, nullptr));
  EXPECT_EQ(Int32At(writer.mBytes, kPathIdOffset), ModelId(kPathItem));

  VPLObjCreationUser copy(&mStage.Scene(), MakeQuad(), nullptr);
  ByteReader reader(writer.mBytes);
  ASSERT_TRUE(copy.ReadRecord(reader, nullptr));
  EXPECT_TRUE(copy.IsPathPlaying());
  const float x = copy.GetWorldPosition().mX;
  const int32_t now = mStage.Stage()->GetTaskManager()->GetNow();
  copy.Tick(now + 100);
  EXPECT_NEAR(copy.GetWorldPosition().mX, x + 1.0f, 1e-4f);
}

// A path taken away, or given again with a shorter run, keeps its old time
// until it next steps; a record read naming no path may hold a time too.
// Whatever the object holds, what it writes reads back.
TEST_F(VPLObjCreationPathTest, ARecordWrittenWithATimePastTheRunReadsBack) {
  mObject->PlayPath();
  mObject->Tick(0);
  mObject->Tick(800);
  ByteWriter playing;
  ASSERT_TRUE(mObject->WriteRecord(playing, nullptr));
  mObject->SetPath(-1, 0);
  mObject->SetPath(ModelId(kPathItem), 300);
  ByteWriter shorter;
  ASSERT_TRUE(mObject->WriteRecord(shorter, nullptr));

  std::vector<uint8_t> noPath = playing.mBytes;
  const int32_t none = -1;
  std::memcpy(noPath.data() + kPathIdOffset, &none, sizeof none);
  VPLObjCreationUser read(&mStage.Scene(), MakeQuad(), nullptr);
  ByteReader noPathReader(noPath);
  ASSERT_TRUE(read.ReadRecord(noPathReader, nullptr));
  ByteWriter rewritten;
  ASSERT_TRUE(read.WriteRecord(rewritten, nullptr));

  for (const ByteWriter* record : {&shorter, &rewritten}) {
    VPLObjCreationUser copy(&mStage.Scene(), MakeQuad(), nullptr);
    ByteReader reader(record->mBytes);
    EXPECT_TRUE(copy.ReadRecord(reader, nullptr));
  }
}

// Records whose path runs the longest time there is with all of it
// played: a plain object's, a group's, a group member's and Pomble's. The
// first step after reading counts from a start that far back without
// overflowing, and begins the run again.
TEST_F(VPLObjCreationPathTest, TheLongestRunPlayedToItsEndBeginsAgainAtTheFirstStep) {
  VPLCreation creation(&mStage.Scene(), CreationCamera());
  using Maker = std::function<std::unique_ptr<VPLObjCreation>()>;
  const Maker plain = [&] {
    return std::make_unique<VPLObjCreationUser>(&mStage.Scene(), MakeQuad(), &creation);
  };
  const Maker group = [&] {
    return std::unique_ptr<VPLObjCreation>(
        GroupOf({plain().release(), plain().release()}, &creation));
  };
  const Maker emptyGroup = [&] {
    return std::make_unique<VPLObjCreationGroup>(&mStage.Scene(), MakeQuad(), &creation);
  };
  const Maker pomble = [&] {
    return std::make_unique<VPLObjCreationChar>(&mStage.Scene(),
                                                pomble_support::MakePombleFixture(), &creation);
  };
  using Follower = std::function<VPLObjCreation&(VPLObjCreation&)>;
  const Follower itself = [](VPLObjCreation& object) -> VPLObjCreation& { return object; };
  const Follower member = [](VPLObjCreation& object) -> VPLObjCreation& {
    return *static_cast<VPLObjCreationGroup&>(object).GetChild(1);
  };
  struct Kind {
    const char* mName;
    Maker mWritten;
    Maker mRead;
    Follower mFollower;
  };
  const Kind kinds[] = {{"a plain object", plain, plain, itself},
                        {"a group", group, emptyGroup, itself},
                        {"a group's member", group, emptyGroup, member},
                        {"Pomble", pomble, pomble, itself}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.mName);
    const std::unique_ptr<VPLObjCreation> written = kind.mWritten();
    VPLObjCreation& follower = kind.mFollower(*written);
    follower.SetPath(ModelId(kPathItem), kLongestRun);
    follower.PlayPath();
    ByteWriter writer;
    ASSERT_TRUE(written->WriteRecord(writer, nullptr));
    std::vector<uint8_t> bytes = writer.mBytes;
    const std::vector<size_t> times = TimesIntoLongestRuns(bytes);
    ASSERT_EQ(times.size(), 1u);
    std::memcpy(bytes.data() + times[0], &kLongestRun, sizeof kLongestRun);

    const std::unique_ptr<VPLObjCreation> read = kind.mRead();
    ByteReader reader(bytes);
    ASSERT_TRUE(read->ReadRecord(reader, nullptr));
    read->Tick(mStage.Stage()->GetTaskManager()->GetNow() + kPathFrame);
    EXPECT_TRUE(kind.mFollower(*read).IsPathPlaying());
    ByteWriter stepped;
    ASSERT_TRUE(read->WriteRecord(stepped, nullptr));
    const std::vector<size_t> after = TimesIntoLongestRuns(stepped.mBytes);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(Int32At(stepped.mBytes, after[0]), 0);
  }
}

}  // namespace
