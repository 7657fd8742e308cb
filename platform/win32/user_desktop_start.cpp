// The desktop's start: the X error handler, the display and the GL library,
// in that order and on the main thread (see ProgramStart.h).

#include "platform/opengl/OpenGLLibrary.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/ProgramStart.h"
#include "platform/win32/XErrorTrap.h"
#include "platform/win32/kernel.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vpl::platform {
namespace {

// A server that resets drops the connections it took meanwhile and is
// back within a moment; a display that stays unreachable ends the start.
constexpr Uint32 kDisplayPatienceMs = 5000;
constexpr Uint32 kDisplayRetryMs = 100;

std::atomic<bool> gEventTakenOffMainThread{false};
std::string gFailure;  // main thread only

const char* Named(const char* variable) {
  const char* name = std::getenv(variable);
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}

// VPL3D_REFUSED_VIDEO_STARTS=N: the first N tries to open the display fail
// as a dropped connection does, so that a test can count on the retry.
bool RefusedForTest() {
  static int refusals = [] {
    const char* count = std::getenv("VPL3D_REFUSED_VIDEO_STARTS");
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
  SDL_SetError("no display server answers there");
  return false;
}

// A display named only as X is opened through X alone: SDL would otherwise
// go on to its other drivers, each with its own complaint, at every try.
void OnlyThroughXWhenOnlyXIsNamed() {
  if (Named("DISPLAY") && !Named("WAYLAND_DISPLAY") && !Named("SDL_VIDEODRIVER")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
}

// Tried again only while a display is named: with none, nothing can come.
bool OpenVideo() {
  OnlyThroughXWhenOnlyXIsNamed();
  const bool named = Named("DISPLAY") || Named("WAYLAND_DISPLAY");
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    if (!RefusedForTest() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && OpenedAsAsked()) {
      return true;
    }
    if (!named || SDL_GetTicks() - start >= kDisplayPatienceMs) return false;
    SDL_Delay(kDisplayRetryMs);
  }
}

// Which display could not be opened, and why.
std::string FailureText() {
  const char* name = Named("DISPLAY") ? Named("DISPLAY") : Named("WAYLAND_DISPLAY");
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
// gives it before any window of the program's. GL is then loaded here.
void MeetTheConnection() {
  SDL_AddEventWatch(WatchEventThread, nullptr);
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return;
  RememberDesktopXDisplay(probe);
  SDL_DestroyWindow(probe);
  if (DesktopXDisplay() != nullptr) OpenOpenGLLibrary();
}

}  // namespace

bool OpenDesktopDisplay() {
  InstallXErrorHandler();
  if (!OpenVideo()) {
    gFailure = FailureText();
    return false;
  }
  MeetTheConnection();
  return true;
}

const std::string& DesktopFailure() { return gFailure; }

bool StartDisplayOnMainThread(std::string& failure) {
  const bool started = IsMainThread() && StartDesktop();
  failure = started ? std::string() : DesktopFailure();
  return started;
}

}  // namespace vpl::platform
