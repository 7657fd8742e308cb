#pragma once
// Internal to the platform layer: the one way the platform opens a host
// file to read or write it. Only a regular file is opened, and the open
// never waits: a named pipe's open waits for a writer with no limit, and a
// device's for its device, so a pipe put where a picture, a sketch or the
// registry lies would hold the program for good.

#include <sys/stat.h>

#include <string>

namespace vpl::platform {

// The descriptor of the regular file at the host path, opened with open's
// flags and mode (close-on-exec, blocking reads and writes); -1 with errno
// as open sets it, and EACCES for anything else there (a folder, a pipe, a
// device, a socket). When status is given it tells what lies at the path
// (all zero when nothing could be found).
int OpenRegularFile(const std::string& hostPath, int flags, mode_t mode = 0,
                    struct stat* status = nullptr);

}  // namespace vpl::platform
