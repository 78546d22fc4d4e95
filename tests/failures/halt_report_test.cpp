// The lines of the halt report: the date and time, and which DOS error it names.
#include "failures/halt_report.hpp"

#include <gtest/gtest.h>

namespace failures {
namespace {

platform::DosDateTime at(int year, int month, int day, int hour, int minute) {
  return {year, month, day, hour, minute};
}

TEST(HaltReportTest, DateAndTime) {
  struct Case {
    platform::DosDateTime when;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {at(2026, 1, 5, 0, 5), " 1/05/26", "12:05 AM"},  // midnight reads 12, not 0
      {at(2026, 12, 31, 12, 0), "12/31/26", "12:00 PM"},
      {at(2026, 7, 4, 11, 59), " 7/04/26", "11:59 AM"},
      {at(2026, 7, 4, 13, 7), " 7/04/26", " 1:07 PM"},
      {at(1999, 3, 9, 23, 59), " 3/09/99", "11:59 PM"},
      {at(2000, 10, 10, 9, 30), "10/10/00", " 9:30 AM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reportDate(c.when), c.date);
    EXPECT_EQ(reportTime(c.when), c.time);
  }
}

struct DosErrorCase {
  std::uint16_t code;
  platform::DosError last;
  platform::DosError extended;
  std::uint8_t major;
  const char* line;
};

TEST(HaltReportTest, DosErrorRulesInOrder) {
  const DosErrorCase cases[] = {
      {8, 5, 32, 3, "DOS ERROR :32 SHARING VIOLATION"},  // sharing violation from version 3
      {8, 5, 32, 2, "DOS ERROR :5 ACCESS DENIED"},       // no extended error before 3
      {8, 5, 5, 3, "DOS ERROR :5 ACCESS DENIED"},
      {5, 5, 32, 3, "DOS ERROR :32 SHARING VIOLATION"},  // the sharing rule comes first
      {8, 8, 0, 3, "DOS ERROR :0 "},                     // the same as the halt code: not named
      {1000, 19, 0, 3, "DOS ERROR :19 UNKNOWN DOS ERROR"},
      {1000, 33, 0, 3, "DOS ERROR :33 UNKNOWN DOS ERROR"},  // above 18, though 33 has a text
      {1000, 18, 0, 3, "DOS ERROR :18 NO MORE FILES"},
      {1000, 2, 0, 3, "DOS ERROR :2 FILE NOT FOUND"},
      {1000, 0, 0, 3, "DOS ERROR :0 "},
  };
  for (const DosErrorCase& c : cases) {
    HaltFacts facts;
    facts.code = c.code;
    facts.lastError = c.last;
    facts.extendedError = c.extended;
    facts.version = {c.major, 30};
    EXPECT_EQ(haltReport(facts).at(3), c.line) << c.code << " " << c.last << " " << c.extended;
  }
}

TEST(HaltReportTest, FourLinesForMemoryAndInternalHalts) {
  HaltFacts facts;
  facts.code = 8;
  facts.lastError = 2;
  facts.version = {5, 0};
  facts.when = at(2026, 3, 14, 15, 9);
  const std::string first = "Quotewell v1.0  3/14/26  3:09 PM";  // as the title bar names it
  EXPECT_EQ(haltReport(facts),
            (std::vector<std::string>{first, "", "ERROR CODE:8 INSUFFICIENT MEMORY",
                                      "DOS ERROR :2 FILE NOT FOUND"}));
  facts.code = 1000;
  EXPECT_EQ(haltReport(facts).at(2), "ERROR CODE:1000 ** INTERNAL ERROR **");
  facts.code = 1042;
  EXPECT_EQ(haltReport(facts).at(2), "ERROR CODE:1042 ** INTERNAL ERROR **");
}

}  // namespace
}  // namespace failures
