// The desktop's start: the X error handler, the display and the GL library,
// in that order and on the main thread (see ProgramStart.h).

#include "platform/opengl/OpenGLLibrary.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/ForcedEnd.h"
#include "platform/win32/LostDisplaySignals.h"
#include "platform/win32/ProgramStart.h"
#include "platform/win32/TestSwitches.h"
#include "platform/win32/Watchdog.h"
#include "platform/win32/XAuthorityLock.h"
#include "platform/win32/XDisplayProbe.h"
#include "platform/win32/XErrorTrap.h"
#include "platform/win32/XServerWatch.h"
#include "platform/win32/kernel.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace vpl::platform {
namespace {

// A server that resets drops the connections it took meanwhile and is
// back within a moment, and one still starting has no socket yet; a
// display that stays unreachable ends the start.
constexpr Uint32 kDisplayPatienceMs = 5000;
constexpr Uint32 kDisplayRetryMs = 100;
// A server that took the connection has this long to answer it, however
// long it took to reach.
constexpr Uint32 kAnswerPatienceMs = 5000;
// Each step of the start on the display (the open with its tries and a
// first window, then the GL driver's load) ends within this, however the
// server answers, and a server asked by the start's watch answers within
// it. The driver's load alone takes seconds of processor time on a busy
// machine, and a slow load is no sign of a server that stopped answering.
constexpr std::chrono::seconds kStartPatience{15};
// Why a display named could not be opened when nothing answered there, in
// the program's words rather than a library's.
constexpr char kNoServer[] = "no display server answers there";

std::atomic<bool> gEventTakenOffMainThread{false};
std::string gFailure;                    // main thread only
bool gWatchUntilTheStartIsOver = false;  // main thread only
std::mutex gStartWatchMutex;
std::unique_ptr<XServerWatch> gStartWatch;  // guarded by gStartWatchMutex

const char* Named(const char* variable) {
  const char* name = std::getenv(variable);
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}

// The display the start is to open, X's first; null when none is named.
const char* NamedDisplay() {
  return Named("DISPLAY") ? Named("DISPLAY") : Named("WAYLAND_DISPLAY");
}

// VPL3D_REFUSED_VIDEO_STARTS=N: the first N tries to open the display fail
// as a dropped connection does, so that a test can count on the retry.
bool RefusedForTest() {
  static int refusals = [] {
    const char* count = ReadTestSwitch(TestSwitch::kRefusedVideoStarts);
    return count != nullptr ? std::atoi(count) : 0;
  }();
  if (refusals <= 0) return false;
  --refusals;
  SDL_SetError("the display refused the connection (a test's refusal)");
  return true;
}

bool AskedFor(const char* driver) {
  const char* asked = Named("SDL_VIDEODRIVER");
  return asked != nullptr && std::strstr(asked, driver) != nullptr;
}

// SDL falls back to a driver without a screen when no display answers: a
// program that did not ask for one would run on unseen.
bool OpenedAsAsked() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool headless = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                              std::strcmp(driver, "dummy") == 0);
  if (!headless || AskedFor(driver)) return true;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_SetError(kNoServer);
  return false;
}

