// HostDos: pipes, FIFOs, terminals and other streams, read through a window and written
// straight through, every wait giving way to a signal that ends the run.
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
#include "platform/host/host_waits.hpp"
#include "platform/host/wait_hooks.hpp"
#include "platform/host/write_buffer.hpp"
#include "platform/process_end.hpp"

namespace platform {

using host::readableNow;
using host::waitUntilReady;

std::optional<std::uint32_t> HostDos::readStream(HostFile& file, std::span<std::byte> into) {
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
    // Give back what the stream has handed over so far rather than wait for more.
    if (file.streamEnded || (done > 0 && file.position == end)) break;
    // A stream may keep the program waiting for its bytes as long as it likes. So the lines
    // written so far reach their files first, and the wait gives way to a signal that ends
    // the run. (The wait is a poll, not a read: until a FIFO's first writer has come and
    // gone, a read would report the end at once, while poll waits.)
    // A stream that never makes the reader wait (/dev/zero, a busy pipe) would otherwise keep
    // this loop from every wait, where an ending signal is acted on: so it is looked for here
    // too, once for every chunk read.
    host::endIfSignalled();
    ++systemCalls_;
    if (!readableNow(file.inFd)) {
      runBeforeWait();
      ++systemCalls_;
      waitUntilReady(file.inFd, POLLIN);
      continue;
    }
    std::byte chunk[16 * 1024];
    const Called read =
        callHost({HostCall::Read}, [&] { return ::read(file.inFd, chunk, sizeof chunk); });
    if (read.outcome == Called::Outcome::WouldWait) continue;  // nothing yet: wait above
    if (read.outcome == Called::Outcome::Failed) return std::nullopt;
    if (!read.done()) break;  // an ignored fault
    const auto n = static_cast<std::size_t>(read.value);
    if (n == 0) {
      file.streamEnded = true;
      break;
    }
    file.window.insert(file.window.end(), chunk, chunk + n);
    // Keep at least the last kStreamWindow bytes, so a seek can go back that far. The window
    // is cut only once it holds twice that, so the bytes kept are moved once for every
    // kStreamWindow bytes read, not on every read.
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

bool HostDos::isLive(Handle handle) {
  if (handle < 0 || handle >= static_cast<Handle>(handles_.size())) return false;
  const auto& slot = handles_[static_cast<std::size_t>(handle)];
  const HostFile* file = slot ? slot->hosted() : nullptr;
  return file && file->kind == HostFile::Kind::Stream && file->inFd >= 0;
}

bool HostDos::reopenForWriting(HostFile& file) {
  const Called opened = callHost({HostCall::Write, true}, [&] {
    return ::open(file.hostPath.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  });
  if (!opened.done()) {
    const int err = errno;
    if (opened.outcome == Called::Outcome::Ignored) {
      succeed();
    } else if (opened.outcome != Called::Outcome::Failed) {
      // "Try again" (another program's lease) or "no room" from an open is no write that
      // could be short: the file cannot be written, and a cut must not look done.
      failFromHost(kAccessDenied, err);
    }
    return false;
  }
  ::close(file.inFd);
  file.inFd = file.outFd = static_cast<int>(opened.value);
  file.writeProtected = false;
  return true;
}

std::optional<std::uint32_t> HostDos::writeBytes(HostFile& file, std::span<const std::byte> bytes) {
  if (file.writeProtected && !reopenForWriting(file)) {
    if (lastError_ == kNoError) return static_cast<std::uint32_t>(bytes.size());  // ignored
    return std::nullopt;
  }
  if (file.openOutLater) {
    // The FIFO's write end, opened only now that there is something to write (see openName).
    // The read end this handle holds goes first: while it is open, the open of the write end
    // takes this process for the reader and never waits, and the lines would go into a pipe
    // that nobody else reads, lost when it closes. Without it the open waits for a real
    // reader, as a shell's `>` does, and the handle is then for writing only.
    if (file.inFd >= 0) ::close(file.inFd);
    file.inFd = -1;
    file.access = Access::WriteOnly;
    const Called opened = openHost(
        {.call = HostCall::Open, .writing = true, .askHandler = false, .waitForReader = true}, [&] {
          return ::open(file.hostPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        });
    if (!opened.done()) return std::nullopt;
    file.outFd = static_cast<int>(opened.value);
    file.openOutLater = false;
  }
  if (file.kind == HostFile::Kind::File) return bufferWrite(file, bytes);
  if (sizeOf(file.id)) {
    // Standard output sent to a file this process also has open: the file's buffered bytes go
    // first, to keep the bytes in order, and its size must be asked of the host next time.
    flushFile(file.id);
    forgetSize(file.id);
  }
  // After a failed or short write a stream takes no more, so that no line follows a lost one,
  // as a plain file after a full disk. Standard error is the exception: each of its lines
  // stands alone, and one that is lost is only dropped.
  const bool keepsLines = !file.neverAsk;
  if (file.full && keepsLines) {
    succeed();
    return 0;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const Called wrote = callHost({HostCall::Write, true, !file.neverAsk}, [&] {
      return ::write(file.outFd, bytes.data() + done, bytes.size() - done);
    });
    using Outcome = Called::Outcome;
    if (wrote.outcome == Outcome::WouldWait) {
      // A full pipe, or a non-blocking descriptor that was handed over: wait until it takes
      // more.
      waitUntilReady(file.outFd, POLLOUT);
      continue;
    }
    if (wrote.outcome == Outcome::Failed) {
      file.full = keepsLines;
      return std::nullopt;
    }
    if (wrote.outcome == Outcome::Ignored) {
      done = bytes.size();  // DOS reports the write as done
      break;
    }
    if (wrote.outcome == Outcome::Full || wrote.value == 0) {
      file.full = keepsLines;
      break;
    }
    done += static_cast<std::size_t>(wrote.value);
  }
  succeed();
  return static_cast<std::uint32_t>(done);
}

LineAppend HostDos::appendLineToStream(HostFile& file, std::span<const std::byte> text,
                                       std::span<const std::byte> lineEnd) {
  // A pipe or FIFO gets the line and its end in one write, so a reader gets them together (a
  // pipe does not split a write of up to 4 KiB). The seek to a stream's end would change
  // nothing, so it is left out.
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

}  // namespace platform
