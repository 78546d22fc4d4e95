// The command-line switches: the values taken, the ones not taken and what is said about them,
// and the early look for /E.
#include "run/switches.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace run {
namespace {

struct SwitchCase {
  const char* tail;
  std::uint32_t blankMinutes;
  bool sound;
  Switches::Display display;
  std::size_t poolKilobytes;
  bool scriptStatuses = false;
};

TEST(CommandLineTest, ParsesSwitches) {
  using D = Switches::Display;
  const SwitchCase cases[] = {
      {"", 10, true, D::Auto, 256},
      {"/S", 10, false, D::Auto, 256},
      {"/s", 10, false, D::Auto, 256},
      {"/M", 10, true, D::Monochrome, 256},
      {"/c", 10, true, D::Colour, 256},
      {"/MC", 10, true, D::Colour, 256},  // later letters win
      {"/m /C /M", 10, true, D::Monochrome, 256},
      {"/sm", 10, false, D::Monochrome, 256},
      {"/E", 10, true, D::Auto, 256, true},
      {"/e", 10, true, D::Auto, 256, true},
      {"/SE", 10, false, D::Auto, 256, true},
      {"E", 10, true, D::Auto, 256},       // a flag needs its slash
      {"E=1", 10, true, D::Auto, 256},     // and E takes no value
      {"/XVBLF", 10, true, D::Auto, 256},  // letters without a value change nothing
      {"B=5", 5, true, D::Auto, 256},
      {"b=0", 0, true, D::Auto, 256},  // never blank
      {"/B=3", 3, true, D::Auto, 256},
      {"B=1440", 1440, true, D::Auto, 256},
      {"X=512", 10, true, D::Auto, 512},
      {"x=1", 10, true, D::Auto, 1},  // taken as given: the start-up or a halt says the rest
      {"X=0", 10, true, D::Auto, 0},
      {"X=16384", 10, true, D::Auto, 16384},
      {"/S B=2 X=100 /M", 2, false, D::Monochrome, 100},
      {"B=2,X=100", 2, true, D::Auto, 100},
      // A value that cannot be taken keeps the default (and is said, below).
      {"B=99999999999999999999", 10, true, D::Auto, 256},
      {"B=1441", 10, true, D::Auto, 256},
      {"X=16385", 10, true, D::Auto, 256},
      {"B=", 10, true, D::Auto, 256},
      {"B=x", 10, true, D::Auto, 256},
      {"B=5x", 10, true, D::Auto, 256},
      {"B=-1", 10, true, D::Auto, 256},
      {"X=5 X=abc", 10, true, D::Auto, 5},  // the earlier value stands
      // Accepted and ignored.
      {"B =5", 10, true, D::Auto, 256},
      {"/Q", 10, true, D::Auto, 256},
      {"/SQ", 10, true, D::Auto, 256},
      {"S", 10, true, D::Auto, 256},
      {"S=1", 10, true, D::Auto, 256},
      {"/", 10, true, D::Auto, 256},
      {"\"/S\"", 10, true, D::Auto, 256},
      {"--helpx -x", 10, true, D::Auto, 256},
      {"hello world, , ,", 10, true, D::Auto, 256},
  };
  for (const SwitchCase& c : cases) {
    const Switches s = parseSwitches(c.tail);
    EXPECT_EQ(s.blankMinutes, c.blankMinutes) << c.tail;
    EXPECT_EQ(s.sound, c.sound) << c.tail;
    EXPECT_EQ(s.display, c.display) << c.tail;
    EXPECT_EQ(s.poolKilobytes, c.poolKilobytes) << c.tail;
    EXPECT_EQ(s.scriptStatuses, c.scriptStatuses) << c.tail;
  }
}

// Each switch value not taken is reported once, naming the item as typed and what the run does
// instead. Values that are taken, and items that are no switch, give no report.
TEST(CommandLineTest, ValuesNotTakenAreSaid) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"B=5 X=1 X=0 /S --help E=x S=y", {}},
      {"X=abc", {"X=abc: not a number of kilobytes; the memory pool keeps its 256 KB"}},
      {"x=", {"x=: not a number of kilobytes; the memory pool keeps its 256 KB"}},
      {"X=99999999999",
       {"X=99999999999: more than 16384 kilobytes; the memory pool keeps its 256 KB"}},
      {"/B=-1", {"/B=-1: not a number of minutes; the display blanks after 10 minutes"}},
      {"B=1441 X=1e3",
       {"B=1441: more than 1440 minutes; the display blanks after 10 minutes",
        "X=1e3: not a number of kilobytes; the memory pool keeps its 256 KB"}},
  };
  for (const auto& [tail, problems] : cases)
    EXPECT_EQ(parseSwitches(tail).problems, problems) << tail;
}

// The early look for /E, made before anything is allocated, must agree with the full reading.
TEST(CommandLineTest, ScriptStatusesAreFoundAsTheSwitchesFindThem) {
  for (const char* tail :
       {"", "/E", "/e", "a,/SE", "/XE", "E", "E=1", "/E=1", "/Q E", "\"/E\"", "/S /M", "-E"})
    EXPECT_EQ(asksForScriptStatuses(tail), parseSwitches(tail).scriptStatuses) << tail;
}

}  // namespace
}  // namespace run
