/*
 * Tests the magnet tools: the static Reach lookup from a magnet size, and how the pull and push
 * tools hand their steps to objects. StepRecordingBlock overrides the magnet steps to append
 * entries made of name, step and reach to a log owned by the fixture. Tests therefore compare the
 * whole ordered sequence of calls. The fixture sets magnet size 0, whose reach is kSizeZeroReach,
 * and makes a pull tool with recorded sounds. Cases cover a plain drag, a group whose member under
 * the pointer changes, the character as a silent checkpoint, and the push tool.
 */
#include "app/creation/VPLToolMagnet.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationGroup.h"
#include "app/creation/VPLObjCreationUser.h"
#include "tests/app/creation/ToolSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace creation_support;

const MM3DVector kMagnetLeft(-2.0f, 0.0f, 0.0f, 1.0f);
const MM3DVector kMagnetRight(2.0f, 0.0f, 0.0f, 1.0f);
const MM3DVector kMagnetEmpty(0.0f, 6.0f, 0.0f, 1.0f);

TEST(VPLToolMagnetReachTest, ASizeWithoutAWholeFractionReachesNothing) {
  ToolStage stage;
  ASSERT_TRUE(stage.Ready());
  struct Case {
    int32_t mSize;
    float mReach;
  };
  // 1: denominator 0; 2: no denominator; 3: no table; 4 and -1: no row.
  for (const Case& c : {Case{0, kSizeZeroReach}, Case{1, 0.0f}, Case{2, 0.0f}, Case{3, 0.0f},
                        Case{kMagnetSizeCount, 0.0f}, Case{-1, 0.0f}})
    EXPECT_EQ(VPLToolMagnet::Reach(c.mSize), c.mReach) << c.mSize;
}

// Notes the magnet steps it gets, as "pull begin 1.5" and so on.
class StepRecordingBlock : public VPLObjCreationUser {
 public:
  StepRecordingBlock(MMScene* scene, VPLCreation* creation, std::vector<std::string>& log,
                     const char* name)
      : VPLObjCreationUser(scene, MakeBlock(), creation), mLog(log), mName(name) {}
  // Each override only logs and none calls the base, so the block itself is never reshaped here.
  void BeginMagnetPull(const MM3DVector&, const MM3DVector&, float r) override { Note("pull", r); }
  void DragMagnetPull(const MM3DVector&, const MM3DVector&, float r) override { Note("drag", r); }
  void EndMagnetPull(const MM3DVector&, const MM3DVector&, float r) override { Note("end", r); }
  void BeginMagnetPush(const MM3DVector&, const MM3DVector&, float r) override { Note("push", r); }

 private:
  void Note(const char* step, float reach) {
    // std::to_string writes floats with six decimals; Step builds the expected strings the same
    // way so they match exactly.
    mLog.push_back(mName + " " + step + " " + std::to_string(reach));
  }
  // Refers to the fixture's log, which every block shares, so steps on several members land in one
  // ordered list.
  std::vector<std::string>& mLog;
  std::string mName;
};

class VPLToolMagnetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mStage.Ready());
    // Size 0 is the only size in the reach test with a nonzero reach, kSizeZeroReach.
    mStage.Area().SetMagnetSize(0);
    mTool = mStage.Make(kVPLToolMagnetPull);
    ASSERT_NE(mTool, nullptr);
    mSound = &mStage.Record(*mTool);
  }
  VPLObjCreation* Add(const char* name, const MM3DVector& at) {
    auto* object = new StepRecordingBlock(&mStage.Area(), &mStage.Creation(), mLog, name);
    mStage.Creation().AddObjectAt(object, at);
    return object;
  }
  static std::string Step(const char* name, const char* step) {
    return std::string(name) + " " + step + " " + std::to_string(kSizeZeroReach);
  }

  ToolStage mStage;
  std::unique_ptr<VPLTool> mTool;
  RecordingSound* mSound = nullptr;
  std::vector<std::string> mLog;
};

TEST_F(VPLToolMagnetTest, EveryEventWhileHeldIsAStepOnTheObjectTheSizeReaches) {
  Add("a", kMagnetLeft);
  // Four events at one point: the press begins the pull, the two middle held events are drag steps
  // even without movement, and the release ends it.
  mStage.Drag(*mTool, {kMagnetLeft, kMagnetLeft, kMagnetLeft, kMagnetLeft});
  EXPECT_EQ(mLog, (std::vector<std::string>{Step("a", "pull"), Step("a", "drag"), Step("a", "drag"),
                                            Step("a", "end")}));
  EXPECT_EQ(mSound->mCounts[RecordingSound::kPress], 1);
  EXPECT_EQ(mSound->mCounts[RecordingSound::kRelease], 1);
}

TEST_F(VPLToolMagnetTest, OnAGroupEachStepWorksOnTheMemberUnderThePointer) {
  VPLObjCreation* a = Add("a", kMagnetLeft);
  VPLObjCreation* b = Add("b", kMagnetRight);
  auto* group = new VPLObjCreationGroup(&mStage.Area(), a->GetModel(), &mStage.Creation());
  for (VPLObjCreation* member : {a, b}) {
    mStage.Creation().DetachObject(member);
    group->AddChild(member, false);
  }
  mStage.Creation().AddObject(group);
  // The press over member a begins a pull on a and marks the group busy.
  mStage.Send(*mTool, kMagnetLeft, kVPLPress | kVPLHeld);
  EXPECT_TRUE(group->IsMagnetBusy());
  // The held event over b logs a drag step on b, the member now under the pointer.
  mStage.Send(*mTool, kMagnetRight, kVPLHeld);
  // A release over no member ends nothing and leaves the jiggle held.
  mStage.Send(*mTool, kMagnetEmpty, kVPLRelease);
  EXPECT_EQ(mLog, (std::vector<std::string>{Step("a", "pull"), Step("b", "drag")}));
  EXPECT_TRUE(group->IsMagnetBusy());
  // A press and release over b end the jiggle and clear the group's busy flag.
  mStage.Drag(*mTool, {kMagnetRight, kMagnetRight});
  EXPECT_FALSE(group->IsMagnetBusy());
}

TEST_F(VPLToolMagnetTest, APressOnTheCharacterIsACheckpointWithoutSound) {
  auto* character = new TestCharacter(&mStage.Area(), MakeBlock(), &mStage.Creation());
  mStage.Creation().AddObjectAt(character, kMagnetLeft);
  mStage.Creation().SetModified(false);
  mStage.Drag(*mTool, {kMagnetLeft, kMagnetLeft});
  EXPECT_TRUE(mStage.Creation().IsModified());
  EXPECT_FALSE(mStage.Area().IsUntouched());
  // No sound of any kind is counted, not even press or release.
  for (int32_t count : mSound->mCounts) EXPECT_EQ(count, 0);
}

TEST_F(VPLToolMagnetTest, ThePushToolCallsThePushSteps) {
  Add("a", kMagnetLeft);
  std::unique_ptr<VPLTool> push = mStage.Make(kVPLToolMagnetPush);
  // Only a press is sent, so the log holds just the push begin step on a.
  mStage.Send(*push, kMagnetLeft, kVPLPress | kVPLHeld);
  EXPECT_EQ(mLog, (std::vector<std::string>{Step("a", "push")}));
  EXPECT_EQ(push->GetToolType(), kVPLToolMagnetPush);
}

}  // namespace
