// The DOS services on Linux. DOS names are mapped onto the host file system (drive C: is the
// host root), and errno onto DOS errors and critical errors. Reads of plain files come from a
// cached block, writes to them go through a buffer, and memory comes from a fixed pool.
// Positions are 64-bit.
//
// Write-behind. Writes to a plain file that follow on from each other collect in a buffer,
// one per handle. The buffer is written out:
// - when it fills;
// - when its oldest byte is older than kWriteAge (every write and every block read checks);
// - before the process waits for a stream or a key;
// - before anything that could see the file: a read, a cut or a seek-then-read through any
//   handle of the same file, creating a file, closing the handle, flushAll(), the end of the
//   process.
// When it fills, ages or the process waits, only whole lines are written; the start of a line
// stays in the buffer until its end comes (unless that one line fills the buffer). So the
// file does not hold part of a line, even when the process is killed.
// Bytes written at the file's end go to its real end (O_APPEND): two programs appending to
// one file mix their lines but never cut one.
//
// A deferred write that fails is reported by the next write or close of that handle. When
// the disk is full (or the file size limit is reached), or a write fails for any other reason,
// the file is cut back to its last whole line, and every later write of the handle takes no
// bytes, as a full disk answers, until a cut makes room.
//
// The size of an open plain file is kept in memory, so a seek from the end needs no system
// call. It follows every write of this process; another process's appends show once this
// process's next append lands.
//
// Every wait (for a stream's bytes, for room in a pipe, for a FIFO's reader) gives way to a
// signal that ends the run.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.hpp"
#include "platform/host/dos_faults.hpp"
#include "platform/host/dos_names.hpp"
#include "platform/host/memory_pool.hpp"

namespace platform {

struct HostDosOptions {
  std::string hostCurrentDirectory;  // empty: the process's working directory
  std::size_t poolBytes = 256 * 1024;
  std::vector<std::string> arguments;  // argv[1..]
};

class HostDos : public Dos {
 public:
  static constexpr std::size_t kCacheBlock = kHostBlockBytes;  // one aligned block per handle
  static constexpr std::size_t kStreamWindow = 1024 * 1024;    // how far a stream can go back
  static constexpr int kHandleCount = 20;                      // DOS's default per process
  static constexpr std::size_t kWriteBuffer = 64 * 1024;       // write-behind, per handle
  static constexpr std::chrono::milliseconds kWriteAge{100};   // oldest a buffered byte may get

  explicit HostDos(HostDosOptions options = {});
  HostDos(const HostDos&) = delete;
  HostDos& operator=(const HostDos&) = delete;
  ~HostDos() override;

  std::optional<Handle> open(std::string_view name, Access access, Sharing sharing) override;
  std::optional<Handle> create(std::string_view name) override;
  std::optional<Handle> openOrCreate(std::string_view name) override;
  std::optional<std::uint32_t> read(Handle handle, std::span<std::byte> into) override;
  std::optional<std::uint32_t> write(Handle handle, std::span<const std::byte> bytes) override;
  std::optional<std::uint64_t> seek(Handle handle, std::int64_t offset, SeekFrom from) override;
  LineAppend appendLine(Handle handle, std::span<const std::byte> text,
                        std::span<const std::byte> lineEnd) override;
  std::optional<std::span<const std::byte>> readAt(Handle handle, std::uint64_t position,
                                                   std::size_t wanted) override;
  bool close(Handle handle) override;
  bool isLive(Handle handle) override;
  std::uint64_t viewChanges() const override { return viewChanges_; }

  std::optional<std::string> fullPath(std::string_view name) override;
  std::optional<FileIdentity> identity(Handle handle) override;
  std::optional<DosDateTime> fileDateTime(Handle handle) override;

  DosError lastError() const override { return lastError_; }
  DosError extendedError() const override { return extendedError_; }

  char currentDrive() const override { return 'C'; }
  std::string currentDirectory() const override;
  void setCurrentDrive(char drive) override;

  std::optional<std::string> environment(std::string_view name) const override;
  std::string commandTail() const override;
  DosVersion version() const override { return {5, 0}; }
  DosDateTime now() const override;

  bool breakChecking() const override { return breakChecking_; }
  void setBreakChecking(bool on) override { breakChecking_ = on; }

  CriticalErrorHandler setCriticalErrorHandler(CriticalErrorHandler handler) override;

  std::byte* allocate(std::size_t bytes) override { return pool_.allocate(bytes); }
  void release(std::byte* block) override { pool_.release(block); }
  std::size_t freeMemory() const override { return pool_.freeBytes(); }
  std::size_t largestFreeBlock() const override { return pool_.largestFreeBlock(); }
  const std::uint64_t& memoryChanges() const override { return pool_.changes(); }

  [[noreturn]] void terminate(int status) override;

  // Writes every buffered byte to its file. A failure is kept, to be reported by the next write
  // or close of the handle that wrote the bytes.
  void flushAll();

  // The real system calls made so far (opens, reads, writes, stats, directory listings, ...).
  std::uint64_t systemCalls() const { return systemCalls_; }
  const std::string& hostCurrentDirectory() const { return hostCwd_; }
  // 0 when the process's current folder is known; otherwise the errno of the failed getcwd,
  // and no relative name can be opened.
  int currentDirectoryError() const { return currentDirectoryError_; }
  // The host path a DOS name maps to (no device); nullopt when it cannot be resolved.
  std::optional<std::string> hostPath(std::string_view name);

  // Whether the DOS name is a symbolic link that writing through is refused: one in a shared
  // folder (sticky and world-writable, as /tmp) owned by neither the runner, nor root, nor
  // the folder's owner. Another user could point such a link at a file of the runner's and
  // have the run cut or append to it; so the link is never followed for writing, as the
  // kernel's protected-symlinks rule does where it is on.
  bool refusesLink(std::string_view name);

