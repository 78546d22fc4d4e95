// What a line file needs for reading one text line from a DOS file into a record, as a printer
// would see it: CR goes back to the first column, LF ends the line, Ctrl-Z ends the data. The
// read itself is LineFile::readLine (read_line.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "files/held_view.hpp"
#include "platform/dos.hpp"

namespace files {

// The size of the work buffer for a record of `recordLength` characters.
constexpr std::size_t workBufferSize(std::size_t recordLength) {
  if (recordLength >= 21834) return 65500;
  return recordLength * 3 < 512 ? 512 : recordLength * 3;
}

// What LineFile::readLine found.
struct LineRead {
  bool found = false;          // false: no byte (or only Ctrl-Z) at the start position
  std::uint64_t consumed = 0;  // bytes taken from the file, line end included
  bool endFollows = false;     // no byte, or a Ctrl-Z, just after the consumed bytes
  bool refused = false;        // DOS refused a read: no line, whatever was read
  // The line stands, but DOS refused the read after it. LineFile::readLine notes the refusal
  // before it returns.
  bool lookAheadRefused = false;
  // The bytes after the line have not come yet, and the file is live: whether they will is
  // asked only when ATEND asks it (endFollows is then false).
  bool lookAheadOwed = false;
};

// True when there is no byte at `at`, or the byte there is Ctrl-Z. A read that DOS refuses
// there counts as the end too, and sets `refused`.
bool endOfDataAt(HeldView& bytes, std::uint64_t at, bool& refused);

// Copies a line into a record: tabs go to the next column whose 0-based number is a multiple
// of 8, the rest of a long line is ignored, a short one is padded with blanks.
void fillRecord(std::span<const std::byte> line, std::span<char> record);

}  // namespace files
