// SDL's display and sound, met in either order. SDL's hints have no lock:
// its video start writes them, and its audio reads them on threads of its
// own. Each case runs in a process of its own, where the display has not
// started yet, so that the sound can come first.

#include "platform/directx/dsound.h"
#include "platform/win32/ProgramStart.h"
#include "platform/win32/SdlStart.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/SoundOutputSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using vpl::platform::SetSdlVideoStartHookForTest;
using vpl::platform::StartDisplayOnMainThread;
using vpl::platform::WaitForSoundOutput;

constexpr int kPlayed = 0;
constexpr int kFailed = 1;
// A few of the device's periods: the audio thread is serving it.
constexpr int kSomeFrames = 4096;

// The threads of SDL's own (its audio threads are named "SDLAudio..."),
// as the system lists the process's threads.
int SdlThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.rfind("SDL", 0) == 0) ++count;
  }
  return count;
}

std::atomic<int> gSdlThreadsAtVideoStart{-1};

void CountSdlThreadsAtVideoStart() { gSdlThreadsAtVideoStart.store(SdlThreads()); }

// The sound as the system's code opens it: one DirectSound object.
IDirectSound* OpenSound() {
  LPDIRECTSOUNDCREATE create = sound_output::DirectSoundEntry();
  IDirectSound* sound = nullptr;
  if (create == nullptr || FAILED(create(nullptr, &sound, nullptr))) return nullptr;
  return sound;
}

bool DisplayStarts() {
  std::string failure;
  return StartDisplayOnMainThread(failure);
}

bool Says(bool holds, const char* what) {
  if (!holds) std::fprintf(stderr, "%s\n", what);
  return holds;
}

// The sound opens, its audio thread plays, and then the display starts on
// the same thread, as a test's stage did when it opened its sound before
// its first pump.
bool SoundFirstThenTheDisplay() {
  SetSdlVideoStartHookForTest(CountSdlThreadsAtVideoStart);
  IDirectSound* sound = OpenSound();
  const bool played =
      Says(sound != nullptr, "no sound") &&
      Says(WaitForSoundOutput(kSomeFrames, vpl::test::kWaitBoundMs),
           "no output before the display") &&
      Says(DisplayStarts(), "no display") &&
      Says(gSdlThreadsAtVideoStart.load() == 0, "SDL's audio ran meanwhile") &&
      Says(WaitForSoundOutput(kSomeFrames, vpl::test::kWaitBoundMs), "no output after the display");
  if (sound != nullptr) sound->Release();
  return played;
}

// The display starts on the main thread while another thread opens the
// sound. The other thread learns of the start through a relaxed flag,
// which orders nothing: under ThreadSanitizer, only the platform's own
// start can order SDL's hints written by the one and read by the other.
bool TheDisplayWhileAnotherThreadOpensTheSound() {
  std::atomic<bool> started{false};
  bool played = false;
  std::thread opener([&] {
    const auto bound = std::chrono::steady_clock::now() + vpl::test::kWaitBound;
    while (!started.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < bound) {
      std::this_thread::yield();
    }
    IDirectSound* sound = OpenSound();
    played = Says(sound != nullptr, "no sound") &&
             Says(WaitForSoundOutput(kSomeFrames, vpl::test::kWaitBoundMs), "no output");
    if (sound != nullptr) sound->Release();
  });
  const bool displayed = Says(DisplayStarts(), "no display");
  started.store(true, std::memory_order_relaxed);
  opener.join();
  return displayed && played;
}

// The case's process ends with kPlayed once it played; a start that never
// ends (a lock never let go) ends it with kFailed after the bound.
[[noreturn]] void PlayWithin(bool (*steps)()) {
  vpl::test::ExitWithin(vpl::test::kProgramRunBound, kFailed, "the sound and the display",
                        [steps] { return steps() ? kPlayed : kFailed; });
}

class SdlStartTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SdlStartTest, SoundOpenedFirstStopsWhileTheDisplayStartsAndPlaysOnAfter) {
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        PlayWithin(SoundFirstThenTheDisplay);
      },
      ::testing::ExitedWithCode(kPlayed), "");
}

TEST_F(SdlStartTest, SoundOpenedOnAnotherThreadWaitsForTheDisplaysStart) {
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        PlayWithin(TheDisplayWhileAnotherThreadOpensTheSound);
      },
      ::testing::ExitedWithCode(kPlayed), "");
}

}  // namespace
