#pragma once
// Internal to the platform layer: a request to end the program (a logout,
// SIGTERM) that the program took closes its message boxes, as their escape
// button would, and a box asked for later answers so at once: the thread
// that showed one must go on to the program's end within its grace.

namespace vpl::platform {

// From any thread.
void CloseMessageBoxesToEnd();

}  // namespace vpl::platform
