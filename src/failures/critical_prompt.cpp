// The critical-error prompt: its texts, and the keys that answer it.
#include "failures/critical_prompt.hpp"

#include <optional>

#include "failures/window_keys.hpp"
#include "platform/ctrl_break.hpp"
#include "platform/dos_text.hpp"
#include "platform/process_end.hpp"

namespace failures {
namespace {

// Sixteen characters: criticalFault gives it whole, while criticalWhere keeps only its first
// eight, "Printer " with the blank.
constexpr std::string_view kPrinterOffLine = "Printer off-line";

}  // namespace

bool isPrinter(const platform::CriticalError& error) {
  return error.characterDevice && error.deviceName.starts_with("PRN");
}

std::string criticalWhere(const platform::CriticalError& error) {
  if (!error.characterDevice)
    return std::string("Error on disk ") + error.drive + ": during " +
           (error.writing ? "write" : "read");
  std::string name = isPrinter(error) ? std::string(kPrinterOffLine) : error.deviceName;
  // The name always fills eight columns: "AUX" gains five blanks, and a longer name loses its end.
  name.resize(8, ' ');
  return "Error on " + name;
}

// A printer reads as off-line for type 2 and for each type without a case of its own. Type 9
// speaks of paper whatever the device is.
std::string_view criticalFault(const platform::CriticalError& error) {
  switch (error.errorType) {
    case 0:
      return "Write to write-protected disk";
    case 2:
      return isPrinter(error) ? kPrinterOffLine : "Device not ready";
    case 4:
      return "CRC data error";
    case 8:
      return "Sector not found";
    case 9:
      return "Printer out of paper";
    default:
      return isPrinter(error) ? kPrinterOffLine : "General failure";
  }
}

platform::CriticalAction CriticalPrompt::answer(const platform::CriticalError& error) {
  if (!screens_.interactive()) return platform::CriticalAction::Fail;
  const platform::BreakSuspension noBreak;
  bool breakHeld = false;

  window_.open(screens_);
  // The text takes rows 10 to 14, inside the window's bottom row, 15.
  const int row = kCriticalTop + 2;
  window_.put(row, kCriticalTextColumn, criticalWhere(error));
  window_.put(row + 1, kCriticalTextColumn, criticalFault(error));
  window_.put(row + 2, kCriticalTextColumn, "Action:");
  window_.putWithKeys(row + 2, kCriticalOptionColumn, kRetryText);
  window_.putWithKeys(row + 3, kCriticalOptionColumn, kAbortText);
  if (error.characterDevice) window_.putWithKeys(row + 4, kCriticalOptionColumn, kIgnoreText);

  std::optional<platform::CriticalAction> action;
  std::string_view chosen;
  while (!action) {
    const std::optional<int> key = readWindowKey(screens_.pc());
    if (!key) {
      breakHeld = true;  // raised again after the prompt, and acted on at the next check
      continue;
    }
    // Small letters made capitals, so that a letter answers in either case.
    switch (platform::upperCase(*key)) {
      case 'R':
        action = platform::CriticalAction::Retry;
        chosen = "Retry";
        break;
      case 'A':
        action = platform::CriticalAction::Abort;
        chosen = "Abort";
        break;
      case 'I':
        // Ignore counts only where its line was shown. For a disk the key falls through to the
        // beep, action stays empty and the loop reads another key.
        if (error.characterDevice) {
          action = platform::CriticalAction::Ignore;
          chosen = "Ignore";
          break;
        }
        [[fallthrough]];
      default:
        screens_.beep();
    }
  }
  // "Action:" fills columns 14 to 20, so the choice starts right after it at 21 and ends before
  // the options at 30.
  window_.put(row + 2, kCriticalChoiceColumn, chosen);
  // Shown before the window closes, so that the chosen word reaches the screen.
  screens_.pc().present();
  window_.close();
  if (breakHeld) platform::raiseBreak();

  if (*action == platform::CriticalAction::Abort) {
    dos_.setCurrentDrive(startDrive_);
    // Said before endProcess, because held lines are written by an end handler. A line reads
    // "Error on disk A: during write: Sector not found; Abort".
    if (diagnostics_)
      diagnostics_->fail(criticalWhere(error) + ": " + std::string(criticalFault(error)) +
                         "; Abort");
    platform::endProcess(abortStatus_);
  }
  return *action;
}

}  // namespace failures
