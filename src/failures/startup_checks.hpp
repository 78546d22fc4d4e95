// The checks made before the program's own start-up: DOS version, memory and the number of
// items on the command line. A refusal writes its message to standard output and ends the run.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/dos.hpp"
#include "platform/process_end.hpp"

namespace failures {

// The least DOS memory a run starts with: the 512-byte work buffer of one line read. A whole
// run needs more: the save area under MAINSCREEN (1600 bytes), the open-file register's
// entries with their full paths, the help file's index and the help history's names. When
// the pool is large enough to start but later cannot give one of those, the run ends in the
// fatal halt.
inline constexpr std::size_t kMinimumMemory = 512;

inline constexpr std::string_view kOldDosMessage = "Must be DOS Version 2.00 or greater";
inline constexpr std::string_view kNoMemoryMessage = "Not enough memory to run";
inline constexpr std::string_view kTooManyItemsMessage = "Too many arguments on the command line!";

// The message of the first check that fails, in this order: DOS older than 2.00; less free
// memory than minimumMemory, or no single block of that size; more than 18 command-line
// items. nullopt when the run may start.
std::optional<std::string_view> startupRefusal(platform::Dos& dos,
                                               std::size_t minimumMemory = kMinimumMemory);

// Writes CR LF, the message and CR LF to standard output and ends the process with the status:
// the program's own, or with /E the status of a run that could not run.
[[noreturn]] void refuse(platform::Dos& dos, std::string_view message,
                         int status = platform::kProgramEndStatus);

}  // namespace failures
