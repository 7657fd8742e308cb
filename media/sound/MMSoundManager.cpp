/*
 * Makes the stage's sound manager, which loads DirectSound at run time and holds its device.
 * Suspend and Pause are counted: only the first suspend or pause, and the matching last unsuspend
 * or resume, act on every logical channel in mChannels. Channels get device buffers through
 * CreateSoundBuffer and DuplicateSoundBuffer, which answer null while there is no device, as when
 * the library or its entry point is missing. The master volume is read and set on every wave-out
 * device, scaled between the device's 16-bit range and a 10-bit stored volume.
 */
#include "media/sound/MMSoundManager.h"

#include "foundation/al/ALAllocator.h"
#include "media/sound/MMLogicalSoundChannel.h"
#include "media/sound/MMSoundGroup.h"
#include "platform/win32/kernel.h"
#include "platform/win32/winmm.h"

#include <algorithm>

namespace {

constexpr DWORD kPrimaryFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
constexpr DWORD kSecondaryFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
constexpr int32_t kFullVolume = 1024;
constexpr int32_t kLoudestStoredVolume = 1023;  // ten bits
// The top of a device channel's 16-bit volume range.
constexpr DWORD kLoudestDeviceVolume = 0xFFFF;

MMStageSoundManager* MakeSoundManager(HWND window) {
  return new (ALGlobalAllocator) MMSoundManager(window);
}

// Every stage of a program that has the sound layer makes its manager.
const bool kMakerInstalled = (MMSetSoundManagerMaker(&MakeSoundManager), true);

// Wave-out calls accept a device number in place of an opened handle.
HWAVEOUT WaveOutDevice(UINT number) {
  return reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(number));
}

}  // namespace

const MMSoundFormat MMSoundDeviceFormat{2 | MMSoundFormat::k16Bit};

WAVEFORMATEX MMMakeWaveFormat(MMSoundFormat format) {
  const auto rate = static_cast<DWORD>(format.GetSampleRate());
  const auto frameBytes = static_cast<WORD>(format.GetFrameBytes());
  // Block alignment is one frame, and the byte rate is frames per second: a 22050 Hz format with
  // 4-byte frames gives 88200.
  return WAVEFORMATEX{.wFormatTag = WAVE_FORMAT_PCM,
                      .nChannels = static_cast<WORD>(format.GetChannelCount()),
                      .nSamplesPerSec = rate,
                      .nAvgBytesPerSec = rate * frameBytes,
                      .nBlockAlign = frameBytes,
                      .wBitsPerSample = static_cast<WORD>(format.Is16Bit() ? 16 : 8),
                      .cbSize = 0};
}

MMSoundManager::MMSoundManager(HWND window) : mWindow(window) {
  mModule = LoadLibraryA("DSOUND.DLL");
  if (mModule == nullptr) return;
  mCreate = reinterpret_cast<LPDIRECTSOUNDCREATE>(GetProcAddress(mModule, "DirectSoundCreate"));
  // Without the entry point the library is freed, so mModule and mCreate are either both set or
  // both null.
  if (mCreate != nullptr) return;
  FreeLibrary(mModule);
  mModule = nullptr;
}

// A stage whose thread never ran has not suspended its manager: the device
// goes here then.
MMSoundManager::~MMSoundManager() {
  ReleaseDevice();
  if (mModule != nullptr) FreeLibrary(mModule);
}

void MMSoundManager::Update() {
  UUListForEach<MMLogicalSoundChannel>(mChannels.Begin(), mChannels.End(),
                                       &MMLogicalSoundChannel::Update);
}

bool MMSoundManager::NeedsUpdates() const {
  for (const MMLogicalSoundChannel* channel : mChannels) {
    if (channel->NeedsUpdates()) return true;
  }
  return false;
}

void MMSoundManager::Suspend() {
  // Nested suspends act only on the first, and the device is released only then.
  if (++mSuspendCount == 1) SuspendAll();
}

void MMSoundManager::Unsuspend() {
  if (--mSuspendCount == 0) UnsuspendAll();
}

void MMSoundManager::Pause() {
  if (++mPauseCount == 1) PauseAll();
}

void MMSoundManager::Resume() {
  if (--mPauseCount == 0) ResumeAll();
}

MMStageSoundGroup* MMSoundManager::CreateSoundGroup() {
  return new (ALGlobalAllocator) MMSoundGroup(this);
}

void MMSoundManager::PauseAll() {
  UUListForEach<MMLogicalSoundChannel>(mChannels.Begin(), mChannels.End(),
                                       &MMLogicalSoundChannel::Pause);
}

void MMSoundManager::ResumeAll() {
  UUListForEach<MMLogicalSoundChannel>(mChannels.Begin(), mChannels.End(),
                                       &MMLogicalSoundChannel::Resume);
}

