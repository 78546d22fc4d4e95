// Writing line files: EMPTYFILE, CREATEFILE and APPENDLINE.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/file_name.hpp"
#include "files/line_file.hpp"

namespace files {
namespace {

#if defined(__SSE2__)
// One bit for each of the sixteen characters at `at` that is not a blank.
unsigned nonBlankBits(const char* at) {
  const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(piece, _mm_set1_epi8(' ')))) &
         0xFFFFu;
}
#endif

// The length without trailing blanks, looked for from the end sixteen bytes at a time where the
// processor has SSE2, then eight at a time on a little-endian host, then byte by byte. In the last
// piece that is not all blanks, its last non-blank ends the text.
std::size_t lengthByPieces(std::span<const char> record) {
  std::size_t length = record.size();
#if defined(__SSE2__)
  while (length >= 16) {
    const unsigned nonBlanks = nonBlankBits(record.data() + length - 16);
    if (nonBlanks != 0) return length - 16 + static_cast<std::size_t>(std::bit_width(nonBlanks));
    length -= 16;
  }
#endif
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020;  // the same in either byte order
  if constexpr (std::endian::native == std::endian::little) {
    while (length >= sizeof kEightBlanks) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, record.data() + length - sizeof eight, sizeof eight);
      // Little-endian: the byte at the highest address is the highest byte of the word.
      const std::uint64_t differing = eight ^ kEightBlanks;
      if (differing != 0) return length - static_cast<std::size_t>(std::countl_zero(differing)) / 8;
      length -= sizeof eight;
    }
  }
  while (length > 0 && record[length - 1] == ' ') --length;
  return length;
}

// The record's length without its trailing blanks. A price line fills only the start of its
// record, which is mostly blank.
std::size_t lengthWithoutTrailingBlanks(std::span<const char> record) {
#if defined(__SSE2__)
  // Most lines are short. Once the rest of the record is known to be blank, the first 32 characters
  // are looked at in one step, with no branch on where a short line ends (bench/README.md, "Fourth
  // round", "blank tail of a record").
  constexpr std::size_t kHead = 32;
  if (record.size() >= kHead) {
    // Each piece of the rest is compared with blanks and the answers are joined, so that one test
    // tells whether all of the rest is blank.
    const __m128i blanks = _mm_set1_epi8(' ');
    __m128i restBlank = _mm_cmpeq_epi8(blanks, blanks);
    for (std::size_t at = kHead; at < record.size(); at += 16) {
      const std::size_t from = std::min(at, record.size() - 16);  // the last piece may overlap
      const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record.data() + from));
      restBlank = _mm_and_si128(restBlank, _mm_cmpeq_epi8(piece, blanks));
    }
    if (_mm_movemask_epi8(restBlank) != 0xFFFF) {
      // Something after the head is not blank, or the last piece overlapped the head and saw its
      // characters.
      const std::size_t rest = lengthByPieces(record.subspan(kHead));
      if (rest != 0) return kHead + rest;
    }
    const unsigned nonBlanks = nonBlankBits(record.data()) | nonBlankBits(record.data() + 16) << 16;
    return static_cast<std::size_t>(std::bit_width(nonBlanks));
  }
#endif
  return lengthByPieces(record);
}

// Cuts the file at offset 0 by a zero-byte write; false (last error set) when DOS refuses.
bool cutToZero(platform::Dos& dos, platform::Handle handle) {
  return dos.seek(handle, 0, platform::SeekFrom::Start) && dos.write(handle, {});
}

}  // namespace

void EMPTYFILE(LineFile& file) {
  file.clearError();
  if (!file.ensureOpen()) {
    file.context_.tell(file, FileContext::Step::Empty, file.context_.errorCode());
    return;
  }
  if (!cutToZero(file.dos(), file.handle_)) {
    file.failWithDosError();
    file.refuseWrites();
  }
  file.context_.tell(file, FileContext::Step::Empty, file.context_.errorCode());
}

