// HostDos::PlainFile, the open file of a regular file: its reads (host_dos_cache.cpp) and its
// write-behind (host_dos_write_behind.cpp). Shared by the files that make up HostDos
// (host_dos*.cpp) and by nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/host/host_dos.hpp"
#include "platform/host/host_dos_file.hpp"
#include "platform/host/write_buffer.hpp"

namespace platform {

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

}  // namespace platform
