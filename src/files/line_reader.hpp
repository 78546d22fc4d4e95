// Reading one text line from a DOS file into a work buffer, as a printer would see it: CR goes
// back to the first column, LF ends the line, Ctrl-Z ends the data. Reads go to DOS in blocks
// of 50 bytes from an explicit position, so nothing depends on where the file pointer was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/dos.hpp"

namespace files {

inline constexpr std::size_t kReadBlock = 50;

// The size W of the work buffer for a record of `recordLength` characters.
constexpr std::size_t workBufferSize(std::size_t recordLength) {
  if (recordLength >= 21834) return 65500;
  return recordLength * 3 < 512 ? 512 : recordLength * 3;
}

struct LineRead {
  bool found = false;          // false: no byte (or only Ctrl-Z) at the start position
  std::uint64_t consumed = 0;  // bytes taken from the file, line end included
  std::size_t length = 0;      // characters of the line at the start of the work buffer
  bool endFollows = false;     // no byte, or a Ctrl-Z, just after the consumed bytes
  bool refused = false;        // DOS refused a seek or read: no line, whatever was read
};

// Reads the line that starts at byte `from`. When DOS refuses a seek or a read, nothing read
// counts: a row cut short by a failing device would otherwise give a plausible wrong price.
LineRead readLine(platform::Dos& dos, platform::Handle handle, std::uint64_t from,
                  std::span<std::byte> work);

// True when there is no byte at `at`, or the byte there is Ctrl-Z.
bool endOfDataAt(platform::Dos& dos, platform::Handle handle, std::uint64_t at);

// Copies a line into a record: tabs go to the next column whose 0-based number is a multiple
// of 8, the rest of a long line is ignored, a short one is padded with blanks.
void fillRecord(std::span<const std::byte> line, std::span<char> record);

}  // namespace files
