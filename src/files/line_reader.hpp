// Reading one text line from a DOS file into a record, as a printer would see it: CR goes back
// to the first column, LF ends the line, Ctrl-Z ends the data. Every read names its position,
// so nothing depends on where the file pointer was; the bytes are looked at where DOS holds
// them, and the work buffer is written only for a line that CR makes overwrite itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "files/held_view.hpp"
#include "platform/dos.hpp"

namespace files {

// The size W of the work buffer for a record of `recordLength` characters.
constexpr std::size_t workBufferSize(std::size_t recordLength) {
  if (recordLength >= 21834) return 65500;
  return recordLength * 3 < 512 ? 512 : recordLength * 3;
}

struct LineRead {
  bool found = false;          // false: no byte (or only Ctrl-Z) at the start position
  std::uint64_t consumed = 0;  // bytes taken from the file, line end included
  bool endFollows = false;     // no byte, or a Ctrl-Z, just after the consumed bytes
  bool refused = false;        // DOS refused a read: no line, whatever was read
};

// Nothing owed to the record (see readLine).
inline constexpr std::uint64_t kNothingOwed = UINT64_MAX;

// Reads the line that starts at byte `from` and, when there is one, fills the record with it.
// When DOS refuses a read, nothing read counts and the record is left alone: a row cut short
// by a failing device would otherwise give a plausible wrong price.
// A line that CR makes overwrite itself is built in a work buffer of `width` bytes, allocated
// from DOS memory for the read (no memory for it: a fatal halt); any other line goes from the
// bytes DOS holds straight into the record.
// `owedFrom`, unless kNothingOwed: the lines held from there up to `from` were passed over
// unread, and the record still owes the text of the last of them. It is paid before anything
// that might leave the record alone; a line read from held bytes replaces it anyway.
LineRead readLine(HeldView& bytes, std::uint64_t from, std::size_t width, std::span<char> record,
                  std::uint64_t owedFrom = kNothingOwed);

// True when there is no byte at `at`, or the byte there is Ctrl-Z.
bool endOfDataAt(HeldView& bytes, std::uint64_t at);

// Copies a line into a record: tabs go to the next column whose 0-based number is a multiple
// of 8, the rest of a long line is ignored, a short one is padded with blanks.
void fillRecord(std::span<const std::byte> line, std::span<char> record);

}  // namespace files