void MMSoundManager::SuspendAll() {
  UUListForEach<MMLogicalSoundChannel>(mChannels.Begin(), mChannels.End(),
                                       &MMLogicalSoundChannel::Suspend);
  // Channels give up their buffers before the device that made them is released.
  ReleaseDevice();
}

void MMSoundManager::UnsuspendAll() {
  // The device comes first, so channels whose suspend count returns to 0 can take new buffers from
  // it.
  CreateDevice();
  UUListForEach<MMLogicalSoundChannel>(mChannels.Begin(), mChannels.End(),
                                       &MMLogicalSoundChannel::Unsuspend);
}

void MMSoundManager::AddChannel(MMLogicalSoundChannel* channel) { mChannels.PushBack(channel); }

void MMSoundManager::RemoveChannel(MMLogicalSoundChannel* channel) { mChannels.Remove(channel); }

void MMSoundManager::CreateDevice() {
  if (mCreate == nullptr) return;
  if (FAILED(mCreate(nullptr, &mDevice, nullptr))) {
    mDevice = nullptr;
    return;
  }
  // Without the cooperative level the device is released rather than kept half set up.
  if (FAILED(mDevice->SetCooperativeLevel(mWindow, DSSCL_PRIORITY))) {
    ReleaseDevice();
    return;
  }
  SetPrimaryFormat();
}

void MMSoundManager::SetPrimaryFormat() {
  DSBUFFERDESC description{.dwSize = sizeof(DSBUFFERDESC),
                           .dwFlags = kPrimaryFlags,
                           .dwBufferBytes = 0,
                           .dwReserved = 0,
                           .lpwfxFormat = nullptr};
  IDirectSoundBuffer* primary = nullptr;
  if (FAILED(mDevice->CreateSoundBuffer(&description, &primary, nullptr))) return;
  const WAVEFORMATEX format = MMMakeWaveFormat(MMSoundDeviceFormat);
  // A refused format is ignored; the device keeps its own.
  primary->SetFormat(&format);
  primary->Release();
}

void MMSoundManager::ReleaseDevice() {
  if (mDevice == nullptr) return;
  mDevice->Release();
  mDevice = nullptr;
}

IDirectSoundBuffer* MMSoundManager::CreateSoundBuffer(MMSoundFormat format, uint32_t bytes,
                                                      DWORD extraFlags) {
  if (mDevice == nullptr) return nullptr;
  WAVEFORMATEX waveFormat = MMMakeWaveFormat(format);
  DSBUFFERDESC description{.dwSize = sizeof(DSBUFFERDESC),
                           .dwFlags = kSecondaryFlags | extraFlags,
                           .dwBufferBytes = bytes,
                           .dwReserved = 0,
                           .lpwfxFormat = &waveFormat};
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(mDevice->CreateSoundBuffer(&description, &buffer, nullptr))) return nullptr;
  return buffer;
}

IDirectSoundBuffer* MMSoundManager::DuplicateSoundBuffer(IDirectSoundBuffer* buffer) {
  if (mDevice == nullptr) return nullptr;
  IDirectSoundBuffer* duplicate = nullptr;
  if (FAILED(mDevice->DuplicateSoundBuffer(buffer, &duplicate))) return nullptr;
  return duplicate;
}

int32_t MMGetMasterVolume() {
  // The lowest left-channel volume over all devices wins; with no devices the answer is full
  // volume.
  DWORD lowest = kLoudestDeviceVolume;
  const UINT devices = waveOutGetNumDevs();
  for (UINT i = 0; i < devices; ++i) {
    DWORD volume = 0;
    if (waveOutGetVolume(WaveOutDevice(i), &volume) == MMSYSERR_NOERROR) {
      lowest = std::min<DWORD>(lowest, volume & 0xFFFF);
    }
  }
  // Shifting by 6 maps 0..0xFFFF to 0..1023; 0x8000 gives 512, and 0xFFFF gives 1023, answered as
  // kFullVolume.
  const auto stored = static_cast<int32_t>(lowest >> 6);
  return stored == kLoudestStoredVolume ? kFullVolume : stored;
}

void MMSetMasterVolume(int32_t volume) {
  const auto v = static_cast<DWORD>(std::clamp(volume, 0, kLoudestStoredVolume));
  // The high bits fill the low six: 1023 gives 65472 | 63 = 65535, and 512 gives 32800, which
  // reads back as 512.
  const DWORD widened = (v << 6) | (v >> 4);
  const UINT devices = waveOutGetNumDevs();
  // The same volume is set on both channels, in the high and low words.
  for (UINT i = 0; i < devices; ++i) waveOutSetVolume(WaveOutDevice(i), widened | widened << 16);
}
