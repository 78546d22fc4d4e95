// The table of messages for the error codes.
#include "failures/messages.hpp"

#include <array>

#include "platform/dos.hpp"
#include "platform/line_file_codes.hpp"

namespace failures {
namespace {

// Maps an error code to a fixed text, by table for the low codes and by a range test and a switch
// for the rest. The code itself is the index, so the order of the entries matters: entry 8 is
// INSUFFICIENT MEMORY.
constexpr std::array<std::string_view, kDosMessageCount> kDosMessages = {
    "",
    "INVALID FUNCTION NUMBER",
    "FILE NOT FOUND",
    "PATH NOT FOUND",
    "TOO MANY OPEN FILES",
    "ACCESS DENIED",
    "INVALID HANDLE",
    "MEMORY CORRUPTED",
    "INSUFFICIENT MEMORY",
    "INVALID MEMORY BLOCK ADDRESS",
    "INVALID ENVIRONMENT",
    "INVALID FORMAT",
    "INVALID ACCESS CODE",
    "INVALID DATA",
    "UNKNOWN DOS ERROR",
    "INVALID DRIVE",
    "CAN'T DELETE CURRENT DIRECTORY",
    "NOT SAME DEVICE",
    "NO MORE FILES",
};

}  // namespace

std::string_view messageFor(std::uint16_t code) {
  if (code < kDosMessages.size()) return kDosMessages[code];
  // Codes from 19 to 999 go on to the switch, where one without a case gets an empty text.
  if (code >= kFirstInternalCode) return "** INTERNAL ERROR **";
  switch (code) {
    case platform::kRecordNotAvailable:
      return "RECORD NOT AVAILABLE";
    case platform::kEndOfFile:
      return "END OF FILE";
    case platform::kFileAlreadyOpen:
      return "FILE ALREADY OPEN";
    case platform::kSharingViolationToo:
      return "SHARING VIOLATION";
    default:
      return "";
  }
}

}  // namespace failures
