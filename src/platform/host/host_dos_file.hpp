// The open files of the host DOS layer: OpenFile, what HostDos asks of every kind of open
// file, the null device, and HostFile, what a stream (host_dos_stream.hpp) and a plain file
// (host_dos_plain_file.hpp) share; and callHost, through which they make their system calls.
// Shared by the files that make up HostDos (host_dos*.cpp) and by nothing else.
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
  // What giving back the host descriptors came to, as the handle is closed.
  struct Released {
    bool ownedAny = false;  // the handle owned descriptors, and they were closed
    int writeErrno = 0;     // the close of the descriptor that took writes failed with this
  };
  virtual Released release() { return {}; }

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
  Released release() override;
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