// A display named only as X is opened through X alone: SDL would otherwise
// go on to its other drivers, each with its own complaint, at every try.
void OnlyThroughXWhenOnlyXIsNamed() {
  if (Named("DISPLAY") && !Named("WAYLAND_DISPLAY") && !Named("SDL_VIDEODRIVER")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
}

// X is the only way SDL will open the display: it was named so, or only
// an X display is named.
bool OnlyThroughX() {
  const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return Named("DISPLAY") && driver != nullptr && std::strcmp(driver, "x11") == 0;
}

// SDL's open of the display looks up its cookie through libXau.
bool InitVideo() {
  const XAuthorityLock turn;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool StartVideo() {
  if (RefusedForTest() || !InitVideo()) return false;
  StartStepForTest("opened");
  return OpenedAsAsked();
}

enum class VideoTry { kOpened, kAgain, kEnd };

// Standard error goes nowhere while this lives: Xlib prints a refusing
// server's own words there, as long and with whatever bytes it sent, where
// the program says why in a clean line of its own.
class QuietStandardError {
 public:
  QuietStandardError() : mSaved(dup(STDERR_FILENO)) {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::fflush(stderr);
    if (nowhere >= 0) {
      dup2(nowhere, STDERR_FILENO);
      close(nowhere);
    }
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (mSaved < 0) return;
    dup2(mSaved, STDERR_FILENO);
    close(mSaved);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int mSaved;
};

// A display that refused the probe is tried once by SDL, quietly.
bool StartVideoAfter(XDisplayAnswer answer) {
  if (answer != XDisplayAnswer::kRefused) return StartVideo();
  const QuietStandardError quiet;
  return StartVideo();
}

// A server that answers the probe and then stops (in the moment before
// SDL's open, or at a later request of the start) leaves Xlib waiting for
// ever: the start ends as one that never answered.
void EndWithSilentDisplay() {
  EndWithoutTheDisplay(std::string("Cannot open the display \"") + NamedDisplay() +
                       "\": it did not answer within " + std::to_string(kStartPatience.count()) +
                       " seconds");
}

// Whether SDL reached the display through X, whatever else the
// environment names: a desktop that names a Wayland display beside its X
// one may still be met through X.
bool ReachedThroughX() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return Named("DISPLAY") && driver != nullptr && std::strcmp(driver, "x11") == 0;
}

// The rest of the start is asked of the server SDL reached through X, when
// the program asked for that: over the connection the server gave the
// probe, or, where SDL was left to choose its way, over one made now. A
// server that takes it and keeps silent stopped answering since SDL's open.
void WatchTheRestOfTheStart(std::optional<XDisplayProbe>& probe) {
  if (!gWatchUntilTheStartIsOver || !ReachedThroughX()) return;
  if (!probe) {
    probe.emplace(Named("DISPLAY"),
                  XDisplayPatience{.toConnect = std::chrono::milliseconds(kAnswerPatienceMs),
                                   .toAnswer = kStartPatience});
  }
  if (probe->Answer() == XDisplayAnswer::kSilent) EndWithSilentDisplay();
  const int connection = probe->TakeConnection();
  if (connection < 0) return;
  const std::lock_guard lock(gStartWatchMutex);
  gStartWatch = std::make_unique<XServerWatch>(connection, kStartPatience, EndWithSilentDisplay);
}

// Xlib waits with no limit on a display that takes the connection and
// never answers: the probe asks it first, looking for the server within
// what is left of the time to reach it and then giving it its own time to
// answer, and holds its connection while SDL opens its own. A display
// reached some other way is left to SDL. A refusal still lets SDL try,
// with the authorization Xlib would choose, but not again.
VideoTry TryToOpenVideo(Uint32 elapsedMs) {
  std::optional<XDisplayProbe> probe;
  if (OnlyThroughX()) {
    probe.emplace(
        Named("DISPLAY"),
        XDisplayPatience{.toConnect = std::chrono::milliseconds(kDisplayPatienceMs - elapsedMs),
                         .toAnswer = std::chrono::milliseconds(kAnswerPatienceMs)});
  }
  const XDisplayAnswer answer = probe ? probe->Answer() : XDisplayAnswer::kUnknown;
  if (probe) StartStepForTest("probed");
  if (answer == XDisplayAnswer::kSilent) {
    SDL_SetError("it did not answer within %u seconds", kAnswerPatienceMs / 1000);
    return VideoTry::kEnd;
  }
  if (StartVideoAfter(answer)) {
    WatchTheRestOfTheStart(probe);
    return VideoTry::kOpened;
  }
  // SDL's own words for a server the probe found nowhere name only itself.
  if (probe && answer == XDisplayAnswer::kUnknown) SDL_SetError(kNoServer);
  if (answer != XDisplayAnswer::kRefused) return VideoTry::kAgain;
  SDL_SetError("it refused the connection: %s", probe->Reason().c_str());
  return VideoTry::kEnd;
}

// Tried again only while a display is named and might still come: with
// none, or one that refused us and said why, nothing can change.
bool OpenVideo() {
  OnlyThroughXWhenOnlyXIsNamed();
  const bool named = NamedDisplay() != nullptr;
  const Uint32 start = SDL_GetTicks();
  for (Uint32 elapsed = 0; elapsed < kDisplayPatienceMs; elapsed = SDL_GetTicks() - start) {
    const VideoTry tried = TryToOpenVideo(elapsed);
    if (tried != VideoTry::kAgain || !named) return tried == VideoTry::kOpened;
    SDL_Delay(kDisplayRetryMs);
  }
  return false;
}

// Which display could not be opened, and why.
std::string FailureText() {
  const char* name = NamedDisplay();
  if (name == nullptr) return "Cannot open a display: DISPLAY is not set";
  return std::string("Cannot open the display \"") + name + "\": " + SDL_GetError();
}

// X events reach SDL's queue on the thread that reads the connection, each
// passed on as a system event. One taken by another thread is lost to the
// main thread's waits (the map of a window shown, say): the first is told
// in the debug output.
int WatchEventThread(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT || IsMainThread()) return 0;
  if (!gEventTakenOffMainThread.exchange(true)) {
    OutputDebugStringA("vpl3d: an X event was taken off the main thread\n");
  }
  return 0;
}

// The X connection is known from a window; a hidden one, made and dropped,
// gives it before any window of the program's.
void MeetTheConnection() {
  SDL_AddEventWatch(WatchEventThread, nullptr);
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return;
  RememberDesktopXDisplay(probe);
  SDL_DestroyWindow(probe);
}

void LoadGLForTheConnection() {
  if (DesktopXDisplay() == nullptr) return;
  StartStepForTest("met");
  OpenOpenGLLibrary();
  StartStepForTest("loaded");
}

bool OpenVideoAndMeetTheConnection() {
  if (!OpenVideo()) {
    gFailure = FailureText();
    return false;
  }
  MeetTheConnection();
  return true;
}

// A step of the start on a display named, watched for a server that
// stopped answering.
template <typename Step>
auto WithinPatience(Step step) {
  if (NamedDisplay() == nullptr) return step();
  const Watchdog watch(kStartPatience, EndWithSilentDisplay);
  return step();
}

}  // namespace

