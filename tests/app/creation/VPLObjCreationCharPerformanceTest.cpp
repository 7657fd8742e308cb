/*
 * Drives a character's show on an interface stage by stepping the stage clock in small fixed
 * steps. Along the way it records which sound lists the show asks for and which frame spans the
 * player starts, then compares them with the rows of show tables built for each test. Make
 * rebuilds the data files, the character and every counter, so one test may call it again for a
 * new case. TearDown puts back the process-wide services that some tests change: the random
 * source, the movie export flag and the export playback. At the end, tests check the camera
 * thread, the player's standing state and the camera's gaze to tell that a show ended and the view
 * came back.
 */
#include "app/creation/VPLCameraThread.h"
#include "app/creation/VPLCreation.h"
#include "app/creation/VPLObjCreationChar.h"
#include "app/creation/VPLPomblePlayer.h"
#include "app/creation/VPLPombleVisual.h"
#include "app/objects/VPLServices.h"
#include "foundation/uu/UUCallback.h"
#include "foundation/uu/UUOwned.h"
#include "foundation/uu/UURandom.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDisplayTreeDataNodes.h"
#include "tests/app/creation/CreationSupport.h"
#include "tests/app/creation/PombleSupport.h"
#include "tests/app/support/InterfaceStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace pomble_support;

// The eye and gaze the creation's camera is built with; tests compare the camera's interest with
// kGaze to tell that the glide back ended where the show began.
const MM3DVector kPerformanceEye(0.0f, 36.0f, -70.0f, 1.0f);
const MM3DVector kGaze(0.0f, 4.0f, -20.0f, 1.0f);
// Longer than any show of the tables below without repeats.
constexpr int32_t kWholeShow = 12000;
// Run advances the clock by this many milliseconds and looks at the player once after each step.
constexpr int32_t kPerformanceStep = 5;

// The sound lists the show plays and the frame ranges it shows.
class RecordingPomble : public VPLObjCreationChar {
 public:
  using VPLObjCreationChar::VPLObjCreationChar;
  // Plays nothing: each call appends the sound list asked for, so a test sees the order of every
  // sound in the show.
  void PlayShowSound(MMResourceId soundList) override { mSounds.push_back(soundList); }
  std::vector<MMResourceId> mSounds;
};

// A play as start time and span in milliseconds, as the player reports them; the defaulted == lets
// whole lists of plays be compared.
struct Play {
  int32_t mStart;
  int32_t mSpan;
  bool operator==(const Play& other) const = default;
};

// The play a row of frames gives. Frames 200 to 320 give a start of FrameToMilliseconds(200) and a
// span of FrameToMilliseconds(320) minus that start. The last play expected after a whole show is
// PlayOf(0, 1).
Play PlayOf(int32_t startFrame, int32_t endFrame) {
  const int32_t start = VPLPomblePlayer::FrameToMilliseconds(startFrame);
  return Play{start, VPLPomblePlayer::FrameToMilliseconds(endFrame) - start};
}

