// The keeper of the mixer's audio device: a thread that sleeps on a
// condition variable, without a timeout, until the device is wanted open or
// has rested long enough to be let go.

#include "platform/directx/SoundDeviceKeeper.h"

#include "platform/directx/SoundMixer.h"

#include <SDL.h>
#include <pthread.h>

#include <chrono>

namespace vpl::platform {

SoundDeviceKeeper::SoundDeviceKeeper(std::function<bool()> take, std::function<void()> letGo)
    : mTake(std::move(take)), mLetGo(std::move(letGo)), mThread([this] { Run(); }) {}

void SoundDeviceKeeper::Stop() {
  if (!mThread.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(mLock);
    mQuit = true;
  }
  mChanged.notify_all();
  mThread.join();
}

void SoundDeviceKeeper::VoiceStarted() {
  std::lock_guard<std::mutex> guard(mLock);
  mFramesWithoutVoice = 0;
  if (mWanted) return;
  mWanted = true;
  mChanged.notify_all();
}

void SoundDeviceKeeper::Mixed(int frames, bool withVoice) {
  std::lock_guard<std::mutex> guard(mLock);
  mFramesWithoutVoice = withVoice ? 0 : mFramesWithoutVoice + static_cast<uint64_t>(frames);
  if (mFramesWithoutVoice < kRestFrames || !mWanted) return;
  mWanted = false;
  mChanged.notify_all();
}

bool SoundDeviceKeeper::WaitUntilSettled(uint32_t timeoutMilliseconds, bool& open) {
  std::unique_lock<std::mutex> guard(mLock);
  const bool settled = mChanged.wait_for(guard, std::chrono::milliseconds(timeoutMilliseconds),
                                         [this] { return !mBusy && Settled(); });
  open = mOpen;
  return settled;
}

void SoundDeviceKeeper::Run() {
  pthread_setname_np(pthread_self(), "vpl-sound-keep");
  std::unique_lock<std::mutex> guard(mLock);
  for (;;) {
    mChanged.wait(guard, [this] { return mQuit || !Settled(); });
    if (mQuit) break;
    const bool take = mWanted;
    mBusy = true;
    guard.unlock();
    if (!take) mLetGo();
    const bool open = take && mTake();
    guard.lock();
    mBusy = false;
    mOpen = open;
    // A device that cannot be taken again is not tried once more for each
    // sound: the output stays silent, as it is when no device opens at all.
    mGone = take && !open;
    mChanged.notify_all();
  }
  guard.unlock();
  // SDL keeps what it records for a thread it did not start (the error of
  // a failed open) until that thread lets it go.
  SDL_TLSCleanup();
}

}  // namespace vpl::platform
