#pragma once
// Internal to the platform layer: where the program keeps its per-user
// files on the host.

#include <string>

namespace vpl::platform {

// The user's home: $HOME, else the home the user's account names, as a
// session started without the variable still has one; empty when neither
// is an absolute path.
std::string UserHomeDirectory();

// $XDG_CONFIG_HOME/vpl3d (default ~/.config/vpl3d), whether or not it
// stands; empty when the user has no home.
std::string UserConfigDirectoryWanted();
// The same folder, made when missing;
// empty, with the system's reason as the last error, when it cannot be made.
std::string UserConfigDirectory();

}  // namespace vpl::platform