class VPLObjCreationCharPerformanceTest : public ::testing::Test {
 protected:
  // The services outlive the test. One test points mRandom at a local UURandom, so the pointer is
  // cleared here rather than left pointing at it for the next test.
  void TearDown() override {
    VPLGetServices().mRandom = nullptr;
    VPLGetServices().mMovieExportActive = false;
    VPLObjCreationChar::GetExportPlayback() = {};
  }
  // The files with the show's tables, and a character with every part on.
  void Make(const ShowTables& tables = {}, const FixtureSpec& spec = {}) {
    // Everything from an earlier Make is cleared first, so a second call starts with no character,
    // no recorded plays and a zero refresh count.
    mCharacter.reset();
    mFiles.reset();
    mPlays.clear();
    mWasPlaying = false;
    mRefreshes = 0;
    mTables = tables;
    mFiles = std::make_unique<app_fixtures::AppFiles>(creation_support::CreationTables(),
                                                      MakeShowTables(tables));
    ASSERT_TRUE(mFiles->Ready());
    mCharacter =
        std::make_unique<RecordingPomble>(&mStage.Scene(), MakePombleFixture(spec), &mCreation);
    // Each run of the tool refresh task adds one to mRefreshes; a whole show is expected to
    // refresh once.
    mCharacter->SetToolRefreshTask(
        MMTaskCallback(mStage.Scene().GetTaskClient(), new CountingCallback(mRefreshes)));
    Advance(mStage.Stage(), 100);
  }
  // Runs the clock, noting each new play of the player.
  void Run(int32_t milliseconds) {
    for (int32_t done = 0; done < milliseconds; done += kPerformanceStep) {
      Advance(mStage.Stage(), kPerformanceStep);
      const VPLPomblePlayer& player = *mCharacter->GetPlayer();
      const Play play{player.GetSpan().mStartTime, player.GetSpan().mSpan};
      // A play is noted when the player plays and either was not playing at the last step or
      // reports a span other than the last one noted. A long span seen over many steps is noted
      // once, while the same span played again after a stop is noted again.
      if (player.IsPlaying() && (!mWasPlaying || !(play == mPlays.back()))) mPlays.push_back(play);
      mWasPlaying = player.IsPlaying();
    }
  }
  // Takes steps until the state holds; false when a whole show's worth of
  // steps went by without it. The steps are of the stage's own clock, so
  // the bound never depends on the machine's speed.
  static bool StepUntil(const std::function<bool()>& state, const std::function<void()>& step) {
    // The bound counts steps, not milliseconds: a step may be a whole Run or a single Advance of 1
    // ms. The state is checked before any step, so one that already holds returns true without
    // stepping.
    for (int32_t steps = 0; !state(); ++steps) {
      if (steps == kWholeShow) return false;
      step();
    }
    return true;
  }
  // True once at least count sound lists have been asked for, stepping the clock in Run steps
  // until then.
  bool RunUntilSounds(size_t count) {
    return StepUntil([&] { return mCharacter->mSounds.size() >= count; },
                     [&] { Run(kPerformanceStep); });
  }
  MMResourceId Sound(MMResourceId sound) const { return SoundListOf(mTables, sound); }
  std::vector<MMResourceId> Sounds(const std::vector<MMResourceId>& sounds) const {
    std::vector<MMResourceId> lists;
    for (MMResourceId sound : sounds) lists.push_back(Sound(sound));
    return lists;
  }
  Play Row(const ShowRow& row) const { return PlayOf(row.mStart, row.mEnd); }
  // A null camera thread counts as not over, so a show that never started is never reported as
  // over.
  bool ShowOver() const {
    const VPLCameraThread* thread = mCharacter->GetCameraThread();
    return thread != nullptr && thread->GetState() == MMAbstractThread::kStopped &&
           mCharacter->GetPlayer()->IsStanding();
  }
  int32_t Now() { return mStage.Stage()->GetTaskManager()->GetNow(); }
  // The model's clip time in milliseconds, compared with where an export clock should have put it.
  float ClipMs() const { return ClipTime(*mCharacter->GetModel()) * 1000.0f; }

  InterfaceStage mStage;
  VPLCreation mCreation{&mStage.Scene(),
                        UURefCount<MM3DCamera>(new MM3DCamera(
                            kPerformanceEye, UUOwned<MM3DVector>(new MM3DVector(kGaze)), 0.0f))};
  ShowTables mTables;
  std::unique_ptr<app_fixtures::AppFiles> mFiles;
  std::unique_ptr<RecordingPomble> mCharacter;
  std::vector<Play> mPlays;
  bool mWasPlaying = false;
  int mRefreshes = 0;
};

// One start with the default tables gives three sounds, four plays ending with PlayOf(0, 1), the
// gaze back at kGaze and one tool refresh.
TEST_F(VPLObjCreationCharPerformanceTest, OneStartGivesAnOpeningAnInterludeADanceAndTheGlideBack) {
  Make();
  mCharacter->StartPerformance();
  Run(kWholeShow);
  EXPECT_EQ(mCharacter->mSounds, Sounds({mTables.mOpening.mSound, mTables.mInterlude.mSound,
                                         mTables.mDances[0].mSound}));
  EXPECT_EQ(mPlays, (std::vector<Play>{Row(mTables.mOpening), Row(mTables.mInterlude),
                                       Row(mTables.mDances[0]), PlayOf(0, 1)}));
  EXPECT_TRUE(ShowOver());
  EXPECT_TRUE(mCreation.GetCamera().GetInterest().Equals(kGaze));
  EXPECT_EQ(mRefreshes, 1);
}

