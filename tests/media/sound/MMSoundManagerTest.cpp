/*
 * Tests the sound manager against the held audio output, a missing driver and a running streaming
 * pulse thread. The master volume is read from the first wave-out device's 32-bit volume onto a 0
 * to 1024 scale, and written back the same way. A manager starts suspended and holds a device only
 * between Unsuspend and Suspend. Channels live in groups of a manager, and take the manager's and
 * the group's pause and suspend counts. One Update after Play starts a channel; without a device,
 * channels run silently on the frozen clock.
 */
#include "media/sound/MMSoundManager.h"

#include "foundation/af/AFPulseTask.h"
#include "media/sound/MMArcadeSoundChannel.h"
#include "media/sound/MMGenericSoundChannel.h"
#include "media/sound/MMPermanentPhysicalSoundChannel.h"
#include "media/sound/MMPermanentSoundChannel.h"
#include "media/sound/MMSoundGroup.h"
#include "mm/resources/MMGlobalPulseTaskManagers.h"
#include "platform/win32/winmm.h"
#include "tests/media/sound/SoundChannelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace sound_channels;

// Passed as the device handle to every waveOut volume call here.
const HWAVEOUT kFirstDevice = nullptr;
// Both 16-bit halves of the device volume at their maximum.
constexpr DWORD kBothFull = 0xFFFFFFFF;

