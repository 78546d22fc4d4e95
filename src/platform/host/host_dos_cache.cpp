// HostDos::PlainFile: reads from one cached block per handle, and the views readAt gives.
#include "platform/host/host_dos.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/dos_faults.hpp"
#include "platform/host/host_dos_file.hpp"
#include "platform/host/host_dos_plain_file.hpp"
#include "platform/host/host_signals.hpp"

namespace platform {

void HostDos::changed(const FileIdentity& id) {
  viewsChanged();
  ++generations_[{id.device, id.inode}];
}

bool HostDos::PlainFile::loadBlock(HostDos& dos, std::uint64_t start) {
  // Reading a large file takes a while but never waits, so this does what a wait would: it
  // acts on a signal that ends the run, and sends lines written a while ago to their files.
  host::endIfSignalled();
  if (!dos.buffered_.empty()) dos.flushWaitingLines(false);
  dos.viewsChanged();
  if (!block) block = std::make_unique_for_overwrite<std::byte[]>(kCacheBlock);
  blockValid = false;
  std::size_t length = 0;
  while (length < kCacheBlock) {
    const Called got = dos.callHost({HostCall::Read}, [&] {
      return ::pread(inFd, block.get() + length, kCacheBlock - length,
                     static_cast<off_t>(start + length));
    });
    if (got.done() && got.value > 0) {
      length += static_cast<std::size_t>(got.value);
      // A short read that reaches the size the file is known to have is its end: no second
      // read to find that out. (A file that has grown since shows at the next read past it.)
      if (length < kCacheBlock && size && size->has_value() && start + length >= **size) break;
      continue;
    }
    if (got.outcome == Called::Outcome::Failed) return false;
    if (got.outcome == Called::Outcome::WouldWait) {
      // A plain file that asks to be read again later (a lock, a file system that cannot
      // answer now): the bytes are not known, and taking the block's end for the file's would
      // make a part row its last line.
      dos.failFromHost(faultOf(EAGAIN, HostCall::Read).error, EAGAIN);
      return false;
    }
    // Another program cut the file: it ends before the size it had, and what was there is
    // gone. The bytes left are not what was meant to follow, so the read fails.
    if (got.done() && size && size->has_value() && start + length < **size) {
      dos.fail(kFileShrank);
      return false;
    }
    break;  // the end of the file, or an ignored fault: the bytes read so far stand
  }
  blockStart = start;
  blockLength = length;
  if (!currentGeneration) currentGeneration = &dos.generations_[{id.device, id.inode}];
  blockGeneration = *currentGeneration;
  blockValid = true;
  return true;
}

std::optional<std::span<const std::byte>> HostDos::PlainFile::heldBytes(HostDos& dos) {
  const std::uint64_t start = position / kCacheBlock * kCacheBlock;
  const bool held = blockValid && blockStart == start && blockGeneration == *currentGeneration;
  // A short block marks where the file ended when the block was read. A read at or past that
  // place loads the block again, in case the file has grown since.
  const bool pastEnd = held && position >= start + blockLength;
  if ((!held || pastEnd) && !loadBlock(dos, start)) return std::nullopt;
  const std::size_t offset = static_cast<std::size_t>(position - start);
  if (offset >= blockLength) return std::span<const std::byte>{};
  return std::span<const std::byte>(block.get() + offset, blockLength - offset);
}

std::optional<std::uint32_t> HostDos::PlainFile::read(HostDos& dos, std::span<std::byte> into) {
  dos.flushFile(id);
  std::size_t done = 0;
  while (done < into.size()) {
    const auto held = heldBytes(dos);
    if (!held) return std::nullopt;
    if (held->empty()) break;
    const std::size_t n = std::min(into.size() - done, held->size());
    std::memcpy(into.data() + done, held->data(), n);
    done += n;
    position += n;
    if (blockLength < kCacheBlock && n == held->size()) break;  // the end, as last loaded
  }
  dos.succeed();
  return static_cast<std::uint32_t>(done);
}

std::optional<std::span<const std::byte>> HostDos::PlainFile::readAt(HostDos& dos, std::uint64_t at,
                                                                     std::size_t wanted) {
  if (!dos.buffered_.empty()) dos.flushFile(id);
  // The usual case, a line file read line by line: the cached block already holds the
  // position.
  const std::uint64_t start = at / kCacheBlock * kCacheBlock;
  if (blockValid && blockStart == start && blockGeneration == *currentGeneration &&
      at < start + blockLength) {
    const std::size_t offset = static_cast<std::size_t>(at - start);
    const std::size_t length = std::min(wanted, blockLength - offset);
    position = at + length;
    dos.noteView(id);
    return std::span<const std::byte>(block.get() + offset, length);
  }
  position = at;
  const auto held = heldBytes(dos);
  if (!held) return std::nullopt;
  const auto bytes = held->first(std::min(wanted, held->size()));
  position += bytes.size();
  dos.noteView(id);
  dos.succeed();
  return bytes;
}

std::optional<std::span<const std::byte>> HostDos::readAt(Handle handle, std::uint64_t position,
                                                          std::size_t wanted) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return std::nullopt;
  if (PlainFile* plain = file->plain()) {
    if (!plain->canRead()) {
      fail(kAccessDenied);
      return std::nullopt;
    }
    return plain->readAt(*this, position, wanted);
  }
  // Streams and devices have no block to give a view of: a read copies their bytes into the
  // handle's own view buffer.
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

}  // namespace platform
