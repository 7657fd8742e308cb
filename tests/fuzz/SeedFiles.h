#pragma once
// Writing seed files for the fuzzers. The corpus directory is given as the
// host names it; a seed written with the system's own files takes the
// Windows path the platform spells for it.

#include "platform/win32/PathMapping.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline std::string SeedDirectory(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

// The corpus directory as the system's programs name it: a name outside
// the code page spelt as the platform spells it, whatever the checkout's
// path holds.
inline std::string SeedWindowsDirectory(const std::string& directory) {
  std::string path = vpl::platform::ToWindowsPath(directory);
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

inline bool WriteSeedFile(const std::string& directory, const std::string& name,
                          const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen((SeedDirectory(directory) + name).c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}