  // The host errno behind the last failure, when that failure gave `error` and came from the
  // host (not from a rule of this layer, such as a folder opened as a file); else 0. DOS
  // numbers lump many host faults together, and a user needs to know which one it was.
  int hostErrnoBehind(DosError error) const {
    return error != kNoError && error == hostErrnoFor_ ? hostErrno_ : 0;
  }

  // From the kernel's link /proc/self/exe, which names the program's real file.
  std::optional<std::string> programDirectory() override;

 private:
  class OpenFile;
  class NullDevice;
  class HostFile;
  class Stream;
  class PlainFile;
  enum class Answer : std::uint8_t { Retry, Ignore, Fail };
  // What a system call run through callHost came to.
  struct Called {
    enum class Outcome : std::uint8_t { Done, Failed, Ignored, WouldWait, Full };
    Outcome outcome = Outcome::Done;
    long value = 0;  // the call's result, when Done
    bool done() const { return outcome == Outcome::Done; }
  };
  struct CallRules {
    HostCall call = HostCall::Read;
    bool writing = false;
    bool askHandler = true;   // false: a device fault fails the call without a prompt
    bool endOnSignal = true;  // false: an ending signal waits for the caller to finish
    // True for opening a FIFO's write end, which fails with ENXIO while nobody reads the FIFO.
    // The call then waits briefly and is made again, until a reader comes or a signal ends
    // the run.
    bool waitForReader = false;
  };
  // Makes one system call, counted in systemCalls(), again and again until it has an answer:
  // - Done, with the call's result;
  // - Failed, with the DOS error set;
  // - Ignored, when the critical-error handler answered Ignore;
  // - WouldWait (EAGAIN) or Full (a full disk or the file size limit), for the caller to act on.
  // After EINTR it ends the run if an ending signal came (unless rules.endOnSignal is false),
  // and calls again. A device fault asks the critical-error handler; Retry calls again.
  // openHost is the same for opening a file, where EAGAIN can only mean a lease that another
  // program holds: it turns WouldWait into Failed.
  template <class Call>
  Called callHost(const CallRules& rules, Call call);
  template <class Call>
  Called openHost(const CallRules& rules, Call call);

  ResolvedName resolve(std::string_view name);
  // A host name (dos.hpp): a host path taken as it is, against the current folder when it is
  // relative, or standard input or output.
  ResolvedName resolveHostName(std::string_view name);
  // Standard input (for reading only) or standard output (for writing only), as a stream on
  // the process's own descriptor, which closing the handle leaves open.
  std::optional<Handle> openStandard(bool input);
  // How openName treats a file that is not there, or is.
  enum class Making : std::uint8_t { Open, Create, OpenOrCreate };
  std::optional<Handle> openName(std::string_view name, Access access, Making making);
  bool refusesLinkAt(const std::string& hostPath);
  std::optional<Handle> install(std::unique_ptr<OpenFile> file);
  std::optional<Handle> openNull(Access access);
  OpenFile* fileOf(Handle handle);
  Answer deviceFault(const CriticalError& error);
  Answer diskFault(std::uint8_t errorType, bool writing);
  // A write to the file is coming: views of it go stale.
  void noteWriteTo(const OpenFile& file);
  struct Flushed;
  // All: every buffered byte. WholeLines: up to the last line end; the bytes after it wait
  // for the rest of their line. A full buffer that holds no line end goes out whole.
  enum class FlushPart : std::uint8_t { All, WholeLines };
  // Writes the whole lines of every file whose bytes have waited kWriteAge or longer; with
  // `any`, of every file with bytes waiting. A failure is kept for the next write or close of
  // its handle.
  void flushWaitingLines(bool any);
  void flushFile(const FileIdentity& id);
  std::shared_ptr<std::optional<std::uint64_t>> sizeOf(const FileIdentity& id) const;
  void forgetSize(const FileIdentity& id);
  void changed(const FileIdentity& id);
  void closeAll();
  void fail(DosError error) {
    lastError_ = extendedError_ = error;
    hostErrno_ = 0;
  }
  void failFromHost(DosError error, int hostErrno) {
    fail(error);
    noteHostErrno(hostErrno);
  }
  // The last error came from this host errno.
  void noteHostErrno(int hostErrno) {
    hostErrno_ = hostErrno;
    hostErrnoFor_ = lastError_;
  }
  void succeed() { lastError_ = extendedError_ = kNoError; }

  std::string hostCwd_;
  int currentDirectoryError_ = 0;
  NameCache names_;
  std::vector<std::string> arguments_;
  MemoryPool pool_;
  std::vector<std::unique_ptr<OpenFile>> handles_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> generations_;
  std::vector<PlainFile*> buffered_;  // the handles holding bytes not yet written
  CriticalErrorHandler criticalHandler_;
  DosError lastError_ = kNoError;
  DosError extendedError_ = kNoError;
  int hostErrno_ = 0;  // what hostErrnoBehind gives, for the error hostErrnoFor_
  DosError hostErrnoFor_ = kNoError;
  bool breakChecking_ = true;
  std::uint64_t systemCalls_ = 0;
  std::uint64_t viewChanges_ = 0;
  // The files readAt gave views of since viewChanges_ last changed.
  std::vector<FileIdentity> viewed_;
  void viewsChanged() {
    ++viewChanges_;
    viewed_.clear();
  }
  void noteView(const FileIdentity& id) {
    if (viewed_.empty() || !(viewed_.back() == id)) {
      if (std::find(viewed_.begin(), viewed_.end(), id) == viewed_.end()) viewed_.push_back(id);
    }
  }
  int endHandlerId_ = 0;
  int waitHookId_ = 0;
};

}  // namespace platform
