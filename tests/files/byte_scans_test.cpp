// The fast line scans against their plain twins, on random bytes thick with the control bytes
// of a text file, at every length up to a few steps of the vector scans, so that every byte
// falls on every place of a step.
#include "files/byte_scans.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace files::testing {
namespace {

std::string randomBytes(std::mt19937& random, std::size_t length) {
  static constexpr char kAlphabet[] = {'a', ' ', '\r', '\n', '\t', '\x1a', '\0', '\x7f', '\x80'};
  std::string bytes;
  // Sparse or thick with control bytes.
  const int spread = std::uniform_int_distribution<int>(1, 40)(random);
  for (std::size_t i = 0; i < length; ++i) {
    const int pick = std::uniform_int_distribution<int>(0, spread)(random);
    bytes += pick < static_cast<int>(sizeof kAlphabet) ? kAlphabet[pick] : 'x';
  }
  return bytes;
}

TEST(ByteScans, LineScanMatchesItsPlainTwin) {
  std::mt19937 random(5);
  for (int round = 0; round < 4000; ++round) {
    const std::string bytes = randomBytes(random, static_cast<std::size_t>(round % 100));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const LineScan fast = scanLine(data, bytes.size());
    const LineScan plain = scanLinePlain(data, bytes.size());
    ASSERT_EQ(fast.lf, plain.lf) << "round " << round;
    // Past the LF each says only "at least lf".
    ASSERT_EQ(std::min(fast.special, fast.lf), std::min(plain.special, plain.lf)) << round;
    ASSERT_EQ(std::min(fast.firstTab, fast.lf), std::min(plain.firstTab, plain.lf)) << round;
  }
}

TEST(ByteScans, LineStartMatchesItsPlainTwin) {
  std::mt19937 random(6);
  for (int round = 0; round < 2000; ++round) {
    const std::string bytes = randomBytes(random, 1 + static_cast<std::size_t>(round % 70));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t at = 0; at < bytes.size(); ++at)
      ASSERT_EQ(lineStartOf(data, bytes.size(), at), lineStartOfPlain(data, at))
          << "round " << round << ", at " << at;
  }
}

}  // namespace
}  // namespace files::testing
