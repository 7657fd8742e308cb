#pragma once
// A host file read back whole, in one read of its size: tests compare
// sketches and data files of megabytes, which a stream read a byte at a
// time makes seconds of work under the sanitizers. Empty when the file
// cannot be read.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vpl::test {

template <typename Byte = uint8_t>
std::vector<Byte> ReadHostBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
  if (size <= 0) return {};
  std::vector<Byte> bytes(static_cast<size_t>(size));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), size);
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

}  // namespace vpl::test
