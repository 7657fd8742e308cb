#pragma once
// Internal to the platform layer: when SDL's shared state may change.
// SDL 2 keeps its hints in a list with no lock. The program's hints, and
// the callbacks the video subsystem's start adds to the list, write it;
// SDL's audio threads (a device's, as it starts) and every open of the
// audio read it, on threads of their own. So the video subsystem starts and
// stops only inside an SdlVideoStart, on the main thread, with the
// program's hints set there: while it lives no part of SDL's audio runs,
// and every start and stop of the audio, and every open and close of its
// device, waits for it. Whichever comes first, the display or the sound,
// the two never meet.

namespace vpl::platform {

// Held across every start and stop of an SDL subsystem and every open and
// close of an audio device. A thread may hold it again inside its own hold.
class SdlStartLock {
 public:
  SdlStartLock();
  ~SdlStartLock();
  SdlStartLock(const SdlStartLock&) = delete;
  SdlStartLock& operator=(const SdlStartLock&) = delete;
};

// The start lock, with SDL's audio stopped (an open device let go, its
// subsystem ended) until this goes, when it is taken up again as it was.
class SdlVideoStart {
 public:
  SdlVideoStart();
  ~SdlVideoStart();
  SdlVideoStart(const SdlVideoStart&) = delete;
  SdlVideoStart& operator=(const SdlVideoStart&) = delete;

 private:
  SdlStartLock mLock;
  bool mAudioStopped;
};

// Tests: a function called at each video start once SDL's audio is stopped
// (null: none).
void SetSdlVideoStartHookForTest(void (*hook)());

}  // namespace vpl::platform
