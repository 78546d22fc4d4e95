// The run-wide state of the line files: the DOS services they use, the run-wide error code
// and the open-file register. Every open line file is closed when the program ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "files/error_code.hpp"
#include "files/open_file_register.hpp"
#include "platform/dos.hpp"

namespace files {

class LineFile;

// What the writes to one line file came to: the lines appended whole, and the first write that
// failed (creating the file, emptying it, appending a line, or the close that wrote the last
// bytes), with the lines appended before it. Nothing in the program's procedures reads it; it is
// for the run's closing report.
struct WriteTally {
  enum class Step : std::uint8_t { None, Create, Cut, Append, Close };
  std::uint64_t lines = 0;
  Step failedAt = Step::None;
  ErrorCode failure = 0;
  bool full = false;  // DOS took only part of a write: the disk is full
  std::uint64_t linesBeforeFailure = 0;
};

class FileContext {
 public:
  // Registers an end handler that closes every open line file; the destructor removes it.
  // `dos` must outlive the context, and the context its line files.
  explicit FileContext(platform::Dos& dos);
  FileContext(const FileContext&) = delete;
  FileContext& operator=(const FileContext&) = delete;
  ~FileContext();

  platform::Dos& dos() { return dos_; }
  ErrorCode errorCode() const { return errorCode_; }

  void closeAll();
  // The full DOS paths of the open line files, in the order they were opened.
  std::vector<std::string> openFiles() const;

  // The tally of a line file; all zero when it was never written.
  WriteTally writeTally(const LineFile& file) const;
  // Called by the line-writing operations.
  void noteLineWritten(const LineFile& file) { ++tallyOf(file).lines; }
  void noteWriteFailure(const LineFile& file, WriteTally::Step step, ErrorCode code, bool full);
  // Told of the first failed write of each file, when it happens; empty: nobody is told.
  using WriteFailureObserver = std::function<void(const LineFile&, const WriteTally&)>;
  void setWriteFailureObserver(WriteFailureObserver observer) {
    writeFailureObserver_ = std::move(observer);
  }
  // Told the error code each REWIND or EMPTYFILE leaves, right after it; empty: nobody is told.
  enum class Step : std::uint8_t { Rewind, Empty };
  using StepObserver = std::function<void(const LineFile&, Step, ErrorCode)>;
  void setStepObserver(StepObserver observer) { stepObserver_ = std::move(observer); }
  void noteStep(const LineFile& file, Step step) {
    if (stepObserver_) stepObserver_(file, step, errorCode_);
  }

 private:
  friend class LineFile;

  void clearError() { errorCode_ = 0; }
  // An operation reports its first failure only.
  void fail(ErrorCode code) {
    if (errorCode_ == 0) errorCode_ = code;
  }

  WriteTally& tallyOf(const LineFile& file) {
    if (lastTally_ < tallies_.size() && tallies_[lastTally_].first == &file)
      return tallies_[lastTally_].second;
    return findTally(file);
  }
  WriteTally& findTally(const LineFile& file);

  platform::Dos& dos_;
  ErrorCode errorCode_ = 0;
  // Few files are written (one: the price file), so the tallies are a short list, and the one used
  // last is remembered.
  std::vector<std::pair<const LineFile*, WriteTally>> tallies_;
  std::size_t lastTally_ = 0;
  WriteFailureObserver writeFailureObserver_;
  StepObserver stepObserver_;
  OpenFileRegister register_;
  int endHandlerId_;
};

}  // namespace files
