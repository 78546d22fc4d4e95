// HostDos: reads of plain files from one cached block per handle, and the views readAt gives.
#include "platform/host/host_dos.hpp"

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
#include "platform/host/host_signals.hpp"
#include "platform/host/wait_hooks.hpp"
#include "platform/host/write_buffer.hpp"
#include "platform/process_end.hpp"

namespace platform {

void HostDos::changed(const FileIdentity& id) {
  viewsChanged();
  ++generations_[{id.device, id.inode}];
}

bool HostDos::loadBlock(PlainFile& file, std::uint64_t blockStart) {
  // Reading a large file takes a while but never waits, so this does what a wait would: it
  // acts on a signal that ends the run, and sends lines written a while ago to their files.
  host::endIfSignalled();
  if (!buffered_.empty()) flushWaitingLines(false);
  viewsChanged();
  if (!file.block) file.block = std::make_unique_for_overwrite<std::byte[]>(kCacheBlock);
  file.blockValid = false;
  std::size_t length = 0;
  while (length < kCacheBlock) {
    const Called read = callHost({HostCall::Read}, [&] {
      return ::pread(file.inFd, file.block.get() + length, kCacheBlock - length,
                     static_cast<off_t>(blockStart + length));
    });
    if (read.done() && read.value > 0) {
      length += static_cast<std::size_t>(read.value);
      // A short read that reaches the size the file is known to have is its end: no second
      // read to find that out. (A file that has grown since shows at the next read past it.)
      if (length < kCacheBlock && file.size && file.size->has_value() &&
          blockStart + length >= **file.size)
        break;
      continue;
    }
    if (read.outcome == Called::Outcome::Failed) return false;
    if (read.outcome == Called::Outcome::WouldWait) {
      // A plain file that asks to be read again later (a lock, a file system that cannot
      // answer now): the bytes are not known, and taking the block's end for the file's would
      // make a part row its last line.
      failFromHost(faultOf(EAGAIN, HostCall::Read).error, EAGAIN);
      return false;
    }
    // Another program cut the file: it ends before the size it had, and what was there is
    // gone. The bytes left are not what was meant to follow, so the read fails.
    if (read.done() && file.size && file.size->has_value() && blockStart + length < **file.size) {
      fail(kFileShrank);
      return false;
    }
    break;  // the end of the file, or an ignored fault: the bytes read so far stand
  }
  file.blockStart = blockStart;
  file.blockLength = length;
  if (!file.currentGeneration)
    file.currentGeneration = &generations_[{file.id.device, file.id.inode}];
  file.blockGeneration = *file.currentGeneration;
  file.blockValid = true;
  return true;
}

std::optional<std::span<const std::byte>> HostDos::heldBytes(PlainFile& file) {
  const std::uint64_t start = file.position / kCacheBlock * kCacheBlock;
  const bool held = file.blockValid && file.blockStart == start &&
                    file.blockGeneration == *file.currentGeneration;
  // A short block marks where the file ended when the block was read. A read at or past that
  // place loads the block again, in case the file has grown since.
  const bool pastEnd = held && file.position >= start + file.blockLength;
  if ((!held || pastEnd) && !loadBlock(file, start)) return std::nullopt;
  const std::size_t offset = static_cast<std::size_t>(file.position - start);
  if (offset >= file.blockLength) return std::span<const std::byte>{};
  return std::span<const std::byte>(file.block.get() + offset, file.blockLength - offset);
}

std::optional<std::uint32_t> HostDos::readFile(PlainFile& file, std::span<std::byte> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const auto held = heldBytes(file);
    if (!held) return std::nullopt;
    if (held->empty()) break;
    const std::size_t n = std::min(into.size() - done, held->size());
    std::memcpy(into.data() + done, held->data(), n);
    done += n;
    file.position += n;
    if (file.blockLength < kCacheBlock && n == held->size()) break;  // the end, as last loaded
  }
  succeed();
  return static_cast<std::uint32_t>(done);
}

std::optional<std::uint32_t> HostDos::PlainFile::read(HostDos& dos, std::span<std::byte> into) {
  dos.flushFile(id);
  return dos.readFile(*this, into);
}

std::optional<std::span<const std::byte>> HostDos::readAt(Handle handle, std::uint64_t position,
                                                          std::size_t wanted) {
  succeed();
  OpenFile* opened = fileOf(handle);
  if (!opened) return std::nullopt;
  PlainFile* file = opened->plain();
  if (!file) {
    // Streams and devices have no block to give a view of: a read copies their bytes into the
    // handle's own view buffer.
    viewsChanged();
    if (position > kLargestPosition ||
        !seek(handle, static_cast<std::int64_t>(position), SeekFrom::Start))
      return std::nullopt;
    opened->view.resize(wanted);
    const auto got = read(handle, opened->view);
    if (!got) return std::nullopt;
    noteView(opened->id);
    return std::span<const std::byte>(opened->view.data(), *got);
  }
  if (!file->canRead()) {
    fail(kAccessDenied);
    return std::nullopt;
  }
  if (!buffered_.empty()) flushFile(file->id);
  // The usual case, a line file read line by line: the cached block already holds the
  // position.
  const std::uint64_t blockStart = position / kCacheBlock * kCacheBlock;
  if (file->blockValid && file->blockStart == blockStart &&
      file->blockGeneration == *file->currentGeneration &&
      position < blockStart + file->blockLength) {
    const std::size_t offset = static_cast<std::size_t>(position - blockStart);
    const std::size_t length = std::min(wanted, file->blockLength - offset);
    file->position = position + length;
    noteView(file->id);
    return std::span<const std::byte>(file->block.get() + offset, length);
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

}  // namespace platform
