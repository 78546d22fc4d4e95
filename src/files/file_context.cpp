// The run-wide state of the line files: closing them all at the end, and the tallies of their
// writes.
#include "files/file_context.hpp"

#include "files/line_file.hpp"
#include "platform/process_end.hpp"

namespace files {

FileContext::FileContext(platform::Dos& dos)
    : dos_(dos), register_(dos), endHandlerId_(platform::addEndHandler([this] { closeAll(); })) {}

FileContext::~FileContext() {
  platform::removeEndHandler(endHandlerId_);
  closeAll();
}

void FileContext::closeAll() {
  while (register_.size() > 0) {
    LineFile& file = register_.file(register_.size() - 1);
    file.close();
    // Closing writes what DOS still held back of the file, so a close can fail. Its DOS error is
    // still the last one here: removing the register entry only gives back memory, which sets no
    // error.
    const platform::DosError error = dos_.lastError();
    if (error != platform::kNoError && writeTally(file).lines > 0)
      noteWriteFailure(file, WriteTally::Step::Close, error, false);
  }
}

WriteTally FileContext::writeTally(const LineFile& file) const {
  for (const auto& [written, tally] : tallies_)
    if (written == &file) return tally;
  return {};
}

void FileContext::noteWriteFailure(const LineFile& file, WriteTally::Step step, ErrorCode code,
                                   bool full) {
  WriteTally& tally = tallyOf(file);
  if (tally.failedAt != WriteTally::Step::None) return;  // the first failure tells why
  tally.failedAt = step;
  tally.failure = code;
  tally.full = full;
  tally.linesBeforeFailure = tally.lines;
  if (writeFailureObserver_) writeFailureObserver_(file, tally);
}

WriteTally& FileContext::findTally(const LineFile& file) {
  for (std::size_t i = 0; i < tallies_.size(); ++i) {
    if (tallies_[i].first == &file) {
      lastTally_ = i;
      return tallies_[i].second;
    }
  }
  tallies_.emplace_back(&file, WriteTally{});
  lastTally_ = tallies_.size() - 1;
  return tallies_.back().second;
}

std::vector<std::string> FileContext::openFiles() const {
  std::vector<std::string> paths;
  paths.reserve(register_.size());
  for (std::size_t i = 0; i < register_.size(); ++i) paths.emplace_back(register_.path(i));
  return paths;
}

}  // namespace files
