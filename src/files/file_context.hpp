// The run-wide state of the line files: the DOS services they use, the run-wide error code
// and the open-file register. Every open line file is closed when the program ends.
#pragma once

#include <string>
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

 private:
  friend class LineFile;

  void clearError() { errorCode_ = 0; }
  // An operation reports its first failure only.
  void fail(ErrorCode code) {
    if (errorCode_ == 0) errorCode_ = code;
  }

  platform::Dos& dos_;
  ErrorCode errorCode_ = 0;
  OpenFileRegister register_;
  int endHandlerId_;
};

}  // namespace files
