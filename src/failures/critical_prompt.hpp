// The prompt DOS brings up from inside a file operation when a disk or device fails at the
// hardware level: it names the device and the fault and asks Retry, Abort or (for character
// devices) Ignore.
#pragma once

#include <string>

#include "failures/diagnostics.hpp"
#include "failures/failure_window.hpp"
#include "platform/dos.hpp"
#include "platform/process_end.hpp"
#include "screen/screens.hpp"

namespace failures {

inline constexpr int kCriticalTop = 8;
inline constexpr int kCriticalLeft = 12;
inline constexpr int kCriticalBottom = 15;
inline constexpr int kCriticalRight = 65;
inline constexpr int kCriticalTextColumn = 14;
inline constexpr int kCriticalOptionColumn = 30;
inline constexpr int kCriticalChoiceColumn = 21;

inline constexpr std::string_view kRetryText = "(R)etry  - After Correcting Error";
inline constexpr std::string_view kAbortText = "(A)bort  - End This Program!";
inline constexpr std::string_view kIgnoreText = "(I)gnore - Error is not Important";

// A printer is a character device whose name begins with "PRN".
bool isPrinter(const platform::CriticalError& error);
// Row 10: "Error on disk A: during write", "Error on AUX     " or "Error on Printer ".
std::string criticalWhere(const platform::CriticalError& error);
// Row 11: the fault by DOS's error type.
std::string_view criticalFault(const platform::CriticalError& error);

class CriticalPrompt {
 public:
  // startDrive: the drive that was current when the program started; Abort makes it current
  // again before the run ends.
  // abortStatus: what Abort ends the process with; diagnostics (may be null): where Abort
  // says what could not be done.
  CriticalPrompt(platform::Dos& dos, screen::Screens& screens, char startDrive,
                 int abortStatus = platform::kProgramEndStatus, Diagnostics* diagnostics = nullptr)
      : dos_(dos),
        screens_(screens),
        startDrive_(startDrive),
        abortStatus_(abortStatus),
        diagnostics_(diagnostics) {}

  // The critical-error handler. Retry and Ignore (Ignore only for character devices) return
  // the choice; Abort ends the process with the abort status. Without a terminal nobody can
  // answer, so it returns Fail and the DOS call fails with its error like any other failure.
  // A Ctrl-Break during the prompt is held back and raised again once the prompt has closed.
  platform::CriticalAction answer(const platform::CriticalError& error);

 private:
  platform::Dos& dos_;
  screen::Screens& screens_;
  char startDrive_;
  int abortStatus_;
  Diagnostics* diagnostics_;
  FailureWindow window_{kCriticalTop, kCriticalLeft, kCriticalBottom, kCriticalRight};
};

}  // namespace failures
