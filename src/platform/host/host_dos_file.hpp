// The open files of the host DOS layer: OpenFile, what HostDos asks of every kind of open
// file, and the kinds themselves. Shared by the files that make up HostDos (host_dos*.cpp)
// and by nothing else.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host/coarse_clock.hpp"
#include "platform/host/dos_faults.hpp"
#include "platform/host/host_dos.hpp"
#include "platform/host/host_signals.hpp"
#include "platform/host/host_waits.hpp"
#include "platform/host/write_buffer.hpp"

namespace platform {

// Devices that are not host files get this as their identity, which no host file has.
inline constexpr std::uint64_t kDeviceIdentity = ~std::uint64_t{0};
// Positions are 64-bit: a capture may be far larger than DOS's 4 GiB.
inline constexpr std::uint64_t kLargestPosition = INT64_MAX;

inline FileIdentity identityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Where the last whole line of `bytes` ends: just after its last LF, 0 when it has none.
inline std::size_t wholeLinesIn(const std::byte* bytes, std::size_t count) {
  for (std::size_t i = count; i > 0; --i) {
    if (bytes[i - 1] == std::byte{'\n'}) return i;
  }
  return 0;
}

struct HostDos::Flushed {
  std::size_t written = 0;
  std::uint64_t landed = 0;  // where the first byte went: the file's real end for an append
  bool failed = false;       // the last error says why
  bool shortWrite = false;   // the disk is full
};

// One open handle. HostDos keeps the handle table, the sharing rules and the critical errors;
// each kind of open file does its own reads, writes and cuts.
class HostDos::OpenFile {
 public:
  OpenFile(Access opening, FileIdentity identity) : access(opening), id(identity) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  virtual ~OpenFile() = default;

  // The plain file or the stream this is, or nullptr: for what only they do.
  virtual PlainFile* plain() { return nullptr; }
  virtual Stream* stream() { return nullptr; }
  // Reads from the file pointer on; the handle may read.
  virtual std::optional<std::uint32_t> read(HostDos& dos, std::span<std::byte> into) = 0;
  // Writes at the file pointer; the handle may write. A write of no bytes cuts the file there.
  virtual std::optional<std::uint32_t> write(HostDos& dos, std::span<const std::byte> bytes) = 0;
  // Where a seek from the end starts, and the lowest place a seek may reach.
  virtual std::optional<std::uint64_t> end(HostDos& dos) = 0;
  virtual std::uint64_t lowest() const { return 0; }
  // Gives back the host descriptors the handle owns, as the handle is closed; whether it
  // owns any.
  virtual bool release() { return false; }

  bool canRead() const { return access != Access::WriteOnly; }
  bool canWrite() const { return access != Access::ReadOnly; }

  Access access = Access::ReadOnly;
  FileIdentity id;
  std::uint64_t position = 0;
  std::vector<std::byte> view;  // what readAt last copied out of a stream or device
};

// NUL, and a device the host lacks that a critical error was told to ignore: reads find
// nothing, writes and cuts take every byte.
class HostDos::NullDevice final : public OpenFile {
 public:
  explicit NullDevice(Access opening)
      : OpenFile(opening, {kDeviceIdentity, static_cast<std::uint64_t>(DeviceName::Nul)}) {}
  std::optional<std::uint32_t> read(HostDos&, std::span<std::byte>) override { return 0; }
  std::optional<std::uint32_t> write(HostDos&, std::span<const std::byte> bytes) override {
    return static_cast<std::uint32_t>(bytes.size());
  }
  std::optional<std::uint64_t> end(HostDos&) override { return 0; }
};

// What plain files and streams share: the host descriptors they are read and written through.
class HostDos::HostFile : public OpenFile {
 public:
  using OpenFile::OpenFile;
  bool release() override;
  // Opens a write-protected file for writing, at its first write or cut. False when it cannot
  // be, with the last error set, or kNoError when the critical-error handler ignored the fault.
  bool reopenForWriting(HostDos& dos);

