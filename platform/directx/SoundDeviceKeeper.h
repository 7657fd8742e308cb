#pragma once
// Internal to the platform layer: when the software mixer's audio device is
// open. SDL runs its audio thread for as long as a device is open, paused or
// not, one wake-up per period; a program at rest should not wake at all. The
// keeper lets the device go once the output went a while without a playing
// voice, and takes it again as soon as a voice starts. Opening and closing
// happen on the keeper's own thread, which sleeps until one of them is
// wanted: the audio thread may not close its own device (closing joins it),
// and a voice's start should not wait for a device to open.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace vpl::platform {

class SoundDeviceKeeper {
 public:
  // take opens the device, false when it cannot; letGo closes it. Both run
  // on the keeper's thread. The device is open when the keeper starts.
  SoundDeviceKeeper(std::function<bool()> take, std::function<void()> letGo);
  ~SoundDeviceKeeper() { Stop(); }
  SoundDeviceKeeper(const SoundDeviceKeeper&) = delete;
  SoundDeviceKeeper& operator=(const SoundDeviceKeeper&) = delete;

  // Ends the thread; the device stays as it is, and the calls below still
  // answer.
  void Stop();

  // A voice started to play: the device is wanted again.
  void VoiceStarted();
  // Frames of output were mixed, with or without a voice playing; after the
  // rest time without one the device is let go.
  void Mixed(int frames, bool withVoice);
  // Waits until the keeper has nothing left to do; false when the timeout
  // passed first. open: whether the device is then open.
  bool WaitUntilSettled(uint32_t timeoutMilliseconds, bool& open);

 private:
  void Run();
  // Under mLock: nothing to do, or nothing more that can be done.
  bool Settled() const { return mGone || mWanted == mOpen; }

  std::function<bool()> mTake;
  std::function<void()> mLetGo;
  // Taken by the audio thread; never held across an opening or closing.
  std::mutex mLock;
  std::condition_variable mChanged;
  uint64_t mFramesWithoutVoice = 0;
  bool mWanted = true;
  bool mOpen = true;
  bool mGone = false;  // taking it again failed: the output stays silent
  bool mBusy = false;  // the thread is opening or closing it
  bool mQuit = false;
  std::thread mThread;
};

}  // namespace vpl::platform
