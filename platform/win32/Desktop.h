#pragma once
// Internal to the platform layer: the desktop behind top-level windows. SDL
// is driven from the process's main thread only: its pump creates, shows,
// moves and removes the desktop windows of our top-level windows, turns
// desktop events into messages for the threads owning the target windows
// and shows changed window pixels.

#include "platform/win32/user.h"

#include <cstdint>
#include <string>

struct SDL_Rect;
struct SDL_Window;
struct _XDisplay;
union SDL_Event;

namespace vpl::platform {

// The process's initial thread.
bool IsMainThread();
// Main thread: the desktop's start, once, in the order ProgramStart.h
// gives; true while it is up, false for good once the display could not be
// opened.
bool StartDesktop();
// Main thread, from StartDesktop: the error handler, the display and the GL
// library; false when no display could be opened, DesktopFailure() says why.
bool OpenDesktopDisplay();
const std::string& DesktopFailure();
// Tests: where the start's steps switch names a folder, the start waits at
// the step named until the test lets it on (user_desktop_start.cpp).
void StartStepForTest(const char* step);
// Any thread: the desktop's start failed, so nothing can be shown.
bool DesktopUnavailable();
// True once the desktop has been started (the main thread's first
// top-level window); the main thread's message waits then sleep on it
// (DesktopWait.h) and pump it whenever they wake.
bool DesktopStarted();
// Asked when the first top-level window is made, on whichever thread.
void RequestDesktop();
// Main thread only; called without the wait mutex.
void PumpDesktop();
// The screen size for GetSystemMetrics.
SIZE DesktopSize();
// The screen size a mode switch is checked against: on the main thread the
// display is asked even before the first window, since a program switches
// the mode before it makes any.
SIZE ScreenSizeForModeSwitch();
// Main thread only: pumps the desktop and answers the SDL window id that
// shows a top-level window, 0 when none.
uint32_t DesktopWindowId(HWND topLevel);

// What the desktop window of an OpenGL window is made with.
struct DesktopGLFormat {
  int colorBits;
  int depthBits;
};
// Any thread: the top-level window is shown through OpenGL with the format
// (null: through its pixels again); its desktop window is made anew with it
// at the next pump, since SDL mixes neither kind on one window.
void SetDesktopOpenGL(HWND topLevel, const DesktopGLFormat* format);
// The desktop window that shows a top-level window, after a pump of the
// main thread (from another thread, waits for the main thread to pump);
// null when none.
SDL_Window* DesktopSdlWindow(HWND topLevel);
// Any thread: a count that moves on each time the desktop gives one of its
// windows another size, maps it or unmaps it. What a frame begun before
// was drawn into may have been made for the window as it was.
uint32_t DesktopWindowChanges();
// Any thread: the X connection the desktop's windows are shown through,
// known from its first window; null before it or off X.
_XDisplay* DesktopXDisplay();
// Main thread: called with each desktop window made, which also has the
// screen's size changes reported.
void RememberDesktopXDisplay(SDL_Window* window);
// Main thread: the desktop window's title, which SDL has given it, as
// every window manager reads it (XWindowNames.h); nothing off X.
void NameDesktopWindow(SDL_Window* window, const std::string& title);
// Main thread: the screen's new size when the event reports one.
bool ScreenSizeOfEvent(const SDL_Event& event, SIZE& size);
// Main thread: the time the X server stamped on a button press, from the
// system event SDL passes on just before the press's own event.
bool PressTimeOfEvent(const SDL_Event& event, uint32_t& time);
// Main thread, holding the connection: the number the X server will give
// the program's next request; 0 off X.
unsigned long NextDesktopRequest();
// Main thread: whether the event says that the window's X window was
// mapped or unmapped, which, and the number of the last request the server
// had read then.
bool MappingOfEvent(const SDL_Event& event, SDL_Window* window, bool& mapped,
                    unsigned long& serial);
// Main thread: whether the event says that another client destroyed the
// window's X window under it.
bool DestroysWindow(const SDL_Event& event, SDL_Window* window);
// Main thread, holding the connection: SDL's window destroyed after
// another client destroyed its X window.
void DestroyWindowDestroyedElsewhere(SDL_Window* window);
// Any thread: whether the window's X window is still there, asked of the
// display (a round trip); true off X.
bool DesktopWindowExists(SDL_Window* window);
// Main thread: moves and sizes a desktop window, full screen or not.
void PlaceOnScreen(SDL_Window* window, const SDL_Rect& place);

}  // namespace vpl::platform
