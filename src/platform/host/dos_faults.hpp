// How a host errno becomes what DOS would report: a plain DOS error number for the caller's
// own faults, or a critical error (with its DOS error type) for the device's faults, which
// go to the critical-error handler.
#pragma once

#include <cstdint>

#include "platform/dos.hpp"

namespace platform {

enum class HostCall : std::uint8_t { Open, Create, Read, Write };

struct DosFault {
  DosError error = kNoError;   // the number the call fails with (after Fail for a critical one)
  bool critical = false;       // the device's fault: ask the critical-error handler
  std::uint8_t errorType = 0;  // the DOS error type when critical
  bool shortWrite = false;     // the disk is full: a write reports fewer bytes, no error
};

// The DOS error number DOS reports with a critical error of the given type (19 + type).
DosError criticalDosError(std::uint8_t errorType);

DosFault faultOf(int hostErrno, HostCall call);

}  // namespace platform
