/*
 * Drives generic, arcade and special logical sound channels through the shared SoundChannelTest
 * fixture, whose Frame advances time and whose Mix renders output samples. It checks pausing,
 * suspending, restarting, volume, pitch, looping and getting a physical channel. Pauses and
 * suspends are applied at manager, group and channel level and must nest. A channel without a
 * physical channel keeps its position on the clock and is heard from there once it gets one. The
 * ramp's samples equal their wrapped frame numbers, so the position heard can be read off the
 * output.
 */
#include "media/sound/MMLogicalSoundChannel.h"

#include "media/sound/MMArcadeSoundChannel.h"
#include "media/sound/MMGenericSoundChannel.h"
#include "media/sound/MMPermanentPhysicalSoundChannel.h"
#include "media/sound/MMPhysicalSoundChannel.h"
#include "media/sound/MMSpecialSoundChannel.h"
#include "mm/tasks/MMTaskClient.h"
#include "mm/tasks/MMTaskManager.h"
#include "tests/media/sound/SoundChannelTestSupport.h"
#include "tests/support/CountingCallback.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace sound_channels;

constexpr int32_t kRampFrames = 66150;  // 3 s at 22050 Hz
constexpr int16_t kQuietLevel = 0x1000;

// Sample k of the ramp: its frame number, wrapped to stay positive.
int32_t RampAt(int32_t k) { return k % 30000; }

class MMLogicalSoundChannelTest : public SoundChannelTest {
 protected:
  // Samples follow RampAt, which wraps at 30000 to stay within int16_t, so frame 44100 sounds as
  // 14100.
  MMSoundReference Ramp() { return mSounds.Add(kMono16At22050, Frames16(kRampFrames, 1, RampAt)); }
  // One second of a constant level at 22050 Hz.
  MMSoundReference Level() {
    return mSounds.Add(kMono16At22050, Frames16(22050, 1, [](int32_t) { return kQuietLevel; }));
  }
  // Needs the channel to hold a physical channel. Returns the buffer's status flags, which are 0
  // when it is not playing.
  static DWORD Status(MMLogicalSoundChannel& channel) {
    DWORD status = 0;
    channel.GetPhysicalChannel()->GetBuffer()->GetStatus(&status);
    return status;
  }
};

// A channel made while its group is paused takes over the group's pause. It counts as playing but
// stays silent at its position until the group resumes.
TEST_F(MMLogicalSoundChannelTest, ChannelOfAPausedGroupWaitsAtItsPositionUntilTheGroupResumes) {
  mGroup->Pause();
  MMArcadeSoundChannel channel(mGroup.get(), Level());
  EXPECT_EQ(channel.GetPauseCount(), 1);
  channel.Play(false);
  Frame();
  EXPECT_TRUE(channel.IsPlaying());
  EXPECT_EQ(channel.GetPauseState(), MMLogicalSoundChannel::kPausedOnDevice);
  EXPECT_EQ(Mix(10)[0], 0);
  mGroup->Resume();
  Frame();
  EXPECT_EQ(channel.GetPauseState(), MMLogicalSoundChannel::kRunning);
  EXPECT_EQ(Mix(10)[0], kQuietLevel);
}

TEST_F(MMLogicalSoundChannelTest, SuspendedGenericChannelComesBackWhereItWouldBeNow) {
  MMGenericSoundChannel channel(mGroup.get());
  channel.Play(Ramp(), false);
  Frame();
  ASSERT_NE(channel.GetPhysicalChannel(), nullptr);
  mManager->Suspend();
  EXPECT_FALSE(mManager->HasDevice());
  EXPECT_EQ(channel.GetPhysicalChannel(), nullptr);
  // Two seconds pass with no device. After unsuspend, the channel resumes 2000 ms in, which is
  // 2000 × 22.05 = 44100 source frames, heard as RampAt(44100).
  Frame(2000);
  EXPECT_EQ(channel.GetPhysicalChannel(), nullptr);
  mManager->Unsuspend();
  Frame();
  ASSERT_NE(channel.GetPhysicalChannel(), nullptr);
  EXPECT_EQ(channel.GetElapsed(), 2000);
  EXPECT_EQ(Mix(1)[0], RampAt(44100));
}