// Seven sounds are the opening then three interlude and dance pairs. Repeat is switched off during
// the seventh, the dance, and no further sound follows it.
TEST_F(VPLObjCreationCharPerformanceTest, RepeatingGoesOnUntilSwitchedOffAfterTheCurrentDance) {
  Make();
  mCharacter->SetRepeat(true);
  mCharacter->StartPerformance();
  ASSERT_TRUE(RunUntilSounds(7));
  mCharacter->SetRepeat(false);
  Run(kWholeShow);
  const MMResourceId interlude = mTables.mInterlude.mSound;
  const MMResourceId dance = mTables.mDances[0].mSound;
  EXPECT_EQ(mCharacter->mSounds, Sounds({mTables.mOpening.mSound, interlude, dance, interlude,
                                         dance, interlude, dance}));
  EXPECT_TRUE(ShowOver());
}

// With the random flag, the expected row is the choice the character reports after its show.
// Without it, row 0 is expected even for a choice of 9, beyond the three rows. Each case rebuilds
// the character with Make.
TEST_F(VPLObjCreationCharPerformanceTest, TheDanceAndItsSoundComeFromTheSameRow) {
  struct Case {
    std::vector<ShowRow> mDances;
    bool mRandom;
    int16_t mChoice;
  };
  const ShowRow a{200, 320, MMMakeResourceId(5, 44)};
  const ShowRow b{400, 520, MMMakeResourceId(5, 45)};
  const ShowRow c{600, 720, MMMakeResourceId(5, 56)};
  // A fixed seed makes the rows drawn the same on every run, so a failure repeats.
  UURandom random(7);
  VPLGetServices().mRandom = &random;
  for (const Case& each : {Case{{a}, false, 0}, Case{{a}, true, 0}, Case{{a, b, c}, true, 0},
                           Case{{a, b, c}, true, 2}, Case{{a, b, c}, false, 9}}) {
    ShowTables tables;
    tables.mDances = each.mDances;
    tables.mRandom = each.mRandom;
    Make(tables);
    mCharacter->SetAnimationChoice(each.mChoice);
    mCharacter->StartPerformance();
    Run(kWholeShow);
    ASSERT_EQ(mCharacter->mSounds.size(), 3u);
    ASSERT_GE(mPlays.size(), 3u);
    const int16_t row = each.mRandom ? mCharacter->GetAnimationChoice() : int16_t{0};
    ASSERT_LT(static_cast<size_t>(row), each.mDances.size());
    EXPECT_EQ(mCharacter->mSounds[2], Sound(each.mDances[static_cast<size_t>(row)].mSound));
    EXPECT_EQ(mPlays[2], Row(each.mDances[static_cast<size_t>(row)]));
  }
}

// Stopped 100 ms in, one more millisecond must leave the interest within 0.2 of the target locator
// in Y plus Z. The glide back must then end at kGaze with no sound asked for.
TEST_F(VPLObjCreationCharPerformanceTest, StoppingDuringTheApproachGlidesBackFromTheTarget) {
  Make();
  mCharacter->StartPerformance();
  Run(100);
  const MM3DVector target = mCharacter->FindInterestLocator()->GetWorldPosition();
  mCharacter->StopPerformance();
  Advance(mStage.Stage(), 1);
  const MM3DVector at = mCreation.GetCamera().GetInterest();
  EXPECT_LT(std::fabs(at.mY - target.mY) + std::fabs(at.mZ - target.mZ), 0.2f);
  Run(kWholeShow);
  EXPECT_TRUE(mCharacter->mSounds.empty());
  EXPECT_TRUE(ShowOver());
  EXPECT_TRUE(mCreation.GetCamera().GetInterest().Equals(kGaze));
}

// PlayFrames alone makes it perform without ever making a camera thread; the abort must still
// stand it up and end the performance.
TEST_F(VPLObjCreationCharPerformanceTest, AbortWithoutACameraThreadStandsItUp) {
  Make();
  mCharacter->GetPlayer()->PlayFrames(400, 520, false);
  ASSERT_TRUE(mCharacter->IsPerforming());
  mCharacter->AbortPerformance();
  EXPECT_EQ(mCharacter->GetCameraThread(), nullptr);
  EXPECT_TRUE(mCharacter->GetPlayer()->IsStanding());
  EXPECT_FALSE(mCharacter->IsPerforming());
}

