// HostDos: writes to plain files behind a buffer; the rules are in host_dos.hpp.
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

void HostDos::flushAll() {
  for (auto& slot : handles_) {
    PlainFile* file = slot ? slot->plain() : nullptr;
    if (file) flushDeferred(*file, true, FlushPart::All);
  }
}

std::optional<std::uint32_t> HostDos::truncate(PlainFile& file) {
  if (file.writeProtected && !file.reopenForWriting(*this)) {
    if (lastError_ == kNoError) return 0;  // ignored
    return std::nullopt;
  }
  const Called cut = callHost({HostCall::Write, true}, [&] {
    return ::ftruncate(file.outFd, static_cast<off_t>(file.position));
  });
  using Outcome = Called::Outcome;
  if (cut.outcome == Outcome::Failed) return std::nullopt;
  if (cut.outcome == Outcome::Full || cut.outcome == Outcome::WouldWait) {
    // No byte is written, so a full disk cannot show as a short write: the cut is refused.
    fail(kAccessDenied);
    return std::nullopt;
  }
  changed(file.id);
  *file.size = file.position;
  file.full = false;  // the cut made room
  succeed();
  return 0;
}

std::optional<std::uint32_t> HostDos::bufferWrite(PlainFile& file,
                                                  std::span<const std::byte> bytes) {
  const std::int64_t now = coarseMilliseconds();
  if (!file.pending.empty() && file.position != file.pendingStart + file.pending.size()) {
    // This write is not where the buffered bytes end, so they go out first.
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

  const Flushed written = flush(file, true, FlushPart::WholeLines);
  if (written.failed) {
    file.position = written.landed + written.written;
    return std::nullopt;
  }
  succeed();
  if (written.shortWrite) {
    // The file pointer goes back to the end of the whole lines that reached the file. This
    // call reports only its own bytes among them, not those of earlier calls.
    file.position = written.landed + written.written;
    return static_cast<std::uint32_t>(written.written > before ? written.written - before : 0);
  }
  return static_cast<std::uint32_t>(bytes.size());
}

bool HostDos::setAppendMode(PlainFile& file, bool on) {
  if (file.appendMode == on) return true;
  ++systemCalls_;
  const int flags = ::fcntl(file.outFd, F_GETFL);
  ++systemCalls_;
  if (flags < 0 || ::fcntl(file.outFd, F_SETFL, on ? flags | O_APPEND : flags & ~O_APPEND) != 0)
    return false;
  file.appendMode = on;
  return true;
}

void HostDos::cutBackTo(PlainFile& file, std::uint64_t wholeEnd, std::uint64_t writtenEnd) {
  // Only when the file still ends where these bytes end. Bytes beyond them (another
  // program's, or the file's own older bytes) are not ours to cut.
  struct stat st {};
  ++systemCalls_;
  if (::fstat(file.outFd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != writtenEnd) return;
  // Not through callHost: the cut is only a best effort after a full disk. If it fails, the
  // part line stays, but that failure must not become the write's error.
  ++systemCalls_;
  while (::ftruncate(file.outFd, static_cast<off_t>(wholeEnd)) != 0 && errno == EINTR) {
  }
}

HostDos::Flushed HostDos::flush(PlainFile& file, bool askHandler, FlushPart part) {
  Flushed result;
  result.landed = file.pendingStart;
  if (file.pending.empty()) return result;
  // With WholeLines only whole lines go out, so neither a reader of the file nor the file left
  // after a kill sees part of a line. Bytes after the last line end wait for the rest of
  // their line, unless a single line fills the whole buffer.
  std::size_t count = file.pending.size();
  if (part == FlushPart::WholeLines) {
    const std::size_t whole = wholeLinesIn(file.pending.data(), count);
    if (whole == 0 && count < kWriteBuffer) return result;
    if (whole > 0) count = whole;
  }
  if (file.pendingAppends) {
    // Other handles' buffered bytes for the same file that lie before these go out first, so
    // that they keep their order at the file's real end.
    const std::vector<PlainFile*> waiting = buffered_;
    for (PlainFile* other : waiting) {
      if (other != &file && other->id == file.id && other->pendingStart < file.pendingStart)
        flushDeferred(*other, askHandler, FlushPart::All);
    }
  }
  // The bytes leave the buffer before they are written. If the critical-error handler ends
  // the process, the end handling then does not write them a second time.
  WriteBuffer bytes = std::move(file.pending);
  std::erase(buffered_, &file);
  const std::uint64_t start = file.pendingStart;
  const bool appending = file.pendingAppends && setAppendMode(file, true);
  if (!appending) setAppendMode(file, false);
  std::size_t done = 0;
  // Until this loop ends the bytes are neither in the buffer nor all in the file. So an
  // ending signal is not acted on inside it (endOnSignal is false): the end handling would
  // not find the bytes to write them.
  const CallRules rules{HostCall::Write, true, askHandler, false};
  while (done < count) {
    // With O_APPEND each write lands wherever the file ends at that moment.
    const Called wrote = callHost(rules, [&] {
      return appending ? ::write(file.outFd, bytes.data() + done, count - done)
                       : ::pwrite(file.outFd, bytes.data() + done, count - done,
                                  static_cast<off_t>(start + done));
    });
    using Outcome = Called::Outcome;
    if (wrote.outcome == Outcome::Failed) {
      result.failed = true;
      break;
    }
    if (wrote.outcome == Outcome::Ignored) {
      done = count;  // DOS reports the write as done
      break;
    }
    if (wrote.outcome != Outcome::Done || wrote.value == 0) {
      result.shortWrite = true;  // a full disk (a regular file never asks to wait)
      break;
    }
    done += static_cast<std::size_t>(wrote.value);
  }
  if (appending && done > 0) {
    // Where the bytes landed: they end at the file pointer the last write left.
    ++systemCalls_;
    const off_t end = ::lseek(file.outFd, 0, SEEK_CUR);
    if (end >= static_cast<off_t>(done)) result.landed = static_cast<std::uint64_t>(end) - done;
  }
  if (result.shortWrite || result.failed) {
    // A full disk or any failed write: what reached the file goes back to its last whole line,
    // and the handle takes no later write, so that no line can follow a lost one.
    const std::size_t whole = wholeLinesIn(bytes.data(), done);
    if (whole < done) cutBackTo(file, result.landed + whole, result.landed + done);
    done = whole;
    file.full = true;
  }
  result.written = done;
  changed(file.id);
  // How far the bytes landed from where this handle thought the file ended: further on when
  // another program appended, before it when another program emptied the file. The number is
  // unsigned, so a move back wraps around, and adding it below still gives the right place.
  const std::uint64_t moved = result.landed - start;
  if (!result.failed && !result.shortWrite && count < bytes.size()) {
    // The start of a line stays in the buffer until the rest of the line comes.
    bytes.dropFront(count);
    file.pending = std::move(bytes);
    file.pendingStart = result.landed + count;
    file.pendingSince = coarseMilliseconds();
    buffered_.push_back(&file);
  } else {
    // Empty, but the buffer's storage is kept for the next bytes.
    bytes.clear();
    file.pending = std::move(bytes);
  }
  if (result.failed || result.shortWrite) {
    // The file now ends wherever the host left it, so the next seek from the end asks the
    // host.
    file.size->reset();
  } else if (moved != 0) {
    // Another program moved the file's end: the size this handle keeps, and its pointer,
    // move with it.
    if (file.size->has_value()) **file.size += moved;
    if (file.position >= start) file.position += moved;
  }
  return result;
}

void HostDos::flushDeferred(PlainFile& file, bool askHandler, FlushPart part) {
  if (file.pending.empty()) return;
  const DosError last = lastError_;
  const DosError extended = extendedError_;
  const int lastErrno = hostErrno_;
  const DosError lastErrnoFor = hostErrnoFor_;
  const Flushed result = flush(file, askHandler, part);
  if (result.failed) {
    file.deferredFailed = true;
    file.deferredError = lastError_;
    file.deferredErrno = hostErrnoBehind(lastError_);
  } else if (result.shortWrite) {
    file.deferredShort = true;
  }
  lastError_ = last;
  extendedError_ = extended;
  hostErrno_ = lastErrno;
  hostErrnoFor_ = lastErrnoFor;
}

void HostDos::flushWaitingLines(bool any) {
  const std::int64_t now = coarseMilliseconds();
  const auto due = [&](const PlainFile* file) {
    return any || now - file->pendingSince >= kWriteAge.count();
  };
  // Every block read calls this; most often nothing is due, and it returns here.
  if (std::none_of(buffered_.begin(), buffered_.end(), due)) return;
  // Loop over a copy: a flush takes its file off the list, and may put it back when the
  // start of a line stays buffered.
  const std::vector<PlainFile*> waiting = buffered_;
  for (PlainFile* file : waiting) {
    if (due(file)) flushDeferred(*file, false, FlushPart::WholeLines);
  }
}

void HostDos::flushFile(const FileIdentity& id) {
  // No ++i after a flush: the flush takes the handle off the list.
  for (std::size_t i = 0; i < buffered_.size();) {
    PlainFile* file = buffered_[i];
    if (file->id == id) {
      flushDeferred(*file, true, FlushPart::All);
    } else {
      ++i;
    }
  }
}

std::optional<std::uint32_t> HostDos::takeDeferred(PlainFile& file, bool cutting) {
  const bool failed = file.deferredFailed || (cutting && file.deferredShort);
  const DosError error = file.deferredFailed ? file.deferredError : kAccessDenied;
  const int hostErrno = file.deferredFailed ? file.deferredErrno : 0;
  file.deferredFailed = file.deferredShort = false;
  file.deferredError = kNoError;
  file.deferredErrno = 0;
  if (failed) {
    failFromHost(error, hostErrno);
    return std::nullopt;
  }
  succeed();
  return 0;  // the disk was full: nothing of this write fits either
}

std::optional<std::uint32_t> HostDos::PlainFile::write(HostDos& dos,
                                                       std::span<const std::byte> bytes) {
  // A cut (a write of 0 bytes) must come after every byte written before it, through any
  // handle.
  if (bytes.empty()) dos.flushFile(id);
  if (deferredFailed || deferredShort) return dos.takeDeferred(*this, bytes.empty());
  if (bytes.empty()) return dos.truncate(*this);
  if (full) {
    dos.succeed();
    return 0;  // as a full disk answers
  }
  if (writeProtected && !reopenForWriting(dos)) {
    if (dos.lastError_ == kNoError) return static_cast<std::uint32_t>(bytes.size());  // ignored
    return std::nullopt;
  }
  return dos.bufferWrite(*this, bytes);
}

std::optional<std::uint64_t> HostDos::PlainFile::end(HostDos& dos) {
  // The size is nearly always known already, so no system call is needed for it.
  return size->has_value() ? *size : dos.knownSize(*this);
}

std::optional<std::uint64_t> HostDos::knownSize(PlainFile& file) {
  if (file.size->has_value()) return **file.size;
  flushFile(file.id);
  struct stat st {};
  ++systemCalls_;
  if (::fstat(file.inFd >= 0 ? file.inFd : file.outFd, &st) != 0) {
    const int err = errno;
    failFromHost(faultOf(err, HostCall::Read).error, err);
    return std::nullopt;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  *file.size = size;
  return size;
}

std::shared_ptr<std::optional<std::uint64_t>> HostDos::sizeOf(const FileIdentity& id) const {
  for (const auto& slot : handles_) {
    const PlainFile* file = slot ? slot->plain() : nullptr;
    if (file && file->id == id) return file->size;
  }
  return nullptr;
}

void HostDos::forgetSize(const FileIdentity& id) {
  if (const auto size = sizeOf(id)) size->reset();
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
  // The usual line: the file's size is known, and the line and its end just add to the bytes
  // buffered at that end (joinsPending). Then the seek and both writes are done as one step,
  // with the result the three calls would give. In any other case the three calls are made
  // one by one.
  OpenFile* opened = fileOf(handle);  // a bad handle fails the three calls the same way
  PlainFile* file = opened ? opened->plain() : nullptr;
  if (!file) {
    Stream* stream = opened ? opened->stream() : nullptr;
    if (stream && stream->canWrite() && !text.empty())
      return stream->appendLine(*this, text, lineEnd);
    return appendLineStepByStep(handle, text, lineEnd);
  }
  if (!file->size->has_value() || text.empty() ||
      !joinsPending(*file, **file->size, text.size() + lineEnd.size(), coarseMilliseconds()))
    return appendLineStepByStep(handle, text, lineEnd);
  succeed();
  noteWriteTo(*file);
  file->pending.append(text, lineEnd);
  file->position = **file->size + text.size() + lineEnd.size();
  **file->size = file->position;
  // Built in the place it is returned to, which measured faster than filling in a result
  // and copying it (bench/README.md, "Third round", step "store forwarding, search").
  return LineAppend{true,
                    kNoError,
                    static_cast<std::uint32_t>(text.size()),
                    kNoError,
                    static_cast<std::uint32_t>(lineEnd.size()),
                    kNoError};
}

std::optional<std::uint32_t> HostDos::write(Handle handle, std::span<const std::byte> bytes) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return std::nullopt;
  noteWriteTo(*file);
  // The usual write of a line just adds to the buffered bytes (joinsPending). The result is
  // the one the general path below would give; only the steps that cannot apply are left out.
  PlainFile* plain = file->plain();
  if (plain && joinsPending(*plain, plain->position, bytes.size(), coarseMilliseconds())) {
    plain->pending.append(bytes);
    plain->position += bytes.size();
    if (plain->size->has_value() && **plain->size < plain->position) *plain->size = plain->position;
    return static_cast<std::uint32_t>(bytes.size());
  }
  if (!file->canWrite()) {
    fail(kAccessDenied);
    return std::nullopt;
  }
  return file->write(*this, bytes);
}

}  // namespace platform
