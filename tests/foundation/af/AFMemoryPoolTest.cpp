#include "foundation/af/AFMemoryPool.h"

#include <gtest/gtest.h>

#include <vector>

// Whether the build carries the leak checker: gcc says so with its macro,
// clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VPL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VPL_LEAK_CHECKED 1
#endif
#endif

namespace {

TEST(AFMemoryPoolTest, RoundsRequestsToFourBytesAndCountsThem) {
  AFMemoryPool pool(1 << 20);
  ASSERT_NE(pool.GetHeap(), nullptr);
  void* block = ALAllocate(1, &pool, kALMayFail);
  ASSERT_NE(block, nullptr);
  // One byte plus the 48-byte block overhead, rounded up to a multiple of 4.
  EXPECT_EQ(pool.GetBytesInUse(), 52u);
  EXPECT_GE(pool.GetFootprint(), 52u);
  operator delete(block);
  EXPECT_EQ(pool.GetBytesInUse(), 0u);
  EXPECT_EQ(pool.GetPeakBytesInUse(), 52u);
}

TEST(AFMemoryPoolTest, RefusesPastItsMaximumAndRecovers) {
  AFMemoryPool pool(4096);
  // More blocks of 100 bytes than 4096 bytes hold: a pool that never
  // refuses fails the test instead of taking all the machine's memory.
  constexpr size_t kMostBlocks = 4096 / 100 + 1;
  std::vector<void*> blocks;
  while (blocks.size() < kMostBlocks) {
    void* block = ALAllocate(100, &pool, kALMayFail);
    if (block == nullptr) break;
    blocks.push_back(block);
  }
  EXPECT_FALSE(blocks.empty());
  EXPECT_LT(blocks.size(), kMostBlocks);
  EXPECT_LE(pool.GetPeakFootprint(), 4096u);
  const uint32_t full = pool.GetBytesInUse();
  operator delete(blocks.back());
  blocks.pop_back();
  EXPECT_LT(pool.GetBytesInUse(), full);
  void* again = ALAllocate(100, &pool, kALMayFail);
  EXPECT_NE(again, nullptr);
  blocks.push_back(again);
  for (void* block : blocks) operator delete(block);
  EXPECT_EQ(pool.GetBytesInUse(), 0u);
}

TEST(AFMemoryPoolTest, BlocksFromThePoolGoBackToItWhateverIsGlobal) {
  AFMemoryPool pool(1 << 20);
  ALAllocator* saved = ALGlobalAllocator;
  ALGlobalAllocator = &pool;
  void* fromPool = ALAllocate(64, ALGlobalAllocator, kALMustSucceed);
  ALGlobalAllocator = nullptr;
  EXPECT_GT(pool.GetBytesInUse(), 0u);
  operator delete(fromPool);
  EXPECT_EQ(pool.GetBytesInUse(), 0u);
  ALGlobalAllocator = saved;
}

// Only the leak checker of the sanitizer build can see a block the heap
// kept after the pool went; elsewhere the test is skipped, not passed, and
// the other builds' runs leave it out by its name.
TEST(AFMemoryPoolTest, DestroyingThePoolFreesWhatIsLeftInItUnderTheLeakChecker) {
#ifndef VPL_LEAK_CHECKED
  GTEST_SKIP() << "meaningful only under the leak checker of the sanitizer build";
#endif
  auto* pool = new AFMemoryPool(1 << 16);
  ASSERT_NE(ALAllocate(1000, pool, kALMayFail), nullptr);
  EXPECT_GT(pool->GetBytesInUse(), 1000u);
  delete pool;
}

}  // namespace
