#pragma once
// Internal to the platform layer, and the program's one say in it: the
// sound library's own complaints (ALSA's "cannot find card", a device it
// cannot set up, on a machine without a sound card) mean nothing to the
// person who started the program from a terminal. They go to the log the
// program names, never to standard error; those that come before it names
// one wait for it.

namespace vpl::platform {

// Writes one line, without its end, to the program's log.
using SoundLibraryLog = void (*)(const char* line);

// Names the log (null: none, the complaints wait); any thread.
void SetSoundLibraryLog(SoundLibraryLog log);

// Takes the sound library's complaints from here on; the mixer calls it
// before SDL first starts its audio, which loads the library.
void CatchSoundLibraryComplaints();

}  // namespace vpl::platform
