// The checks before start-up, and the refusal when one fails.
#include "failures/startup_checks.hpp"

#include <span>
#include <string>

#include "failures/command_line.hpp"
#include "platform/process_end.hpp"

namespace failures {

std::optional<std::string_view> startupRefusal(platform::Dos& dos, std::size_t minimumMemory) {
  if (dos.version().major < 2) return kOldDosMessage;
  if (dos.freeMemory() < minimumMemory) return kNoMemoryMessage;
  // Free memory split into pieces is no use: the run needs it as one block.
  std::byte* block = dos.allocate(minimumMemory);
  if (block == nullptr) return kNoMemoryMessage;
  dos.release(block);
  if (countCommandItems(dos.commandTail()) > kMaxCommandItems) return kTooManyItemsMessage;
  return std::nullopt;
}

void refuse(platform::Dos& dos, std::string_view message, int status) {
  const std::string text = "\r\n" + std::string(message) + "\r\n";
  dos.write(platform::kStdOut, std::as_bytes(std::span(text.data(), text.size())));
  platform::endProcess(status);
}

}  // namespace failures
