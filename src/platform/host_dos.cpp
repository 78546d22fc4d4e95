#include "platform/host_dos.hpp"
#include "platform/host_environment.hpp"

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

#include "platform/coarse_clock.hpp"
#include "platform/dos_faults.hpp"
#include "platform/dos_names.hpp"
#include "platform/host_signals.hpp"
#include "platform/process_end.hpp"
#include "platform/wait_hooks.hpp"
#include "platform/write_buffer.hpp"

namespace platform {
namespace {

// Devices that are not host files get identities no host file can have.
constexpr std::uint64_t kDeviceIdentity = ~std::uint64_t{0};
constexpr int kAbortStatus = 255;
// Positions are 64-bit: a capture may be far larger than DOS's 4 GiB.
constexpr std::uint64_t kLargestPosition = INT64_MAX;

FileIdentity identityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// SIGPIPE and SIGXFSZ are ignored while a HostDos exists, so that a write to a closed pipe
// fails with EPIPE and a write past the file size limit (ulimit -f) with EFBIG, which are DOS
// errors, instead of the signal killing the process in the middle of a line. A handler
// installed by someone else is left alone: it already keeps the process alive through the
// write.
int liveHostDos = 0;
struct IgnoredSignal {
  int signo;
  bool ignoredByUs;
};
std::array<IgnoredSignal, 2> ignoredSignals{{{SIGPIPE, false}, {SIGXFSZ, false}}};

void ignoreWriteSignals() {
  for (IgnoredSignal& s : ignoredSignals) {
    struct sigaction current {};
    if (::sigaction(s.signo, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    s.ignoredByUs = ::sigaction(s.signo, &ignore, nullptr) == 0;
  }
}

void restoreWriteSignals() {
  for (IgnoredSignal& s : ignoredSignals) {
    if (!s.ignoredByUs) continue;
    s.ignoredByUs = false;
    struct sigaction current {};
    if (::sigaction(s.signo, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_IGN) continue;
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    sigemptyset(&original.sa_mask);
    ::sigaction(s.signo, &original, nullptr);
  }
}

// Waits until `descriptor` is ready for `events`, or a signal comes; a signal that ends the
// run ends it here. The wake-up pipe makes a signal that came just before the poll end it at
// once; without that pipe the wait looks again every 100 ms.
void waitUntilReady(int descriptor, short events) {
  const int wakeup = host::wakeupDescriptor();
  std::array<pollfd, 2> ready{{{descriptor, events, 0}, {wakeup, POLLIN, 0}}};
  const nfds_t count = wakeup >= 0 ? 2 : 1;
  if (::poll(ready.data(), count, wakeup >= 0 ? -1 : 100) > 0 && count == 2 &&
      ready[1].revents != 0)
    host::drainWakeups();
  host::endIfSignalled();
}

// Whether a read of `descriptor` would not wait: bytes, the end, or an error are there.
bool readableNow(int descriptor) {
  pollfd ready{descriptor, POLLIN, 0};
  return ::poll(&ready, 1, 0) > 0;
}

// A short wait for something that poll cannot watch for (a reader opening a FIFO); a signal
// that ends the run ends it here.
void pauseBriefly() {
  pollfd wake{host::wakeupDescriptor(), POLLIN, 0};
  if (::poll(&wake, wake.fd >= 0 ? 1 : 0, 50) > 0) host::drainWakeups();
  host::endIfSignalled();
}

// Where the last whole line of `bytes` ends: just after its last LF, 0 when it has none.
std::size_t wholeLinesIn(const std::byte* bytes, std::size_t count) {
  for (std::size_t i = count; i > 0; --i) {
    if (bytes[i - 1] == std::byte{'\n'}) return i;
  }
  return 0;
}

}  // namespace

struct HostDos::Flushed {
  std::size_t written = 0;
  std::uint64_t landed = 0;  // where the first byte went: the file's real end for an append
  bool failed = false;       // the last error says why
  bool shortWrite = false;   // the disk is full
};

struct HostDos::OpenFile {
  enum class Kind : std::uint8_t { File, Null, Stream };
  Kind kind = Kind::File;
  Access access = Access::ReadOnly;
  int inFd = -1;   // where reads come from
  int outFd = -1;  // where writes go; the same descriptor as inFd for a plain file
  bool ownsFds = true;
  bool openOutLater = false;    // a FIFO opened read-write: its write end is opened on demand
  bool writeProtected = false;  // opened for writing on a read-only file system
  std::string hostPath;
  FileIdentity id;
  std::uint64_t position = 0;

  // Plain files: one cached block.
  std::vector<std::byte> block;
  std::uint64_t blockStart = 0;
  std::size_t blockLength = 0;
  std::uint64_t blockGeneration = 0;
  bool blockValid = false;
  // The file's entry in the generation table, looked up once: a read compares it every time.
  const std::uint64_t* currentGeneration = nullptr;

  // Plain files written: the bytes [pendingStart, pendingStart + pending.size()) are still to
  // be written; pendingSince is when the first of them came.
  WriteBuffer pending;
  std::uint64_t pendingStart = 0;
  std::int64_t pendingSince = 0;  // milliseconds of the coarse monotonic clock
  // The buffered bytes were written at the file's end: they go to its real end (O_APPEND),
  // wherever another program sharing the file has moved it since.
  bool pendingAppends = false;
  bool appendMode = false;  // O_APPEND is set on outFd
  // A write came short (a full disk, the file size limit): the file holds whole lines up to
  // there, and no later write is taken, so that no line can follow a lost one.
  bool full = false;
  // The file's size, buffered bytes included, shared by every handle of the file; empty when
  // the host must be asked.
  std::shared_ptr<std::optional<std::uint64_t>> size;
  // A deferred write that failed, for the next write or close of this handle.
  bool deferredFailed = false;
  bool deferredShort = false;  // the disk was full
  DosError deferredError = kNoError;

  // Streams: the bytes [windowStart, windowStart + window.size()) read so far.
  std::vector<std::byte> window;
  std::uint64_t windowStart = 0;
  std::vector<std::byte> view;  // what readAt last copied out of a stream or device
  bool streamEnded = false;

  bool canRead() const { return access != Access::WriteOnly; }
  bool canWrite() const { return access != Access::ReadOnly; }
};

// cppcheck-suppress passedByValue ; taken by value to move its strings and list out of it
HostDos::HostDos(HostDosOptions options)
    : hostCwd_(std::move(options.hostCurrentDirectory)),
      arguments_(std::move(options.arguments)),
      pool_(options.poolBytes),
      handles_(kHandleCount) {
  if (hostCwd_.empty()) {
    // No current folder (removed, or its path too long for the host) leaves hostCwd_ empty:
    // relative names then resolve to nothing, never to a guess such as the root.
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
    auto file = std::make_unique<OpenFile>();
    file->kind = OpenFile::Kind::Stream;
    file->access = fd == 0 ? Access::ReadOnly : Access::WriteOnly;
    file->inFd = fd == 0 ? 0 : -1;
    file->outFd = fd == 0 ? -1 : fd;
    file->ownsFds = false;
    // Always a stream, so that output redirected to a file keeps the shell's offset.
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

void HostDos::closeFds(OpenFile& file) {
  if (!file.ownsFds) return;
  if (file.outFd >= 0 && file.outFd != file.inFd) ::close(file.outFd);
  if (file.inFd >= 0) ::close(file.inFd);
}

void HostDos::closeAll() {
  // At the end of the process nobody is left to answer a critical error: a failed write is
  // given up quietly.
  for (auto& slot : handles_) {
    if (slot && slot->kind == OpenFile::Kind::File) flush(*slot, false, FlushPart::All);
  }
  for (auto& slot : handles_) {
    if (!slot) continue;
    closeFds(*slot);
    slot.reset();
  }
  buffered_.clear();
  viewsChanged();
}

void HostDos::flushAll() {
  for (auto& slot : handles_) {
    if (slot && slot->kind == OpenFile::Kind::File) flushDeferred(*slot, true, FlushPart::All);
  }
}

ResolvedName HostDos::resolve(std::string_view name) {
  NameLookup lookup{
      [this](const std::string& path) {
        struct stat st {};
        ++systemCalls_;
        return ::lstat(path.c_str(), &st) == 0;
      },
      [this](const std::string& directory) -> std::optional<std::vector<std::string>> {
        ++systemCalls_;
        DIR* dir = ::opendir(directory.c_str());
        if (!dir) return std::nullopt;
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
        return names;
      }};
  if (hostCwd_.empty()) {
    // Without a current folder only a name from the root means anything.
    std::string_view rest = name;
    if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
    if (rest.empty() || (rest.front() != '\\' && rest.front() != '/')) {
      ResolvedName unknown;
      unknown.error = kPathNotFound;
      return unknown;
    }
  }
  return resolveDosName(name, hostCwd_, lookup);
}

std::optional<std::string> HostDos::hostPath(std::string_view name) {
  const ResolvedName resolved = resolve(name);
  if (resolved.error != kNoError || resolved.device != DeviceName::None) return std::nullopt;
  return resolved.hostPath;
}

HostDos::Answer HostDos::deviceFault(const CriticalError& error) {
  const CriticalAction action = criticalHandler_ ? criticalHandler_(error) : CriticalAction::Fail;
  switch (action) {
    case CriticalAction::Retry:
      return Answer::Retry;
    case CriticalAction::Ignore:
      return Answer::Ignore;
    case CriticalAction::Abort:
      endProcess(kAbortStatus);
    case CriticalAction::Fail:
      break;
  }
  fail(error.dosError);
  return Answer::Fail;
}

HostDos::AfterFault HostDos::afterFault(int err, HostCall call, bool writing) {
  if (err == EINTR) {
    // A signal cut the call short: one that ends the run ends it here; any other, try again.
    host::endIfSignalled();
    return AfterFault::Again;
  }
  const DosFault fault = faultOf(err, call);
  if (!fault.critical) {
    fail(fault.error);
    return AfterFault::GiveUp;
  }
  switch (diskFault(fault.errorType, writing)) {
    case Answer::Retry:
      return AfterFault::Again;
    case Answer::Ignore:
      return AfterFault::Ignored;
    case Answer::Fail:
      break;
  }
  return AfterFault::GiveUp;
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

std::optional<Handle> HostDos::install(std::unique_ptr<OpenFile> file) {
  for (std::size_t h = 5; h < handles_.size(); ++h) {
    if (!handles_[h]) {
      handles_[h] = std::move(file);
      succeed();
      return static_cast<Handle>(h);
    }
  }
  closeFds(*file);
  fail(kTooManyOpenFiles);
  return std::nullopt;
}

std::optional<Handle> HostDos::openNull(Access access) {
  auto file = std::make_unique<OpenFile>();
  file->kind = OpenFile::Kind::Null;
  file->access = access;
  file->id = {kDeviceIdentity, static_cast<std::uint64_t>(DeviceName::Nul)};
  return install(std::move(file));
}

std::optional<Handle> HostDos::open(std::string_view name, Access access, Sharing) {
  return openName(name, access, false);
}

std::optional<Handle> HostDos::create(std::string_view name) {
  return openName(name, Access::ReadWrite, true);
}

std::optional<Handle> HostDos::openName(std::string_view name, Access access, bool creating) {
  succeed();
  if (name.empty()) {
    fail(kFileNotFound);
    return std::nullopt;
  }
  const bool writing = creating || access != Access::ReadOnly;
  const DeviceName device = deviceOf(name);
  switch (device) {
    case DeviceName::Nul:
      return openNull(access);
    case DeviceName::Serial:
      fail(kFileNotFound);
      return std::nullopt;
    case DeviceName::Printer: {
      // The host has no printer: writing to it finds it off line, every time it is tried.
      if (!writing) return openNull(access);
      CriticalError error;
      error.characterDevice = true;
      error.writing = true;
      error.errorType = 2;
      error.deviceName = "PRN     ";
      error.dosError = criticalDosError(2);
      for (;;) {
        const Answer answer = deviceFault(error);
        if (answer == Answer::Ignore) return openNull(access);
        if (answer == Answer::Fail) return std::nullopt;
      }
    }
    case DeviceName::Console: {
      auto file = std::make_unique<OpenFile>();
      file->kind = OpenFile::Kind::Stream;
      file->access = access;
      file->inFd = access == Access::WriteOnly ? -1 : 0;
      file->outFd = access == Access::ReadOnly ? -1 : kStdOut;
      file->ownsFds = false;
      file->id = {kDeviceIdentity, static_cast<std::uint64_t>(DeviceName::Console)};
      return install(std::move(file));
    }
    case DeviceName::None:
      break;
  }

  // Creating cuts the file: whatever other handles still hold for it goes first.
  if (creating) flushAll();
  const ResolvedName resolved = resolve(name);
  if (resolved.error != kNoError || !resolved.parentFound) {
    fail(kPathNotFound);
    return std::nullopt;
  }
  const std::string* path = &resolved.hostPath;
  if (std::none_of(handles_.begin() + 5, handles_.end(), [](const auto& h) { return !h; })) {
    fail(kTooManyOpenFiles);
    return std::nullopt;
  }

  auto file = std::make_unique<OpenFile>();
  file->access = access;
  file->hostPath = *path;

  struct stat st {};
  ++systemCalls_;
  const bool exists = ::stat(path->c_str(), &st) == 0;
  if (exists) {
    // A directory is not a file; a file without write permission is DOS's read-only file,
    // which nobody may open for writing, not even root.
    if (S_ISDIR(st.st_mode) ||
        (writing && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
      fail(kAccessDenied);
      return std::nullopt;
    }
  }
  const bool fifo = exists && S_ISFIFO(st.st_mode);

  int flags = O_CLOEXEC | O_NOCTTY;
  if (fifo && access != Access::WriteOnly) {
    // Never block waiting for a writer, and never hold a write end before writing: with one,
    // the reader would never see the end of the stream.
    flags |= O_RDONLY | O_NONBLOCK;
    file->openOutLater = access == Access::ReadWrite || creating;
  } else if (fifo) {
    // Waiting for a reader is a loop of short waits that a signal can end (see below).
    flags |= O_WRONLY | O_NONBLOCK;
  } else if (creating) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    flags |= access == Access::ReadOnly    ? O_RDONLY
             : access == Access::WriteOnly ? O_WRONLY
                                           : O_RDWR;
  }

  int fd = -1;
  for (;;) {
    ++systemCalls_;
    fd = ::open(path->c_str(), flags, 0666);
    if (fd >= 0) break;
    const int err = errno;
    if (err == EINTR) {
      host::endIfSignalled();
      continue;
    }
    if (err == ENXIO && fifo) {
      pauseBriefly();  // no reader yet
      continue;
    }
    if (err == EROFS && !creating) {
      // As on a write-protected diskette, the open succeeds and the first write finds out.
      ++systemCalls_;
      fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      if (fd >= 0) {
        file->writeProtected = true;
        break;
      }
    }
    const DosFault fault = faultOf(err, creating ? HostCall::Create : HostCall::Open);
    if (fault.critical) {
      const Answer answer = diskFault(fault.errorType, writing);
      if (answer == Answer::Retry) continue;
      if (answer == Answer::Ignore) return openNull(access);
      return std::nullopt;
    }
    fail(fault.error == kFileNotFound && creating ? kPathNotFound : fault.error);
    return std::nullopt;
  }
  // A FIFO stays non-blocking: every wait on it is a poll that a signal can end.

  ++systemCalls_;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(kAccessDenied);
    return std::nullopt;
  }
  file->id = identityOf(st);
  file->kind = S_ISREG(st.st_mode) ? OpenFile::Kind::File : OpenFile::Kind::Stream;
  file->inFd = file->canRead() || file->kind == OpenFile::Kind::File ? fd : -1;
  file->outFd = file->openOutLater ? -1 : fd;
  if (creating) changed(file->id);
  const FileIdentity id = file->id;
  if (file->kind == OpenFile::Kind::File) {
    // Another open handle of the file already keeps the size, its buffered bytes included.
    file->size = sizeOf(id);
    if (!file->size) {
      file->size =
          std::make_shared<std::optional<std::uint64_t>>(static_cast<std::uint64_t>(st.st_size));
    }
    if (creating) *file->size = 0;
  }
  return install(std::move(file));
}

HostDos::OpenFile* HostDos::fileOf(Handle handle) {
  if (handle < 0 || handle >= static_cast<Handle>(handles_.size()) ||
      !handles_[static_cast<std::size_t>(handle)]) {
    fail(kInvalidHandle);
    return nullptr;
  }
  return handles_[static_cast<std::size_t>(handle)].get();
}

void HostDos::changed(const FileIdentity& id) {
  viewsChanged();
  ++generations_[{id.device, id.inode}];
}

bool HostDos::loadBlock(OpenFile& file, std::uint64_t blockStart) {
  // Reading a large file takes a while without a wait: a signal that ends the run is acted on
  // here, and lines written a while ago reach their files.
  host::endIfSignalled();
  if (!buffered_.empty()) flushWaitingLines(false);
  viewsChanged();
  file.block.resize(kCacheBlock);
  file.blockValid = false;
  std::size_t length = 0;
  while (length < kCacheBlock) {
    ++systemCalls_;
    const ssize_t n = ::pread(file.inFd, file.block.data() + length, kCacheBlock - length,
                              static_cast<off_t>(blockStart + length));
    if (n > 0) {
      length += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) break;
    const AfterFault next = afterFault(errno, HostCall::Read, false);
    if (next == AfterFault::Again) continue;
    if (next == AfterFault::GiveUp) return false;
    break;  // Ignore: what was read stands
  }
  file.blockStart = blockStart;
  file.blockLength = length;
  if (!file.currentGeneration)
    file.currentGeneration = &generations_[{file.id.device, file.id.inode}];
  file.blockGeneration = *file.currentGeneration;
  file.blockValid = true;
  return true;
}

std::optional<std::span<const std::byte>> HostDos::heldBytes(OpenFile& file) {
  const std::uint64_t start = file.position / kCacheBlock * kCacheBlock;
  const bool held = file.blockValid && file.blockStart == start &&
                    file.blockGeneration == *file.currentGeneration;
  // A short block marks where the file ended when it was read; reading at or past that place
  // asks the file again, in case it has grown since.
  const bool pastEnd = held && file.position >= start + file.blockLength;
  if ((!held || pastEnd) && !loadBlock(file, start)) return std::nullopt;
  const std::size_t offset = static_cast<std::size_t>(file.position - start);
  if (offset >= file.blockLength) return std::span<const std::byte>{};
  return std::span<const std::byte>(file.block.data() + offset, file.blockLength - offset);
}

std::optional<std::uint32_t> HostDos::readFile(OpenFile& file, std::span<std::byte> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const auto held = heldBytes(file);
    if (!held) return std::nullopt;
    if (held->empty()) break;
    const std::size_t n = std::min(into.size() - done, held->size());
    std::memcpy(into.data() + done, held->data(), n);
    done += n;
    file.position += n;
    if (file.blockLength < kCacheBlock && n == held->size()) break;  // the end as last read
  }
  succeed();
  return static_cast<std::uint32_t>(done);
}

std::optional<std::span<const std::byte>> HostDos::readAt(Handle handle, std::uint64_t position,
                                                          std::size_t wanted) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return std::nullopt;
  if (file->kind != OpenFile::Kind::File) {
    // Streams and devices hold no block to look into: their bytes are copied by a read.
    viewsChanged();
    if (position > kLargestPosition ||
        !seek(handle, static_cast<std::int64_t>(position), SeekFrom::Start))
      return std::nullopt;
    file->view.resize(wanted);
    const auto got = read(handle, file->view);
    if (!got) return std::nullopt;
    noteView(file->id);
    return std::span<const std::byte>(file->view.data(), *got);
  }
  if (!file->canRead()) {
    fail(kAccessDenied);
    return std::nullopt;
  }
  if (!buffered_.empty()) flushFile(file->id);
  // The usual case, a line file read line by line: the block already holds the position.
  const std::uint64_t blockStart = position / kCacheBlock * kCacheBlock;
  if (file->blockValid && file->blockStart == blockStart &&
      file->blockGeneration == *file->currentGeneration &&
      position < blockStart + file->blockLength) {
    const std::size_t offset = static_cast<std::size_t>(position - blockStart);
    const std::size_t length = std::min(wanted, file->blockLength - offset);
    file->position = position + length;
    noteView(file->id);
    return std::span<const std::byte>(file->block.data() + offset, length);
  }
  file->position = position;
  const auto held = heldBytes(*file);
  if (!held) return std::nullopt;
  const auto view = held->first(std::min(wanted, held->size()));
  file->position += view.size();
  noteView(file->id);
  succeed();
  return view;
}

std::optional<std::uint32_t> HostDos::readStream(OpenFile& file, std::span<std::byte> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const std::uint64_t end = file.windowStart + file.window.size();
    if (file.position < file.windowStart) {
      fail(kSeekError);
      return std::nullopt;
    }
    if (file.position < end) {
      const std::size_t offset = static_cast<std::size_t>(file.position - file.windowStart);
      const std::size_t n = std::min(into.size() - done, file.window.size() - offset);
      std::memcpy(into.data() + done, file.window.data() + offset, n);
      done += n;
      file.position += n;
      continue;
    }
    // Give what the stream has handed over so far rather than wait for more.
    if (file.streamEnded || (done > 0 && file.position == end)) break;
    // A stream may keep the program waiting for its bytes as long as it likes. The lines
    // written so far reach their files first, and the wait gives way to a signal that ends
    // the run. (Until a FIFO's first writer has come and gone, poll waits, where a read
    // would report the end at once.)
    ++systemCalls_;
    if (!readableNow(file.inFd)) {
      runBeforeWait();
      ++systemCalls_;
      waitUntilReady(file.inFd, POLLIN);
      continue;
    }
    std::byte chunk[16 * 1024];
    ++systemCalls_;
    const ssize_t n = ::read(file.inFd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EAGAIN) continue;  // a non-blocking descriptor with nothing yet: wait above
      const AfterFault next = afterFault(errno, HostCall::Read, false);
      if (next == AfterFault::Again) continue;
      if (next == AfterFault::GiveUp) return std::nullopt;
      break;
    }
    if (n == 0) {
      file.streamEnded = true;
      break;
    }
    file.window.insert(file.window.end(), chunk, chunk + n);
    // Keep the last kStreamWindow bytes; trim in large steps so trimming stays cheap.
    if (file.window.size() > 2 * kStreamWindow) {
      std::size_t drop = file.window.size() - kStreamWindow;
      drop = std::min<std::uint64_t>(drop, file.position - file.windowStart);
      file.window.erase(file.window.begin(),
                        file.window.begin() + static_cast<std::ptrdiff_t>(drop));
      file.windowStart += drop;
    }
  }
  succeed();
  return static_cast<std::uint32_t>(done);
}

std::optional<std::uint32_t> HostDos::read(Handle handle, std::span<std::byte> into) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return std::nullopt;
  if (!file->canRead()) {
    fail(kAccessDenied);
    return std::nullopt;
  }
  switch (file->kind) {
    case OpenFile::Kind::Null:
      return 0;
    case OpenFile::Kind::File:
      flushFile(file->id);
      return readFile(*file, into);
    case OpenFile::Kind::Stream:
      return readStream(*file, into);
  }
  return std::nullopt;
}

bool HostDos::reopenForWriting(OpenFile& file) {
  for (;;) {
    ++systemCalls_;
    const int fd = ::open(file.hostPath.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
      ::close(file.inFd);
      file.inFd = file.outFd = fd;
      file.writeProtected = false;
      return true;
    }
    const AfterFault next = afterFault(errno, HostCall::Write, true);
    if (next == AfterFault::Again) continue;
    if (next == AfterFault::Ignored) succeed();
    return false;
  }
}

std::optional<std::uint32_t> HostDos::truncate(OpenFile& file) {
  if (file.kind != OpenFile::Kind::File) return 0;  // nothing to cut on a device
  if (file.writeProtected && !reopenForWriting(file)) {
    if (lastError_ == kNoError) return 0;  // ignored
    return std::nullopt;
  }
  for (;;) {
    ++systemCalls_;
    if (::ftruncate(file.outFd, static_cast<off_t>(file.position)) == 0) break;
    const AfterFault next = afterFault(errno, HostCall::Write, true);
    if (next == AfterFault::Again) continue;
    if (next == AfterFault::GiveUp) return std::nullopt;
    break;
  }
  changed(file.id);
  *file.size = file.position;
  file.full = false;  // the cut made room
  succeed();
  return 0;
}

std::optional<std::uint32_t> HostDos::writeBytes(OpenFile& file, std::span<const std::byte> bytes) {
  if (file.writeProtected && !reopenForWriting(file)) {
    if (lastError_ == kNoError) return static_cast<std::uint32_t>(bytes.size());  // ignored
    return std::nullopt;
  }
  if (file.openOutLater) {
    for (;;) {
      ++systemCalls_;
      file.outFd = ::open(file.hostPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (file.outFd >= 0) break;
      const int err = errno;
      if (err == EINTR || err == ENXIO) {
        pauseBriefly();  // no reader yet, or a signal: one that ends the run ends it here
        continue;
      }
      fail(faultOf(err, HostCall::Open).error);
      return std::nullopt;
    }
    file.openOutLater = false;
  }
  if (file.kind == OpenFile::Kind::File) return bufferWrite(file, bytes);
  if (sizeOf(file.id)) {
    // Standard output sent to a file this process also has open: keep the order of the bytes,
    // and ask the host for the size next time.
    flushFile(file.id);
    forgetSize(file.id);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ++systemCalls_;
    const ssize_t n = ::write(file.outFd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) break;
    const int err = errno;
    if (err == EAGAIN) {
      // A full pipe, or a non-blocking descriptor handed over: wait until it takes more.
      waitUntilReady(file.outFd, POLLOUT);
      continue;
    }
    if (err != EINTR && faultOf(err, HostCall::Write).shortWrite) break;
    const AfterFault next = afterFault(err, HostCall::Write, true);
    if (next == AfterFault::Again) continue;
    if (next == AfterFault::GiveUp) return std::nullopt;
    done = bytes.size();  // Ignore: DOS reports the write as done
  }
  succeed();
  return static_cast<std::uint32_t>(done);
}

std::optional<std::uint32_t> HostDos::bufferWrite(OpenFile& file,
                                                  std::span<const std::byte> bytes) {
  const std::int64_t now = coarseMilliseconds();
  if (!file.pending.empty() && file.position != file.pendingStart + file.pending.size()) {
    // Not where the buffered bytes end: they go first.
    const Flushed earlier = flush(file, true, FlushPart::All);
    if (earlier.failed) return std::nullopt;
    if (earlier.shortWrite) {
      succeed();
      return 0;
    }
  }
  if (file.pending.empty()) {
    file.pendingStart = file.position;
    file.pendingSince = now;
    file.pendingAppends = file.size->has_value() && file.position == **file.size;
    file.pending.reserve(kWriteBuffer);
    buffered_.push_back(&file);
  }
  const std::size_t before = file.pending.size();
  file.pending.append(bytes);
  file.position += bytes.size();
  if (file.size->has_value() && **file.size < file.position) *file.size = file.position;
  if (file.pending.size() < kWriteBuffer && now - file.pendingSince < kWriteAge.count()) {
    succeed();
    return static_cast<std::uint32_t>(bytes.size());
  }

  const std::uint64_t start = file.pendingStart;
  const Flushed written = flush(file, true, FlushPart::WholeLines);
  if (written.failed) {
    file.position = start + written.written;
    return std::nullopt;
  }
  succeed();
  if (written.shortWrite) {
    // The file pointer stays where the whole lines that reached the file end, and this call
    // took only what reached it beyond the earlier calls' bytes.
    file.position = written.landed + written.written;
    return static_cast<std::uint32_t>(written.written > before ? written.written - before : 0);
  }
  return static_cast<std::uint32_t>(bytes.size());
}

bool HostDos::setAppendMode(OpenFile& file, bool on) {
  if (file.appendMode == on) return true;
  ++systemCalls_;
  const int flags = ::fcntl(file.outFd, F_GETFL);
  ++systemCalls_;
  if (flags < 0 || ::fcntl(file.outFd, F_SETFL, on ? flags | O_APPEND : flags & ~O_APPEND) != 0)
    return false;
  file.appendMode = on;
  return true;
}

void HostDos::cutBackTo(OpenFile& file, std::uint64_t wholeEnd, std::uint64_t writtenEnd) {
  // Only when the file still ends where these bytes end: bytes that lie beyond them (another
  // program's, or the file's own older bytes) are not ours to cut.
  struct stat st {};
  ++systemCalls_;
  if (::fstat(file.outFd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != writtenEnd) return;
  ++systemCalls_;
  while (::ftruncate(file.outFd, static_cast<off_t>(wholeEnd)) != 0 && errno == EINTR) {
  }
}

HostDos::Flushed HostDos::flush(OpenFile& file, bool askHandler, FlushPart part) {
  Flushed result;
  result.landed = file.pendingStart;
  if (file.pending.empty()) return result;
  // Lines go out whole: a reader of the file, or the file after the process is killed, never
  // holds part of a line. Bytes after the last line end wait for the rest of their line,
  // unless the buffer is full of a single line.
  std::size_t count = file.pending.size();
  if (part == FlushPart::WholeLines) {
    const std::size_t whole = wholeLinesIn(file.pending.data(), count);
    if (whole == 0 && count < kWriteBuffer) return result;
    if (whole > 0) count = whole;
  }
  // Taken out first, so that an end of the process from the critical-error handler does not
  // try these bytes again.
  if (file.pendingAppends) {
    // Another handle's bytes for the same file that come before these go first, so that
    // they keep their order at the file's real end.
    const std::vector<OpenFile*> waiting = buffered_;
    for (OpenFile* other : waiting) {
      if (other != &file && other->id == file.id && other->pendingStart < file.pendingStart)
        flushDeferred(*other, askHandler, FlushPart::All);
    }
  }
  WriteBuffer bytes = std::move(file.pending);
  std::erase(buffered_, &file);
  const std::uint64_t start = file.pendingStart;
  const bool appending = file.pendingAppends && setAppendMode(file, true);
  if (!appending) setAppendMode(file, false);
  std::size_t done = 0;
  while (done < count) {
    ++systemCalls_;
    // With O_APPEND each write lands at the file's end as it is at that moment.
    const ssize_t n = appending ? ::write(file.outFd, bytes.data() + done, count - done)
                                : ::pwrite(file.outFd, bytes.data() + done, count - done,
                                           static_cast<off_t>(start + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) {
      result.shortWrite = true;
      break;
    }
    const int err = errno;
    if (err == EINTR) continue;
    const DosFault fault = faultOf(err, HostCall::Write);
    if (fault.shortWrite) {
      result.shortWrite = true;
      break;
    }
    if (!fault.critical) {
      fail(fault.error);
      result.failed = true;
      break;
    }
    if (!askHandler) {
      fail(fault.error);
      result.failed = true;
      break;
    }
    const Answer answer = diskFault(fault.errorType, true);
    if (answer == Answer::Retry) continue;
    if (answer == Answer::Fail) {
      result.failed = true;
      break;
    }
    done = count;  // Ignore: DOS reports the write as done
  }
  if (appending && done > 0) {
    // Where the bytes went: just before the file pointer that the last write left.
    ++systemCalls_;
    const off_t end = ::lseek(file.outFd, 0, SEEK_CUR);
    if (end >= static_cast<off_t>(done)) result.landed = static_cast<std::uint64_t>(end) - done;
  }
  if (result.shortWrite) {
    // A full disk: what reached the file goes back to its last whole line.
    const std::size_t whole = wholeLinesIn(bytes.data(), done);
    if (whole < done) cutBackTo(file, result.landed + whole, result.landed + done);
    done = whole;
    file.full = true;
  }
  result.written = done;
  changed(file.id);
  const std::uint64_t moved = result.landed - start;  // another program's lines came first
  if (!result.failed && !result.shortWrite && count < bytes.size()) {
    // The start of a line stays for the rest of it.
    bytes.dropFront(count);
    file.pending = std::move(bytes);
    file.pendingStart = result.landed + count;
    file.pendingSince = coarseMilliseconds();
    buffered_.push_back(&file);
  } else {
    // The buffer is kept for the next bytes.
    bytes.clear();
    file.pending = std::move(bytes);
  }
  if (result.failed || result.shortWrite) {
    // The file ends wherever the host left it: the next seek from the end asks the host.
    file.size->reset();
  } else if (moved != 0) {
    // The file has grown by another program's lines: its end and this handle's pointer are
    // later by as much.
    if (file.size->has_value()) **file.size += moved;
    if (file.position >= start) file.position += moved;
  }
  return result;
}

void HostDos::flushDeferred(OpenFile& file, bool askHandler, FlushPart part) {
  if (file.pending.empty()) return;
  const DosError last = lastError_;
  const DosError extended = extendedError_;
  const Flushed result = flush(file, askHandler, part);
  if (result.failed) {
    file.deferredFailed = true;
    file.deferredError = lastError_;
  } else if (result.shortWrite) {
    file.deferredShort = true;
  }
  lastError_ = last;
  extendedError_ = extended;
}

void HostDos::flushWaitingLines(bool any) {
  const std::int64_t now = coarseMilliseconds();
  // A copy: a flush takes its file off the list, and puts it back with the start of a line.
  const std::vector<OpenFile*> waiting = buffered_;
  for (OpenFile* file : waiting) {
    if (any || now - file->pendingSince >= kWriteAge.count())
      flushDeferred(*file, false, FlushPart::WholeLines);
  }
}

void HostDos::flushFile(const FileIdentity& id) {
  // A flush takes the handle off the list.
  for (std::size_t i = 0; i < buffered_.size();) {
    OpenFile* file = buffered_[i];
    if (file->id == id) {
      flushDeferred(*file, true, FlushPart::All);
    } else {
      ++i;
    }
  }
}

std::optional<std::uint32_t> HostDos::takeDeferred(OpenFile& file, bool cutting) {
  const bool failed = file.deferredFailed || (cutting && file.deferredShort);
  const DosError error = file.deferredFailed ? file.deferredError : kAccessDenied;
  file.deferredFailed = file.deferredShort = false;
  file.deferredError = kNoError;
  if (failed) {
    fail(error);
    return std::nullopt;
  }
  succeed();
  return 0;  // the disk was full: nothing of this write fits either
}

std::optional<std::uint64_t> HostDos::knownSize(OpenFile& file) {
  if (file.size->has_value()) return **file.size;
  flushFile(file.id);
  struct stat st {};
  ++systemCalls_;
  if (::fstat(file.inFd >= 0 ? file.inFd : file.outFd, &st) != 0) {
    fail(faultOf(errno, HostCall::Read).error);
    return std::nullopt;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  *file.size = size;
  return size;
}

std::shared_ptr<std::optional<std::uint64_t>> HostDos::sizeOf(const FileIdentity& id) const {
  for (const auto& slot : handles_) {
    if (slot && slot->kind == OpenFile::Kind::File && slot->id == id) return slot->size;
  }
  return nullptr;
}

void HostDos::forgetSize(const FileIdentity& id) {
  if (const auto size = sizeOf(id)) size->reset();
}

inline bool HostDos::joinsPending(const OpenFile& file, std::uint64_t position, std::size_t count,
                                  std::int64_t now) {
  return file.kind == OpenFile::Kind::File && count > 0 && file.canWrite() &&
         !file.writeProtected && !file.openOutLater && !file.deferredFailed &&
         !file.deferredShort && !file.full && !file.pending.empty() &&
         position == file.pendingStart + file.pending.size() &&
         file.pending.size() + count < kWriteBuffer && now - file.pendingSince < kWriteAge.count();
}

void HostDos::noteWriteTo(const OpenFile& file) {
  // Views of the file that readAt gave out go stale; views of other files stand.
  for (const FileIdentity& viewed : viewed_) {
    if (viewed == file.id) {
      viewsChanged();
      break;
    }
  }
}

LineAppend HostDos::appendLine(Handle handle, std::span<const std::byte> text,
                               std::span<const std::byte> lineEnd) {
  // The usual line: the seek to the known end and both writes only add to the bytes buffered
  // at that end, neither filling nor ageing the buffer. Done in one step, it ends as the
  // three calls made at one moment would; anything else takes them one by one.
  OpenFile* file = fileOf(handle);  // a bad handle fails the three calls the same way
  if (file && file->kind == OpenFile::Kind::Stream && file->canWrite() && !text.empty())
    return appendLineToStream(*file, text, lineEnd);
  if (!file || file->kind != OpenFile::Kind::File || !file->size->has_value() || text.empty() ||
      !joinsPending(*file, **file->size, text.size() + lineEnd.size(), coarseMilliseconds()))
    return appendLineStepByStep(handle, text, lineEnd);
  succeed();
  noteWriteTo(*file);
  file->pending.append(text, lineEnd);
  file->position = **file->size + text.size() + lineEnd.size();
  **file->size = file->position;
  // Built in the place it is returned to: a copy of a result just stored field by field
  // would stall on reading those stores back.
  return LineAppend{true,
                    kNoError,
                    static_cast<std::uint32_t>(text.size()),
                    kNoError,
                    static_cast<std::uint32_t>(lineEnd.size()),
                    kNoError};
}

LineAppend HostDos::appendLineToStream(OpenFile& file, std::span<const std::byte> text,
                                       std::span<const std::byte> lineEnd) {
  // A pipe or FIFO gets the line and its end in one write, which a reader takes whole (a
  // pipe does not split a write of up to 4 KiB): the seek to a stream's end changes nothing.
  succeed();
  noteWriteTo(file);
  std::vector<std::byte> line(text.begin(), text.end());
  line.insert(line.end(), lineEnd.begin(), lineEnd.end());
  LineAppend done;
  done.sought = true;
  const auto written = writeBytes(file, line);
  done.textError = done.lineEndError = lastError_;
  if (!written) return done;
  done.text = static_cast<std::uint32_t>(std::min<std::size_t>(*written, text.size()));
  done.lineEnd = static_cast<std::uint32_t>(*written - *done.text);
  return done;
}

std::optional<std::uint32_t> HostDos::write(Handle handle, std::span<const std::byte> bytes) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return std::nullopt;
  noteWriteTo(*file);
  // The usual write of a line: more bytes for the buffer, which neither fills nor ages by it.
  // It ends as the general way below ends for it, without the steps that cannot apply.
  if (joinsPending(*file, file->position, bytes.size(), coarseMilliseconds())) {
    file->pending.append(bytes);
    file->position += bytes.size();
    if (file->size->has_value() && **file->size < file->position) *file->size = file->position;
    return static_cast<std::uint32_t>(bytes.size());
  }
  if (!file->canWrite()) {
    fail(kAccessDenied);
    return std::nullopt;
  }
  if (file->kind == OpenFile::Kind::Null) return static_cast<std::uint32_t>(bytes.size());
  if (file->kind == OpenFile::Kind::File) {
    // The cut must come after every byte written before it, through any handle.
    if (bytes.empty()) flushFile(file->id);
    if (file->deferredFailed || file->deferredShort) return takeDeferred(*file, bytes.empty());
    if (file->full && !bytes.empty()) {
      succeed();
      return 0;  // as a full disk answers
    }
  }
  if (bytes.empty()) return truncate(*file);
  return writeBytes(*file, bytes);
}

std::optional<std::uint64_t> HostDos::seek(Handle handle, std::int64_t offset, SeekFrom from) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return std::nullopt;
  std::int64_t base = 0;
  if (from == SeekFrom::End) {
    if (file->kind == OpenFile::Kind::File) {
      // The size is nearly always known: no call to find it.
      const auto size = file->size->has_value() ? *file->size : knownSize(*file);
      if (!size) return std::nullopt;
      base = static_cast<std::int64_t>(*size);
    } else if (file->kind == OpenFile::Kind::Stream) {
      base = static_cast<std::int64_t>(file->windowStart + file->window.size());
    }
  }
  const std::int64_t target = base + offset;
  const std::int64_t lowest =
      file->kind == OpenFile::Kind::Stream ? static_cast<std::int64_t>(file->windowStart) : 0;
  if (target < lowest || target > static_cast<std::int64_t>(kLargestPosition)) {
    fail(kSeekError);
    return std::nullopt;
  }
  file->position = static_cast<std::uint64_t>(target);
  return static_cast<std::uint64_t>(target);
}

bool HostDos::close(Handle handle) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return false;
  const bool plain = file->kind == OpenFile::Kind::File;
  DosError error = kNoError;
  if (plain) {
    flushDeferred(*file, true, FlushPart::All);
    if (file->deferredFailed) {
      error = file->deferredError;
    } else if (file->deferredShort) {
      error = kAccessDenied;  // the disk was full: as a short write reports it
    }
  }
  if (file->ownsFds) ++systemCalls_;
  closeFds(*file);
  handles_[static_cast<std::size_t>(handle)].reset();
  viewsChanged();
  // The handle is gone either way; the failure is the last word on its bytes.
  if (error != kNoError) {
    fail(error);
    return false;
  }
  return true;
}

std::optional<std::string> HostDos::fullPath(std::string_view name) {
  succeed();
  if (name.empty()) {
    fail(kFileNotFound);
    return std::nullopt;
  }
  const ResolvedName resolved = resolve(name);
  if (resolved.error != kNoError) {
    fail(resolved.error);
    return std::nullopt;
  }
  return resolved.dosPath;
}

std::optional<FileIdentity> HostDos::identity(Handle handle) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return std::nullopt;
  return file->id;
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
  // Unreadable when /proc is not mounted; a full buffer may have been cut short.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  return dosFolderOf(std::string_view(target.data(), static_cast<std::size_t>(length)));
}

}  // namespace platform