TEST(MMSoundManagerVolumeTest, MasterVolumeIsTheWaveOutVolumeInTenBits) {
  struct Case {
    DWORD deviceVolume;
    int32_t expected;
  };
  // Only the low word, which is the left channel in the waveOut volume layout, sets the master
  // volume. 0xFFFF8000 has a half low word and gives 512, while 0xFFFF0000 gives 0 although its
  // high word is full.
  for (const Case& c : {Case{kBothFull, 1024}, Case{0xFFFF8000, 512}, Case{0x0000FFC0, 1024},
                        Case{0xFFFF0000, 0}}) {
    ASSERT_EQ(waveOutSetVolume(kFirstDevice, c.deviceVolume), MMSYSERR_NOERROR);
    EXPECT_EQ(MMGetMasterVolume(), c.expected) << std::hex << c.deviceVolume;
  }
  // Setting writes the same value into both halves: 512 becomes 0x8020 in each, 0 stays 0, and
  // 5000, past the 1024 top, comes back as both halves full.
  for (const Case& c :
       {Case{kBothFull, 1024}, Case{0x80208020, 512}, Case{0, 0}, Case{kBothFull, 5000}}) {
    MMSetMasterVolume(c.expected);
    DWORD volume = 0;
    ASSERT_EQ(waveOutGetVolume(kFirstDevice, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, c.deviceVolume) << c.expected;
  }
  // Leaves the device at full volume whatever case ran last, since the device volume outlives the
  // test.
  waveOutSetVolume(kFirstDevice, kBothFull);
}

TEST(MMSoundManagerDeviceTest, StageMakesItsManagerWithTheSoundLayer) {
  // MMMakeSoundManager hands back the stage's interface; the cast checks that the object behind it
  // is an MMSoundManager.
  std::unique_ptr<MMStageSoundManager> made(MMMakeSoundManager(kWindow));
  auto* manager = dynamic_cast<MMSoundManager*>(made.get());
  ASSERT_NE(manager, nullptr);
  // A new manager starts suspended once and opens no device until that suspension is lifted.
  EXPECT_EQ(manager->GetSuspendCount(), 1);
  EXPECT_FALSE(manager->HasDevice());
  manager->Unsuspend();
  EXPECT_TRUE(manager->HasDevice());
  manager->Suspend();
  EXPECT_FALSE(manager->HasDevice());
}

// Without an audio output the channels play silently on the clock and end
// by their durations; the manager needs updates while any plays or waits to.
TEST(MMSoundManagerDeviceTest, WithoutADeviceSoundsPlaySilentlyAndEndOnTime) {
  // Points the output at a driver that does not exist, for this scope, so Unsuspend finds no
  // device.
  sound_output::AudioDriverScope none("no-such-driver");
  vpl::platform::FreezeClock();
  MemorySoundCollection sounds;
  MMSoundManager manager(kWindow);
  manager.Unsuspend();
  EXPECT_FALSE(manager.HasDevice());
  {
    MMSoundGroup group(&manager);
    MMArcadeSoundChannel arcade(&group, sounds.Add(kMono8At11025, Pcm(5512, 0x90)));
    MMGenericSoundChannel generic(&group);
    // Channels that merely exist do not ask for updates; a request to play does.
    EXPECT_FALSE(manager.NeedsUpdates());
    arcade.Play(false);
    generic.Play(sounds.Add(kMono8At11025, Pcm(11025, 0x90)), false);
    // Asked to play: the next update starts them.
    EXPECT_TRUE(manager.NeedsUpdates());
    manager.Update();
    // At 600 ms on the frozen clock, the 5512-byte sound is expected to be over, while the
    // 11025-byte one, twice as long in the same format, still plays.
    vpl::platform::AdvanceFrozenClock(600);
    manager.Update();
    EXPECT_FALSE(arcade.IsPlaying());
    EXPECT_TRUE(generic.IsPlaying());
    // With no device, a playing channel has no physical channel and is only timed.
    EXPECT_EQ(generic.GetPhysicalChannel(), nullptr);
    vpl::platform::AdvanceFrozenClock(400);
    // At 1000 ms in all, the longer sound has run out and nothing waits, so updates are no longer
    // needed.
    manager.Update();
    EXPECT_FALSE(generic.IsPlaying());
    EXPECT_FALSE(manager.NeedsUpdates());
  }
  // The group and its channels are gone at the closing brace, before the manager is suspended.
  manager.Suspend();
  vpl::platform::ThawClock();
}

class MMSoundGroupTest : public SoundChannelTest {};

TEST_F(MMSoundGroupTest, GroupAndItsChannelsStartWithTheManagersCounts) {
  MMArcadeSoundChannel earlier(mGroup.get(), mSounds.Add(kMono8At11025, Pcm(100, 0x90)));
  // earlier already exists and takes the pause through mGroup.
  mManager->Pause();
  EXPECT_EQ(earlier.GetPauseCount(), 1);
  MMSoundGroup group(mManager.get());
  // A group made while the manager is paused starts paused once, but not suspended, since the
  // manager is unsuspended.
  EXPECT_EQ(group.GetPauseCount(), 1);
  EXPECT_EQ(group.GetSuspendCount(), 0);
  MMArcadeSoundChannel later(&group, mSounds.Add(kMono8At11025, Pcm(100, 0x90)));
  EXPECT_EQ(later.GetPauseCount(), 1);
  EXPECT_NE(later.GetPhysicalChannel(), nullptr);
  mManager->Resume();
  EXPECT_EQ(earlier.GetPauseCount(), 0);
  EXPECT_EQ(later.GetPauseCount(), 0);
}

TEST_F(MMSoundGroupTest, GroupPausesAndSuspendsOnlyItsOwnChannels) {
  MMSoundGroup group(mManager.get());
  MMArcadeSoundChannel inGroup(&group, mSounds.Add(kMono8At11025, Pcm(100, 0x90)));
  MMArcadeSoundChannel elsewhere(mGroup.get(), mSounds.Add(kMono8At11025, Pcm(100, 0x90)));
  // Two pauses on the group reach its channel as one, leaving the channel's count at 1; the
  // channel in mGroup is untouched.
  group.Pause();
  group.Pause();
  group.Suspend();
  EXPECT_EQ(inGroup.GetPauseCount(), 1);
  EXPECT_EQ(elsewhere.GetPauseCount(), 0);
  // Suspending the group takes the physical channel from its own channel only.
  EXPECT_EQ(inGroup.GetPhysicalChannel(), nullptr);
  EXPECT_NE(elsewhere.GetPhysicalChannel(), nullptr);
  group.Unsuspend();
  group.Resume();
  // The group's pauses nest: one Resume after two leaves the channel paused, and the second Resume
  // clears it.
  EXPECT_EQ(inGroup.GetPauseCount(), 1);
  group.Resume();
  EXPECT_EQ(inGroup.GetPauseCount(), 0);
  // Play followed by one update gives the channel a physical channel again after the suspension.
  inGroup.Play(false);
  Frame();
  EXPECT_NE(inGroup.GetPhysicalChannel(), nullptr);
}

// The streaming pulse thread refills a looping streamed channel, and the
// audio device's thread mixes it, while the stage thread changes it; run
// under ThreadSanitizer, it shows each buffer is guarded.
class MMStreamedSoundThreadTest : public SoundManagerTest {
 protected:
  // The global pulse manager is set and running before the sound manager opens. TearDown stops and
  // clears it only after the manager is closed, so it is in place for the manager's whole life.
  void SetUp() override {
    MMStreamingPulseTaskManager = &mPulse;
    mPulse.Start();
    OpenManager();
  }
  void TearDown() override {
    CloseManager();
    mPulse.Stop();
    MMStreamingPulseTaskManager = nullptr;
  }
  // Frames of the stage until the device has taken the frames.
  void PlayFor(int frames) {
    // Each step waits for the device to take 512 frames, then updates the stage once. Counts round
    // up to whole steps: 4096 is eight steps, and 1000 would be two.
    constexpr int kFrameStep = 512;
    for (int taken = 0; taken < frames; taken += kFrameStep) {
      vpl::platform::WaitForSoundOutput(kFrameStep, 5000);
      mManager->Update();
    }
  }

  AFPulseTaskManager mPulse;
  MemorySoundCollection mSounds;
};

// Once stopped, the channel's source is read no more: the caller may free
// it while the pulse thread runs on.
TEST_F(MMStreamedSoundThreadTest, StreamedChannelRefillsOnThePulseThreadWhileItPlays) {
  // 5000 mono 16-bit frames whose samples count up from 0; playing with looping keeps the channel
  // refilling for the whole test.
  auto source =
      std::make_unique<PcmSource>(kMono16At22050, Frames16(5000, 1, [](int32_t k) { return k; }));
  MMStreamedSoundChannel channel(mGroup.get(), source.get(), 100);
  channel.Play(true);
  PlayFor(4096);
  // Volumes 512, 256 and 1024 with pans 0, -256 and 512 change the channel while the pulse thread
  // refills it and the device mixes it.
  for (int32_t volume : {512, 256, 1024}) {
    channel.SetVolume(volume);
    channel.SetPan(volume - 512);
    PlayFor(2048);
  }
  EXPECT_TRUE(channel.IsPlaying());
  ASSERT_NE(channel.GetPhysicalChannel(), nullptr);
  channel.Stop();
  mManager->Update();
  EXPECT_FALSE(channel.IsPlaying());
  // The stopped channel keeps its physical channel, whose refill state is idle.
  auto* physical = static_cast<MMPermanentPhysicalSoundChannel*>(channel.GetPhysicalChannel());
  ASSERT_NE(physical, nullptr);
  EXPECT_EQ(physical->GetRefillState(), MMPermanentPhysicalSoundChannel::kIdle);
  // From here the source position must not move: neither further output nor a direct Refill, which
  // answers kNever, reads the source.
  const int32_t stoppedAt = source->GetPosition();
  PlayFor(2048);
  EXPECT_EQ(source->GetPosition(), stoppedAt);
  EXPECT_EQ(physical->Refill(), MMPermanentPhysicalSoundChannel::kNever);
  EXPECT_EQ(source->GetPosition(), stoppedAt);
  // Once the channel has stopped, the source may be freed while output goes on; any later read
  // would touch freed memory.
  source.reset();
  PlayFor(2048);
}

// A generic channel destroyed while its sound streams: the refill task is
// gone before the source it reads.
TEST_F(MMStreamedSoundThreadTest, GenericChannelEndsItsStreamingBeforeItsSource) {
  // The generic channel makes its own source from the collection, the source its refill task
  // reads.
  auto channel = std::make_unique<MMGenericSoundChannel>(mGroup.get());
  channel->Play(mSounds.Add(kMono16At22050, Frames16(22050, 1, [](int32_t k) { return k; })), true);
  PlayFor(2048);
  ASSERT_NE(channel->GetPhysicalChannel(), nullptr);
  // Destroying the channel mid-stream must end its refill task first; further output then runs
  // with the channel gone.
  channel.reset();
  PlayFor(1024);
}

}  // namespace
