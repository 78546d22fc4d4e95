// REWIND, READNEXT and ATEND.
#include <cstring>

#include "files/control_bytes.hpp"
#include "files/line_file.hpp"
#include "files/line_reader.hpp"
#include "files/line_skipping.hpp"
#include "platform/ctrl_break.hpp"
#include "platform/fatal_halt.hpp"

namespace files {
namespace {

// Every read needs the memory for its work buffer, even when the line goes straight into the
// record and the buffer is never taken: no block that large is a fatal halt. Gives the size.
std::size_t haltWithoutWorkBuffer(platform::Dos& dos, std::size_t recordLength) {
  const std::size_t width = workBufferSize(recordLength);
  if (dos.largestFreeBlock() < width) platform::fatalHalt(platform::kHaltNoMemory);
  return width;
}

// Whether the line at `from` ends (with LF) within the bytes already held: reading it then
// needs no DOS call, so it cannot fail.
bool lineEndHeld(const HeldView& held, std::uint64_t from) {
  const std::span<const std::byte> bytes = held.heldFrom(from);
  return !bytes.empty() && std::memchr(bytes.data(), kLf, bytes.size()) != nullptr;
}

}  // namespace

void REWIND(LineFile& file) {
  file.clearError();
  if (!file.ensureOpen()) return;
  file.readBase_ = 0;
  file.readSincePositioning_ = false;
  file.atEnd_ = endOfDataAt(file.held_, file.readBase_);
  if (file.atEnd_) file.fail(kEndOfFile);
  file.positioned_ = true;
}

void READNEXT(LineFile& file) {
  file.clearError();
  if (!file.open_ || !file.positioned_) {
    file.fail(kRecordNotAvailable);
    return;
  }
  const std::uint32_t start =
      file.readSincePositioning_ ? file.readBase_ + file.lastLength_ : file.readBase_;
  file.readSincePositioning_ = true;

  const std::size_t width = haltWithoutWorkBuffer(file.dos(), file.record_.size());
  const LineRead line = readLine(file.held_, start, width, file.record_);

  if (line.found) {
    file.lastLength_ = static_cast<std::uint32_t>(line.consumed);
  } else {
    // A refused read ends the data too, so that a failing device cannot keep the scan going.
    file.fail(line.refused ? file.dos().lastError() : kEndOfFile);
    file.lastLength_ = 0;
  }
  file.readBase_ = start;
  file.atEnd_ = line.endFollows;
}

bool readNextUntil(LineFile& file, const LineKey& key) {
  for (;;) {
    if (file.open_ && file.positioned_ && file.readSincePositioning_) {
      // Memory does not change while lines are passed over: one test stands for their reads.
      haltWithoutWorkBuffer(file.dos(), file.record_.size());
      const SkippedLines skipped =
          skipLines(file.held_, file.readBase_ + file.lastLength_, key.anchor);
      if (skipped.any) {
        // As the last of those reads leaves it. The record matters only when the read below
        // finds no line, as it then keeps what the last read put there; a line whose end is
        // held already is always found.
        file.clearError();
        if (!lineEndHeld(file.held_, skipped.lastStart + skipped.lastLength))
          fillRecord(skipped.lastText, file.record_);
        file.readBase_ = static_cast<std::uint32_t>(skipped.lastStart);
        file.lastLength_ = static_cast<std::uint32_t>(skipped.lastLength);
        file.atEnd_ = false;
      }
    }
    READNEXT(file);
    const bool holdsKey = holdsAll({file.record_.data(), file.record_.size()}, key.texts);
    if (holdsKey || file.context_.errorCode() != 0 || ATEND(file) || platform::breakPending())
      return holdsKey;
  }
}

bool ATEND(const LineFile& file) {
  return !file.open_ || file.atEnd_;
}

}  // namespace files
