/*
 * One process-wide recursive mutex serves as SDL's start lock. A video start holds it, stops SDL's
 * audio and then runs the test hook; its end resumes the audio only if it had stopped it.
 */
#include "platform/win32/SdlStart.h"

#include "platform/directx/SoundMixer.h"

#include <atomic>
#include <mutex>

namespace vpl::platform {
namespace {

std::recursive_mutex gStartLock;
std::atomic<void (*)()> gVideoStartHook{nullptr};

}  // namespace

SdlStartLock::SdlStartLock() { gStartLock.lock(); }

SdlStartLock::~SdlStartLock() { gStartLock.unlock(); }

// mLock is declared before mAudioStopped, so the lock is taken before StopLibrary runs; at
// destruction, ResumeLibrary runs before the lock is released.
SdlVideoStart::SdlVideoStart() : mAudioStopped(SoundMixer::StopLibrary()) {
  if (void (*hook)() = gVideoStartHook.load()) hook();
}

SdlVideoStart::~SdlVideoStart() {
  if (mAudioStopped) SoundMixer::ResumeLibrary();
}

void SetSdlVideoStartHookForTest(void (*hook)()) { gVideoStartHook.store(hook); }

}  // namespace vpl::platform
