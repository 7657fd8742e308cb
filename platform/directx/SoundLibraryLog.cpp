// ALSA's complaints through its error handler, which the library keeps for
// the whole process: SDL loads the same library, so the handler set here
// is the one its calls meet.

#include "platform/directx/SoundLibraryLog.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

namespace vpl::platform {
namespace {

constexpr char kSoundLibrary[] = "libasound.so.2";
// Complaints kept for a log not named yet; a library that complains on
// and on is no reason to grow without end.
constexpr size_t kWaitingLines = 64;

using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);
// The calling thread's handler that hushes what the library expects to
// fail while it looks round (every card a device name might mean).
using LocalHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, va_list arguments);
using SetLocalHandler = LocalHandler (*)(LocalHandler handler);

std::mutex gLock;
SoundLibraryLog gLog = nullptr;       // under gLock
std::deque<std::string> gWaiting;     // under gLock
SetLocalHandler gSetLocal = nullptr;  // set once, before the handler

void Write(const std::string& line) {
  std::lock_guard<std::mutex> guard(gLock);
  if (gLog != nullptr) {
    gLog(line.c_str());
  } else if (gWaiting.size() < kWaitingLines) {
    gWaiting.push_back(line);
  }
}

// The thread's local handler, left in place; null when none hushes.
LocalHandler CurrentLocalHandler() {
  if (gSetLocal == nullptr) return nullptr;
  const LocalHandler local = gSetLocal(nullptr);
  gSetLocal(local);
  return local;
}

// The line ALSA would print, without its end: where it was, what it says.
// What a local handler hushes goes to it, as with ALSA's own handler.
void OnComplaint(const char* file, int line, const char* function, int error, const char* format,
                 ...) {
  char text[512] = "";
  va_list arguments;
  va_start(arguments, format);
  const LocalHandler local = CurrentLocalHandler();
  if (local != nullptr) {
    local(file, line, function, error, format, arguments);
  } else {
    std::vsnprintf(text, sizeof text, format, arguments);
  }
  va_end(arguments);
  if (local != nullptr) return;
  Write(std::string("ALSA lib ") + file + ":" + std::to_string(line) + ":(" + function + ") " +
        text);
}

void Catch() {
  // Kept loaded for the process's life: the handler lives in it.
  void* library = SDL_LoadObject(kSoundLibrary);
  if (library == nullptr) return;
  gSetLocal =
      reinterpret_cast<SetLocalHandler>(SDL_LoadFunction(library, "snd_lib_error_set_local"));
  const auto set =
      reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(library, "snd_lib_error_set_handler"));
  if (set != nullptr) set(&OnComplaint);
}

}  // namespace

void SetSoundLibraryLog(SoundLibraryLog log) {
  std::lock_guard<std::mutex> guard(gLock);
  gLog = log;
  if (gLog == nullptr) return;
  for (const std::string& line : gWaiting) gLog(line.c_str());
  gWaiting.clear();
}

void CatchSoundLibraryComplaints() {
  static std::once_flag caught;
  std::call_once(caught, Catch);
}

}  // namespace vpl::platform
