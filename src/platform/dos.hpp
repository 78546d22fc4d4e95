// The DOS services the program relies on: files by handle, errors, drive and directory,
// environment, command tail, the program's own folder, memory, date and time, and the end
// of the process.
// Everything above platform/ reaches the operating system only through this interface. The
// Linux implementation is in platform/host/; of the program itself, only its main links it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// DOS error numbers; 0 means the call succeeded.
using DosError = std::uint16_t;
inline constexpr DosError kNoError = 0;
inline constexpr DosError kFileNotFound = 2;
inline constexpr DosError kPathNotFound = 3;
inline constexpr DosError kTooManyOpenFiles = 4;
inline constexpr DosError kAccessDenied = 5;
inline constexpr DosError kInvalidHandle = 6;
inline constexpr DosError kInsufficientMemory = 8;
inline constexpr DosError kInvalidAccess = 12;
inline constexpr DosError kInvalidDrive = 15;
// A critical error that the handler answers with Fail gives 19 + its error type (19 to 31).
inline constexpr DosError kWriteProtected = 19;
inline constexpr DosError kDriveNotReady = 21;
inline constexpr DosError kCrcError = 23;
inline constexpr DosError kSeekError = 25;  // a stream cannot go back that far
inline constexpr DosError kGeneralFailure = 31;
inline constexpr DosError kSharingViolation = 32;  // DOS gives it as the extended error
// The other number that the message table and the run report take for a sharing violation.
inline constexpr DosError kSharingViolationToo = 64;
// A file ended before the size it had: another program cut it while it was read. (DOS's "handle
// end of file" number.)
inline constexpr DosError kFileShrank = 38;

// The size of the blocks in which the host layer keeps a file's bytes: what a layer that reads
// ahead asks for at once, so that one read is one block.
inline constexpr std::size_t kHostBlockBytes = 64 * 1024;

// Names for what a DOS name cannot spell: a file by its host path, as the shell passed it, and
// the program's standard input and output. Each begins with a NUL byte, which no DOS name can
// hold (nor a parameter file's name, which is checked first, nor an environment entry), and is
// otherwise used as it is: no drive, no device names, any letters. Every call that takes a name
// takes these as well.
inline constexpr std::string_view kStandardInputName{"\0stdin", 6};
inline constexpr std::string_view kStandardOutputName{"\0stdout", 7};
inline constexpr std::string_view kHostPathMarker{"\0host:", 6};
inline bool isHostName(std::string_view name) {
  return !name.empty() && name.front() == '\0';
}
inline std::string hostPathName(std::string_view hostPath) {
  return std::string(kHostPathMarker) + std::string(hostPath);
}

using Handle = int;
inline constexpr Handle kStdOut = 1;
inline constexpr Handle kStdErr = 2;

enum class Access : std::uint8_t { ReadOnly = 0, WriteOnly = 1, ReadWrite = 2 };
enum class Sharing : std::uint8_t { Compatibility, DenyNone };
enum class SeekFrom : std::uint8_t { Start, End };

// The host's identity of a physical file, so that two spellings or two links of one file
// can be recognised as the same file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What DOS hands to the critical-error handler when a device fails.
struct CriticalError {
  bool characterDevice = false;  // false: a disk
  char drive = 'C';              // disks only
  bool writing = false;          // false: reading
  std::uint8_t errorType = 12;   // 0 write-protected, 2 not ready, 4 CRC, 8 sector, 9 paper, ...
  std::string deviceName;        // character devices only: 8 characters, blank-padded
  DosError dosError = 0;         // the number the call fails with when the handler says Fail
};

enum class CriticalAction : std::uint8_t { Ignore, Retry, Abort, Fail };
using CriticalErrorHandler = std::function<CriticalAction(const CriticalError&)>;

struct DosVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
};

struct DosDateTime {
  int year = 0;  // full year, e.g. 2026
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};

// The result of appendLine, one field pair per step: the seek, the write of the text and the
// write of the line end. Each write gives the count DOS took, or none when DOS refused it;
// each error is the last error as that step left it.
struct LineAppend {
  bool sought = false;  // false: the seek failed, and nothing was written
  DosError seekError = kNoError;
  std::optional<std::uint32_t> text;  // also none when the text was empty, so not written
  DosError textError = kNoError;
  std::optional<std::uint32_t> lineEnd;
  DosError lineEndError = kNoError;
};

class Dos {
 public:
  virtual ~Dos() = default;

