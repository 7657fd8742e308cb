#pragma once
// Internal to the platform layer: the GL driver's modules kept loaded.

namespace vpl::platform {

// Every module loaded by now stays loaded for the life of the process: a
// GL driver is loaded with the first GL display and let go of with the
// last, and what it holds must stay its own, not become blocks nobody can
// name (or, loaded again, be made a second time).
void KeepLoadedModules();

}  // namespace vpl::platform
