// The DOS services the program relies on: files by handle, errors, drive and directory,
// environment, command tail, the program's own folder, memory, date and time, and the end
// of the process.
// Everything above platform/ reaches the operating system only through this interface; the
// host implementation is in platform/host/, which only the program's main links.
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
inline constexpr DosError kWriteProtected = 19;  // critical errors, after Fail: 19 + error type
inline constexpr DosError kDriveNotReady = 21;
inline constexpr DosError kCrcError = 23;
inline constexpr DosError kSeekError = 25;  // a stream cannot go back that far
inline constexpr DosError kGeneralFailure = 31;
inline constexpr DosError kSharingViolation = 32;  // extended error only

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

// What appendLine did, step by step: each write's count, none when DOS refused it, with the
// last error that step left.
struct LineAppend {
  bool sought = false;  // false: the seek failed, and nothing was written
  DosError seekError = kNoError;
  std::optional<std::uint32_t> text;  // none too when the text was empty and not written
  DosError textError = kNoError;
  std::optional<std::uint32_t> lineEnd;
  DosError lineEndError = kNoError;
};

class Dos {
 public:
  virtual ~Dos() = default;

  // Files. Names are DOS names: an optional drive, '\' separators. Every call sets the last
  // error; a failed call gives nullopt or false.
  virtual std::optional<Handle> open(std::string_view name, Access access, Sharing sharing) = 0;
  virtual std::optional<Handle> create(std::string_view name) = 0;  // normal attributes
  virtual std::optional<std::uint32_t> read(Handle handle, std::span<std::byte> into) = 0;
  // A write of zero bytes cuts the file at the file pointer. Gives the count DOS took.
  virtual std::optional<std::uint32_t> write(Handle handle, std::span<const std::byte> bytes) = 0;
  virtual std::optional<std::uint64_t> seek(Handle handle, std::int64_t offset, SeekFrom from) = 0;
  // A line added at the end of a file: a seek to the end, then a write of `text` unless it is
  // empty, then a write of `lineEnd`, which is tried whatever became of the text. A layer may
  // do the three in one step where that ends exactly as they would.
  virtual LineAppend appendLine(Handle handle, std::span<const std::byte> text,
                                std::span<const std::byte> lineEnd) {
    return appendLineStepByStep(handle, text, lineEnd);
  }
  // A move of the file pointer to `position` and a read of up to `wanted` bytes there, in one
  // call and without a copy. Fewer bytes than wanted (none at the end) come back when the layer
  // holds no more at that place. The bytes stay valid, and show the file as this process
  // left it, for as long as viewChanges() gives the same count. (What another program writes
  // is seen when the layer next reads from the host, as with any DOS buffer.)
  virtual std::optional<std::span<const std::byte>> readAt(Handle handle, std::uint64_t position,
                                                           std::size_t wanted) = 0;
  // Changes whenever a view that readAt gave may have gone stale or away: the layer read other
  // bytes into its buffers, the viewed file was written, a handle was closed. A reader that
  // keeps a view may look at it again, without reading it anew, while this stays the same.
  virtual std::uint64_t viewChanges() const = 0;
  virtual bool close(Handle handle) = 0;

  // The normalised full DOS path of a name ("C:\DIR\FILE.EXT" in capitals), without touching
  // the file; nullopt when the name cannot be resolved.
  virtual std::optional<std::string> fullPath(std::string_view name) = 0;
  // The host identity of an open file.
  virtual std::optional<FileIdentity> identity(Handle handle) = 0;

  virtual DosError lastError() const = 0;
  virtual DosError extendedError() const = 0;

  virtual char currentDrive() const = 0;             // 'C'
  virtual std::string currentDirectory() const = 0;  // "\WORK\MAIN", no drive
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
  // Changes whenever a block is taken or given back, and so whenever the free memory may have
  // changed. The count lives as long as the layer, so a caller may keep it and look without a
  // call.
  virtual const std::uint64_t& memoryChanges() const = 0;

  // Ends the process with the given status after the end handling (process_end.hpp).
  [[noreturn]] virtual void terminate(int status) = 0;

 protected:
  // appendLine as its three calls.
  LineAppend appendLineStepByStep(Handle handle, std::span<const std::byte> text,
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
