// Making the lines of a fatal halt's report.
#include "failures/halt_report.hpp"

#include <cstdio>

#include "failures/messages.hpp"
#include "platform/version.hpp"

namespace failures {

// Turns the gathered facts of a halt into report text, without calling DOS or drawing on the
// screen. haltReport sets the order of the lines and takes its parts from the other functions;
// shownDosError decides which DOS error is worth showing. Nothing is kept between calls.
std::string reportDate(const platform::DosDateTime& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%2u/%02u/%02u", static_cast<unsigned>(when.month),
                static_cast<unsigned>(when.day), static_cast<unsigned>(when.year % 100));
  return text;
}

std::string reportTime(const platform::DosDateTime& when) {
  int hour = when.hour % 12;
  // Hours 0 and 12 both leave 0 and must read 12, while 13 leaves 1.
  if (hour == 0) hour = 12;
  char text[32];
  std::snprintf(text, sizeof text, "%2d:%02d %s", hour, when.minute, when.hour >= 12 ? "PM" : "AM");
  return text;
}

ShownDosError shownDosError(const HaltFacts& facts) {
  // Tested before the comparison with the halt's code, so a halt that is itself an access denied
  // still names the sharing violation.
  if (facts.lastError == platform::kAccessDenied && facts.version.major >= 3 &&
      facts.extendedError == platform::kSharingViolation)
    return {platform::kSharingViolation, "SHARING VIOLATION"};
  if (facts.lastError == facts.code) return {0, ""};
  // messageFor also has texts for codes beyond the DOS table, so larger numbers must not reach it.
  if (facts.lastError >= kDosMessageCount) return {facts.lastError, "UNKNOWN DOS ERROR"};
  return {facts.lastError, messageFor(facts.lastError)};
}

std::string haltCodeLine(const HaltFacts& facts) {
  char text[128];
  std::snprintf(text, sizeof text, "ERROR CODE:%d %.*s", static_cast<int>(facts.code),
                static_cast<int>(messageFor(facts.code).size()), messageFor(facts.code).data());
  return text;
}

std::vector<std::string> haltReport(const HaltFacts& facts) {
  std::vector<std::string> lines;
  lines.push_back(std::string(platform::kProductName) + " " + platform::kVersionText + " " +
                  reportDate(facts.when) + " " + reportTime(facts.when));
  lines.emplace_back();  // the place of the error: this program has none to give
  lines.push_back(haltCodeLine(facts));
  char text[128];
  const ShownDosError dos = shownDosError(facts);
  std::snprintf(text, sizeof text, "DOS ERROR :%d %.*s", dos.number,
                static_cast<int>(dos.message.size()), dos.message.data());
  lines.emplace_back(text);
  return lines;
}

}  // namespace failures
