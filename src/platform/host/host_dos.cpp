// HostDos: setting up and closing down, critical errors, reads and seeks, and the services
// that are not files (drive, folder, environment, clock, the program's folder).
#include "platform/host/host_dos.hpp"
#include "platform/host/host_environment.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/host/coarse_clock.hpp"
#include "platform/host/dos_faults.hpp"
#include "platform/host/dos_names.hpp"
#include "platform/host/host_dos_file.hpp"
#include "platform/host/host_dos_plain_file.hpp"
#include "platform/host/host_dos_stream.hpp"
#include "platform/host/host_signals.hpp"
#include "platform/host/wait_hooks.hpp"
#include "platform/host/write_buffer.hpp"
#include "platform/process_end.hpp"

namespace platform {
namespace {

// SIGPIPE and SIGXFSZ are ignored while a HostDos exists. A write to a closed pipe then fails
// with EPIPE, and a write past the file size limit (ulimit -f) with EFBIG. Both become DOS
// errors, instead of the signal killing the process in the middle of a line. Only a signal
// left at its default is ignored: a handler someone else installed already keeps the process
// alive through the write. (The program's PC later installs its own handler for SIGPIPE,
// which ends the run with status 141 once the write has failed; SIGXFSZ stays ignored.)
int liveHostDos = 0;
struct IgnoredSignal {
  int signo;
  bool ignoredByUs;
};
std::array<IgnoredSignal, 2> ignoredSignals{{{SIGPIPE, false}, {SIGXFSZ, false}}};

// Gives the signal the plain disposition `to` when its disposition is `from` now, and says
// whether it did. A handler someone else installed is never touched.
bool replaceDisposition(int signo, void (*from)(int), void (*to)(int)) {
  struct sigaction current {};
  if (::sigaction(signo, nullptr, &current) != 0) return false;
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != from) return false;
  struct sigaction wanted {};
  wanted.sa_handler = to;
  sigemptyset(&wanted.sa_mask);
  return ::sigaction(signo, &wanted, nullptr) == 0;
}

void ignoreWriteSignals() {
  for (IgnoredSignal& s : ignoredSignals)
    s.ignoredByUs = replaceDisposition(s.signo, SIG_DFL, SIG_IGN);
}

void restoreWriteSignals() {
  for (IgnoredSignal& s : ignoredSignals) {
    if (!s.ignoredByUs) continue;
    s.ignoredByUs = false;
    replaceDisposition(s.signo, SIG_IGN, SIG_DFL);
  }
}

}  // namespace

// cppcheck-suppress passedByValue ; taken by value to move its strings and list out of it
HostDos::HostDos(HostDosOptions options)
    : hostCwd_(std::move(options.hostCurrentDirectory)),
      names_({[this](const std::string& path) {
                struct stat st {};
                ++systemCalls_;
                return ::lstat(path.c_str(), &st) == 0 ? 0 : errno;
              },
              [this](const std::string& directory) -> std::optional<std::vector<std::string>> {
                ++systemCalls_;
                DIR* dir = ::opendir(directory.c_str());
                if (!dir) return std::nullopt;
                std::vector<std::string> names;
                while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
                ::closedir(dir);
                return names;
              }}),
      arguments_(std::move(options.arguments)),
      pool_(options.poolBytes),
      handles_(kHandleCount) {
  if (hostCwd_.empty()) {
    // Without a current folder (it was removed, or its path is too long for the host),
    // hostCwd_ stays empty. Relative names then resolve to nothing, never to a guess such as
    // the root.
    std::vector<char> buffer(PATH_MAX + 1);
    ++systemCalls_;
    if (::getcwd(buffer.data(), buffer.size())) {
      hostCwd_ = buffer.data();
    } else {
      currentDirectoryError_ = errno;
    }
  }
  while (hostCwd_.size() > 1 && hostCwd_.back() == '/') hostCwd_.pop_back();

  // Standard input, output and error are open from the start, as DOS hands them over.
  const int standard[] = {0, kStdOut, kStdErr};
  for (int fd : standard) {
    auto file =
        std::make_unique<Stream>(fd == 0 ? Access::ReadOnly : Access::WriteOnly, FileIdentity{});
    file->inFd = fd == 0 ? 0 : -1;
    file->outFd = fd == 0 ? -1 : fd;
    file->ownsFds = false;
    file->neverAsk = fd == kStdErr;
    // Always a stream, even when redirected to a file, so that writes go on from the shell's
    // offset in it.
    struct stat st {};
    if (::fstat(fd, &st) == 0) file->id = identityOf(st);
    handles_[static_cast<std::size_t>(fd)] = std::move(file);
  }
  if (liveHostDos++ == 0) ignoreWriteSignals();
  endHandlerId_ = addEndHandler([this] { closeAll(); });
  waitHookId_ = addBeforeWait([this] { flushWaitingLines(true); });
}