  int inFd = -1;   // where reads come from
  int outFd = -1;  // where writes go; the same descriptor as inFd for a plain file
  bool ownsFds = true;
  // Opened for writing but held open for reading only: on a read-only file system, or until
  // the first write or cut, which opens the file for writing (reopenForWriting).
  bool writeProtected = false;
  std::string hostPath;
  // A write came short (a full disk, the file size limit) or failed. A plain file was cut back
  // to its last whole line (unless more had been written after it). No later write is taken, so
  // that no line can follow a lost one; standard error alone keeps taking its lines.
  bool full = false;
};

// A pipe, FIFO, terminal or other stream: read through a window, written straight through,
// every wait giving way to a signal that ends the run.
class HostDos::Stream final : public HostFile {
 public:
  using HostFile::HostFile;
  Stream* stream() override { return this; }
  std::optional<std::uint32_t> read(HostDos& dos, std::span<std::byte> into) override;
  std::optional<std::uint32_t> write(HostDos& dos, std::span<const std::byte> bytes) override;
  std::optional<std::uint64_t> end(HostDos&) override { return windowStart + window.size(); }
  std::uint64_t lowest() const override { return windowStart; }
  // The line and its end in one write; the handle may write and the text is not empty.
  LineAppend appendLine(HostDos& dos, std::span<const std::byte> text,
                        std::span<const std::byte> lineEnd);
  // Whether bytes may still come: the stream is open for reading.
  bool isLive() const { return inFd >= 0; }

  bool openOutLater = false;  // a FIFO opened read-write: its write end is opened on demand
  // A device fault fails a write without asking the critical-error handler. For standard
  // error: the program's own diagnostics go there, and a line that cannot be written is
  // dropped rather than raise a prompt (in a terminal, one the restored screen would hide).
  bool neverAsk = false;

 private:
  // The FIFO's write end, opened at the first write (see openName).
  bool openWriteEnd(HostDos& dos);

  // The bytes [windowStart, windowStart + window.size()) read so far.
  std::vector<std::byte> window;
  std::uint64_t windowStart = 0;
  bool ended = false;
};

// A regular file: reads come from one cached block, writes go through the write-behind
// (host_dos.hpp has its rules).
class HostDos::PlainFile final : public HostFile {
 public:
  using HostFile::HostFile;
  PlainFile* plain() override { return this; }
  std::optional<std::uint32_t> read(HostDos& dos, std::span<std::byte> into) override;
  std::optional<std::uint32_t> write(HostDos& dos, std::span<const std::byte> bytes) override;
  std::optional<std::uint64_t> end(HostDos& dos) override;
  // A view of up to `wanted` bytes from `at` on; the handle may read.
  std::optional<std::span<const std::byte>> readAt(HostDos& dos, std::uint64_t at,
                                                   std::size_t wanted);
  // Whether `count` more bytes written at `at` at time `now` can simply be added to the
  // buffered bytes: they follow those bytes, the buffer neither fills nor reaches kWriteAge,
  // and no failure or full disk is waiting to be reported.
  bool joins(std::uint64_t at, std::size_t count, std::int64_t now) const {
    return count > 0 && canWrite() && !writeProtected && !deferredFailed && !deferredShort &&
           !full && !pending.empty() && at == pendingStart + pending.size() &&
           pending.size() + count < kWriteBuffer && now - pendingSince < kWriteAge.count();
  }
  // Writes the buffered bytes out: all of them, or only whole lines (FlushPart).
  Flushed flush(HostDos& dos, bool askHandler, FlushPart part);
  // The same, for a flush the handle did not ask for: a failure is kept for its next write
  // or close, and the last error stays as it was.
  void flushDeferred(HostDos& dos, bool askHandler, FlushPart part);