// Rows that are not there end the show with the glide back instead of a
// read outside the tables; a model without the target locator still shows.
TEST_F(VPLObjCreationCharPerformanceTest, WithoutDancesOrTargetTheShowStillEnds) {
  // With no dance rows, only the opening and interlude sounds are asked for, and the show still
  // ends with one refresh.
  ShowTables noDances;
  noDances.mDances.clear();
  Make(noDances);
  mCharacter->StartPerformance();
  Run(kWholeShow);
  EXPECT_EQ(mCharacter->mSounds, Sounds({mTables.mOpening.mSound, mTables.mInterlude.mSound}));
  EXPECT_TRUE(ShowOver());
  EXPECT_EQ(mRefreshes, 1);

  // A model without the target locator still plays all three sounds and ends with the gaze at
  // kGaze.
  FixtureSpec noTarget;
  noTarget.mWithLocator = false;
  Make({}, noTarget);
  mCharacter->StartPerformance();
  Run(kWholeShow);
  EXPECT_EQ(mCharacter->mSounds.size(), 3u);
  EXPECT_TRUE(mCreation.GetCamera().GetInterest().Equals(kGaze));
}

// The completion posted for a character that goes before it runs is
// withdrawn with it, and the gaze it held comes back.
TEST_F(VPLObjCreationCharPerformanceTest, TasksOfADeletedCharacterDoNothing) {
  // After the opening's sound, 1 ms steps run until the player stops; its completion is then
  // posted but not yet run, and the gaze is away from kGaze.
  Make();
  mCharacter->StartPerformance();
  ASSERT_TRUE(RunUntilSounds(1));
  // The frame that ends the opening posts its completion; it would run at
  // the next.
  ASSERT_TRUE(StepUntil([&] { return !mCharacter->GetPlayer()->IsPlaying(); },
                        [&] { Advance(mStage.Stage(), 1); }));
  ASSERT_FALSE(mCreation.GetCamera().GetInterest().Equals(kGaze));
  // Deleting the character must bring the gaze back at once. The second of clock that follows must
  // run nothing of it, because the character is gone.
  mCharacter.reset();
  EXPECT_TRUE(mCreation.GetCamera().GetInterest().Equals(kGaze));
  Advance(mStage.Stage(), 1000, kPerformanceStep);
}

// Choice 1 is expected to dance from frame 400. With export on, the first Tick stops the show.
// Later ticks set the clip to frame 400's time plus the time since the start, within 0.5 ms: 2500
// ms later gives base plus 2500.
TEST_F(VPLObjCreationCharPerformanceTest, AnExportPlaysTheDanceOnItsClockAndTheShowStartsAgain) {
  Make();
  mCharacter->SetAnimationChoice(1);
  mCharacter->StartPerformance();
  ASSERT_TRUE(RunUntilSounds(3));
  VPLGetServices().mMovieExportActive = true;
  const int32_t start = Now();
  mCharacter->Tick(start);
  EXPECT_FALSE(mCharacter->IsPerforming());
  mCharacter->Tick(start + 2500);
  const float base = static_cast<float>(VPLPomblePlayer::FrameToMilliseconds(400));
  EXPECT_NEAR(ClipMs(), base + 2500.0f, 0.5f);
  mCharacter->Tick(start + 9000);
  EXPECT_NEAR(ClipMs(), base + 9000.0f, 0.5f);

  // Export off, the next Tick starts the show again from its approach, and the opening's sound
  // comes first.
  VPLGetServices().mMovieExportActive = false;
  mCharacter->mSounds.clear();
  mCharacter->Tick(Now());
  EXPECT_EQ(mCharacter->GetCameraThread()->GetGlide(), VPLCameraThread::kApproach);
  ASSERT_TRUE(RunUntilSounds(1));
  EXPECT_EQ(mCharacter->mSounds, Sounds({mTables.mOpening.mSound}));
}

// With the torso off, an export Tick leaves the clip where it stood. After export ends, no camera
// thread and no play start.
TEST_F(VPLObjCreationCharPerformanceTest, AnExportLeavesACharacterWithAPartOffAlone) {
  Make();
  mCharacter->GetPoseVisual()->SetTorsoOn(false);
  Run(100);
  const float standing = ClipMs();
  VPLGetServices().mMovieExportActive = true;
  mCharacter->Tick(Now() + 3000);
  EXPECT_EQ(ClipMs(), standing);
  VPLGetServices().mMovieExportActive = false;
  mCharacter->Tick(Now() + 4000);
  Run(100);
  EXPECT_EQ(mCharacter->GetCameraThread(), nullptr);
  EXPECT_FALSE(mCharacter->GetPlayer()->IsPlaying());
}

}  // namespace