bool LineFile::mayOpenToWrite() {
  const std::string_view fileName = name();
  if (!nameIsValid(fileName)) {
    fail(kInvalidName);
    return false;
  }
  const std::string path = dos().fullPath(fileName).value_or(std::string{});
  if (heldElsewhere(path, std::nullopt)) {
    fail(kFileAlreadyOpen);
    return false;
  }
  return true;
}

void CREATEFILE(LineFile& file) {
  file.clearError();
  if (file.open_) {
    file.fail(kFileAlreadyOpen);
    return;
  }
  // The steps, any of which may fail and leave the file closed.
  bool cutRefused = false;
  [&file, &cutRefused] {
    if (file.writesRefused_ != platform::kNoError) {
      file.fail(file.writesRefused_);
      return;
    }
    if (!file.mayOpenToWrite()) return;
    const std::string_view name = file.name();
    platform::Dos& dos = file.dos();

    if (dos.version().major < 3) {
      // DOS 2: creating a file empties an existing one.
      const auto created = dos.create(name);
      if (!created) {
        file.failWithDosError();
        return;
      }
      dos.close(*created);
    } else {
      auto handle = dos.open(name, platform::Access::ReadWrite, platform::Sharing::DenyNone);
      if (!handle) {
        // Another program holding the file in a way that forbids this access: leave it alone.
        if (dos.extendedError() == platform::kSharingViolation ||
            dos.lastError() == platform::kSharingViolation) {
          file.failWithDosError();
          return;
        }
        const auto created = dos.create(name);
        if (!created) {
          file.failWithDosError();
          return;
        }
        dos.close(*created);
        handle = dos.open(name, platform::Access::ReadWrite, platform::Sharing::DenyNone);
        if (!handle) {
          file.failWithDosError();
          return;
        }
      }
      // Another name (a link) for a file that is open through another line file.
      if (file.heldElsewhere({}, handle)) {
        dos.close(*handle);
        file.fail(kFileAlreadyOpen);
        return;
      }
      const bool cut = cutToZero(dos, *handle);
      if (!cut) file.failWithDosError();
      cutRefused = !cut;
      dos.close(*handle);
      if (!cut) return;
    }

    file.open();
  }();
  // Whichever step failed, a file still closed was not made. A line that cannot be written now
  // must not be followed by the next ones, so the file is made no more.
  if (!file.open_) {
    const auto step = cutRefused ? FileContext::Step::CutFailed : FileContext::Step::CreateFailed;
    file.context_.tell(file, step, file.context_.errorCode());
    file.refuseWrites();
  }
}

namespace {

constexpr std::array<std::byte, 2> kCrLf{std::byte{13}, std::byte{10}};
constexpr std::array<std::byte, 1> kLf{std::byte{10}};

}  // namespace

// Appends `text` and the file's line end at the end of the open file: a line written whole
// counts among the file's lines when `countsAsLine`.
void appendAtEnd(LineFile& file, std::span<const std::byte> text, bool countsAsLine) {
  // Writing at an unknown place could overwrite the file, so a failed seek writes nothing. A
  // zero-byte write would cut the file, so an empty line writes only its line end.
  const std::span<const std::byte> lineEnd =
      file.lineEnd_ == LineFile::LineEnd::CrLf ? std::span<const std::byte>(kCrLf) : kLf;
  const platform::LineAppend done = file.dos().appendLine(file.handle_, text, lineEnd);
  if (!done.sought) {
    file.fail(done.seekError);
    file.context_.tell(file, FileContext::Step::AppendFailed, done.seekError);
    return;
  }
  if (!text.empty()) file.noteWrite(done.text, done.textError, text.size());
  file.noteWrite(done.lineEnd, done.lineEndError, lineEnd.size());
  if (file.context_.errorCode() == 0) {
    if (countsAsLine) ++file.linesAppended_;
  } else {
    // A full disk only when the first write that failed came short; a refused one tells its
    // own error.
    const bool textFailed = !text.empty() && (!done.text || *done.text < text.size());
    const bool full =
        textFailed ? done.text.has_value() : done.lineEnd && *done.lineEnd < lineEnd.size();
    file.context_.tell(file, full ? FileContext::Step::DiskFull : FileContext::Step::AppendFailed,
                       file.context_.errorCode());
  }
}

