// A GL driver, once loaded, stays loaded with every module it brought in.
// EGL and GLX unload it whenever their last display ends (the last GL
// window gone, the process ending): what the driver keeps for itself then
// outlives the code that knows it, as blocks nobody holds, and the next GL
// window loads and sets it all up anew.

#include "platform/opengl/OpenGLDriverModules.h"

#include <dlfcn.h>
#include <link.h>

#include <mutex>

namespace vpl::platform {
namespace {

std::mutex gKeepingMutex;
// The count of modules loaded so far at the last call: unchanged, there is
// nothing new to keep.
unsigned long long gKeptUpTo = 0;

// Reopened only if loaded, and marked never to be unloaded; the extra
// reference is never given back. Only modules loaded from a file are named
// by a path (not the program, nor the kernel's own), so no reopening fails.
int Keep(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/') {
    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

int CountLoads(dl_phdr_info* info, size_t, void* loads) {
  *static_cast<unsigned long long*>(loads) = info->dlpi_adds;
  return 1;
}

}  // namespace

void KeepLoadedModules() {
  std::lock_guard lock(gKeepingMutex);
  unsigned long long loads = 0;
  dl_iterate_phdr(CountLoads, &loads);
  if (loads == gKeptUpTo) return;
  dl_iterate_phdr(Keep, nullptr);
  gKeptUpTo = loads;
}

}  // namespace vpl::platform
