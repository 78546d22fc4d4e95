// A line file: a DOS text file bound to a name item and a fixed-length record. It is opened by the
// first operation that needs it, read one line at a time into its record or written by appending
// its record as one line, and stays open until the program ends. Each operation leaves its outcome
// in the context's error code and lets the program go on; the one exception is a DOS memory pool
// without room for a read's work buffer or an open-file register entry, which is a fatal halt.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "files/error_code.hpp"
#include "files/file_context.hpp"
#include "files/held_view.hpp"
#include "files/line_key.hpp"
#include "platform/dos.hpp"

namespace files {

struct LineRead;

class LineFile {
 public:
  // nameSource: the bytes of the name item, read only when the file is opened.
  // record: the record buffer; its size is the record length.
  // The context, the name item and the record must outlive the line file.
  LineFile(FileContext& context, std::span<const char> nameSource, std::span<char> record);
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();  // closes the file when it is open

  bool isOpen() const { return open_; }
  // Binds the file to a host name (platform/dos.hpp) instead of its name item: a name that DOS
  // cannot spell, taken as it is, not checked as a DOS name is. Only while the file is closed,
  // as the name is read when the file opens. The text must outlive the line file.
  void setHostName(std::span<const char> hostName) {
    nameSource_ = hostName;
    hostName_ = true;
  }
  bool isPositioned() const { return positioned_; }
  std::uint64_t readBase() const { return readBase_; }
  std::uint64_t lastLength() const { return lastLength_; }
  std::span<char> record() const { return record_; }
  // The DOS error of the first read that DOS refused since the file was last positioned, the
  // look-ahead included; 0 when none was. Such a read leaves the record and the error code as
  // any failed read does, but the data from there on is not known, so nothing may be made of it.
  platform::DosError readRefusal() const { return readRefusal_; }
  // The lines APPENDLINE has written whole to the file in this run; a line end added alone to
  // the last line of a kept file is not one.
  std::uint64_t linesAppended() const { return linesAppended_; }

  // The bytes that end each line APPENDLINE writes: CR LF, as DOS text has it, or LF alone, for
  // files that Unix programs read.
  enum class LineEnd : std::uint8_t { CrLf, Lf };
  void setLineEnd(LineEnd end) { lineEnd_ = end; }

  // READNEXT again and again, as long as each read finds a line, another line follows, the record
  // does not hold the key and no Ctrl-Break is pending. Afterwards the file, its record and the
  // error code are as those reads one by one would leave them. Lines that plainly cannot hold the
  // key are passed over in the bytes DOS holds, without filling the record, since the next read
  // replaces it. Gives whether the record holds the key at the end.
  bool readNextUntil(const LineKey& key);

 private:
  friend class FileContext;
  friend void REWIND(LineFile& file);
  friend void READNEXT(LineFile& file);
  friend bool ATEND(LineFile& file);
  friend void EMPTYFILE(LineFile& file);
  friend void CREATEFILE(LineFile& file);
  friend void APPENDLINE(LineFile& file);
  friend void openToAppend(LineFile& file);
  friend void appendAtEnd(LineFile& file, std::span<const std::byte> text, bool countsAsLine);
  friend void endLastLine(LineFile& file);
  friend bool isPlainFile(LineFile& file);
  friend bool readToTheEnd(LineFile& file);
  friend void endReadBack(const LineFile& file, bool whole, ErrorCode stopped);
  friend std::optional<platform::DosDateTime> lastWritten(LineFile& file);
  friend void closeLineFile(LineFile& file);

  // Nothing owed to the record (see readNext).
  static constexpr std::uint64_t kNothingOwed = UINT64_MAX;
  // READNEXT itself. When `owedFrom` is not kNothingOwed, readNextUntil has passed over the lines
  // held from there up to this read's start without reading them, and the record still owes the
  // text of the last of them (see readLine).
  void readNext(std::uint64_t owedFrom);
  // Reads the line that starts at byte `from` and, when there is one, fills the record with it.
  // When DOS refuses a read, nothing read counts and the record is left alone: a row cut short by a
  // failing device would otherwise give a plausible wrong price. The usual line goes from the bytes
  // DOS holds straight into the record. Any other (a CR or Ctrl-Z inside it, longer than `width`,
  // or running past the held bytes) is built in a work buffer of `width` bytes, taken from the DOS
  // memory for the read; no memory for it is a fatal halt. A line owed to the record (`owedFrom`)
  // is paid before anything that might leave the record alone; a line read from the held bytes
  // replaces it anyway.
  LineRead readLine(std::uint64_t from, std::size_t width, std::uint64_t owedFrom);
  // Fills the record with the text of the last line held from `owedFrom` up to `upTo`.
  void payOwedLine(std::uint64_t owedFrom, std::uint64_t upTo);
  // The size of the work buffer, which every read asks for first. Every read needs memory for the
  // buffer, even one whose line goes straight into the record and never takes it: when the pool
  // has no block that large, asking is a fatal halt (checkWorkBufferMemory, in read_line.cpp).
  std::size_t workBufferWidth() {
    if (memoryCheckedAt_ != memoryChanges_) checkWorkBufferMemory();
    return workWidth_;
  }
  void checkWorkBufferMemory();
  platform::Dos& dos() { return context_.dos(); }
  void clearError() { context_.clearError(); }
  void fail(ErrorCode code) { context_.fail(code); }
  void failWithDosError() { fail(dos().lastError()); }
  // The name the file opens by, and whether it may be opened by it (13 when not).
  std::string_view name() const;
  bool nameIsValid(std::string_view name) const;
  // A read that DOS refused: its error becomes the error code, and the first is kept.
  [[gnu::cold]] void noteRefusedRead();
  // After a cut to zero length that DOS refused (the file then holds lines from before), or a
  // file that could not be made (the line meant for it is lost), no line may be written to it:
  // it is closed, and not opened again for the rest of the run. The error code says why.
  [[gnu::cold]] void refuseWrites();
  // Opening; false (with the error code set) when the file stays closed.
  bool open();
  bool ensureOpen() { return open_ || open(); }
  void close();
  // Whether the physical file behind `path` or `handle` is open through another line file.
  bool heldElsewhere(std::string_view path, std::optional<platform::Handle> handle);
  // The checks before a file is made or opened to add to: a valid name, and no other line file
  // holding the file it names. False, with the error code set, when either fails.
  bool mayOpenToWrite();
  // Sets the error code for a write of `wanted` bytes of which DOS took `written` (none: DOS
  // refused it, with `error`). A refusal gives its DOS error, a short write 5 (access denied, as
  // DOS reports a full disk).
  void noteWrite(std::optional<std::uint32_t> written, platform::DosError error,
                 std::size_t wanted);

