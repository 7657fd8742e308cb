// DirectSound over the software mixer: the device object, its primary
// buffer (which only records its format) and secondary buffers, and the
// "DSOUND.DLL" module. Lock hands out a copy of the locked bytes and Unlock
// writes them back under the samples' lock, so that the audio thread never
// reads bytes that another thread is writing.

#include "platform/directx/DirectXObjects.h"
#include "platform/directx/SoundMixer.h"

#include <algorithm>
#include <cstring>

namespace vpl::platform {
namespace {

constexpr DWORD kLowestLevel = 1;   // DSSCL_NORMAL
constexpr DWORD kHighestLevel = 4;  // DSSCL_WRITEPRIMARY

// Accepts PCM with one or two channels, 8 or 16 bits and a rate in range, whose block align equals
// the bytes of one frame: stereo 16-bit must give 4. nAvgBytesPerSec is not checked.
bool IsPcmFormat(const WAVEFORMATEX* format) {
  if (format == nullptr || format->wFormatTag != WAVE_FORMAT_PCM) return false;
  if (format->nChannels != 1 && format->nChannels != 2) return false;
  if (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) return false;
  if (format->nSamplesPerSec < DSBFREQUENCY_MIN || format->nSamplesPerSec > DSBFREQUENCY_MAX)
    return false;
  return format->nBlockAlign == format->nChannels * format->wBitsPerSample / 8;
}

// The primary buffer: the output's own format is fixed, so the format set
// here is only recorded; it cannot be played or locked.
class PrimarySoundBuffer : public DirectXObject<IDirectSoundBuffer> {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT SetFormat(const WAVEFORMATEX* format) override {
    // A refused format leaves the recorded one unchanged.
    if (!IsPcmFormat(format)) return DSERR_INVALIDPARAM;
    mFormat = *format;
    return DS_OK;
  }
  // Every call that would play or lock the buffer is refused.
  HRESULT GetCurrentPosition(DWORD*, DWORD*) override { return DSERR_INVALIDCALL; }
  HRESULT GetStatus(DWORD*) override { return DSERR_INVALIDCALL; }
  HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override {
    return DSERR_INVALIDCALL;
  }
  HRESULT Play(DWORD, DWORD, DWORD) override { return DSERR_INVALIDCALL; }
  HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
  HRESULT SetVolume(LONG) override { return DSERR_INVALIDCALL; }
  HRESULT SetPan(LONG) override { return DSERR_INVALIDCALL; }
  HRESULT SetFrequency(DWORD) override { return DSERR_INVALIDCALL; }
  HRESULT Stop() override { return DSERR_INVALIDCALL; }
  HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDCALL; }

 private:
  WAVEFORMATEX mFormat{};
};

// A secondary buffer: a voice of the mixer over samples it may share with
// its duplicates. Every access to the voice or the samples takes their
// lock.
class SecondarySoundBuffer : public DirectXObject<IDirectSoundBuffer> {
 public:
  SecondarySoundBuffer(std::shared_ptr<SoundMixer> mixer, std::shared_ptr<SoundSamples> samples)
      : mMixer(std::move(mixer)), mVoice(std::move(samples)) {
    // The mixer is given the voice's address, so mVoice must stay at that address for the buffer's
    // whole life; the destructor's RemoveVoice undoes this before mVoice is destroyed.
    mMixer->AddVoice(&mVoice);
  }
  ~SecondarySoundBuffer() override { mMixer->RemoveVoice(&mVoice); }

  HRESULT QueryInterface(REFIID, void** object) override {
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
  HRESULT GetStatus(DWORD* status) override;
  HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
               DWORD* secondBytes, DWORD flags) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }
  HRESULT SetVolume(LONG volume) override;
  HRESULT SetPan(LONG pan) override;
  HRESULT SetFrequency(DWORD frequency) override;
  HRESULT Stop() override;
  HRESULT Unlock(void* first, DWORD firstBytes, void* second, DWORD secondBytes) override;

  // A new buffer on the same samples, with this one's controls.
  SecondarySoundBuffer* Duplicate();

 private:
  // The mutex belongs to the samples, so every buffer duplicated onto the same samples takes the
  // same lock.
  std::unique_lock<std::mutex> Guard() { return std::unique_lock(mVoice.samples->lock); }
  std::vector<uint8_t>& Bytes() { return mVoice.samples->bytes; }
  // The sample bytes are sized when the buffer is created and never resized here.
  DWORD Size() { return static_cast<DWORD>(Bytes().size()); }

  std::shared_ptr<SoundMixer> mMixer;
  SoundVoice mVoice;
  // The regions Lock handed out, copied: [0, mFirstBytes) stands for the
  // bytes from mOffset, the rest for the bytes from the start.
  std::vector<uint8_t> mLocked;
  DWORD mOffset = 0;
  // Together with mOffset this is what Unlock checks its arguments against; the wrapped part is
  // whatever mLocked holds beyond it.
  DWORD mFirstBytes = 0;
  // Only one Lock may be outstanding at a time.
  bool mIsLocked = false;
};

