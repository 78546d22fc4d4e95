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

  // What a line file's step came to, told as it happens to the one observer of the run (empty:
  // nobody is told). Only the steps that come once for each file, and failures, are told:
  // nothing on the way of each line read or written.
  enum class Step : std::uint8_t {
    Opening,       // REWIND is about to open a closed file (told with the code 0)
    Rewind,        // REWIND has left the file at its start, or failed to: the code it left
    Empty,         // EMPTYFILE has emptied the file, or failed to
    Opened,        // isPlainFile has opened a closed file, or failed to: the code it left
    ReadRefused,   // DOS refused a read of the file: its error
    ReadBack,      // the reads before lines are added to the file reached its end (code 0)
    ReadBackCut,   // they stopped short of its end: the code they left (0: its data ended early)
    CreateFailed,  // the file could not be made, or opened to be added to
    CutFailed,     // the file was made but DOS refused to cut it to nothing
    AppendFailed,  // a line did not reach the file whole: the seek or a write was refused
    DiskFull,      // DOS took only part of a line's bytes: the disk is full
    CloseFailed,   // the close that writes the bytes DOS held back of a written file failed
    LineWithheld,  // the file's writer left out a line that the file's format cannot hold
  };
  using StepObserver = std::function<void(const LineFile&, Step, ErrorCode)>;
  void setStepObserver(StepObserver observer) { stepObserver_ = std::move(observer); }
  void tell(const LineFile& file, Step step, ErrorCode code) const {
    if (stepObserver_) stepObserver_(file, step, code);
  }

 private:
  friend class LineFile;

  void clearError() { errorCode_ = 0; }
  // An operation reports its first failure only.
  void fail(ErrorCode code) {
    if (errorCode_ == 0) errorCode_ = code;
  }

  platform::Dos& dos_;
  ErrorCode errorCode_ = 0;
  StepObserver stepObserver_;
  OpenFileRegister register_;
  int endHandlerId_;
};

// Installs the observer of a context's steps for as long as it lives, so that whoever observes
// is never told after it has gone.
class ObservedSteps {
 public:
  ObservedSteps(FileContext& context, FileContext::StepObserver observer) : context_(context) {
    context_.setStepObserver(std::move(observer));
  }
  ObservedSteps(const ObservedSteps&) = delete;
  ObservedSteps& operator=(const ObservedSteps&) = delete;
  ~ObservedSteps() { context_.setStepObserver({}); }

 private:
  FileContext& context_;
};

}  // namespace files
