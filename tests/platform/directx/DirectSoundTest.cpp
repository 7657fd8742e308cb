/*
 * Checks the DirectSound and waveOut emulation, mostly with the mixing driven by the test.
 * DirectSoundTest opens a device while a held output lets Mix produce a given number of output
 * frames at kOutputRate, left and right interleaved, so cursors, status, volume, pan, frequency
 * and clipping can be checked sample by sample. DirectSoundRestTest adds SDL's disk driver to
 * check that the device is let go after a rest without voices and taken again, counting SDL's
 * audio threads. DirectSoundDiskTest lets the device's own thread play a tone and reads the file
 * SDL wrote, and the thread test races refills and control changes against that thread.
 */
#include "platform/directx/SoundMixer.h"
#include "platform/directx/dsound.h"
#include "platform/win32/winmm.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/SoundOutputSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace sound_output;

// waveOut volume with both sides at full, 0xFFFF in each 16-bit half.
constexpr DWORD kBothFull = 0xFFFFFFFF;
// Any non-null handle will do; the primary buffer test shows that a null window is refused.
const HWND kAnyWindow = reinterpret_cast<HWND>(0x1);  // any window will do
// The handle's value is the device number, so null names device 0 and 1 names a second device.
const HWAVEOUT kFirstDevice = nullptr;

// The buffer's status once the device has played on until it stopped, or
// until the bound passed, or until the device took no more frames.
DWORD StatusOnceStopped(IDirectSoundBuffer* buffer) {
  // Starts as playing, so a wait that ends before any read still reports the buffer as not
  // stopped.
  DWORD status = DSBSTATUS_PLAYING;
  vpl::test::WaitUntil([&] {
    // A false answer means the device took no frames within 5000 ms; the wait ends and the last
    // status read is returned.
    if (!vpl::platform::WaitForSoundOutput(1, 5000)) return true;
    buffer->GetStatus(&status);
    return status == 0;
  });
  return status;
}

// A device of the held output.
class DirectSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    LPDIRECTSOUNDCREATE create = DirectSoundEntry();
    ASSERT_NE(create, nullptr);
    ASSERT_EQ(create(nullptr, &mDevice, nullptr), DS_OK);
    // Priority level, which a primary buffer needs before it can be made.
    ASSERT_EQ(mDevice->SetCooperativeLevel(kAnyWindow, DSSCL_PRIORITY), DS_OK);
  }
  void TearDown() override {
    for (IDirectSoundBuffer* buffer : mBuffers) buffer->Release();
    if (mDevice != nullptr) mDevice->Release();
  }

  IDirectSoundBuffer* MakeBuffer(WAVEFORMATEX format, DWORD bytes) {
    // The three control flags allow SetFrequency, SetPan and SetVolume on these buffers.
    DSBUFFERDESC description{
        .dwSize = sizeof(DSBUFFERDESC),
        .dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME,
        .dwBufferBytes = bytes,
        .dwReserved = 0,
        .lpwfxFormat = &format};
    IDirectSoundBuffer* buffer = nullptr;
    // EXPECT rather than ASSERT lets the function return a null buffer; only buffers that were
    // made are kept for TearDown to release.
    EXPECT_EQ(mDevice->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    if (buffer != nullptr) mBuffers.push_back(buffer);
    return buffer;
  }
  // A 44100 Hz 16-bit mono buffer holding the samples.
  IDirectSoundBuffer* MakeBuffer(const std::vector<int16_t>& samples) {
    // Two bytes per 16-bit sample, and in mono one frame per sample.
    std::vector<uint8_t> bytes = Bytes16(samples);
    IDirectSoundBuffer* buffer =
        MakeBuffer(PcmFormat(kOutputRate, 1, 16), static_cast<DWORD>(bytes.size()));
    if (buffer != nullptr) Write(buffer, 0, bytes);
    return buffer;
  }
  static DWORD PlayCursor(IDirectSoundBuffer* buffer) {
    DWORD play = 0;
    // A byte offset, not a frame: a 16-bit mono frame is 2 bytes.
    EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    return play;
  }
  static DWORD Status(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return status;
  }

  // Declared before the device, so it is built before it and destroyed after it.
  HeldOutput mHeld;
  IDirectSound* mDevice = nullptr;
  // Every buffer from MakeBuffer plus the duplicates the tests push; TearDown releases each before
  // the device.
  std::vector<IDirectSoundBuffer*> mBuffers;
};

