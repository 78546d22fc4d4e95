// HostDos::Stream, the open file of a pipe, FIFO, terminal or other stream
// (host_dos_stream.cpp). Shared by the files that make up HostDos (host_dos*.cpp) and by
// nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/host/host_dos.hpp"
#include "platform/host/host_dos_file.hpp"

namespace platform {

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

}  // namespace platform
