#pragma once
// Internal to the platform layer: the time a program that took a request
// to end has to save and end by itself.

#include <chrono>

namespace vpl::platform {

// The grace a test asks for (whole seconds, as text; null when it asks
// for none): never shorter than the program's own 5 seconds, whatever the
// text, nor longer than an hour.
std::chrono::seconds EndGraceOf(const char* asked);

}  // namespace vpl::platform
