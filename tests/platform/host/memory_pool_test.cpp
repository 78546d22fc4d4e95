// The memory pool that stands for DOS memory: first fit, the largest free block, holes that
// join when freed, and requests that must fail.
#include "platform/host/memory_pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace {

TEST(MemoryPool, GivesAlignedDisjointBlocksUntilFull) {
  MemoryPool pool(4096);
  const std::size_t atStart = pool.freeBytes();
  EXPECT_EQ(pool.largestFreeBlock(), atStart);
  EXPECT_GT(atStart, 4000u);
  EXPECT_LE(atStart, 4096u);

  std::vector<std::byte*> blocks;
  while (std::byte* b = pool.allocate(100)) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
    for (std::byte* other : blocks) EXPECT_TRUE(b >= other + 100 || b + 100 <= other);
    std::fill(b, b + 100, std::byte{0xAA});
    blocks.push_back(b);
  }
  EXPECT_GE(blocks.size(), 25u);
  EXPECT_LT(pool.largestFreeBlock(), 100u);
  for (std::byte* b : blocks) pool.release(b);
  EXPECT_EQ(pool.freeBytes(), atStart);
  EXPECT_EQ(pool.largestFreeBlock(), atStart);
}

TEST(MemoryPool, LargestFreeBlockIsExactlyAllocatable) {
  MemoryPool pool(8192);
  std::byte* a = pool.allocate(1000);
  ASSERT_NE(a, nullptr);
  const std::size_t largest = pool.largestFreeBlock();
  EXPECT_EQ(pool.allocate(largest + 1), nullptr);
  std::byte* b = pool.allocate(largest);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pool.largestFreeBlock(), 0u);
  EXPECT_EQ(pool.allocate(1), nullptr);
}

TEST(MemoryPool, FragmentationLimitsTheLargestBlockAndReleaseCoalesces) {
  MemoryPool pool(16 * 1024);
  std::vector<std::byte*> blocks;
  for (int i = 0; i < 8; ++i) blocks.push_back(pool.allocate(1024));
  std::byte* tail = pool.allocate(pool.largestFreeBlock());
  ASSERT_NE(tail, nullptr);

  // Free every other block: lots of free memory, but no piece larger than one block.
  for (int i = 0; i < 8; i += 2) pool.release(blocks[i]);
  EXPECT_GE(pool.freeBytes(), 4 * 1024u);
  EXPECT_LT(pool.largestFreeBlock(), 2 * 1024u);
  EXPECT_EQ(pool.allocate(2048), nullptr);

  // Releasing the neighbours joins the holes on both sides.
  pool.release(blocks[1]);
  EXPECT_GE(pool.largestFreeBlock(), 3 * 1024u);
  std::byte* big = pool.allocate(3 * 1024);
  EXPECT_EQ(big, blocks[0]);  // first fit: the lowest hole that is large enough
}

TEST(MemoryPool, FirstFitSeesEveryHoleWhateverTheOrderOfReleases) {
  MemoryPool pool(16 * 1024);
  std::byte* a = pool.allocate(256);
  std::byte* b = pool.allocate(256);
  std::byte* c = pool.allocate(256);
  ASSERT_TRUE(a && b && c);

  // A hole above a lower one that opens later.
  pool.release(b);
  pool.release(a);
  EXPECT_EQ(pool.allocate(512), a);  // the two holes joined
  pool.release(a);

  // A request too big for the low hole is served above it; the hole still serves the next.
  std::byte* big = pool.allocate(1024);
  EXPECT_GT(big, c);
  EXPECT_EQ(pool.allocate(100), a);
  std::byte* second = pool.allocate(100);  // from what is left of the hole
  EXPECT_TRUE(second > a && second < c);

  // Filled to the last byte, then one block freed: exactly that block is found.
  while (pool.allocate(16)) {
  }
  pool.release(c);
  EXPECT_EQ(pool.allocate(256), c);
  EXPECT_EQ(pool.allocate(16), nullptr);
}

TEST(MemoryPool, ReleasingNullOrTwiceChangesNothing) {
  MemoryPool pool(4096);
  std::byte* a = pool.allocate(64);
  pool.release(nullptr);
  pool.release(a);
  const std::size_t free = pool.freeBytes();
  pool.release(a);
  EXPECT_EQ(pool.freeBytes(), free);
}

TEST(MemoryPool, TooSmallOrOversizedRequestsFail) {
  MemoryPool tiny(8);
  EXPECT_EQ(tiny.allocate(1), nullptr);
  EXPECT_EQ(tiny.freeBytes(), 0u);
  MemoryPool pool(1024);
  EXPECT_EQ(pool.allocate(2048), nullptr);
  EXPECT_EQ(pool.allocate(SIZE_MAX), nullptr);
  EXPECT_EQ(pool.size(), 1024u);
}

}  // namespace
}  // namespace platform
