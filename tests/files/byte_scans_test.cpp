// The line scans that look at many bytes in one step must give what their plain twins give
// byte by byte. The input is random bytes, often a text file's control bytes, at every length
// up to a few steps, so that every byte falls on every place of a step.
#include "files/byte_scans.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace files::testing {
namespace {

std::string randomBytes(std::mt19937& random, std::size_t length) {
  static constexpr char kAlphabet[] = {'a', ' ', '\r', '\n', '\t', '\x1a', '\0', '\x7f', '\x80'};
  std::string bytes;
  // Some inputs hold few control bytes, others many.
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
    // When the CR, Ctrl-Z or tab comes after the LF, a scan only promises a place at or past
    // the LF, so only that much is compared.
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
