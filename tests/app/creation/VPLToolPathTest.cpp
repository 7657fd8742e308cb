/*
 * Tests the path tool with a block whose path calls only append to a log, so tests see which path
 * id and value were set and whether play or stop followed. With a path selected, a click sets that
 * path with the area's path value and plays it. A click with kVPLAlternate does the same with the
 * alternate path. With no path, a click does nothing unless a path is playing; then it sets
 * kNoPath and stops, which counts as a change.
 */
#include "app/creation/VPLToolPath.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationUser.h"
#include "tests/app/creation/ToolSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace creation_support;

// Notes the path calls instead of loading a path.
class PathRecordingBlock : public VPLObjCreationUser {
 public:
  PathRecordingBlock(MMScene* scene, VPLCreation* creation)
      : VPLObjCreationUser(scene, MakeBlock(), creation) {}
  // Logs "set <id> <duration>" in the same form Set builds for the expected entries.
  void SetPath(int32_t pathId, int32_t duration) override {
    mLog.push_back("set " + std::to_string(pathId) + " " + std::to_string(duration));
  }
  bool IsPathPlaying() const override { return mPlaying; }
  void PlayPath() override { mLog.emplace_back("play"); }
  void StopPath() override { mLog.emplace_back("stop"); }
  // Set by the test to make IsPathPlaying report a playing path.
  bool mPlaying = false;
  std::vector<std::string> mLog;
};

class VPLToolPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mStage.Ready());
    mObject = new PathRecordingBlock(&mStage.Area(), &mStage.Creation());
    mStage.Creation().AddObjectAt(mObject, kOrigin);
    // Cleared after the block is added, so only the tool's work can mark the creation modified.
    mStage.Creation().SetModified(false);
    mTool = mStage.Make(kVPLToolPath);
    ASSERT_NE(mTool, nullptr);
  }
  void Click(int32_t flags = 0) { mStage.Drag(*mTool, {kOrigin, kOrigin}, flags); }
  static std::string Set(MMResourceId path, int32_t value) {
    return "set " + std::to_string(path) + " " + std::to_string(value);
  }

  ToolStage mStage;
  PathRecordingBlock* mObject = nullptr;
  std::unique_ptr<VPLTool> mTool;
};

TEST_F(VPLToolPathTest, AClickSendsTheObjectAlongTheChosenPathOrItsAlternateWithShift) {
  // Selection 0 is expected to give kPathA, or kAlternatePathA with Shift, both with kPathValueA.
  mStage.Area().SelectPath(0);
  Click();
  Click(kVPLAlternate);
  const int32_t value = area_support::kPathValueA;
  EXPECT_EQ(mObject->mLog,
            (std::vector<std::string>{Set(area_support::kPathA, value), "play",
                                      Set(area_support::kAlternatePathA, value), "play"}));
  EXPECT_TRUE(mStage.Creation().IsModified());
  EXPECT_FALSE(mStage.Area().IsUntouched());
}

TEST_F(VPLToolPathTest, WithoutAPathAClickStopsOnlyAPlayingPath) {
  ASSERT_EQ(mStage.Area().GetPath(), VPLSceneCreationArea::kNoPath);
  Click();
  EXPECT_TRUE(mObject->mLog.empty());
  // An idle click with no path neither modifies the creation nor touches the area.
  EXPECT_FALSE(mStage.Creation().IsModified());
  EXPECT_TRUE(mStage.Area().IsUntouched());

  mObject->mPlaying = true;
  Click();
  // The stop case sets kNoPath with whatever the area's current path value is, then stops.
  EXPECT_EQ(mObject->mLog,
            (std::vector<std::string>{
                Set(VPLSceneCreationArea::kNoPath, mStage.Area().GetPathValue()), "stop"}));
  EXPECT_TRUE(mStage.Creation().IsModified());
}

}  // namespace
