#pragma once
// The order in which the program meets its display, on its main thread,
// before any other thread runs:
// 1. the platform's X error handler is installed, before anything opens an
//    X connection, so that no later swap of handlers can lose an error;
// 2. the display is opened; a connection the server drops at once (a server
//    that resets as its last client leaves) is tried again for a short while;
// 3. the GL library is loaded and probed there, since loading it reads the
//    connection's events on the calling thread; every later thread finds it
//    loaded, with the answer whether the server serves GL at all.
// From then on X events are taken only on the main thread.

#include <string>

namespace vpl::platform {

// Main thread only. False when no display can be opened: `failure` then
// names the display and says why. A headless run (the offscreen driver)
// always starts.
bool StartDisplayOnMainThread(std::string& failure);

}  // namespace vpl::platform
