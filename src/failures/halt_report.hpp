// The report of a fatal halt, four lines: the program and the date and time; the place of
// the error (always empty in this program); the halt's code and its message; the last DOS
// error and its message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.hpp"

namespace failures {

// What the report is made of, gathered before anything else can change the last DOS error.
struct HaltFacts {
  std::uint16_t code = 0;
  platform::DosError lastError = 0;
  platform::DosError extendedError = 0;  // only looked at from DOS version 3
  platform::DosVersion version{};
  platform::DosDateTime when{};
};

// " 1/05/26": month, day and the year's last two digits, so 2026 reads 26 (not 126).
std::string reportDate(const platform::DosDateTime& when);
// " 9:05 AM" on a 12-hour clock: hour 0 reads 12 AM, hour 12 reads 12 PM.
std::string reportTime(const platform::DosDateTime& when);

// The DOS error as the report shows it, with its message. From DOS 3 on, an access denied
// whose extended error is a sharing violation shows as 32. An error equal to the halt's code
// shows as 0 with no message, as it would only repeat the line above. A number above 18 shows
// with "UNKNOWN DOS ERROR".
struct ShownDosError {
  int number;
  std::string_view message;
};
ShownDosError shownDosError(const HaltFacts& facts);

// The line of the halt's code and its message ("ERROR CODE:8 INSUFFICIENT MEMORY"), the third
// of the report and the one a diagnostic line repeats.
std::string haltCodeLine(const HaltFacts& facts);

// The four lines, without line ends.
std::vector<std::string> haltReport(const HaltFacts& facts);

}  // namespace failures