void APPENDLINE(LineFile& file) {
  file.clearError();
  if (!file.ensureOpen()) {
    file.context_.tell(file, FileContext::Step::AppendFailed, file.context_.errorCode());
    return;
  }
  const std::size_t length = lengthWithoutTrailingBlanks(file.record_);
  appendAtEnd(file, std::as_bytes(file.record_.first(length)), true);
}

void openToAppend(LineFile& file) {
  file.clearError();
  if (file.open_) return;
  [&file] {
    if (!file.mayOpenToWrite()) return;
    const std::string_view name = file.name();
    platform::Dos& dos = file.dos();
    // Made and opened in one step, so that a file another run makes at the same moment is
    // never cut.
    const auto handle = dos.openOrCreate(name);
    if (!handle) {
      file.failWithDosError();
      return;
    }
    const bool elsewhere = file.heldElsewhere({}, handle);
    dos.close(*handle);
    if (elsewhere) {
      file.fail(kFileAlreadyOpen);
      return;
    }
    file.open();
  }();
  if (!file.open_) {
    file.context_.tell(file, FileContext::Step::CreateFailed, file.context_.errorCode());
    file.refuseWrites();
  }
}

void endLastLine(LineFile& file) {
  file.clearError();
  if (!file.ensureOpen()) return;
  platform::Dos& dos = file.dos();
  const auto size = dos.seek(file.handle_, 0, platform::SeekFrom::End);
  std::byte last{};
  const bool read =
      size && *size > 0 &&
      dos.seek(file.handle_, static_cast<std::int64_t>(*size - 1), platform::SeekFrom::Start) &&
      dos.read(file.handle_, std::span(&last, 1)) == 1u;
  if (size && *size == 0) return;
  if (!read) {
    file.failWithDosError();
    file.context_.tell(file, FileContext::Step::AppendFailed, file.context_.errorCode());
    return;
  }
  if (last != std::byte{10}) appendAtEnd(file, {}, false);
}

bool isPlainFile(LineFile& file) {
  file.clearError();
  if (!file.open_) {
    const bool opened = file.open();
    file.context_.tell(file, FileContext::Step::Opened, file.context_.errorCode());
    if (!opened) return false;
  }
  if (file.dos().fileDateTime(file.handle_)) return true;
  // A device has no date and sets no error; a date that the host could not read does, and the
  // file may well be a plain one.
  if (file.dos().lastError() != platform::kNoError) file.failWithDosError();
  return false;
}

bool readToTheEnd(LineFile& file) {
  if (!file.open_) return false;
  platform::Dos& dos = file.dos();
  const std::uint64_t reached =
      file.readBase_ + (file.readSincePositioning_ ? file.lastLength_ : 0);
  const auto size = dos.seek(file.handle_, 0, platform::SeekFrom::End);
  if (!size) return false;
  if (reached >= *size) return true;
  std::byte next{};
  return dos.seek(file.handle_, static_cast<std::int64_t>(reached), platform::SeekFrom::Start) &&
         dos.read(file.handle_, std::span(&next, 1)) == 1u && next == std::byte{26};
}

void endReadBack(const LineFile& file, bool whole, ErrorCode stopped) {
  if (whole) {
    file.context_.tell(file, FileContext::Step::ReadBack, 0);
  } else {
    file.context_.tell(file, FileContext::Step::ReadBackCut, stopped);
  }
}

std::optional<platform::DosDateTime> lastWritten(LineFile& file) {
  file.clearError();
  if (!file.ensureOpen()) return std::nullopt;
  return file.dos().fileDateTime(file.handle_);
}

}  // namespace files