TEST_F(MMLogicalSoundChannelTest, SoundShorterThanASuspensionHasFinishedAndCalledBack) {
  // The finish callback is delivered through a task manager, so it is counted only after RunUntil
  // runs the queued task. The one-second sound ends during the two-second suspension.
  MMTaskManager tasks;
  MMTaskClient client(&tasks);
  int finished = 0;
  MMGenericSoundChannel channel(mGroup.get());
  channel.SetFinishCallback(
      MMTaskCallback(&client, new (ALGlobalAllocator) CountingCallback(finished)));
  channel.Play(Level(), false);
  Frame();
  mManager->Suspend();
  Frame(2000);
  mManager->Unsuspend();
  Frame();
  tasks.RunUntil(0);
  EXPECT_FALSE(channel.IsPlaying());
  EXPECT_EQ(channel.GetPhysicalChannel(), nullptr);
  EXPECT_EQ(finished, 1);
}

TEST_F(MMLogicalSoundChannelTest, PausedChannelGetsAPausedBufferAfterASuspension) {
  MMArcadeSoundChannel channel(mGroup.get(), Level());
  channel.Play(true);
  Frame();
  mManager->Pause();
  Frame(100);
  EXPECT_EQ(channel.GetPauseState(), MMLogicalSoundChannel::kPausedOnDevice);
  mManager->Suspend();
  EXPECT_EQ(channel.GetPauseState(), MMLogicalSoundChannel::kPausedWithoutDevice);
  mManager->Unsuspend();
  Frame(100);
  ASSERT_NE(channel.GetPhysicalChannel(), nullptr);
  EXPECT_EQ(channel.GetPauseState(), MMLogicalSoundChannel::kPausedOnDevice);
  // Status 0 means the new buffer exists but was not started. Resume starts it looping, as
  // Play(true) asked.
  EXPECT_EQ(Status(channel), 0u);
  EXPECT_EQ(channel.GetElapsed(), 100);
  mManager->Resume();
  Frame();
  EXPECT_EQ(Status(channel), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(MMLogicalSoundChannelTest, NestedPausesNeedAsManyResumes) {
  MMArcadeSoundChannel channel(mGroup.get(), Level());
  channel.Play(true);
  Frame();
  mManager->Pause();
  mGroup->Pause();
  Frame();
  // The manager's resume leaves the group's pause in place, so the channel stays paused and silent
  // until the group resumes too.
  mManager->Resume();
  Frame();
  EXPECT_EQ(channel.GetPauseState(), MMLogicalSoundChannel::kPausedOnDevice);
  EXPECT_EQ(Mix(1)[0], 0);
  mGroup->Resume();
  Frame();
  EXPECT_EQ(channel.GetPauseState(), MMLogicalSoundChannel::kRunning);
  EXPECT_EQ(Mix(1)[0], kQuietLevel);
}

// Suspends nest at every level and across levels: the channel stays
// without a buffer, and unheard, until the last unsuspend.
TEST_F(MMLogicalSoundChannelTest, NestedSuspendsHoldUntilTheLastUnsuspend) {
  using Step = std::function<void(MMLogicalSoundChannel&)>;
  const Step suspendManager = [this](MMLogicalSoundChannel&) { mManager->Suspend(); };
  const Step unsuspendManager = [this](MMLogicalSoundChannel&) { mManager->Unsuspend(); };
  const Step suspendGroup = [this](MMLogicalSoundChannel&) { mGroup->Suspend(); };
  const Step unsuspendGroup = [this](MMLogicalSoundChannel&) { mGroup->Unsuspend(); };
  const Step suspendChannel = [](MMLogicalSoundChannel& c) { c.Suspend(); };
  const Step unsuspendChannel = [](MMLogicalSoundChannel& c) { c.Unsuspend(); };
  const struct {
    const char* mName;
    Step mSuspendOuter, mSuspendInner, mUnsuspendInner, mUnsuspendOuter;
  } kCases[] = {
      {"manager twice", suspendManager, suspendManager, unsuspendManager, unsuspendManager},
      {"manager and group", suspendManager, suspendGroup, unsuspendGroup, unsuspendManager},
      {"group then manager last", suspendGroup, suspendManager, unsuspendManager, unsuspendGroup},
      {"group and channel", suspendGroup, suspendChannel, unsuspendChannel, unsuspendGroup},
  };
  // The first output sample; 0 when no output is open.
  const auto heard = [] { return Mix(10)[0]; };
  // Suspends at channel, group and manager level add up in one count. After the inner unsuspend
  // GetSuspendCount still shows 1, and it reaches 0 only after the outer one.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mName);
    MMArcadeSoundChannel channel(mGroup.get(), Level());
    channel.Play(true);
    Frame();
    ASSERT_NE(channel.GetPhysicalChannel(), nullptr);
    c.mSuspendOuter(channel);
    c.mSuspendInner(channel);
    Frame();
    EXPECT_EQ(channel.GetPhysicalChannel(), nullptr);
    c.mUnsuspendInner(channel);
    Frame();
    EXPECT_EQ(channel.GetSuspendCount(), 1);
    EXPECT_EQ(channel.GetPhysicalChannel(), nullptr);
    EXPECT_EQ(heard(), 0);
    c.mUnsuspendOuter(channel);
    Frame();
    EXPECT_EQ(channel.GetSuspendCount(), 0);
    EXPECT_TRUE(channel.IsPlaying());
    ASSERT_NE(channel.GetPhysicalChannel(), nullptr);
    EXPECT_EQ(heard(), kQuietLevel);
  }
}

TEST_F(MMLogicalSoundChannelTest, PlayingArcadeChannelRestartsOnPlay) {
  MMArcadeSoundChannel channel(mGroup.get(), Ramp());
  channel.Play(false);
  Frame();
  // Mixes 1000 output frames so the channel is well past the start before Play is called again.
  Mix(1000);
  channel.Play(false);
  Frame();
  const std::vector<int16_t> out = Mix(3);
  // Index 4 holds source frame 1, so each 22050 Hz source frame fills four output samples. A
  // restart reads frames 0 and 1 again.
  EXPECT_EQ(out[0], RampAt(0));
  EXPECT_EQ(out[4], RampAt(1));
}

TEST_F(MMLogicalSoundChannelTest, UnchangedVolumeLeavesTheDeviceAlone) {
  MMArcadeSoundChannel channel(mGroup.get(), Level());
  channel.Play(true);
  Frame();
  // Sets the buffer to -2000, which is -20 dB in DirectSound's hundredths of a decibel, a factor
  // of 0.1. SetVolume with an unchanged full volume does not overwrite it, so the output stays at
  // a tenth.
  channel.GetPhysicalChannel()->GetBuffer()->SetVolume(-2000);
  channel.SetVolume(MMLogicalSoundChannel::kFullVolume);
  EXPECT_EQ(Mix(1)[0], kQuietLevel / 10);
  // A new volume of 512 is written to the device and gives a 10 dB cut, a factor of 1/3.1623.
  channel.SetVolume(512);
  EXPECT_NEAR(Mix(1)[0], kQuietLevel / 3.1623, 1.0);
}

TEST_F(MMLogicalSoundChannelTest, ANegativePitchIsNoPitch) {
  MMArcadeSoundChannel channel(mGroup.get(), Level());
  channel.Play(true);
  Frame();
  // Any negative pitch, down to INT32_MIN, is kept as 0.
  channel.SetPitch(-0x10000);
  EXPECT_EQ(channel.GetPitch(), 0);
  channel.SetPitch(INT32_MIN);
  EXPECT_EQ(channel.GetPitch(), 0);
}

TEST_F(MMLogicalSoundChannelTest, LoopingChannelFinishesOnlyAfterStopLooping) {
  MMArcadeSoundChannel channel(mGroup.get(), Level());
  channel.Play(true);
  Frame();
  // Mixes three seconds of output over a one-second looping sound, and the channel is still
  // neither finished nor stopped.
  Mix(3 * 44100);
  Frame(3000);
  EXPECT_TRUE(channel.IsPlaying());
  EXPECT_FALSE(channel.IsFinished());
  channel.StopLooping();
  EXPECT_FALSE(channel.IsLooping());
  // After StopLooping, one more second of mixing finishes the one-second sound, and the next frame
  // stops the channel.
  Mix(44100);
  EXPECT_TRUE(channel.IsFinished());
  Frame(1000);
  EXPECT_FALSE(channel.IsPlaying());
}

TEST_F(MMLogicalSoundChannelTest, ArcadeRingLoadsItsSoundOnce) {
  // A channel built from another joins its ring and shares its sound, so only one source is made.
  // A new member is linked right after the one it was built from, and a destroyed member is
  // unlinked.
  MMArcadeSoundChannel first(mGroup.get(), Ramp());
  MMArcadeSoundChannel second(&first);
  EXPECT_EQ(mSounds.mSourcesMade, 1);
  EXPECT_EQ(first.GetNext(), &second);
  EXPECT_EQ(second.GetNext(), &first);
  second.Play(false);
  Frame();
  EXPECT_EQ(Mix(3)[4], RampAt(1));
  {
    MMArcadeSoundChannel third(&second);
    EXPECT_EQ(second.GetNext(), &third);
  }
  EXPECT_EQ(second.GetNext(), &first);
  EXPECT_EQ(mSounds.mSourcesMade, 1);
}

TEST_F(MMLogicalSoundChannelTest, GenericPlayOfNoSoundStartsNothing) {
  MMGenericSoundChannel channel(mGroup.get());
  // An empty reference leaves the channel idle, with zero duration and no sound id.
  channel.Play(MMSoundReference(), false);
  Frame();
  EXPECT_FALSE(channel.IsPlaying());
  EXPECT_EQ(channel.GetDuration(), 0);
  EXPECT_EQ(channel.GetSoundId(), kMMNoResource);
}

// A channel that gets no buffer (here: its sound is already streaming)
// plays on the clock and asks again each frame; once it gets one, it is
// heard at the position it has reached.
TEST_F(MMLogicalSoundChannelTest, ChannelWithoutABufferAsksEveryFrameAndJoinsInTime) {
  MMGenericSoundChannel heard(mGroup.get());
  MMGenericSoundChannel waiting(mGroup.get());
  heard.Play(Ramp(), false);
  Frame();
  // While sources are refused, the second channel plays without a physical channel. After the
  // first stops and sources are allowed again, it gets one and is heard 1000 ms in, at ramp frame
  // 22050.
  mSounds.mRefuseSources = true;
  waiting.Play(Ramp(), false);
  Frame(500);
  EXPECT_TRUE(waiting.IsPlaying());
  EXPECT_EQ(waiting.GetPhysicalChannel(), nullptr);
  EXPECT_NE(heard.GetPhysicalChannel(), nullptr);
  Frame(500);
  EXPECT_EQ(waiting.GetPhysicalChannel(), nullptr);
  mSounds.mRefuseSources = false;
  heard.Stop();
  Frame(500);
  ASSERT_NE(waiting.GetPhysicalChannel(), nullptr);
  EXPECT_EQ(waiting.GetElapsed(), 1000);
  EXPECT_EQ(Mix(1)[0], RampAt(22050));
}

TEST_F(MMLogicalSoundChannelTest, SpecialChannelHoldsItsSoundAgainAfterASuspension) {
  // 2205 frames at 22050 Hz is 100 ms of the constant level. A suspend and unsuspend before Play
  // must still let the channel get its sound.
  const Pcm pcm = Frames16(2205, 1, [](int32_t) { return kQuietLevel; });
  MMSpecialSoundChannel channel(mGroup.get(),
                                new (ALGlobalAllocator) PcmSource(kMono16At22050, pcm), 100);
  mManager->Suspend();
  mManager->Unsuspend();
  channel.Play(false);
  Frame();
  ASSERT_NE(channel.GetPhysicalChannel(), nullptr);
  EXPECT_EQ(Mix(1)[0], kQuietLevel);
}

}  // namespace
