/*
 * Exercises the platform's heap calls through their answers and last errors. The calls covered are
 * HeapCreate with and without a maximum, HeapAlloc of sizes that fit, do not fit or overflow,
 * HeapSize, HeapWalk under HeapLock, HeapLock on a heap made with HEAP_NO_SERIALIZE, and blocks
 * handed to a heap that did not make them. GetVersionExA closes the file.
 */
#include "platform/win32/kernel.h"
#include "tests/support/BoundedWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <vector>

namespace {

TEST(KernelHeapTest, EnforcesItsMaximumSize) {
  // A maximum of 1000 bytes: one 600-byte block fits, but a second would need 1200, so it fails
  // until the first is freed.
  HANDLE heap = HeapCreate(0, 0, 1000);
  ASSERT_NE(heap, nullptr);
  void* first = HeapAlloc(heap, 0, 600);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(HeapAlloc(heap, 0, 600), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_TRUE(HeapFree(heap, 0, first));
  EXPECT_NE(HeapAlloc(heap, 0, 600), nullptr);
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST(KernelHeapTest, RefusesSizesThatOverflowWithTheBlockHeader) {
  // Both a growable heap (maximum 0) and a 1 MiB heap must refuse sizes that wrap around once a
  // block header is added, instead of handing back a tiny block.
  for (SIZE_T maximum : {SIZE_T{0}, SIZE_T{1} << 20}) {
    HANDLE heap = HeapCreate(0, 0, maximum);
    ASSERT_NE(heap, nullptr);
    for (SIZE_T size : {SIZE_MAX, SIZE_MAX - 8}) {
      EXPECT_EQ(HeapAlloc(heap, HEAP_ZERO_MEMORY, size), nullptr) << maximum << " " << size;
      EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    }
    EXPECT_TRUE(HeapDestroy(heap));
  }
}

// HeapSize answers the size asked for, not a rounded one, every block starts on 16 bytes, and
// zeroing reaches the last byte asked for.
TEST(KernelHeapTest, AnswersBlockSizesAndAlignsBlocks) {
  HANDLE heap = HeapCreate(0, 0, 0);
  for (SIZE_T size : {1u, 7u, 52u, 4096u}) {
    void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, block), size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(static_cast<unsigned char*>(block)[size - 1], 0);
  }
  HeapDestroy(heap);
}

TEST(KernelHeapTest, WalkAnswersTheRegionThenEveryBlock) {
  HANDLE heap = HeapCreate(0, 0, 1 << 20);
  void* a = HeapAlloc(heap, 0, 100);
  void* b = HeapAlloc(heap, 0, 200);
  PROCESS_HEAP_ENTRY entry{};
  // The lock keeps the walk's view still. The first entry is the region, whose committed size
  // covers at least 100 + 200 bytes; then each busy block follows in allocation order.
  ASSERT_TRUE(HeapLock(heap));
  ASSERT_TRUE(HeapWalk(heap, &entry));
  EXPECT_TRUE(entry.wFlags & PROCESS_HEAP_REGION);
  EXPECT_GE(entry.Region.dwCommittedSize, 300u);
  std::vector<void*> seen;
  while (HeapWalk(heap, &entry)) {
    EXPECT_TRUE(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY);
    seen.push_back(entry.lpData);
  }
  // A walk that ran past the last block ends with this error, not with a failure.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  ASSERT_TRUE(HeapUnlock(heap));
  EXPECT_EQ(seen, (std::vector<void*>{a, b}));
  HeapDestroy(heap);
}

TEST(KernelHeapTest, HeapLockHoldsUpNoCallsOfAHeapWithoutSerialisation) {
  constexpr auto kGenerousWait = std::chrono::seconds(10);
  constexpr SIZE_T kBlockSize = 16;
  HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 0, 0);
  ASSERT_NE(heap, nullptr);
  // The lock is held while the other thread allocates and frees. On a heap without serialisation
  // those calls must finish within the wait, not wait for HeapUnlock.
  ASSERT_TRUE(HeapLock(heap));
  auto other = std::async(std::launch::async, [heap] {
    void* block = HeapAlloc(heap, 0, kBlockSize);
    return block != nullptr && HeapFree(heap, 0, block);
  });
  EXPECT_EQ(other.wait_for(kGenerousWait), std::future_status::ready);
  EXPECT_TRUE(HeapUnlock(heap));
  EXPECT_TRUE(vpl::test::GetWithin(other, "the other thread's calls of the heap"));
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST(KernelHeapTest, RejectsBlocksOfOtherHeaps) {
  HANDLE first = HeapCreate(0, 0, 0);
  HANDLE second = HeapCreate(0, 0, 0);
  void* block = HeapAlloc(first, 0, 10);
  // A block of the first heap is foreign to the second: freeing fails and its size reads as
  // (SIZE_T)-1, yet its own heap still frees it.
  EXPECT_FALSE(HeapFree(second, 0, block));
  EXPECT_EQ(HeapSize(second, 0, block), static_cast<SIZE_T>(-1));
  EXPECT_TRUE(HeapFree(first, 0, block));
  HeapDestroy(first);
  HeapDestroy(second);
}

TEST(KernelVersionTest, AnswersWindowsNT5) {
  OSVERSIONINFOA info{};
  // A size field left at zero is refused; only a filled-in size gets the NT 5 answer.
  EXPECT_FALSE(GetVersionExA(&info));
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.dwMajorVersion, 5u);
}

}  // namespace