TEST_F(DirectSoundTest, PlayCursorAdvancesWithTheMixedOutput) {
  constexpr DWORD kBytes = 4410;  // 0.4 s of 11025 Hz 8-bit mono
  IDirectSoundBuffer* buffer = MakeBuffer(PcmFormat(11025, 1, 8), kBytes);
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(PlayCursor(buffer), 0u);
  // 4410 output frames at 44100 Hz take 1102.5 source frames at 11025 Hz, and the cursor counts
  // only the whole bytes.
  Mix(kOutputRate / 10);
  EXPECT_EQ(PlayCursor(buffer), 1102u);  // 0.1 s: 1102.5 bytes taken
  EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING);
  // Half a second more covers the remaining 0.3 s, so the buffer stops with its cursor at its end.
  Mix(kOutputRate / 2);
  EXPECT_EQ(Status(buffer), 0u);
  EXPECT_EQ(PlayCursor(buffer), kBytes);
}

TEST_F(DirectSoundTest, LoopingBufferWrapsItsCursor) {
  IDirectSoundBuffer* buffer = MakeBuffer(std::vector<int16_t>(1000, 100));
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // 2500 frames wrap the 1000-frame buffer twice and leave it at frame 500, byte 1000.
  const std::vector<int16_t> out = Mix(2500);
  EXPECT_EQ(PlayCursor(buffer), 1000u);  // frame 500 of 1000
  EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  EXPECT_EQ(out.back(), 100);
}

