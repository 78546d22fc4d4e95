// The report of a fatal halt: four lines that name the program and the moment, the place (always
// empty here), the halt's code and the last DOS error, each with its message.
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

// The DOS error as the report shows it, with its message: a sharing violation reported as
// access denied shows as 32; an error equal to the halt's code shows as 0; numbers above 18
// are unknown.
struct ShownDosError {
  int number;
  std::string_view message;
};
ShownDosError shownDosError(const HaltFacts& facts);

// The four lines, without line ends.
std::vector<std::string> haltReport(const HaltFacts& facts);

}  // namespace failures