  FileContext& context_;
  std::span<const char> nameSource_;
  bool hostName_ = false;
  std::span<char> record_;
  platform::Handle handle_ = -1;
  bool open_ = false;
  bool positioned_ = false;
  bool readSincePositioning_ = false;
  bool atEnd_ = true;
  // A read of a live file leaves its look-ahead to the next ATEND (see readLine), which then
  // leaves the file as the read would have, had it looked ahead itself.
  bool lookAheadOwed_ = false;
  bool live_ = false;  // a pipe, FIFO or terminal: bytes may still be coming
  LineEnd lineEnd_ = LineEnd::CrLf;
  std::uint64_t readBase_ = 0;
  std::uint64_t lastLength_ = 0;
  HeldView held_;  // what DOS last showed of the file, for the next read
  // The pool's count of blocks taken and given back. The free memory can change only when it moves,
  // so the work buffer's memory is tested again only then (bench/README.md, "What the speed-only
  // interface methods pay", `memoryChanges()`).
  const std::uint64_t& memoryChanges_;
  std::size_t workWidth_;  // of the work buffer, fixed by the record's length
  std::uint64_t memoryCheckedAt_ = UINT64_MAX;
  platform::DosError readRefusal_ = platform::kNoError;
  platform::DosError writesRefused_ = platform::kNoError;  // why no line may be written
  std::uint64_t linesAppended_ = 0;
};

// Opens the file if it is closed, positions it at its first byte and looks ahead (34 when no
// line follows, the DOS error when DOS refuses the look-ahead).
void REWIND(LineFile& file);
// Reads the next line into the record (33 when not open or positioned, 34 when no line is left, the
// DOS error when DOS refuses the read, or the look-ahead after the line).
void READNEXT(LineFile& file);
// True when no line is left or the file is not open; leaves the error code alone, but for a
// live file whose look-ahead the last read left to it and whose read DOS then refuses.
bool ATEND(LineFile& file);
// Opens the file if it is closed and cuts it to zero length.
void EMPTYFILE(LineFile& file);
// Makes a closed file exist and be empty, then opens it (51 when it is open already).
void CREATEFILE(LineFile& file);
// Opens the file if it is closed and appends the record without trailing blanks, then its line
// end (CR LF unless set otherwise). Nothing is written to a file whose cut to zero length DOS
// refused, or that could not be made: it stays closed.
void APPENDLINE(LineFile& file);
// Closes an open file before the run ends, so that its next operation opens it again, by the
// name its source holds then: how one capture after another is read through one line file.
// The error code is left alone.
void closeLineFile(LineFile& file);

// Makes a closed file exist without cutting it, and opens it: a file that lines are added to.
// An invalid name gives 13, a file open through another line file 51, and a DOS failure its
// DOS error; the file then stays closed.
void openToAppend(LineFile& file);
// When the file's last byte is not a line feed (the last line was left without its line end),
// adds the file's line end at its end. An empty file is left alone. A failure sets its DOS
// error and is told as a failed write.
void endLastLine(LineFile& file);
// Opens the file if it is closed (an opening the context tells), and tells whether it is a
// plain file whose lines can be read back; a device, a pipe or a FIFO cannot. False when it
// cannot be opened, or when the host cannot tell what it is (then with the error set).
bool isPlainFile(LineFile& file);
// After reads up to ATEND: whether they reached the end of the file's data, its last byte or a
// Ctrl-Z. A read that DOS refuses ends the data as the end of the file does, and this tells the
// two apart. False for a file that is not open or whose end cannot be found.
bool readToTheEnd(LineFile& file);
// Ends the reads of a file that lines are then added to, as its reader decided: tells that they
// reached its end (`whole`), or stopped short of it with the code `stopped` that they left.
void endReadBack(const LineFile& file, bool whole, ErrorCode stopped);
// Opens the file if it is closed, and gives the local date and time it was last written;
// nullopt for a device, a pipe or a FIFO, or when it cannot be opened.
std::optional<platform::DosDateTime> lastWritten(LineFile& file);

}  // namespace files
