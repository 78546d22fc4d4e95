// The questions a user can ask on the command line (--help, --version): which one is found,
// and what the answers say.
#include "failures/questions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace failures {
namespace {

TEST(QuestionsTest, TheFirstQuestionAmongTheItemsIsAsked) {
  const std::pair<const char*, Question> cases[] = {
      {"", Question::None},
      {"--help", Question::Help},
      {"-h", Question::Help},
      {"/?", Question::Help},
      {"--version", Question::Version},
      {"/S X=1 a,--help", Question::Help},  // among other items, after a comma too
      {"w w w w w w w w w w w w w w w w w w w --help", Question::Help},  // 19 items: still asked
      {"--version --help", Question::Version},
      {"--helpx -x -H /?x --Help", Question::None},  // ordinary items
      {"\"--help \"", Question::None},               // an argument with a blank is one item
  };
  for (const auto& [tail, question] : cases) EXPECT_EQ(questionAsked(tail), question) << tail;
}

TEST(QuestionsTest, TheUsageTextIsShortAndNamesWhatAScriptNeeds) {
  // The run's GNU-style switches, --help and --version among them, come from its switch table
  // (tested in tests/run/): the usage only puts them in their place.
  const std::string switchLines = "  -o, --output=FILE  write FILE\n  -f, --format=NAME  in NAME\n";
  const std::string usage(usageText(switchLines));
  EXPECT_NE(usage.find("\nSwitches:\n" + switchLines), std::string::npos) << usage;
  EXPECT_TRUE(usage.starts_with("Usage: quotewell [SWITCH]... [CAPTURE]...\n"));
  EXPECT_LT(std::count(usage.begin(), usage.end(), '\n'), 40);
  for (const char* needed : {"IN", "OUTQ", "DJNR.PRN", "/E", "/S", "/M", "/C", "B=", "X=", "130",
                             "quotewell: ", "See quotewell(1)."})
    EXPECT_NE(usage.find(needed), std::string::npos) << needed;
  EXPECT_TRUE(usage.ends_with("\n"));
}

TEST(QuestionsTest, TheVersionIsTheReleaseAndTheLicence) {
  const std::string version = versionText();
  EXPECT_TRUE(version.starts_with("quotewell 1.0\n")) << version;
  EXPECT_NE(version.find("MIT License"), std::string::npos);
}

}  // namespace
}  // namespace failures
