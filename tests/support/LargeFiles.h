#pragma once
// Files far larger than any the program reads, made sparse so that they
// cost neither disk nor time, and the count of bytes the process has read,
// by which a test shows that a reader refused such a file unread.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vpl::test {

struct LargeFileSize {
  const char* mName;
  int64_t mBytes;
};

// A test's name for its size.
inline std::string SizeName(const ::testing::TestParamInfo<LargeFileSize>& info) {
  return info.param.mName;
}

// A signed 32-bit position reaches no further into a file.
inline constexpr int64_t kLargestReachable = INT32_MAX;

// Two sizes a family may meet.
inline constexpr LargeFileSize kTwoAndAHalfGB{"TwoAndAHalfGB", 2'500'000'000};
inline constexpr LargeFileSize kFiveGB{"FiveGB", 5'000'000'000};

// The sizes at the edges of signed and unsigned 32-bit numbers, and the two.
inline constexpr LargeFileSize kLargeFileSizes[] = {
    {"Largest31Bit", kLargestReachable},
    {"Past31Bits", int64_t{1} << 31},
    {"Largest32Bit", (int64_t{1} << 32) - 1},
    {"Past32Bits", (int64_t{1} << 32) + 100},
    kTwoAndAHalfGB,
    kFiveGB,
};

// Far more than any header a reader looks at, far less than the files.
inline constexpr int64_t kMostBytesReadForARefusal = int64_t{16} << 20;

// The file at the host path holds head and then zeros up to size, the
// zeros without a disk block; false when the file system cannot hold them
// so, and the test then has nothing to try.
inline bool MakeSparseFile(const std::string& path, int64_t size,
                           const std::vector<uint8_t>& head = {}) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat info {};
  const bool made = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                    ftruncate(fd, size) == 0 && fstat(fd, &info) == 0 && info.st_size == size &&
                    int64_t{info.st_blocks} * 512 < size / 2;
  close(fd);
  return made;
}

// The bytes this process has read through system calls so far (its rchar
// count); -1 where the system does not tell.
inline int64_t BytesReadByProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

// The figure in kB the system gives on the line of /proc/self/status that
// starts with key; -1 where it gives none.
inline int64_t StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, key.size(), key) == 0) return std::stoll(line.substr(key.size()));
  }
  return -1;
}

// How much more memory the process held at its peak, from its making to
// the question, than at its making: the peak of its resident pages is set
// back to the present when it is made.
class PeakMemoryCounter {
 public:
  PeakMemoryCounter() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    if (clear) mStart = StatusKilobytes("VmRSS:");
  }
  // False where the system cannot set the peak back or does not tell it.
  bool Known() const { return mStart >= 0 && StatusKilobytes("VmHWM:") >= 0; }
  int64_t BytesGrown() const { return (StatusKilobytes("VmHWM:") - mStart) * 1024; }

 private:
  int64_t mStart = -1;
};

// Counts the bytes read from its making to the question.
class ReadCounter {
 public:
  ReadCounter() : mStart(BytesReadByProcess()) {}
  int64_t BytesRead() const { return BytesReadByProcess() - mStart; }

 private:
  int64_t mStart;
};

}  // namespace vpl::test
