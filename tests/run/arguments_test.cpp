// The program's arguments: what each one means, which are refused and what is said then, the
// question that wins over everything, the nearest switch to a typo, and the early look for /E.
#include "run/arguments.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "run/nearest_switch.hpp"

namespace run {
namespace {

using failures::Question;

// Puts "|" between lines, so {"a", "b"} gives "a|b" and an empty list gives "". The separator
// depends on what is gathered so far, so an empty first line leaves no trace: {"", "a"} also gives
// "a".
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += (out.empty() ? "" : "|") + line;
  return out;
}

// One row of the table below. An output of std::nullopt means no output switch was given, which
// differs from the empty string that "--output=" leaves. The question comes last and has a
// default, so rows that ask nothing leave it out.
struct ArgumentsCase {
  std::vector<std::string> arguments;
  std::vector<std::string> captures;
  std::optional<std::string> output;
  std::string refusal;  // the lines joined by "|"
  Question question = Question::None;
};

// The tail of a refusal's first line. It is a std::string so that a literal can be added in front
// of it; two plain literals would not add with "+".
const std::string kLists = "; quotewell --help lists the switches";

TEST(ArgumentsTest, EachArgumentHasOneMeaning) {
  const ArgumentsCase cases[] = {
      {{}, {}, std::nullopt, ""},
      {{"DJNR.PRN"}, {"DJNR.PRN"}, std::nullopt, ""},
      {{"monday.prn", "/home/user/quotes/tuesday.prn"},
       {"monday.prn", "/home/user/quotes/tuesday.prn"},
       std::nullopt,
       ""},
      {{"a,b.prn"}, {"a,b.prn"}, std::nullopt, ""},  // a comma stays in a name
      {{"my capture.prn"}, {"my capture.prn"}, std::nullopt, ""},
      {{"/E,monday.prn"}, {"/E,monday.prn"}, std::nullopt, ""},  // not switches only
      {{"/tmp/x=1"}, {"/tmp/x=1"}, std::nullopt, ""},            // "/" before the "="
      {{"a.b=c"}, {"a.b=c"}, std::nullopt, ""},                  // "." before the "="
      {{"-"}, {"-"}, std::nullopt, ""},
      {{"-", "-o", "-"}, {"-"}, "-", ""},
      {{"-o", "out.csv", "a.prn"}, {"a.prn"}, "out.csv", ""},
      {{"-oout.csv"}, {}, "out.csv", ""},
      {{"--output=out.csv"}, {}, "out.csv", ""},
      {{"--output", "out.csv"}, {}, "out.csv", ""},
      {{"--output="}, {}, "", ""},
      {{"-o", "NONE"}, {}, "NONE", ""},
      {{"-o", "a", "-o", "b"}, {}, "b", ""},  // the last one wins
      {{"-o", "--help"}, {}, "--help", ""},   // a value is the next argument, whatever it is
      {{"--", "-x", "--help", "/E"}, {"-x", "--help", "/E"}, std::nullopt, ""},
      {{"a", "--", "--"}, {"a", "--"}, std::nullopt, ""},
      {{"/E", "/S,/M", "B=5", ",,,", "X=64"}, {}, std::nullopt, ""},
      // Refused: unknown GNU-style switches, with the nearest one when it is close.
      {{"--hlep"},
       {},
       std::nullopt,
       "unknown switch \"--hlep\"" + kLists + "|did you mean \"--help\"?"},
      {{"--verison"},
       {},
       std::nullopt,
       "unknown switch \"--verison\"" + kLists + "|did you mean \"--version\"?"},
      {{"--HELP"},
       {},
       std::nullopt,
       "unknown switch \"--HELP\"" + kLists + "|did you mean \"--help\"?"},
      {{"--ouptut=x"},
       {},
       std::nullopt,
       "unknown switch \"--ouptut=x\"" + kLists + "|did you mean \"--output\"?"},
      {{"--frobnicate"}, {}, std::nullopt, "unknown switch \"--frobnicate\"" + kLists},
      {{"-E"}, {}, std::nullopt, "unknown switch \"-E\"" + kLists + "|did you mean \"/E\"?"},
      {{"-s"}, {}, std::nullopt, "unknown switch \"-s\"" + kLists + "|did you mean \"/S\"?"},
      {{"-V"}, {}, std::nullopt, "unknown switch \"-V\"" + kLists},
      {{"-help"},
       {},
       std::nullopt,
       "unknown switch \"-help\"" + kLists + "|did you mean \"--help\"?"},
      // Refused: the DOS switch form without a DOS switch.
      {{"/Q"}, {}, std::nullopt, "unknown switch \"/Q\"" + kLists},
      {{"/SQ"}, {}, std::nullopt, "unknown switch \"/SQ\"" + kLists},
      {{"Y=3"}, {}, std::nullopt, "unknown switch \"Y=3\"" + kLists},
      {{"BB=5"}, {}, std::nullopt, "unknown switch \"BB=5\"" + kLists},
      // Refused: a value missing or not wanted. The first refusal is the only one.
      {{"-o"}, {}, std::nullopt, "the switch \"-o\" needs a value: -o FILE" + kLists},
      {{"a.prn", "--output"},
       {},
       std::nullopt,
       "the switch \"--output\" needs a value: --output FILE" + kLists},
      {{"--help=yes"}, {}, std::nullopt, "the switch \"--help\" takes no value" + kLists},
      {{"-hx"}, {}, std::nullopt, "unknown switch \"-hx\"" + kLists},
      {{"/Q", "--hlep"}, {}, std::nullopt, "unknown switch \"/Q\"" + kLists},
      // A question wins over everything but "--".
      {{"--help"}, {}, std::nullopt, "", Question::Help},
      {{"-h"}, {}, std::nullopt, "", Question::Help},
      {{"/?"}, {}, std::nullopt, "", Question::Help},
      {{"/E,/?"}, {}, std::nullopt, "", Question::Help},
      {{"--version", "--help"}, {}, std::nullopt, "", Question::Version},
      {{"--hlep", "--help"}, {}, std::nullopt, "", Question::Help},
      {{"a.prn", "--version"}, {}, std::nullopt, "", Question::Version},
      {{"--", "--help"}, {"--help"}, std::nullopt, ""},
  };
  // The checks go from what overrides to what is overridden: the question, then the refusal, then
  // the captures and the output.
  for (const ArgumentsCase& c : cases) {
    const Arguments read = readArguments(c.arguments);
    const std::string what = joined(c.arguments);
    EXPECT_EQ(read.question, c.question) << what;
    if (c.question != Question::None) continue;  // nothing else matters then
    EXPECT_EQ(joined(read.refusal), c.refusal) << what;
    // After a refusal the captures and the output are not compared, so the {} and std::nullopt in
    // those rows are fillers. The row {"a.prn", "--output"}, for one, makes no claim about whether
    // "a.prn" was kept.
    if (!c.refusal.empty()) continue;
    EXPECT_EQ(read.captures, c.captures) << what;
    EXPECT_EQ(read.output, c.output) << what;
  }
}

// The sound is on unless /S acts, and the script statuses are off unless /E acts. A true sound or
// a false scriptStatuses below therefore shows that the switch was taken as text of a name.
TEST(ArgumentsTest, DosSwitchesActOnlyInArgumentsOfSwitches) {
  EXPECT_FALSE(readArguments({"/S,/M", "B=5", "X=64"}).switches.sound);
  EXPECT_EQ(readArguments({"/S,/M", "B=5", "X=64"}).switches.blankMinutes, 5u);
  EXPECT_EQ(readArguments({"/S,/M"}).switches.display, Switches::Display::Monochrome);
  EXPECT_EQ(readArguments({"X=64"}).switches.poolKilobytes, 64u);
  // In a capture's name, or after "--", they are part of the name.
  EXPECT_TRUE(readArguments({"/S,a.prn"}).switches.sound);
  EXPECT_TRUE(readArguments({"--", "/S"}).switches.sound);
  EXPECT_FALSE(readArguments({"--", "/E"}).switches.scriptStatuses);
}

// The two readings are compared with each other, not with a fixed answer, so a change to how /E is
// recognised must be made in both. The rows cover case, joined letters, commas, quotes, blanks
// inside an argument, and "--" on either side of /E.
TEST(ArgumentsTest, TheEarlyLookForScriptStatusesAgreesWithTheReading) {
  const std::vector<std::vector<std::string>> cases = {
      {"/E"},     {"/e"},    {"/SE"}, {"/S,/E"}, {"a.prn", "/E"},   {"--", "/E"}, {"/E,a.prn"},
      {"\"/E\""}, {"/E /S"}, {"E"},   {"-E"},    {"a", "--", "/E"}, {"B=5,/E"},   {"/E", "--", "x"},
  };
  for (const auto& arguments : cases) {
    // Holds the arguments alone, with no program name in front and no null pointer at the end, so
    // the count passed along is what bounds it. The pointers reach into the strings of the row,
    // which outlive this list.
    std::vector<const char*> argv;
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    const Arguments read = readArguments(arguments);
    // The row {"-E"} ends here, since that spelling is refused as an unknown switch.
    if (!read.refusal.empty()) continue;  // a refusal reads no further
    EXPECT_EQ(argumentsAskForScriptStatuses(static_cast<int>(argv.size()), argv.data()),
              read.switches.scriptStatuses)
        << joined(arguments);
  }
}

// Driven by the switch table itself, so a switch added there is tried here in all its spellings
// without a change to this test.
TEST(ArgumentsTest, EverySwitchOfTheTableIsReadByItsNames) {
  for (const GnuSwitch& entry : gnuSwitches()) {
    std::vector<std::vector<std::string>> spellings;
    const std::string longName = "--" + std::string(entry.name);
    // An empty value name marks a switch that takes no value: it has the long spelling and, with a
    // letter, the short one. With a value there are up to four, as in "--output=v", "--output"
    // "v", "-o" "v" and "-ov".
    if (entry.valueName.empty()) {
      spellings.push_back({longName});
      // A letter of 0 means there is no short form. The std::string is needed because adding a
      // char to the bare literal would move a pointer instead of joining text.
      if (entry.letter != 0) spellings.push_back({std::string("-") + entry.letter});
    } else {
      spellings.push_back({longName + "=v"});
      spellings.push_back({longName, "v"});
      if (entry.letter != 0) {
        spellings.push_back({std::string("-") + entry.letter, "v"});
        spellings.push_back({std::string("-") + entry.letter + "v"});
      }
    }
    for (const auto& arguments : spellings) {
      const Arguments read = readArguments(arguments);
      EXPECT_TRUE(read.refusal.empty()) << joined(arguments) << ": " << joined(read.refusal);
      // Shows that a separate "v" was taken as the switch's value; left over, it would have become
      // a capture.
      EXPECT_TRUE(read.captures.empty()) << joined(arguments);
    }
  }
}

TEST(ArgumentsTest, ThePriceSwitchesCarryTheirValuesAsGiven) {
  // Mixes the spellings on purpose: value after "=", value as the next argument, and a letter. The
  // second "--append" follows "--", so it must come out as a capture while the first one sets the
  // flag.
  const Arguments read =
      readArguments({"-f", "beancount", "--date=2027-01-02", "--currency", "EUR",
                     "--namespace=AMEX", "--map", "my map", "--append", "--", "--append"});
  EXPECT_TRUE(read.refusal.empty()) << joined(read.refusal);
  EXPECT_EQ(read.prices.format, "beancount");
  EXPECT_EQ(read.prices.date, "2027-01-02");
  EXPECT_EQ(read.prices.currency, "EUR");
  EXPECT_EQ(read.prices.nameSpace, "AMEX");
  EXPECT_EQ(read.prices.mapFile, "my map");
  EXPECT_TRUE(read.prices.append);
  EXPECT_EQ(read.captures, std::vector<std::string>{"--append"});
  // Unchecked here: the values are checked once the run has its DOS.
  EXPECT_EQ(readArguments({"--format=qif"}).prices.format, "qif");
  EXPECT_FALSE(readArguments({"monday.prn"}).prices.format.has_value());
  EXPECT_EQ(joined(readArguments({"--apend"}).refusal),
            "unknown switch \"--apend\"" + kLists + "|did you mean \"--append\"?");
}

TEST(ArgumentsTest, TheHelpHasALineForEverySwitch) {
  const std::string help = switchHelp();
  for (const GnuSwitch& entry : gnuSwitches()) {
    const std::string spelled = "--" + std::string(entry.name) +
                                (entry.valueName.empty() ? "" : "=" + std::string(entry.valueName));
    // Finds the first place the spelling occurs, which must be the switch's own line. A help text
    // higher up that mentions the same spelling would make the check below look at the wrong line.
    const auto at = help.find(spelled);
    // Stops the test here, because substr with npos as its start would throw.
    ASSERT_NE(at, std::string::npos) << spelled;
    const auto lineEnd = help.find('\n', at);
    EXPECT_NE(help.substr(at, lineEnd - at).find(entry.help), std::string::npos) << spelled;
  }
  // The bare "--" is looked for separately, as it is not spelled from a table entry's name.
  EXPECT_NE(help.find("  --   "), std::string::npos);
  EXPECT_TRUE(help.ends_with("\n"));
}

TEST(NearestSwitchTest, CountsEditsAndKeepsWithinTwo) {
  EXPECT_EQ(switchEdits("--help", "--help"), 0u);
  EXPECT_EQ(switchEdits("--hlep", "--help"), 1u);  // two neighbours swapped
  // Letter case costs nothing, which is how "--HELP" earns its suggestion.
  EXPECT_EQ(switchEdits("--HeLp", "--help"), 0u);
  EXPECT_EQ(switchEdits("--hel", "--help"), 1u);
  EXPECT_EQ(switchEdits("--hepl", "--help"), 1u);
  EXPECT_EQ(switchEdits("", "--help"), 6u);
  // A swapped pair may not be edited again. Otherwise "abc" could become "ac", then "ca", in two
  // steps; here it takes three, such as dropping "a" and replacing both remaining letters.
  EXPECT_EQ(switchEdits("abc", "ca"), 3u);
  const std::string_view candidates[] = {"--help", "--version", "--output"};
  // Two edits, the most that is still accepted: put an "e" after the "h" and drop the one at the
  // end. The next one needs a single swap of "t" and "u".
  EXPECT_EQ(nearestSwitch("--hlpe", candidates), std::optional<std::string_view>("--help"));
  EXPECT_EQ(nearestSwitch("--outptu", candidates), std::optional<std::string_view>("--output"));
  // Four edits from "--help": three letters replaced and one added.
  EXPECT_EQ(nearestSwitch("--xyz", candidates), std::nullopt);
  EXPECT_EQ(nearestSwitch("--vers", candidates), std::nullopt);  // three edits
}

}  // namespace
}  // namespace run
