// Typed stream reads and writes (memory and file, both byte orders), the
// buffered input and the resource files' checksum, each against a plain
// memcpy or read of the same bytes.

#include "foundation/uu/UUBufferedInputFromReader.h"
#include "foundation/uu/UUCrc32.h"
#include "foundation/uu/UUFile.h"
#include "foundation/uu/UUInputStream.h"
#include "foundation/uu/UUMemory.h"

#include <benchmark/benchmark.h>

#include "bench/RatioOverFloor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kValues = 16384;  // 64 KiB of 32-bit values
constexpr uint32_t kBytes = kValues * 4;

// Every payload byte is 7, so each 32-bit value is 0x07070707 in either byte order, and an "MM"
// image reads back the same values as an "II" one; only the two leading mark bytes differ.
std::vector<uint8_t> Image(char first) {
  std::vector<uint8_t> bytes(kBytes + 2, 7);
  bytes[0] = bytes[1] = static_cast<uint8_t>(first);
  return bytes;
}

// The floor for MemoryReadInt32s: the same payload copied from offset 2, past the two mark bytes,
// with no stream or byte-order work.
void MemcpyLimit(benchmark::State& state) {
  std::vector<uint8_t> bytes = Image('I');
  std::vector<int32_t> values(kValues);
  for (auto _ : state) {
    std::memcpy(values.data(), bytes.data() + 2, kBytes);
    benchmark::DoNotOptimize(values.data());
  }
  // Only the payload is counted, not the mark, so these byte rates compare directly with the
  // stream benchmarks.
  state.SetBytesProcessed(int64_t{state.iterations()} * kBytes);
}
BENCHMARK(MemcpyLimit);

// The checksum of 64 KiB, as a ratio over a memcpy of them.
void BM_ChecksumOverCopy(benchmark::State& state) {
  std::vector<uint8_t> bytes = Image('I');
  std::vector<uint8_t> copy(kBytes);
  UUCrc32 crc;
  ReportRatioOverFloor(
      state,
      [&] {
        // The floor copies the 64 KiB that the checksum reads on each iteration.
        std::memcpy(copy.data(), bytes.data(), kBytes);
        benchmark::DoNotOptimize(copy.data());
      },
      [&] { benchmark::DoNotOptimize(crc.Update(bytes.data(), kBytes)); });
}
BENCHMARK(BM_ChecksumOverCopy);

// range(0): 0 reads an "II" image, 1 an "MM" image (every value swapped).
void MemoryReadInt32s(benchmark::State& state) {
  std::vector<uint8_t> bytes = Image(state.range(0) ? 'M' : 'I');
  std::vector<int32_t> values(kValues);
  for (auto _ : state) {
    // The stream is rebuilt on each iteration so that reading starts again at offset 0, on the
    // mark.
    UUMemory stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The mark decides whether the following reads swap each value; with range(0) = 1 the swap is
    // done but leaves the values unchanged.
    stream.ReadByteOrderMark();
    stream.ReadInt32s(values.data(), kValues);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kBytes);
}
BENCHMARK(MemoryReadInt32s)->Arg(0)->Arg(1);

void MemoryWriteInt32s(benchmark::State& state) {
  // The buffer holds the 2-byte mark plus the 65536 bytes of values.
  std::vector<uint8_t> bytes(kBytes + 2);
  std::vector<int32_t> values(kValues, 5);
  for (auto _ : state) {
    UUMemory stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.WriteByteOrderMark();
    stream.WriteInt32s(values.data(), kValues);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kBytes);
}
BENCHMARK(MemoryWriteInt32s);

class TempFile {
 public:
  // mkdtemp fills in the XXXXXX of the pattern in place, so the directory name is copied out
  // before the pattern goes out of scope.
  explicit TempFile(char first) {
    char pattern[] = "/tmp/vpl-bench-XXXXXX";
    mHostDirectory = mkdtemp(pattern);
    std::vector<uint8_t> bytes = Image(first);
    std::FILE* file = std::fopen((mHostDirectory + "/data.bin").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    std::string windows = "C:" + mHostDirectory + "/";
    for (char& c : windows) c = c == '/' ? '\\' : c;
    mDirectory.Set(windows.c_str());
  }
  // The file is removed first because rmdir fails on a directory that is not empty.
  ~TempFile() {
    std::remove((mHostDirectory + "/data.bin").c_str());
    rmdir(mHostDirectory.c_str());
  }
  std::string HostPath() const { return mHostDirectory + "/data.bin"; }
  const UUDirectory& Directory() const { return mDirectory; }

 private:
  std::string mHostDirectory;
  UUDirectory mDirectory;
};

void ReadLimit(benchmark::State& state) {
  TempFile file('I');
  const int descriptor = open(file.HostPath().c_str(), O_RDONLY);
  std::vector<int32_t> values(kValues);
  for (auto _ : state) {
    // pread starts at offset 2, past the mark, and leaves the descriptor's position unchanged, so
    // no seek is needed between iterations.
    benchmark::DoNotOptimize(pread(descriptor, values.data(), kBytes, 2));
  }
  close(descriptor);
  state.SetBytesProcessed(int64_t{state.iterations()} * kBytes);
}
BENCHMARK(ReadLimit);

void FileReadInt32s(benchmark::State& state) {
  TempFile temp(state.range(0) ? 'M' : 'I');
  UUFile file(temp.Directory(), "data.bin");
  std::vector<int32_t> values(kValues);
  for (auto _ : state) {
    // Each iteration rewinds so that the mark is read again before the values.
    file.Seek(0, kUUSeekFromStart, nullptr);
    file.ReadByteOrderMark();
    file.ReadInt32s(values.data(), kValues);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kBytes);
}
BENCHMARK(FileReadInt32s)->Arg(0)->Arg(1);

void FileWriteInt32s(benchmark::State& state) {
  TempFile temp('I');
  UUFile file(temp.Directory(), "data.bin", kUUFileOpenOrCreate, UUFileOptions{});
  std::vector<int32_t> values(kValues, 5);
  for (auto _ : state) {
    // The rewind makes each iteration overwrite the same bytes, so the file stays kBytes + 2 long.
    file.Seek(0, kUUSeekFromStart, nullptr);
    file.WriteByteOrderMark();
    file.WriteInt32s(values.data(), kValues);
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kBytes);
}
BENCHMARK(FileWriteInt32s);

// The buffered input over memory, through a 4 KiB ring, in 1 KiB reads.
void BufferedInputRead(benchmark::State& state) {
  std::vector<uint8_t> bytes = Image('I');
  std::vector<uint8_t> ring(4096);
  std::vector<uint8_t> out(kBytes);
  for (auto _ : state) {
    UUMemory source(bytes.data(), static_cast<int32_t>(bytes.size()));
    UUInputFromBufferedInput input(
        new UUBufferedInputFromReader(source, ring.data(), 4096, static_cast<int32_t>(kBytes)));
    // Each Read asks for at most 1024 bytes, and done advances by what was delivered, so the loop
    // ends once the 65536 bytes are in.
    for (uint32_t done = 0; done < kBytes;) done += input.Read(out.data() + done, 1024, true);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kBytes);
}
BENCHMARK(BufferedInputRead);

}  // namespace
