// HostDos::Stream: pipes, FIFOs, terminals and other streams, read through a window and
// written straight through, every wait giving way to a signal that ends the run.
#include "platform/host/host_dos.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/dos_faults.hpp"
#include "platform/host/host_dos_file.hpp"
#include "platform/host/host_dos_stream.hpp"
#include "platform/host/host_signals.hpp"
#include "platform/host/host_waits.hpp"
#include "platform/host/wait_hooks.hpp"

namespace platform {

using host::readableNow;
using host::waitUntilReady;

std::optional<std::uint32_t> HostDos::Stream::read(HostDos& dos, std::span<std::byte> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const std::uint64_t end = windowStart + window.size();
    if (position < windowStart) {
      dos.fail(kSeekError);
      return std::nullopt;
    }
    if (position < end) {
      const std::size_t offset = static_cast<std::size_t>(position - windowStart);
      const std::size_t n = std::min(into.size() - done, window.size() - offset);
      std::memcpy(into.data() + done, window.data() + offset, n);
      done += n;
      position += n;
      continue;
    }
    // Give back what the stream has handed over so far rather than wait for more.
    if (ended || (done > 0 && position == end)) break;
    // A stream may keep the program waiting for its bytes as long as it likes. So the lines
    // written so far reach their files first, and the wait gives way to a signal that ends
    // the run. (The wait is a poll, not a read: until a FIFO's first writer has come and
    // gone, a read would report the end at once, while poll waits.)
    // A stream that never makes the reader wait (/dev/zero, a busy pipe) would otherwise keep
    // this loop from every wait, where an ending signal is acted on: so it is looked for here
    // too, once for every chunk read.
    host::endIfSignalled();
    ++dos.systemCalls_;
    if (!readableNow(inFd)) {
      runBeforeWait();
      ++dos.systemCalls_;
      waitUntilReady(inFd, POLLIN);
      continue;
    }
    std::byte chunk[16 * 1024];
    const Called got =
        dos.callHost({HostCall::Read}, [&] { return ::read(inFd, chunk, sizeof chunk); });
    if (got.outcome == Called::Outcome::WouldWait) continue;  // nothing yet: wait above
    if (got.outcome == Called::Outcome::Failed) return std::nullopt;
    if (!got.done()) break;  // an ignored fault
    const auto n = static_cast<std::size_t>(got.value);
    if (n == 0) {
      ended = true;
      break;
    }
    window.insert(window.end(), chunk, chunk + n);
    // Keep at least the last kStreamWindow bytes, so a seek can go back that far. The window
    // is cut only once it holds twice that, so the bytes kept are moved once for every
    // kStreamWindow bytes read, not on every read.
    if (window.size() > 2 * kStreamWindow) {
      std::size_t drop = window.size() - kStreamWindow;
      drop = std::min<std::uint64_t>(drop, position - windowStart);
      window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(drop));
      windowStart += drop;
    }
  }
  dos.succeed();
  return static_cast<std::uint32_t>(done);
}

bool HostDos::isLive(Handle handle) {
  if (handle < 0 || handle >= static_cast<Handle>(handles_.size())) return false;
  const auto& slot = handles_[static_cast<std::size_t>(handle)];
  const Stream* stream = slot ? slot->stream() : nullptr;
  return stream && stream->isLive();
}

bool HostDos::Stream::openWriteEnd(HostDos& dos) {
  // The read end this handle holds goes first: while it is open, the open of the write end
  // takes this process for the reader and never waits, and the lines would go into a pipe
  // that nobody else reads, lost when it closes. Without it the open waits for a real
  // reader, as a shell's `>` does, and the handle is then for writing only.
  if (inFd >= 0) ::close(inFd);
  inFd = -1;
  access = Access::WriteOnly;
  const Called opened = dos.openHost(
      {.call = HostCall::Open, .writing = true, .askHandler = false, .waitForReader = true},
      [&] { return ::open(hostPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
  if (!opened.done()) return false;
  outFd = static_cast<int>(opened.value);
  openOutLater = false;
  return true;
}

std::optional<std::uint32_t> HostDos::Stream::write(HostDos& dos,
                                                    std::span<const std::byte> bytes) {
  if (bytes.empty()) return 0;  // nothing to cut on a device
  // After a failed or short write a stream takes no more, so that no line follows a lost one,
  // as a plain file after a full disk. Standard error is the exception: each of its lines
  // stands alone, and one that is lost is only dropped.
  const bool keepsLines = !neverAsk;
  if (full && keepsLines) {
    dos.succeed();
    return 0;
  }
  // A write end that cannot be opened loses these bytes the same way: an open that works at
  // the next line would put that line after the lost one.
  if (writeProtected && !reopenForWriting(dos)) {
    if (dos.lastError_ == kNoError) return static_cast<std::uint32_t>(bytes.size());  // ignored
    full = keepsLines;
    return std::nullopt;
  }
  if (openOutLater && !openWriteEnd(dos)) {
    full = keepsLines;
    return std::nullopt;
  }
  if (dos.sizeOf(id)) {
    // Standard output sent to a file this process also has open: the file's buffered bytes go
    // first, to keep the bytes in order, and its size must be asked of the host next time.
    dos.flushFile(id);
    dos.forgetSize(id);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const Called wrote = dos.callHost({HostCall::Write, true, !neverAsk}, [&] {
      return ::write(outFd, bytes.data() + done, bytes.size() - done);
    });
    using Outcome = Called::Outcome;
    if (wrote.outcome == Outcome::WouldWait) {
      // A full pipe, or a non-blocking descriptor that was handed over: wait until it takes
      // more.
      waitUntilReady(outFd, POLLOUT);
      continue;
    }
    if (wrote.outcome == Outcome::Failed) {
      full = keepsLines;
      return std::nullopt;
    }
    if (wrote.outcome == Outcome::Ignored) {
      done = bytes.size();  // DOS reports the write as done
      break;
    }
    if (wrote.outcome == Outcome::Full || wrote.value == 0) {
      full = keepsLines;
      break;
    }
    done += static_cast<std::size_t>(wrote.value);
  }
  dos.succeed();
  return static_cast<std::uint32_t>(done);
}

// Never built into HostDos::appendLine, whose usual case, a line into a file, is built into
// the code that writes price lines.
[[gnu::noinline]] LineAppend HostDos::Stream::appendLine(HostDos& dos,
                                                         std::span<const std::byte> text,
                                                         std::span<const std::byte> lineEnd) {
  // A pipe or FIFO gets the line and its end in one write, so a reader gets them together (a
  // pipe does not split a write of up to 4 KiB). The seek to a stream's end would change
  // nothing, so it is left out.
  dos.succeed();
  dos.noteWriteTo(*this);
  std::vector<std::byte> line(text.begin(), text.end());
  line.insert(line.end(), lineEnd.begin(), lineEnd.end());
  LineAppend done;
  done.sought = true;
  const auto written = write(dos, line);
  done.textError = done.lineEndError = dos.lastError_;
  if (!written) return done;
  done.text = static_cast<std::uint32_t>(std::min<std::size_t>(*written, text.size()));
  done.lineEnd = static_cast<std::uint32_t>(*written - *done.text);
  return done;
}

}  // namespace platform
