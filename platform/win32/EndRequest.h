#pragma once
// Internal to the platform layer: an end the platform meets on the
// program's behalf (another client destroyed its window) comes to the
// program as the request of a closed terminal (SIGHUP's), with its grace.

namespace vpl::platform {

// From any thread; nothing once a request was taken or before the
// program's first console handler.
void RequestTheEnd();

}  // namespace vpl::platform