// VPL3D_START_STEPS=<folder>: at each step of the start on the display
// ("probed": the probe has its answer; "opened": SDL has its connection;
// "met": the connection is known, the GL library not loaded yet;
// "loaded": the GL library is loaded; "window": a window of the program's
// is made, neither placed nor shown yet; "device": a window's 3D device
// has its GL context, not current yet), the start makes the step's file
// there and waits until it is gone, so that a test can stop the server at
// that very step.
void StartStepForTest(const char* step) {
  const char* folder = ReadTestSwitch(TestSwitch::kStartSteps);
  if (folder == nullptr || folder[0] == '\0') return;
  const std::string file = std::string(folder) + "/" + step;
  if (FILE* made = std::fopen(file.c_str(), "w")) std::fclose(made);
  while (access(file.c_str(), F_OK) == 0) SDL_Delay(kDisplayRetryMs / 10);
}

bool OpenDesktopDisplay() {
  InstallXErrorHandler();
  CatchSignalsOfALostDisplay();
  if (!WithinPatience(OpenVideoAndMeetTheConnection)) return false;
  WithinPatience(LoadGLForTheConnection);
  return true;
}

const std::string& DesktopFailure() { return gFailure; }

void WatchTheServerUntilTheStartIsOver() { gWatchUntilTheStartIsOver = true; }

void TheStartIsOver() {
  const std::lock_guard lock(gStartWatchMutex);
  gStartWatch.reset();
}

bool StartDisplayOnMainThread(std::string& failure) {
  const bool started = IsMainThread() && StartDesktop();
  failure = started ? std::string() : DesktopFailure();
  return started;
}

}  // namespace vpl::platform
