// The run-wide state of the line files: closing them all at the end.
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
    if (error != platform::kNoError && file.linesAppended() > 0)
      tell(file, Step::CloseFailed, error);
  }
}

std::vector<std::string> FileContext::openFiles() const {
  std::vector<std::string> paths;
  paths.reserve(register_.size());
  for (std::size_t i = 0; i < register_.size(); ++i) paths.emplace_back(register_.path(i));
  return paths;
}

}  // namespace files
