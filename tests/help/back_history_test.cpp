// The back history in DOS memory: names pushed while the largest free block stays above 100
// bytes, the oldest dropped when memory runs short, popped newest first.
#include "help/back_history.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/testing/fake_dos.hpp"

namespace help {
namespace {

// Takes blocks until the largest free block is below `below`.
std::vector<std::byte*> fillUntil(platform::Dos& dos, std::size_t below) {
  std::vector<std::byte*> taken;
  for (std::size_t size = 4096; size >= 1; size /= 2)
    while (dos.largestFreeBlock() >= below && dos.largestFreeBlock() >= size)
      if (std::byte* block = dos.allocate(size))
        taken.push_back(block);
      else
        break;
  return taken;
}

TEST(BackHistory, PopsNewestFirst) {
  platform::testing::FakeDos dos;
  BackHistory history(dos);
  EXPECT_TRUE(history.push("help1"));
  EXPECT_TRUE(history.push("ABOUT"));
  EXPECT_EQ(history.pop(), "ABOUT   ");
  EXPECT_EQ(history.pop(), "HELP1   ");
  EXPECT_FALSE(history.pop());
}

TEST(BackHistory, NothingIsPushedWithoutMoreThan100BytesFree) {
  platform::testing::FakeDos dos(16 * 1024);
  const auto taken = fillUntil(dos, 100);
  ASSERT_LT(dos.largestFreeBlock(), 100u);
  BackHistory history(dos);
  EXPECT_FALSE(history.push("HELP1"));
  EXPECT_TRUE(history.empty());
  for (std::byte* block : taken) dos.release(block);
}

TEST(BackHistory, TheOldestNamesGiveWayWhenMemoryRunsShort) {
  platform::testing::FakeDos dos(16 * 1024);
  const std::size_t freeBefore = dos.freeMemory();
  BackHistory history(dos);
  for (const char* name : {"ONE", "TWO", "THREE", "FOUR"}) ASSERT_TRUE(history.push(name));
  auto taken = fillUntil(dos, 100);
  ASSERT_LT(dos.largestFreeBlock(), 100u);
  // Drops names until the largest free block is 100 or more, then pushes only above 100.
  history.push("FIVE");
  EXPECT_LT(history.size(), 5u);
  std::vector<std::string> left;
  while (auto name = history.pop()) left.push_back(*name);
  // What stayed is the newest part, in order.
  const std::vector<std::string> all{"FIVE    ", "FOUR    ", "THREE   ", "TWO     ", "ONE     "};
  ASSERT_FALSE(left.empty());
  const auto start = std::find(all.begin(), all.end(), left.front());
  ASSERT_NE(start, all.end());
  EXPECT_TRUE(std::equal(left.begin(), left.end(), start));
  EXPECT_NE(left.back(), "ONE     ");
  for (std::byte* block : taken) dos.release(block);
  EXPECT_EQ(dos.freeMemory(), freeBefore);
}

}  // namespace
}  // namespace help