TEST_F(DirectSoundTest, VolumeAndPanAttenuateByTheirDecibels) {
  constexpr int16_t kLevel = 10000;
  struct Case {
    LONG volume;
    LONG pan;
  };
  // Volume and pan are in hundredths of a decibel.
  const Case cases[] = {{0, 0},       {-1000, 0},  {-600, 0},         {0, 1000},       {0, -2000},
                        {-300, -300}, {-10000, 0}, {0, DSBPAN_RIGHT}, {0, DSBPAN_LEFT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
    IDirectSoundBuffer* buffer = MakeBuffer(std::vector<int16_t>(1000, kLevel));
    ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> out = Mix(10);
    // Expects kLevel x 10^((volume + attenuation)/2000), where attenuation is the side's loss from
    // pan: volume -600 gives 10000 x 10^-0.3 = 5012, and pan 1000 gives 10000 x 10^-0.5 = 3162 on
    // the left. Either value at DSBVOLUME_MIN gives exact silence, as DSBPAN_RIGHT does on the
    // left.
    auto expected = [&](LONG attenuation) {
      if (c.volume == DSBVOLUME_MIN || attenuation == DSBVOLUME_MIN) return 0.0;
      return kLevel * std::pow(10.0, (c.volume + attenuation) / 2000.0);
    };
    // A positive pan attenuates the left, out[0], by its size; a negative pan attenuates the
    // right, out[1].
    EXPECT_NEAR(out[0], expected(std::min<LONG>(0, -c.pan)), 2.0);
    EXPECT_NEAR(out[1], expected(std::min<LONG>(0, c.pan)), 2.0);
    // Stopped so this voice adds nothing to the next case's mix.
    buffer->Stop();
  }
}

TEST_F(DirectSoundTest, FrequencyResamplesTheBuffer) {
  std::vector<int16_t> ramp;
  for (int16_t k = 0; k < 100; ++k) ramp.push_back(static_cast<int16_t>(100 * k));
  const std::vector<uint8_t> bytes = Bytes16(ramp);
  // 100 frames of 16-bit audio at 22050 Hz, half the output rate, so each source frame spans two
  // output frames.
  IDirectSoundBuffer* buffer = MakeBuffer(PcmFormat(22050, 1, 16), 200);
  Write(buffer, 0, bytes);
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  const std::vector<int16_t> half = Mix(4);
  // Output frames fall on source frames 0, 0.5, 1 and 1.5 and are interpolated linearly to 0, 50,
  // 100 and 150 on both sides.
  EXPECT_EQ(half, (std::vector<int16_t>{0, 0, 50, 50, 100, 100, 150, 150}));
  EXPECT_EQ(PlayCursor(buffer), 4u);
  // At 88200 Hz each output frame takes two source frames, so from frame 2 the output reads frames
  // 2 and 4, giving 200 and 400.
  ASSERT_EQ(buffer->SetFrequency(88200), DS_OK);
  const std::vector<int16_t> doubled = Mix(2);
  EXPECT_EQ(doubled, (std::vector<int16_t>{200, 200, 400, 400}));
  ASSERT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  Mix(1);
  EXPECT_EQ(PlayCursor(buffer), 12u);  // frame 6.5: 2 + 2 x 2 + 1 / 2
}

TEST_F(DirectSoundTest, DuplicateSharesSamplesButNotItsCursor) {
  IDirectSoundBuffer* original = MakeBuffer(std::vector<int16_t>(100, 500));
  IDirectSoundBuffer* duplicate = nullptr;
  ASSERT_EQ(mDevice->DuplicateSoundBuffer(original, &duplicate), DS_OK);
  mBuffers.push_back(duplicate);
  ASSERT_EQ(duplicate->Play(0, 0, 0), DS_OK);
  // Ten output frames of the duplicate move its cursor 20 bytes, while the original's cursor and
  // status stay as they were.
  EXPECT_EQ(Mix(10)[0], 500);
  EXPECT_EQ(PlayCursor(duplicate), 20u);
  EXPECT_EQ(PlayCursor(original), 0u);
  EXPECT_EQ(Status(original), 0u);
  // Byte 20 is frame 10, the duplicate's next frame, so its next output shows the original's new
  // samples.
  Write(original, 20, Bytes16(std::vector<int16_t>(80, -700)));
  EXPECT_EQ(Mix(1)[0], -700);
}

TEST_F(DirectSoundTest, LockPastTheEndContinuesAtTheStart) {
  IDirectSoundBuffer* buffer = MakeBuffer(PcmFormat(11025, 1, 8), 100);
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0;
  DWORD secondBytes = 0;
  // 30 bytes from byte 90 of 100 split into the 10 bytes up to the end and 20 from the start.
  ASSERT_EQ(buffer->Lock(90, 30, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
  EXPECT_EQ(firstBytes, 10u);
  EXPECT_EQ(secondBytes, 20u);
  EXPECT_EQ(static_cast<uint8_t*>(first)[0], 0x80);  // a new buffer holds silence
  std::fill_n(static_cast<uint8_t*>(first), firstBytes, 1);
  std::fill_n(static_cast<uint8_t*>(second), secondBytes, 2);
  ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
  // Reading back, bytes 0..19 hold 2, bytes 20..89 keep the 0x80 silence and bytes 90..99 hold 1.
  ASSERT_EQ(buffer->Lock(0, 100, &first, &firstBytes, nullptr, nullptr, 0), DS_OK);
  const auto* bytes = static_cast<uint8_t*>(first);
  EXPECT_EQ(bytes[19], 2);
  EXPECT_EQ(bytes[20], 0x80);
  EXPECT_EQ(bytes[89], 0x80);
  EXPECT_EQ(bytes[90], 1);
  EXPECT_EQ(buffer->Unlock(first, 0, nullptr, 0), DS_OK);
}

TEST_F(DirectSoundTest, PlayAtTheEndEndsAtOnceUnlessLooping) {
  IDirectSoundBuffer* buffer = MakeBuffer(std::vector<int16_t>(10, 300));
  // Ten 16-bit frames are 20 bytes, so 20 puts the cursor at the end.
  ASSERT_EQ(buffer->SetCurrentPosition(20), DS_OK);
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Status(buffer), 0u);
  EXPECT_EQ(Mix(1)[0], 0);
  // Looping wraps from the end to frame 0: its sample sounds and the cursor moves one frame, 2
  // bytes.
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(Mix(1)[0], 300);
  EXPECT_EQ(PlayCursor(buffer), 2u);
}

TEST_F(DirectSoundTest, BadArgumentsAreRefused) {
  IDirectSoundBuffer* buffer = MakeBuffer(std::vector<int16_t>(10, 0));
  void* region = nullptr;
  DWORD bytes = 0;
  // Volume must lie in -10000..0 and pan within 10000 either side; 99 Hz is refused, and so is a
  // position past the 20-byte end.
  EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetCurrentPosition(21), DSERR_INVALIDPARAM);
  // A lock starting at the end is refused, and so is a Play with a nonzero first argument.
  EXPECT_EQ(buffer->Lock(20, 1, &region, &bytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Play(1, 0, 0), DSERR_INVALIDPARAM);
  ASSERT_EQ(buffer->Lock(0, 4, &region, &bytes, nullptr, nullptr, 0), DS_OK);
  // A second lock while the first is held is an invalid call, not an invalid parameter.
  EXPECT_EQ(buffer->Lock(4, 4, &region, &bytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
  int16_t elsewhere[2];
  // Unlock must get back the pointer that Lock gave and no more bytes than it gave.
  EXPECT_EQ(buffer->Unlock(elsewhere, 4, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Unlock(region, 5, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Unlock(region, 4, nullptr, 0), DS_OK);

  struct FormatCase {
    WAVEFORMATEX format;
    DWORD bytes;
  };
  WAVEFORMATEX misaligned = PcmFormat(22050, 2, 16);
  // Stereo 16-bit needs 4 bytes per block, so 2 disagrees with the format.
  misaligned.nBlockAlign = 2;
  // Refused in turn: three channels, 12 bits, a 50 Hz rate, the misaligned block, an empty buffer,
  // and 2 bytes holding a single frame.
  const FormatCase formats[] = {{PcmFormat(22050, 3, 16), 64}, {PcmFormat(22050, 1, 12), 64},
                                {PcmFormat(50, 1, 16), 64},    {misaligned, 64},
                                {PcmFormat(22050, 1, 16), 0},  {PcmFormat(22050, 1, 16), 2}};
  for (const FormatCase& c : formats) {
    WAVEFORMATEX format = c.format;
    DSBUFFERDESC description{.dwSize = sizeof(DSBUFFERDESC),
                             .dwFlags = 0,
                             .dwBufferBytes = c.bytes,
                             .dwReserved = 0,
                             .lpwfxFormat = &format};
    IDirectSoundBuffer* refused = nullptr;
    EXPECT_EQ(mDevice->CreateSoundBuffer(&description, &refused, nullptr), DSERR_INVALIDPARAM);
    // A refused creation leaves the out pointer null.
    EXPECT_EQ(refused, nullptr);
  }
}

TEST_F(DirectSoundTest, PrimaryBufferTakesAFormatOnceACooperativeLevelIsSet) {
  // A primary buffer gives neither a size nor a format; its format is set afterwards.
  DSBUFFERDESC description{.dwSize = sizeof(DSBUFFERDESC),
                           .dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME,
                           .dwBufferBytes = 0,
                           .dwReserved = 0,
                           .lpwfxFormat = nullptr};
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(mDevice->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
  const WAVEFORMATEX format = PcmFormat(22050, 1, 16);
  EXPECT_EQ(primary->SetFormat(&format), DS_OK);
  // Here the primary buffer can be neither played nor duplicated.
  EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DSERR_INVALIDCALL);
  IDirectSoundBuffer* duplicate = nullptr;
  EXPECT_EQ(mDevice->DuplicateSoundBuffer(primary, &duplicate), DSERR_INVALIDCALL);
  primary->Release();

  // A device with no cooperative level cannot make a primary buffer, and it refuses a null window
  // when a level is set.
  IDirectSound* fresh = nullptr;
  ASSERT_EQ(DirectSoundEntry()(nullptr, &fresh, nullptr), DS_OK);
  EXPECT_EQ(fresh->CreateSoundBuffer(&description, &primary, nullptr), DSERR_INVALIDCALL);
  EXPECT_EQ(fresh->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
  fresh->Release();
}

TEST_F(DirectSoundTest, WaveOutVolumeIsTheMasterGainOfEachSide) {
  ASSERT_EQ(waveOutGetNumDevs(), 1u);
  IDirectSoundBuffer* buffer = MakeBuffer(std::vector<int16_t>(100, 8000));
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  // The low word is the left side and the high word the right, so the left stays full at 0xFFFF
  // and 0x8000 halves the right from 8000 to 4000.
  ASSERT_EQ(waveOutSetVolume(kFirstDevice, 0x8000FFFF), MMSYSERR_NOERROR);
  DWORD volume = 0;
  EXPECT_EQ(waveOutGetVolume(kFirstDevice, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x8000FFFFu);
  const std::vector<int16_t> out = Mix(1);
  EXPECT_EQ(out[0], 8000);
  EXPECT_EQ(out[1], 4000);
  const auto second = reinterpret_cast<HWAVEOUT>(UINT_PTR{1});
  EXPECT_EQ(waveOutGetVolume(second, &volume), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveOutSetVolume(second, 0), MMSYSERR_BADDEVICEID);
  // Restores full gain so that later tests mix at full volume.
  EXPECT_EQ(waveOutSetVolume(kFirstDevice, kBothFull), MMSYSERR_NOERROR);
}

TEST_F(DirectSoundTest, LoudVoicesAreClippedNotWrapped) {
  for (int k = 0; k < 3; ++k) {
    IDirectSoundBuffer* buffer = MakeBuffer(std::vector<int16_t>(10, -20000));
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  }
  // Three voices at -20000 sum to -60000, which is held at -32768 instead of wrapping.
  EXPECT_EQ(Mix(1)[0], INT16_MIN);
}

// SDL's audio threads of this process, by the name SDL gives them.
int AudioThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    // /proc/self/task lists each thread with its name in comm, and SDL's audio threads take this
    // prefix.
    if (name.starts_with("SDLAudio")) ++count;
  }
  return count;
}

// SDL's thread names itself once it runs, and a joined thread may stay
// listed a moment while the kernel ends it.
bool AudioThreadsBecome(int count) {
  // Polls until the count matches or the wait's bound passes.
  return vpl::test::WaitUntil([count] { return AudioThreads() == count; });
}

using vpl::platform::SoundDevice;

// Asks for the device's state, waiting at most kWaitBoundMs for it to settle.
SoundDevice Settled() { return vpl::platform::WaitForSoundDevice(vpl::test::kWaitBoundMs); }

// The held output at rest, its silence mixed by the test, over SDL's disk
// driver, whose device can be made to fail to open again.
class DirectSoundRestTest : public DirectSoundTest {
 protected:
  static constexpr int16_t kLevel = 9000;
  // The number of output frames without a voice after which the device is let go.
  static constexpr int kRest = static_cast<int>(vpl::platform::kRestFrames);

  // A 44100 Hz buffer of a steady level.
  IDirectSoundBuffer* Tone() { return MakeBuffer(std::vector<int16_t>(2048, kLevel)); }
  // Mixes a full rest of silence, after which the device must have been let go.
  void LetGo() {
    Mix(kRest);
    ASSERT_EQ(Settled(), SoundDevice::LetGo);
  }

  // Points SDL's disk driver at this file for the fixture's lifetime.
  DiskOutput mOutput{"vpl3d-rest-audio.raw"};
};

TEST_F(DirectSoundRestTest, TheDeviceAndItsThreadGoAfterTheRestWithoutAVoice) {
  // One frame short of the rest, so the device stays.
  Mix(kRest - 1);
  ASSERT_EQ(Tone()->Play(0, 0, 0), DS_OK);
  Mix(kRest - 1);  // a voice played in it: the rest begins again
  EXPECT_EQ(Settled(), SoundDevice::Held);
  // Again one frame short, counted from the mix in which the voice played: the device and its one
  // audio thread remain until the next frame completes the rest.
  Mix(kRest - 1);
  EXPECT_EQ(Settled(), SoundDevice::Held);
  EXPECT_TRUE(AudioThreadsBecome(1));
  Mix(1);
  EXPECT_EQ(Settled(), SoundDevice::LetGo);
  EXPECT_TRUE(AudioThreadsBecome(0));
}

TEST_F(DirectSoundRestTest, AVoiceTakesTheDeviceAgainAndIsHeard) {
  LetGo();
  // Ends the test's hold, so the device's own thread mixes and the voice must reopen the device.
  vpl::platform::HoldSoundOutput(false);
  IDirectSoundBuffer* buffer = Tone();
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Settled(), SoundDevice::Playing);
  EXPECT_TRUE(AudioThreadsBecome(1));
  // The voice plays to its end on the device's thread.
  EXPECT_EQ(StatusOnceStopped(buffer), 0u);
}

TEST_F(DirectSoundRestTest, TheHoldOutlastsTheDevice) {
  LetGo();
  IDirectSoundBuffer* buffer = Tone();
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  // While the test holds the output, the voice leaves the state at Held, and Mix still plays the
  // voice.
  ASSERT_EQ(Settled(), SoundDevice::Held);
  EXPECT_EQ(Mix(10)[0], kLevel);
  EXPECT_EQ(PlayCursor(buffer), 20u);
  // Once the hold ends, the playing voice takes the device.
  vpl::platform::HoldSoundOutput(false);
  EXPECT_EQ(Settled(), SoundDevice::Playing);
}

// Read by the release probe, whose lambda captures nothing.
IDirectSoundBuffer* gStartedWhileLettingGo = nullptr;
int gReleaseProbeCalls = 0;

TEST_F(DirectSoundRestTest, AVoiceStartedWhileTheDeviceGoesTakesItAgain) {
  gStartedWhileLettingGo = Tone();
  gReleaseProbeCalls = 0;
  // The probe runs as the device is let go; starting a voice from it must keep the device held,
  // and the probe must run exactly once.
  vpl::platform::SetSoundDeviceReleaseProbe([] {
    ++gReleaseProbeCalls;
    gStartedWhileLettingGo->Play(0, 0, 0);
  });
  Mix(kRest);
  const SoundDevice settled = Settled();
  // Cleared before the checks so that no later test calls it.
  vpl::platform::SetSoundDeviceReleaseProbe(nullptr);
  EXPECT_EQ(gReleaseProbeCalls, 1);
  EXPECT_EQ(settled, SoundDevice::Held);
  EXPECT_EQ(Mix(10)[0], kLevel);
}

TEST_F(DirectSoundRestTest, ADeviceThatCannotBeTakenAgainLeavesTheOutputSilent) {
  LetGo();
  // Points the disk driver into a folder that does not exist, so opening the device again fails.
  setenv("SDL_DISKAUDIOFILE", (testing::TempDir() + "no-such-folder/out.raw").c_str(), 1);
  ASSERT_EQ(Tone()->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Settled(), SoundDevice::LetGo);
  ASSERT_EQ(Tone()->Play(0, 0, 0), DS_OK);  // not tried again
  EXPECT_EQ(Settled(), SoundDevice::LetGo);
  // Both tones still play through the test's mix, each at kLevel.
  EXPECT_EQ(Mix(1)[0], 2 * kLevel);
}

TEST(DirectSoundDeviceTest, WithoutAnAudioOutputNoDeviceIsMade) {
  // Selects an audio driver that does not exist, for this test's scope.
  AudioDriverScope none("no-such-driver");
  LPDIRECTSOUNDCREATE create = DirectSoundEntry();
  ASSERT_NE(create, nullptr);
  // Preset to non-null to show that a failed create clears it.
  IDirectSound* device = reinterpret_cast<IDirectSound*>(0x1);
  EXPECT_EQ(create(nullptr, &device, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  DWORD volume = 0;
  EXPECT_EQ(waveOutGetVolume(kFirstDevice, &volume), MMSYSERR_BADDEVICEID);
}

// The output written by SDL's disk driver: a tone played once through a
// real audio device thread.
class DirectSoundDiskTest : public testing::Test {
 protected:
  static constexpr int kToneFrames = 5512;  // 0.25 s at 22050 Hz
  static constexpr int kTonePeriod = 50;    // 441 Hz at 22050 Hz
  static constexpr double kAmplitude = 16000;
  // -600 takes 6 dB off both sides, and the pan of 300 takes a further 3 dB off the left only.
  static constexpr LONG kVolume = -600;
  static constexpr LONG kPan = 300;

  // Plays the tone to its end and answers the device's output, left and
  // right interleaved.
  std::vector<int16_t> PlayTone() {
    IDirectSound* device = nullptr;
    EXPECT_EQ(DirectSoundEntry()(nullptr, &device, nullptr), DS_OK);
    if (device == nullptr) return {};
    WAVEFORMATEX format = PcmFormat(22050, 1, 16);
    DSBUFFERDESC description{.dwSize = sizeof(DSBUFFERDESC),
                             .dwFlags = DSBCAPS_STATIC,
                             .dwBufferBytes = 2 * kToneFrames,
                             .dwReserved = 0,
                             .lpwfxFormat = &format};
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    if (buffer == nullptr) {
      device->Release();
      return {};
    }
    std::vector<int16_t> tone;
    for (int k = 0; k < kToneFrames; ++k) {
      tone.push_back(
          static_cast<int16_t>(kAmplitude * std::cos(2 * std::numbers::pi * k / kTonePeriod)));
    }
    Write(buffer, 0, Bytes16(tone));
    buffer->SetVolume(kVolume);
    buffer->SetPan(kPan);
    buffer->Play(0, 0, 0);
    // Waits for the voice to end on the device's thread.
    EXPECT_EQ(StatusOnceStopped(buffer), 0u);
    vpl::platform::WaitForSoundOutput(4096, 5000);  // some silence after the tone
    buffer->Release();
    device->Release();  // closes the device and its file
    return mOutput.Samples();
  }

  DiskOutput mOutput{"vpl3d-disk-audio.raw"};
};

TEST_F(DirectSoundDiskTest, ToneComesOutWithItsFrequencyLevelPanAndEnd) {
  const std::vector<int16_t> out = PlayTone();
  // Frame k is out[2k] on the left and out[2k+1] on the right; the right, the less attenuated
  // side, marks where the tone starts and ends.
  const size_t frames = out.size() / 2;
  size_t first = 0;
  while (first < frames && out[2 * first + 1] == 0) ++first;
  // last ends one past the last frame whose right sample is nonzero.
  size_t last = frames;
  while (last > first && out[2 * last - 1] == 0) --last;
  ASSERT_LT(first, frames);
  ASSERT_LT(last, frames) << "silence follows the tone";
  // At 44100 Hz the tone lasts twice its frames.
  EXPECT_NEAR(static_cast<double>(last - first), 2.0 * kToneFrames, 2.0);

  std::vector<size_t> rises;  // where the right channel crosses zero upwards
  int16_t leftPeak = 0;
  int16_t rightPeak = 0;
  for (size_t k = first; k < last; ++k) {
    leftPeak = std::max(leftPeak, out[2 * k]);
    rightPeak = std::max(rightPeak, out[2 * k + 1]);
    // An upward zero crossing of the right channel, from below zero in the previous frame.
    if (k > first && out[2 * k - 1] < 0 && out[2 * k + 1] >= 0) rises.push_back(k);
  }
  ASSERT_GT(rises.size(), 100u);
  // The mean distance between crossings: the tone's period of 50 source frames becomes 100 output
  // frames at 44100 Hz.
  const double period =
      static_cast<double>(rises.back() - rises.front()) / static_cast<double>(rises.size() - 1);
  EXPECT_NEAR(period, 2.0 * kTonePeriod, 0.05);
  // 16000 x 10^(-600/2000) is about 8019.
  const double rightLevel = kAmplitude * std::pow(10.0, kVolume / 2000.0);
  EXPECT_NEAR(rightPeak, rightLevel, rightLevel * 0.01);
  // The pan alone attenuates the left, to 10^(-300/2000) of the right, about 0.708.
  EXPECT_NEAR(static_cast<double>(leftPeak) / rightPeak, std::pow(10.0, -kPan / 2000.0), 0.01);
}

// The device's own thread mixes while another thread refills a looping
// buffer behind its play cursor and this one changes its controls; run
// under ThreadSanitizer, it shows the buffer is guarded.
TEST(DirectSoundThreadTest, RefillAndControlsMeetTheMixingThreadSafely) {
  IDirectSound* device = nullptr;
  ASSERT_EQ(DirectSoundEntry()(nullptr, &device, nullptr), DS_OK);
  WAVEFORMATEX format = PcmFormat(22050, 1, 16);
  // 8192 bytes hold 4096 frames of 16-bit mono at 22050 Hz.
  constexpr DWORD kBytes = 8192;
  DSBUFFERDESC description{.dwSize = sizeof(DSBUFFERDESC),
                           .dwFlags = 0,
                           .dwBufferBytes = kBytes,
                           .dwReserved = 0,
                           .lpwfxFormat = &format};
  IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
  IDirectSoundBuffer* duplicate = nullptr;
  // The duplicate shares the samples, so its controls change while the refill writes the same
  // memory.
  ASSERT_EQ(device->DuplicateSoundBuffer(buffer, &duplicate), DS_OK);
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(duplicate->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

  constexpr int kRounds = 20;
  vpl::test::BoundedThread refill([buffer] {
    // The byte up to which the refill has written. Each round fills from it up to the play cursor,
    // in two parts when the cursor has wrapped past the end.
    DWORD written = 0;
    for (int round = 0; round < kRounds; ++round) {
      DWORD play = 0;
      buffer->GetCurrentPosition(&play, nullptr);
      auto fill = [buffer](DWORD from, DWORD to) {
        if (to > from) Write(buffer, from, std::vector<uint8_t>(to - from, 0x11));
      };
      if (play >= written) {
        fill(written, play);
      } else {
        fill(written, kBytes);
        fill(0, play);
      }
      written = play;
      // Lets the device mix at least 256 more frames, waiting at most 5000 ms, before the next
      // round.
      vpl::platform::WaitForSoundOutput(256, 5000);
    }
  });
  DWORD status = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Volume runs 0..-900, pan 0..600 and frequency 11025..15025 Hz, all within range, so only the
    // concurrency is exercised.
    duplicate->SetVolume(-100 * (round % 10));
    duplicate->SetPan(100 * (round % 7));
    duplicate->SetFrequency(static_cast<DWORD>(11025 + 1000 * (round % 5)));
    duplicate->GetStatus(&status);
    vpl::platform::WaitForSoundOutput(256, 5000);
  }
  refill.Join("the refilling thread");
  // Both buffers loop, so the duplicate still plays after every change.
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  duplicate->Release();
  buffer->Release();
  device->Release();
}

}  // namespace