HRESULT SecondarySoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
  auto guard = Guard();
  // The mixer has taken every byte before the play cursor: writing may
  // start there.
  const DWORD cursor = mVoice.PlayCursor();
  // Either pointer may be null; both get the same value.
  if (playCursor != nullptr) *playCursor = cursor;
  if (writeCursor != nullptr) *writeCursor = cursor;
  return DS_OK;
}

HRESULT SecondarySoundBuffer::GetStatus(DWORD* status) {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  auto guard = Guard();
  *status = !mVoice.playing ? 0 : DSBSTATUS_PLAYING | (mVoice.looping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT SecondarySoundBuffer::Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes,
                                   void** second, DWORD* secondBytes, DWORD) {
  if (first == nullptr || firstBytes == nullptr) return DSERR_INVALIDPARAM;
  auto guard = Guard();
  if (mIsLocked) return DSERR_INVALIDCALL;
  // The region must start inside the buffer and be no longer than it; the lock flags are not read.
  if (offset >= Size() || bytes == 0 || bytes > Size()) return DSERR_INVALIDPARAM;
  // The region wraps to the buffer's start only when the caller passes both second pointers;
  // otherwise it is cut at the buffer's end.
  const bool wraps = second != nullptr && secondBytes != nullptr;
  mOffset = offset;
  mFirstBytes = std::min(bytes, Size() - offset);
  const DWORD wrapped = wraps ? bytes - mFirstBytes : 0;
  // With a size of 1000, offset 900 and 300 bytes: the first part is bytes 900 to 999 (100 bytes),
  // and with wrapping the next 200 come from the start, so the copy holds 300 bytes.
  mLocked.assign(Bytes().begin() + offset, Bytes().begin() + offset + mFirstBytes);
  mLocked.insert(mLocked.end(), Bytes().begin(), Bytes().begin() + wrapped);
  mIsLocked = true;
  *first = mLocked.data();
  *firstBytes = mFirstBytes;
  if (wraps) {
    *second = wrapped != 0 ? mLocked.data() + mFirstBytes : nullptr;
    *secondBytes = wrapped;
  }
  return DS_OK;
}

HRESULT SecondarySoundBuffer::Unlock(void* first, DWORD firstBytes, void* second,
                                     DWORD secondBytes) {
  auto guard = Guard();
  // The first pointer must be the one Lock handed out. The counts may be smaller than what was
  // locked, and only that many bytes are written back; a failed Unlock leaves the buffer locked.
  if (!mIsLocked || first != mLocked.data() || firstBytes > mFirstBytes) return DSERR_INVALIDPARAM;
  const DWORD wrapped = static_cast<DWORD>(mLocked.size()) - mFirstBytes;
  if (second != nullptr && (second != mLocked.data() + mFirstBytes || secondBytes > wrapped))
    return DSERR_INVALIDPARAM;
  std::copy_n(mLocked.begin(), firstBytes, Bytes().begin() + mOffset);
  // With 100 + 200 locked, Unlock with 50 and 200 writes 50 bytes at mOffset and 200 at the start;
  // a null second pointer writes nothing back to the start.
  if (second != nullptr) std::copy_n(mLocked.begin() + mFirstBytes, secondBytes, Bytes().begin());
  mIsLocked = false;
  return DS_OK;
}

HRESULT SecondarySoundBuffer::Play(DWORD reserved, DWORD, DWORD flags) {
  // The priority is not read.
  if (reserved != 0) return DSERR_INVALIDPARAM;
  bool playing = false;
  {
    auto guard = Guard();
    mVoice.looping = (flags & DSBPLAY_LOOPING) != 0;
    // A buffer that played to its end has nothing left unless it loops.
    const bool atEnd = (mVoice.position >> 32) >= mVoice.samples->FrameCount();
    if (atEnd && mVoice.looping) mVoice.position = 0;
    // A buffer at its end that does not loop stays stopped, yet Play still returns DS_OK.
    playing = mVoice.playing = !atEnd || mVoice.looping;
  }
  // Told once the voice plays, so that a device let go before the voice was
  // mixed is taken again.
  if (playing) mMixer->VoiceStarted();
  return DS_OK;
}

HRESULT SecondarySoundBuffer::SetCurrentPosition(DWORD position) {
  auto guard = Guard();
  if (position > Size()) return DSERR_INVALIDPARAM;
  // Bytes become whole frames and the remainder is dropped: block align 4 and position 10 give
  // frame 2, stored as 2 << 32. A position equal to the size puts the voice at its end.
  mVoice.position = static_cast<uint64_t>(position / mVoice.samples->format.nBlockAlign) << 32;
  return DS_OK;
}

HRESULT SecondarySoundBuffer::SetVolume(LONG volume) {
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  auto guard = Guard();
  mVoice.volume = volume;
  // Gains are recomputed from both volume and pan, under the lock, so the two are never applied
  // half-changed.
  mVoice.UpdateGains();
  return DS_OK;
}

HRESULT SecondarySoundBuffer::SetPan(LONG pan) {
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  auto guard = Guard();
  mVoice.pan = pan;
  mVoice.UpdateGains();
  return DS_OK;
}

HRESULT SecondarySoundBuffer::SetFrequency(DWORD frequency) {
  if (frequency != DSBFREQUENCY_ORIGINAL &&
      (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
    return DSERR_INVALIDPARAM;
  auto guard = Guard();
  mVoice.frequency =
      frequency == DSBFREQUENCY_ORIGINAL ? mVoice.samples->format.nSamplesPerSec : frequency;
  return DS_OK;
}

HRESULT SecondarySoundBuffer::Stop() {
  auto guard = Guard();
  // The position is kept, so the next Play resumes from it.
  mVoice.playing = false;
  return DS_OK;
}

SecondarySoundBuffer* SecondarySoundBuffer::Duplicate() {
  // The new buffer shares the samples, so bytes written through one buffer are heard through every
  // buffer on them; its position and play state are its own.
  auto* duplicate = new SecondarySoundBuffer(mMixer, mVoice.samples);
  auto guard = Guard();
  // Only frequency, volume and pan are copied; looping and position are not.
  duplicate->mVoice.frequency = mVoice.frequency;
  duplicate->mVoice.volume = mVoice.volume;
  duplicate->mVoice.pan = mVoice.pan;
  duplicate->mVoice.UpdateGains();
  return duplicate;
}

class DirectSoundObject : public DirectXObject<IDirectSound> {
 public:
  explicit DirectSoundObject(std::shared_ptr<SoundMixer> mixer) : mMixer(std::move(mixer)) {}

  HRESULT QueryInterface(REFIID, void** object) override {
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                            IUnknown* outer) override;
  HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original,
                               IDirectSoundBuffer** duplicate) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

 private:
  // Every buffer this object makes shares this mixer.
  std::shared_ptr<SoundMixer> mMixer;
  // Zero until SetCooperativeLevel; a primary buffer cannot be made before then.
  DWORD mLevel = 0;
};

HRESULT DirectSoundObject::CreateSoundBuffer(const DSBUFFERDESC* description,
                                             IDirectSoundBuffer** buffer, IUnknown* outer) {
  if (buffer == nullptr) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  // dwSize must match this structure's size exactly.
  if (description == nullptr || description->dwSize != sizeof(DSBUFFERDESC) || outer != nullptr)
    return DSERR_INVALIDPARAM;
  if ((description->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) {
    // A primary buffer takes no size and no format of its own.
    if (description->dwBufferBytes != 0 || description->lpwfxFormat != nullptr)
      return DSERR_INVALIDPARAM;
    if (mLevel == 0) return DSERR_INVALIDCALL;
    *buffer = new PrimarySoundBuffer();
    return DS_OK;
  }
  const DWORD bytes = description->dwBufferBytes;
  // The buffer must hold at least one whole frame.
  if (!IsPcmFormat(description->lpwfxFormat) || bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX ||
      bytes < description->lpwfxFormat->nBlockAlign)
    return DSERR_INVALIDPARAM;
  auto samples = std::make_shared<SoundSamples>();
  samples->format = *description->lpwfxFormat;
  // A new buffer holds silence.
  samples->bytes.assign(bytes, samples->format.wBitsPerSample == 8 ? 0x80 : 0x00);
  *buffer = new SecondarySoundBuffer(mMixer, std::move(samples));
  return DS_OK;
}

HRESULT DirectSoundObject::DuplicateSoundBuffer(IDirectSoundBuffer* original,
                                                IDirectSoundBuffer** duplicate) {
  if (duplicate == nullptr) return DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  // A primary buffer or any other object is refused with DSERR_INVALIDCALL.
  auto* secondary = dynamic_cast<SecondarySoundBuffer*>(original);
  if (secondary == nullptr) return DSERR_INVALIDCALL;
  *duplicate = secondary->Duplicate();
  return DS_OK;
}

HRESULT DirectSoundObject::SetCooperativeLevel(HWND window, DWORD level) {
  // The window is only checked for null and is not stored.
  if (window == nullptr || level < kLowestLevel || level > kHighestLevel) return DSERR_INVALIDPARAM;
  mLevel = level;
  return DS_OK;
}

// "DirectSoundCreate": only the default device exists.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** object, IUnknown* outer) {
  if (object == nullptr) return DSERR_INVALIDPARAM;
  *object = nullptr;
  if (outer != nullptr) return DSERR_INVALIDPARAM;
  // Any device GUID at all is refused; only a null GUID names the default device.
  if (device != nullptr) return DSERR_NODRIVER;
  std::shared_ptr<SoundMixer> mixer = SoundMixer::Open();
  // A mixer that cannot be opened is reported as no driver.
  if (mixer == nullptr) return DSERR_NODRIVER;
  *object = new DirectSoundObject(std::move(mixer));
  return DS_OK;
}

}  // namespace

// Nothing needs to be loaded for this module.
bool OpenDirectSoundLibrary() { return true; }

FARPROC LookUpDirectSoundFunction(const char* name) {
  // Only this name resolves, matched case-sensitively.
  if (name != nullptr && std::strcmp(name, "DirectSoundCreate") == 0) {
    return reinterpret_cast<FARPROC>(&DirectSoundCreate);
  }
  return nullptr;
}

}  // namespace vpl::platform
