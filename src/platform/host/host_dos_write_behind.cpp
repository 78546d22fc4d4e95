// HostDos::PlainFile: writes behind a buffer (the rules are in host_dos.hpp), and the HostDos
// services that write or look across the handles of one file.
#include "platform/host/host_dos.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/coarse_clock.hpp"
#include "platform/host/dos_faults.hpp"
#include "platform/host/host_dos_file.hpp"
#include "platform/host/host_dos_plain_file.hpp"
#include "platform/host/host_dos_stream.hpp"
#include "platform/host/write_buffer.hpp"

namespace platform {

void HostDos::flushAll() {
  for (auto& slot : handles_) {
    PlainFile* file = slot ? slot->plain() : nullptr;
    if (file) file->flushDeferred(*this, true, FlushPart::All);
  }
}

std::optional<std::uint32_t> HostDos::PlainFile::cut(HostDos& dos) {
  if (writeProtected && !reopenForWriting(dos)) {
    if (dos.lastError_ == kNoError) return 0;  // ignored
    return std::nullopt;
  }
  const Called cutting = dos.callHost(
      {HostCall::Write, true}, [&] { return ::ftruncate(outFd, static_cast<off_t>(position)); });
  using Outcome = Called::Outcome;
  if (cutting.outcome == Outcome::Failed) return std::nullopt;
  if (cutting.outcome == Outcome::Full || cutting.outcome == Outcome::WouldWait) {
    // No byte is written, so a full disk cannot show as a short write: the cut is refused.
    dos.fail(kAccessDenied);
    return std::nullopt;
  }
  dos.changed(id);
  *size = position;
  full = false;  // the cut made room
  dos.succeed();
  return 0;
}

std::optional<std::uint32_t> HostDos::PlainFile::bufferWrite(HostDos& dos,
                                                             std::span<const std::byte> bytes) {
  const std::int64_t now = coarseMilliseconds();
  if (!pending.empty() && position != pendingStart + pending.size()) {
    // This write is not where the buffered bytes end, so they go out first.
    const Flushed earlier = flush(dos, true, FlushPart::All);
    if (earlier.failed) return std::nullopt;
    if (earlier.shortWrite) {
      dos.succeed();
      return 0;
    }
  }
  if (pending.empty()) {
    pendingStart = position;
    pendingSince = now;
    pendingAppends = size->has_value() && position == **size;
    pending.reserve(kWriteBuffer);
    dos.buffered_.push_back(this);
  }
  const std::size_t before = pending.size();
  pending.append(bytes);
  position += bytes.size();
  if (size->has_value() && **size < position) *size = position;
  if (pending.size() < kWriteBuffer && now - pendingSince < kWriteAge.count()) {
    dos.succeed();
    return static_cast<std::uint32_t>(bytes.size());
  }

  const Flushed written = flush(dos, true, FlushPart::WholeLines);
  if (written.failed) {
    position = written.landed + written.written;
    return std::nullopt;
  }
  dos.succeed();
  if (written.shortWrite) {
    // The file pointer goes back to the end of the whole lines that reached the file. This
    // call reports only its own bytes among them, not those of earlier calls.
    position = written.landed + written.written;
    return static_cast<std::uint32_t>(written.written > before ? written.written - before : 0);
  }
  return static_cast<std::uint32_t>(bytes.size());
}

bool HostDos::PlainFile::setAppendMode(HostDos& dos, bool on) {
  if (appendMode == on) return true;
  ++dos.systemCalls_;
  const int flags = ::fcntl(outFd, F_GETFL);
  ++dos.systemCalls_;
  if (flags < 0 || ::fcntl(outFd, F_SETFL, on ? flags | O_APPEND : flags & ~O_APPEND) != 0)
    return false;
  appendMode = on;
  return true;
}

void HostDos::PlainFile::cutBackTo(HostDos& dos, std::uint64_t wholeEnd, std::uint64_t writtenEnd) {
  // Only when the file still ends where these bytes end. Bytes beyond them (another
  // program's, or the file's own older bytes) are not ours to cut.
  struct stat st {};
  ++dos.systemCalls_;
  if (::fstat(outFd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != writtenEnd) return;
  // Not through callHost: the cut is only a best effort after a full disk. If it fails, the
  // part line stays, but that failure must not become the write's error.
  ++dos.systemCalls_;
  while (::ftruncate(outFd, static_cast<off_t>(wholeEnd)) != 0 && errno == EINTR) {
  }
}

HostDos::Flushed HostDos::PlainFile::flush(HostDos& dos, bool askHandler, FlushPart part) {
  Flushed result;
  result.landed = pendingStart;
  if (pending.empty()) return result;
  // With WholeLines only whole lines go out, so neither a reader of the file nor the file left
  // after a kill sees part of a line. Bytes after the last line end wait for the rest of
  // their line, unless a single line fills the whole buffer.
  std::size_t count = pending.size();
  if (part == FlushPart::WholeLines) {
    const std::size_t whole = wholeLinesIn(pending.data(), count);
    if (whole == 0 && count < kWriteBuffer) return result;
    if (whole > 0) count = whole;
  }
  if (pendingAppends) {
    // Other handles' buffered bytes for the same file that lie before these go out first, so
    // that they keep their order at the file's real end.
    const std::vector<PlainFile*> waiting = dos.buffered_;
    for (PlainFile* other : waiting) {
      if (other != this && other->id == id && other->pendingStart < pendingStart)
        other->flushDeferred(dos, askHandler, FlushPart::All);
    }
  }
  // The bytes leave the buffer before they are written. If the critical-error handler ends
  // the process, the end handling then does not write them a second time.
  WriteBuffer bytes = std::move(pending);
  std::erase(dos.buffered_, this);
  const std::uint64_t start = pendingStart;
  const bool appending = pendingAppends && setAppendMode(dos, true);
  if (!appending) setAppendMode(dos, false);
  std::size_t done = 0;
  // Until this loop ends the bytes are neither in the buffer nor all in the file. So an
  // ending signal is not acted on inside it (endOnSignal is false): the end handling would
  // not find the bytes to write them.
  const CallRules rules{HostCall::Write, true, askHandler, false};
  while (done < count) {
    // With O_APPEND each write lands wherever the file ends at that moment.
    const Called wrote = dos.callHost(rules, [&] {
      return appending ? ::write(outFd, bytes.data() + done, count - done)
                       : ::pwrite(outFd, bytes.data() + done, count - done,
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
    ++dos.systemCalls_;
    const off_t end = ::lseek(outFd, 0, SEEK_CUR);
    if (end >= static_cast<off_t>(done)) result.landed = static_cast<std::uint64_t>(end) - done;
  }
  if (result.shortWrite || result.failed) {
    // A full disk or any failed write: what reached the file goes back to its last whole line,
    // and the handle takes no later write, so that no line can follow a lost one.
    const std::size_t whole = wholeLinesIn(bytes.data(), done);
    if (whole < done) cutBackTo(dos, result.landed + whole, result.landed + done);
    done = whole;
    full = true;
  }
  result.written = done;
  dos.changed(id);
  // How far the bytes landed from where this handle thought the file ended: further on when
  // another program appended, before it when another program emptied the file. The number is
  // unsigned, so a move back wraps around, and adding it below still gives the right place.
  const std::uint64_t moved = result.landed - start;
  if (!result.failed && !result.shortWrite && count < bytes.size()) {
    // The start of a line stays in the buffer until the rest of the line comes.
    bytes.dropFront(count);
    pending = std::move(bytes);
    pendingStart = result.landed + count;
    pendingSince = coarseMilliseconds();
    dos.buffered_.push_back(this);
  } else {
    // Empty, but the buffer's storage is kept for the next bytes.
    bytes.clear();
    pending = std::move(bytes);
  }
  if (result.failed || result.shortWrite) {
    // The file now ends wherever the host left it, so the next seek from the end asks the
    // host.
    size->reset();
  } else if (moved != 0) {
    // Another program moved the file's end: the size this handle keeps, and its pointer,
    // move with it.
    if (size->has_value()) **size += moved;
    if (position >= start) position += moved;
  }
  return result;
}

void HostDos::PlainFile::flushDeferred(HostDos& dos, bool askHandler, FlushPart part) {
  if (pending.empty()) return;
  const DosError last = dos.lastError_;
  const DosError extended = dos.extendedError_;
  const int lastErrno = dos.hostErrno_;
  const DosError lastErrnoFor = dos.hostErrnoFor_;
  const Flushed result = flush(dos, askHandler, part);
  if (result.failed) {
    deferredFailed = true;
    deferredError = dos.lastError_;
    deferredErrno = dos.hostErrnoBehind(dos.lastError_);
  } else if (result.shortWrite) {
    deferredShort = true;
  }
  dos.lastError_ = last;
  dos.extendedError_ = extended;
  dos.hostErrno_ = lastErrno;
  dos.hostErrnoFor_ = lastErrnoFor;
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
    if (due(file)) file->flushDeferred(*this, false, FlushPart::WholeLines);
  }
}

void HostDos::flushFile(const FileIdentity& id) {
  // No ++i after a flush: the flush takes the handle off the list.
  for (std::size_t i = 0; i < buffered_.size();) {
    PlainFile* file = buffered_[i];
    if (file->id == id) {
      file->flushDeferred(*this, true, FlushPart::All);
    } else {
      ++i;
    }
  }
}

std::optional<std::uint32_t> HostDos::PlainFile::takeDeferred(HostDos& dos, bool cutting) {
  const bool failed = deferredFailed || (cutting && deferredShort);
  const DosError error = deferredFailed ? deferredError : kAccessDenied;
  const int hostErrno = deferredFailed ? deferredErrno : 0;
  deferredFailed = deferredShort = false;
  deferredError = kNoError;
  deferredErrno = 0;
  if (failed) {
    dos.failFromHost(error, hostErrno);
    return std::nullopt;
  }
  dos.succeed();
  return 0;  // the disk was full: nothing of this write fits either
}

std::optional<std::uint32_t> HostDos::PlainFile::write(HostDos& dos,
                                                       std::span<const std::byte> bytes) {
  // A cut (a write of 0 bytes) must come after every byte written before it, through any
  // handle.
  if (bytes.empty()) dos.flushFile(id);
  if (deferredFailed || deferredShort) return takeDeferred(dos, bytes.empty());
  if (bytes.empty()) return cut(dos);
  if (full) {
    dos.succeed();
    return 0;  // as a full disk answers
  }
  if (writeProtected && !reopenForWriting(dos)) {
    if (dos.lastError_ == kNoError) return static_cast<std::uint32_t>(bytes.size());  // ignored
    // These bytes are lost, so no later write may reach the file either: an open that works
    // at the next line would put that line after the lost one.
    full = true;
    return std::nullopt;
  }
  return bufferWrite(dos, bytes);
}

std::optional<std::uint64_t> HostDos::PlainFile::end(HostDos& dos) {
  // The size is nearly always known already, so no system call is needed for it.
  return size->has_value() ? *size : knownSize(dos);
}

std::optional<std::uint64_t> HostDos::PlainFile::knownSize(HostDos& dos) {
  if (size->has_value()) return **size;
  dos.flushFile(id);
  struct stat st {};
  ++dos.systemCalls_;
  if (::fstat(inFd >= 0 ? inFd : outFd, &st) != 0) {
    const int err = errno;
    dos.failFromHost(faultOf(err, HostCall::Read).error, err);
    return std::nullopt;
  }
  const auto hostSize = static_cast<std::uint64_t>(st.st_size);
  *size = hostSize;
  return hostSize;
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
      !file->joins(**file->size, text.size() + lineEnd.size(), coarseMilliseconds()))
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
  if (plain && plain->joins(plain->position, bytes.size(), coarseMilliseconds())) {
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
