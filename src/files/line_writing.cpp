// EMPTYFILE, CREATEFILE and APPENDLINE.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "files/file_name.hpp"
#include "files/line_file.hpp"

namespace files {
namespace {

// The record's length without its trailing blanks. A price line fills only the start of its
// record, so the blank tail is passed over eight bytes at a time; in the last eight bytes that
// are not all blanks, the highest byte that differs from a blank ends the line.
std::size_t lengthWithoutTrailingBlanks(std::span<const char> record) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020;  // the same in either byte order
  std::size_t length = record.size();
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

// Cuts the file at offset 0 by a zero-byte write; false (last error set) when DOS refuses.
bool cutToZero(platform::Dos& dos, platform::Handle handle) {
  return dos.seek(handle, 0, platform::SeekFrom::Start) && dos.write(handle, {});
}

}  // namespace

void EMPTYFILE(LineFile& file) {
  file.clearError();
  if (!file.ensureOpen()) return;
  if (!cutToZero(file.dos(), file.handle_)) file.failWithDosError();
}

void CREATEFILE(LineFile& file) {
  file.clearError();
  if (file.open_) {
    file.fail(kFileAlreadyOpen);
    return;
  }
  const std::string_view name = fileName(file.nameSource_);
  if (!validFileName(name)) {
    file.fail(kInvalidName);
    return;
  }
  platform::Dos& dos = file.dos();
  const std::string path = dos.fullPath(name).value_or(std::string{});
  if (file.heldElsewhere(path, std::nullopt)) {
    file.fail(kFileAlreadyOpen);
    return;
  }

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
    dos.close(*handle);
    if (!cut) return;
  }

  file.open();
}

void APPENDLINE(LineFile& file) {
  file.clearError();
  if (!file.ensureOpen()) return;
  const std::size_t length = lengthWithoutTrailingBlanks(file.record_);

  // Writing at an unknown place could overwrite the file, so a failed seek writes nothing.
  if (!file.dos().seek(file.handle_, 0, platform::SeekFrom::End)) {
    file.failWithDosError();
    return;
  }
  // A zero-byte write would cut the file, so an empty line writes only its line end.
  if (length > 0) file.writeAll(std::as_bytes(file.record_.first(length)));
  static constexpr std::array<std::byte, 2> kLineEnd{std::byte{13}, std::byte{10}};
  file.writeAll(kLineEnd);
}

}  // namespace files