 private:
  bool loadBlock(HostDos& dos, std::uint64_t start);
  // The cached bytes from the file pointer to the end of its block, loaded when not held.
  std::optional<std::span<const std::byte>> heldBytes(HostDos& dos);
  std::optional<std::uint32_t> cut(HostDos& dos);
  std::optional<std::uint32_t> bufferWrite(HostDos& dos, std::span<const std::byte> bytes);
  bool setAppendMode(HostDos& dos, bool on);
  // Cuts the file back from writtenEnd to wholeEnd, where its last whole line ends, but only
  // when the file still ends at writtenEnd.
  void cutBackTo(HostDos& dos, std::uint64_t wholeEnd, std::uint64_t writtenEnd);
  // Reports an earlier deferred failure as the result of this write, and clears it. A failed
  // write gives its error. A full disk makes a write take 0 bytes, but a cut (`cutting`, a
  // write of 0 bytes) would then look done, so it fails with access denied instead.
  std::optional<std::uint32_t> takeDeferred(HostDos& dos, bool cutting);
  std::optional<std::uint64_t> knownSize(HostDos& dos);

 public:
  // One cached block of kCacheBlock bytes, made at the first read and left uninitialised: a
  // read of a small file touches only the pages its bytes fill.
  std::unique_ptr<std::byte[]> block;
  std::uint64_t blockStart = 0;
  std::size_t blockLength = 0;
  std::uint64_t blockGeneration = 0;
  bool blockValid = false;
  // The file's entry in the generation table, found at the first block read. Every read
  // compares blockGeneration with it to tell whether the block is still the file's.
  const std::uint64_t* currentGeneration = nullptr;

  // The bytes [pendingStart, pendingStart + pending.size()) written have not reached the host
  // yet; pendingSince is when the first of them came.
  WriteBuffer pending;
  std::uint64_t pendingStart = 0;
  std::int64_t pendingSince = 0;  // milliseconds of the coarse monotonic clock
  // The buffered bytes were written at the file's end. They go to the file's real end
  // (O_APPEND), even if another program sharing the file has moved that end since.
  bool pendingAppends = false;
  bool appendMode = false;  // O_APPEND is set on outFd
  // The file's size, buffered bytes included, shared by every handle of the file; empty when
  // the host must be asked.
  std::shared_ptr<std::optional<std::uint64_t>> size;
  // A deferred write that failed, for the next write or close of this handle.
  bool deferredFailed = false;
  bool deferredShort = false;  // the disk was full
  DosError deferredError = kNoError;
  int deferredErrno = 0;  // the host errno behind deferredError
};

template <class Call>
HostDos::Called HostDos::callHost(const CallRules& rules, Call call) {
  using Outcome = Called::Outcome;
  for (;;) {
    ++systemCalls_;
    const long result = static_cast<long>(call());
    if (result >= 0) return {Outcome::Done, result};
    const int err = errno;
    if (err == EINTR) {
      if (rules.endOnSignal) host::endIfSignalled();
      continue;
    }
    if (err == EAGAIN) return {Outcome::WouldWait};
    if (err == ENXIO && rules.waitForReader) {
      host::pauseBriefly();
      continue;
    }
    const DosFault fault = faultOf(err, rules.call);
    if (fault.shortWrite) return {Outcome::Full};
    if (!fault.critical || !rules.askHandler) {
      failFromHost(fault.error, err);
      return {Outcome::Failed};
    }
    switch (diskFault(fault.errorType, rules.writing)) {
      case Answer::Retry:
        continue;
      case Answer::Ignore:
        return {Outcome::Ignored};
      case Answer::Fail:
        noteHostErrno(err);
        return {Outcome::Failed};
    }
  }
}

template <class Call>
HostDos::Called HostDos::openHost(const CallRules& rules, Call call) {
  Called opened = callHost(rules, call);
  if (opened.outcome == Called::Outcome::WouldWait) {
    fail(faultOf(EAGAIN, rules.call).error);
    opened.outcome = Called::Outcome::Failed;
  }
  return opened;
}

}  // namespace platform
