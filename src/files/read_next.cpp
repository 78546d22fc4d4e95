// Reading line files: REWIND, READNEXT, ATEND and the skipping read (readNextUntil).
#include "files/line_file.hpp"
#include "files/line_skipping.hpp"
#include "files/read_line.hpp"
#include "platform/ctrl_break.hpp"

namespace files {
void LineFile::noteRefusedRead() {
  // A refusal always carries a DOS error; should one come without, it still counts.
  const platform::DosError error =
      dos().lastError() != platform::kNoError ? dos().lastError() : platform::kGeneralFailure;
  fail(error);
  if (readRefusal_ == platform::kNoError) readRefusal_ = error;
  context_.tell(*this, FileContext::Step::ReadRefused, error);
}

void REWIND(LineFile& file) {
  if (!file.open_) file.context_.tell(file, FileContext::Step::Opening, 0);
  file.clearError();
  if (!file.ensureOpen()) {
    file.context_.tell(file, FileContext::Step::Rewind, file.context_.errorCode());
    return;
  }
  file.readBase_ = 0;
  file.readSincePositioning_ = false;
  file.readRefusal_ = platform::kNoError;
  bool refused = false;
  file.atEnd_ = endOfDataAt(file.held_, file.readBase_, refused);
  if (refused) file.noteRefusedRead();
  if (file.atEnd_) file.fail(kEndOfFile);
  file.positioned_ = true;
  file.context_.tell(file, FileContext::Step::Rewind, file.context_.errorCode());
}

void READNEXT(LineFile& file) {
  file.readNext(LineFile::kNothingOwed);
}

void LineFile::readNext(std::uint64_t owedFrom) {
  clearError();
  if (!open_ || !positioned_) {
    fail(kRecordNotAvailable);
    return;
  }
  const std::uint64_t start = readSincePositioning_ ? readBase_ + lastLength_ : readBase_;
  readSincePositioning_ = true;

  const std::size_t width = workBufferWidth();
  const LineRead line = readLine(start, width, owedFrom);

  if (line.found) {
    lastLength_ = line.consumed;
  } else {
    // A refused read ends the data too, so that a failing device cannot keep the scan going.
    if (line.refused) {
      noteRefusedRead();
    } else {
      fail(kEndOfFile);
    }
    lastLength_ = 0;
  }
  readBase_ = start;
  atEnd_ = line.endFollows;
  lookAheadOwed_ = line.lookAheadOwed;
}

bool LineFile::readNextUntil(const LineKey& key) {
  for (;;) {
    std::uint64_t owedFrom = kNothingOwed;
    if (open_ && positioned_ && readSincePositioning_) {
      // Passing over lines takes no memory, so one test of the work buffer's memory stands for all
      // the reads it saves.
      workBufferWidth();
      const std::uint64_t from = readBase_ + lastLength_;
      const SkippedLines skipped = skipLines(held_, from, key.anchor);
      if (skipped.any) {
        // Leave the file as the last of those reads would, except for the record, which the read
        // below replaces. If that read leaves the record alone instead, it first fills the record
        // with the last line passed over: the record owes that line.
        clearError();
        readBase_ = skipped.end;
        lastLength_ = 0;
        atEnd_ = false;
        lookAheadOwed_ = false;
        owedFrom = from;
      }
    }
    readNext(owedFrom);
    const bool holdsKey = key.heldBy({record_.data(), record_.size()});
    if (holdsKey || context_.errorCode() != 0 || ATEND(*this) || platform::breakPending())
      return holdsKey;
  }
}

namespace {

struct LookAhead {
  bool endFollows = false;
  bool refused = false;
};

// The look-ahead that a read of a live file left to ATEND. Kept out of ATEND, which every row
// of a capture asks, so that its frame and its guard cost nothing there.
[[gnu::noinline]] LookAhead lookAheadAt(HeldView& held, std::uint64_t at) {
  LookAhead ahead;
  ahead.endFollows = endOfDataAt(held, at, ahead.refused);
  return ahead;
}

}  // namespace

bool ATEND(LineFile& file) {
  if (!file.open_) return true;
  if (file.lookAheadOwed_) [[unlikely]] {
    // The look-ahead that the last read left to this question: it waits, when it must, only
    // now that the line before it has been dealt with. A refused read there is told as the
    // read would have told it.
    file.lookAheadOwed_ = false;
    const LookAhead ahead = lookAheadAt(file.held_, file.readBase_ + file.lastLength_);
    file.atEnd_ = ahead.endFollows;
    if (ahead.refused) file.noteRefusedRead();
  }
  return file.atEnd_;
}

}  // namespace files
