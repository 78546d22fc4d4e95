// Splitting the command tail into items: how blanks, commas, quotes and a CR separate them.
#include "failures/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace failures {
namespace {

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(CommandLineTest, CountsItems) {
  const std::pair<std::string, int> cases[] = {
      {"", 0},
      {"   ", 0},
      {"a", 1},
      {" a   b ", 2},
      {"a\tb", 2},
      {"a,b", 2},  // a comma after an item only separates
      {"a , b", 2},
      {",a", 2},  // a comma with nothing before it is an empty item
      {" , a", 2},
      {"a,,b", 3},  // so is one with another comma before it
      {"a, ,b", 3},
      {",,", 2},
      {"a,", 1},
      {"\"a b\"", 1},  // quotes hold blanks and commas
      {"\"a, b\" c", 2},
      {"x\"a b\"y z", 2},
      {"\"open a b", 1},  // an unclosed quote runs to the end
      {"\"\"", 1},
      {"a b\rc d", 2},  // the tail ends at a carriage return
      {repeat(" word", 18), 18},
      {repeat(" word", 19), 19},
      {repeat(",", 18), 18},
      {repeat(",", 19), 19},
  };
  for (const auto& [tail, count] : cases)
    EXPECT_EQ(countCommandItems(tail), count) << "[" << tail << "]";
}

TEST(CommandLineTest, ItemsKeepTheirText) {
  EXPECT_EQ(commandItems(" a,,\"b c\",d "),
            (std::vector<std::string_view>{"a", "", "\"b c\"", "d"}));
}

}  // namespace
}  // namespace failures