HostDos::~HostDos() {
  removeEndHandler(endHandlerId_);
  removeBeforeWait(waitHookId_);
  closeAll();
  if (--liveHostDos == 0) restoreWriteSignals();
}

void HostDos::closeAll() {
  // At the end of the process nobody is left to answer a critical error, so a write that
  // fails here is given up without asking.
  for (auto& slot : handles_) {
    PlainFile* file = slot ? slot->plain() : nullptr;
    if (file) file->flush(*this, false, FlushPart::All);
  }
  for (auto& slot : handles_) {
    if (!slot) continue;
    slot->release();
    slot.reset();
  }
  buffered_.clear();
  viewsChanged();
}

HostDos::Answer HostDos::deviceFault(const CriticalError& error) {
  const CriticalAction action = criticalHandler_ ? criticalHandler_(error) : CriticalAction::Fail;
  switch (action) {
    case CriticalAction::Retry:
      return Answer::Retry;
    case CriticalAction::Ignore:
      return Answer::Ignore;
    case CriticalAction::Abort:
      endProcess(kProgramEndStatus);
    case CriticalAction::Fail:
      break;
  }
  fail(error.dosError);
  return Answer::Fail;
}

HostDos::Answer HostDos::diskFault(std::uint8_t errorType, bool writing) {
  CriticalError error;
  error.characterDevice = false;
  error.drive = 'C';
  error.writing = writing;
  error.errorType = errorType;
  error.dosError = criticalDosError(errorType);
  return deviceFault(error);
}

std::optional<std::uint32_t> HostDos::read(Handle handle, std::span<std::byte> into) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return std::nullopt;
  if (!file->canRead()) {
    fail(kAccessDenied);
    return std::nullopt;
  }
  return file->read(*this, into);
}

std::optional<std::uint64_t> HostDos::seek(Handle handle, std::int64_t offset, SeekFrom from) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return std::nullopt;
  std::int64_t base = 0;
  if (from == SeekFrom::End) {
    const auto end = file->end(*this);
    if (!end) return std::nullopt;
    base = static_cast<std::int64_t>(*end);
  }
  const std::int64_t target = base + offset;
  const auto lowest = static_cast<std::int64_t>(file->lowest());
  if (target < lowest || target > static_cast<std::int64_t>(kLargestPosition)) {
    fail(kSeekError);
    return std::nullopt;
  }
  file->position = static_cast<std::uint64_t>(target);
  return static_cast<std::uint64_t>(target);
}

std::string HostDos::currentDirectory() const {
  return dosDirectoryOf(hostCwd_);
}

void HostDos::setCurrentDrive(char drive) {
  if (drive == 'C' || drive == 'c') {
    succeed();
  } else {
    fail(kInvalidDrive);
  }
}

std::optional<std::string> HostDos::environment(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  if (name == "PATH") return dosPathList(value);
  return std::string(value);
}

std::string HostDos::commandTail() const {
  return commandTailOf(arguments_);
}

DosDateTime HostDos::now() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

CriticalErrorHandler HostDos::setCriticalErrorHandler(CriticalErrorHandler handler) {
  return std::exchange(criticalHandler_, std::move(handler));
}

void HostDos::terminate(int status) {
  endProcess(status);
}

std::optional<std::string> HostDos::programDirectory() {
  ++systemCalls_;
  std::array<char, 4096> target{};  // PATH_MAX on Linux
  const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
  // The link cannot be read when /proc is not mounted. A name that fills the whole buffer
  // may have been cut short, so it is not used either.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  return dosFolderOf(std::string_view(target.data(), static_cast<std::size_t>(length)));
}

}  // namespace platform
