// The byte buffer behind the write-behind: appends of every length, growing, clearing and
// moving must keep every byte in order.
#include "platform/host/write_buffer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::WriteBuffer;

std::vector<std::byte> patternBytes(std::size_t count, std::uint8_t seed) {
  std::vector<std::byte> bytes(count);
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<std::byte>(static_cast<std::uint8_t>(seed + i * 7));
  return bytes;
}

std::vector<std::byte> contents(const WriteBuffer& buffer) {
  return {buffer.data(), buffer.data() + buffer.size()};
}

// An append of every length, after every length already held, must leave the held bytes and
// then the new ones, byte for byte: an off-by-one in the copy or the size would show here.
TEST(WriteBufferTest, AppendsOfEveryShortLengthKeepEveryByte) {
  for (std::size_t held = 0; held <= 20; ++held) {
    for (std::size_t count = 0; count <= 40; ++count) {
      WriteBuffer buffer;
      buffer.reserve(64);
      std::vector<std::byte> model = patternBytes(held, 1);
      buffer.append(model);
      const std::vector<std::byte> more = patternBytes(count, 101);
      buffer.append(more);
      model.insert(model.end(), more.begin(), more.end());
      ASSERT_EQ(contents(buffer), model) << "held " << held << ", appended " << count;
    }
  }
}

// An append of two parts, a line and its end, leaves what two appends leave.
TEST(WriteBufferTest, AppendOfTwoPartsIsTwoAppends) {
  for (std::size_t held = 0; held <= 20; ++held) {
    for (std::size_t count = 0; count <= 24; ++count) {
      for (std::size_t endCount = 0; endCount <= 3; ++endCount) {
        WriteBuffer both;
        WriteBuffer twice;
        both.reserve(16);  // small: some appends must grow it
        const std::vector<std::byte> start = patternBytes(held, 1);
        const std::vector<std::byte> line = patternBytes(count, 101);
        const std::vector<std::byte> end = patternBytes(endCount, 13);
        both.append(start);
        both.append(line, end);
        twice.append(start);
        twice.append(line);
        twice.append(end);
        ASSERT_EQ(contents(both), contents(twice))
            << "held " << held << ", line " << count << ", end " << endCount;
      }
    }
  }
}

TEST(WriteBufferTest, GrowsPastWhatWasReservedWithoutLosingBytes) {
  WriteBuffer buffer;
  buffer.reserve(16);
  std::vector<std::byte> model;
  for (std::size_t count : {10, 10, 3, 100, 1, 5000}) {
    const std::vector<std::byte> more = patternBytes(count, static_cast<std::uint8_t>(count));
    buffer.append(more);
    model.insert(model.end(), more.begin(), more.end());
  }
  EXPECT_EQ(contents(buffer), model);
}

TEST(WriteBufferTest, ClearingKeepsTheStorageAndMovingEmptiesTheSource) {
  WriteBuffer buffer;
  buffer.append(patternBytes(12, 3));
  WriteBuffer taken = std::move(buffer);
  EXPECT_TRUE(
      buffer.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_EQ(contents(taken), patternBytes(12, 3));

  taken.clear();
  EXPECT_TRUE(taken.empty());
  taken.append(patternBytes(5, 9));
  EXPECT_EQ(contents(taken), patternBytes(5, 9));

  buffer = std::move(taken);
  EXPECT_TRUE(taken.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(contents(buffer), patternBytes(5, 9));
}

}  // namespace