  // Files. Names are DOS names (an optional drive, '\' separators) or host names (above).
  // Every call sets the last error; a failed call gives nullopt or false.
  virtual std::optional<Handle> open(std::string_view name, Access access, Sharing sharing) = 0;
  virtual std::optional<Handle> create(std::string_view name) = 0;  // normal attributes
  // DOS's extended open: opens the file for reading and writing, or creates it (normal
  // attributes, empty) when it does not exist, in one step; an existing file keeps its bytes.
  // So a file that another program makes at the same moment is never cut.
  virtual std::optional<Handle> openOrCreate(std::string_view name) = 0;
  virtual std::optional<std::uint32_t> read(Handle handle, std::span<std::byte> into) = 0;
  // A write of zero bytes cuts the file at the file pointer. Gives the count DOS took.
  virtual std::optional<std::uint32_t> write(Handle handle, std::span<const std::byte> bytes) = 0;
  virtual std::optional<std::uint64_t> seek(Handle handle, std::int64_t offset, SeekFrom from) = 0;
  // Adds a line at the end of a file: a seek to the end, then a write of `text` unless it is
  // empty, then a write of `lineEnd`. The line end is written even when the text failed. A
  // layer may do the three in one step when the result is exactly what the three calls give.
  // This method exists for speed: bench/README.md, "What the speed-only interface methods
  // pay", measures the three plain calls instead at 14 % more time.
  virtual LineAppend appendLine(Handle handle, std::span<const std::byte> text,
                                std::span<const std::byte> lineEnd) {
    return appendLineStepByStep(handle, text, lineEnd);
  }
  // Moves the file pointer to `position` and gives up to `wanted` bytes from there, as a view
  // of the layer's own buffer rather than a copy. Fewer bytes than wanted come back when the
  // layer holds no more at that place, and none at the end of the file. The view stays valid
  // while viewChanges() gives the same count, and shows the file as this process left it.
  // What another program writes shows only once the layer next reads from the host, as with
  // any DOS buffer. The copy this saves is measured in bench/README.md, "What the speed-only
  // interface methods pay" (2 to 3 %).
  virtual std::optional<std::span<const std::byte>> readAt(Handle handle, std::uint64_t position,
                                                           std::size_t wanted) = 0;
  // A count that changes whenever a view from readAt may have become stale or invalid: the
  // layer read other bytes into its buffers, the viewed file was written, or a handle was
  // closed. While the count stays the same, a reader may look at a view it kept again instead
  // of reading the bytes anew.
  virtual std::uint64_t viewChanges() const = 0;
  virtual bool close(Handle handle) = 0;
  // Whether the handle's bytes may still be on their way: a pipe, a FIFO or a terminal, where a
  // read past the bytes that have come waits for more. False for a file, whose bytes are all
  // there.
  virtual bool isLive(Handle) { return false; }

  // The normalised full DOS path of a name ("C:\DIR\FILE.EXT" in capitals), without touching
  // the file; nullopt when the name cannot be resolved.
  virtual std::optional<std::string> fullPath(std::string_view name) = 0;
  // The host identity of an open file.
  virtual std::optional<FileIdentity> identity(Handle handle) = 0;
  // The date and time a file open on the handle was last written, in local time; nullopt for
  // what has no such date: a device, a pipe or a FIFO.
  virtual std::optional<DosDateTime> fileDateTime(Handle handle) = 0;

  virtual DosError lastError() const = 0;
  virtual DosError extendedError() const = 0;

  virtual char currentDrive() const = 0;             // 'C'
  virtual std::string currentDirectory() const = 0;  // "\HOME\USER\QUOTES", no drive
  virtual void setCurrentDrive(char drive) = 0;

  virtual std::optional<std::string> environment(std::string_view name) const = 0;
  virtual std::string commandTail() const = 0;
  // The full DOS path of the folder that holds the running program's file, with every link on
  // the way resolved ("C:\opt\quotewell\bin"); nullopt when the host cannot tell.
  virtual std::optional<std::string> programDirectory() = 0;
  virtual DosVersion version() const = 0;
  virtual DosDateTime now() const = 0;

  // DOS's own Ctrl-C checking; the program turns it off for the run.
  virtual bool breakChecking() const = 0;
  virtual void setBreakChecking(bool on) = 0;

  // Installs the handler DOS calls when a device fails; the default answers Fail, so the call
  // fails with the error's DOS number. Gives back the handler that was installed before.
  virtual CriticalErrorHandler setCriticalErrorHandler(CriticalErrorHandler handler) = 0;

  // Memory from the fixed pool. allocate gives nullptr when no block of that size is free.
  virtual std::byte* allocate(std::size_t bytes) = 0;
  virtual void release(std::byte* block) = 0;
  virtual std::size_t freeMemory() const = 0;
  virtual std::size_t largestFreeBlock() const = 0;
  // A count that changes whenever a block is taken or given back, so whenever the free memory
  // may have changed. It lives as long as the layer, so a caller may keep the reference and
  // read it directly, without a virtual call. A line read does so before it asks
  // largestFreeBlock(); bench/README.md, "What the speed-only interface methods pay", measures
  // asking on every read instead at about 2 % more time.
  virtual const std::uint64_t& memoryChanges() const = 0;

  // Ends the process with the given status after the end handling (process_end.hpp).
  [[noreturn]] virtual void terminate(int status) = 0;

 protected:
  // appendLine as its three calls. Never built into its caller: it is the uncommon path, and
  // what it calls would come with it.
  [[gnu::noinline]] LineAppend appendLineStepByStep(Handle handle, std::span<const std::byte> text,
                                                    std::span<const std::byte> lineEnd) {
    LineAppend done;
    done.sought = seek(handle, 0, SeekFrom::End).has_value();
    done.seekError = lastError();
    if (!done.sought) return done;
    if (!text.empty()) {
      done.text = write(handle, text);
      done.textError = lastError();
    }
    done.lineEnd = write(handle, lineEnd);
    done.lineEndError = lastError();
    return done;
  }
};

}  // namespace platform
