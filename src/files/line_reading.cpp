// REWIND, READNEXT and ATEND.
#include "files/line_file.hpp"
#include "files/line_reader.hpp"
#include "platform/fatal_halt.hpp"
#include "platform/pool_block.hpp"

namespace files {

void REWIND(LineFile& file) {
  file.clearError();
  if (!file.ensureOpen()) return;
  file.readBase_ = 0;
  file.readSincePositioning_ = false;
  file.atEnd_ = endOfDataAt(file.dos(), file.handle_, file.readBase_);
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

  LineRead line;
  {
    // The work buffer lives only for this read.
    platform::PoolBlock work(file.dos(), workBufferSize(file.record_.size()));
    if (!work) platform::fatalHalt(platform::kHaltNoMemory);
    line = readLine(file.dos(), file.handle_, start, work.bytes(), file.record_);
  }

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

bool ATEND(const LineFile& file) {
  return !file.open_ || file.atEnd_;
}

}  // namespace files
