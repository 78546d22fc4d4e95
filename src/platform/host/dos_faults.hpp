// How a host errno becomes what DOS would report. A fault of the caller (a missing file, a
// denied access) gives a plain DOS error number. A fault of the device (a write-protected
// disk, a missing medium, an I/O error) gives a critical error with its DOS error type, which
// goes to the critical-error handler. A full disk is neither: a write then takes fewer bytes.
#pragma once

#include <cstdint>

#include "platform/dos.hpp"

namespace platform {

enum class HostCall : std::uint8_t { Open, Create, Read, Write };

struct DosFault {
  DosError error = kNoError;   // the call's error; for a critical one, once the handler says Fail
  bool critical = false;       // the device's fault: ask the critical-error handler
  std::uint8_t errorType = 0;  // the DOS error type when critical
  bool shortWrite = false;     // the disk is full: a write reports fewer bytes, no error
};

// The DOS error number DOS reports with a critical error of the given type: 19 + type, with
// any type above 12 (general failure) taken as 12.
DosError criticalDosError(std::uint8_t errorType);

DosFault faultOf(int hostErrno, HostCall call);

}  // namespace platform
