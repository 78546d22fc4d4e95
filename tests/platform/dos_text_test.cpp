// The text rules every layer shares: blank-padded equality, trailing blanks, capitals, columns.
#include "platform/dos_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
namespace {

// Checks the text helpers on plain values, with no shared state, so the tests can run in any
// order. Equality and trimming treat the blank as padding, while tabs and NULs count as text. The
// case functions are run over all 256 byte values, both as characters and as integer codes. The
// last test covers Text, which holds a fixed number of columns and has to agree with the same
// equality rule.
TEST(TextEqual, OnlyTrailingBlanksDoNotCount) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  // The NUL case gives its length, 2, because a view made from the bare literal would stop before
  // the NUL.
  constexpr Case kCases[] = {
      {"IBM", "IBM", true},   {"IBM", "IBM   ", true},
      {"", "    ", true},     {"IBM", " IBM", false},
      {"IBM", "ibm", false},  {"IBM", "IBM\t", false},
      {"IBM", "IBMX", false}, {"IB", "IBM", false},
      {"", "x", false},       {std::string_view("A\0", 2), "A ", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(textEqual(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';
    // Swapped operands check that either side may be the longer, padded one.
    EXPECT_EQ(textEqual(c.b, c.a), c.equal) << '"' << c.b << "\" \"" << c.a << '"';
  }
}

TEST(TrimRight, RemovesBlanksOnlyAndOnlyOnTheRight) {
  EXPECT_EQ(trimRight("  IBM  "), "  IBM");
  EXPECT_EQ(trimRight("IBM\t "), "IBM\t");
  EXPECT_EQ(trimRight("    "), "");
  EXPECT_EQ(trimRight(""), "");
}

TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  std::string all;
  // Each byte sits at the index equal to its own value, so upper[code] is the result for code.
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  const std::string upper = upperCase(all);
  for (int code = 0; code < 256; ++code) {
    const int expected = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    // Without the cast, codes from 128 up would read as negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(upper[static_cast<std::size_t>(code)]), expected)
        << "code " << code;
    EXPECT_EQ(upperCase(static_cast<std::uint8_t>(code)), expected) << "code " << code;
  }
  // Key codes above a byte (an extended key's scan code times 256) stay as they are, even when
  // their low byte is a small letter.
  EXPECT_EQ(upperCase(0x3B00 + 'a'), 0x3B00 + 'a');
  EXPECT_EQ(upperCase(int{'r'}), int{'R'});
  EXPECT_EQ(upperCase(-1), -1);
}

TEST(LowerCase, ChangesOnlyTheLettersAToZ) {
  for (int code = 0; code < 256; ++code) {
    const int expected = code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code;
    EXPECT_EQ(lowerCase(static_cast<std::uint8_t>(code)), expected) << "code " << code;
    EXPECT_EQ(static_cast<unsigned char>(lowerCase(static_cast<char>(code))), expected)
        << "code " << code;
  }
  EXPECT_EQ(lowerCase(0x3B00 + 'A'), 0x3B00 + 'A');
  EXPECT_EQ(lowerCase(int{'R'}), int{'r'});
}

TEST(Text, StoresPaddedOrCutAndComparesLikeItsRule) {
  Text<5> text("IBM");
  EXPECT_EQ(text.view(), "IBM  ");
  EXPECT_TRUE(text == "IBM");
  EXPECT_FALSE(text == "IBM  X");
  text = "ABCDEFG";
  EXPECT_EQ(text.view(), "ABCDE");
  EXPECT_EQ(text.column(1), 'A');
  EXPECT_EQ(text.column(5), 'E');
  EXPECT_EQ(text.column(0), ' ');
  EXPECT_EQ(text.column(6), ' ');
  // Arguments are the first column, counted from 1, and a width: columns 4 and 5 hold D and E, and
  // 6 and 7 lie past the end and read as blanks.
  EXPECT_EQ(text.columns(4, 4), "DE  ");
  EXPECT_EQ(text.columns(9, 2), "  ");
  EXPECT_EQ(Text<3>().view(), "   ");
}

}  // namespace
}  // namespace platform
