#include "files/line_reader.hpp"

#include <algorithm>
#include <cstring>

namespace files {
namespace {

constexpr unsigned char kLf = 10;
constexpr unsigned char kCr = 13;
constexpr unsigned char kCtrlZ = 26;
constexpr char kTab = 9;

bool seekTo(platform::Dos& dos, platform::Handle handle, std::uint64_t at) {
  return dos.seek(handle, static_cast<std::int64_t>(at), platform::SeekFrom::Start).has_value();
}

}  // namespace

bool endOfDataAt(platform::Dos& dos, platform::Handle handle, std::uint64_t at) {
  if (!seekTo(dos, handle, at)) return true;
  std::byte next{};
  const auto got = dos.read(handle, std::span<std::byte>(&next, 1));
  return !got || *got == 0 || static_cast<unsigned char>(next) == kCtrlZ;
}

LineRead readLine(platform::Dos& dos, platform::Handle handle, std::uint64_t from,
                  std::span<std::byte> work) {
  LineRead result;
  if (!seekTo(dos, handle, from)) {
    result.endFollows = true;
    result.refused = true;
    return result;
  }

  enum class Stop { NoData, CtrlZ, LineFeed };
  std::byte block[kReadBlock];
  std::size_t have = 0;  // bytes in block
  std::size_t pos = 0;   // next byte of block
  std::uint64_t consumed = 0;
  std::size_t column = 0;    // c
  std::size_t furthest = 0;  // m
  const std::size_t width = work.size();
  std::byte* const buffer = work.data();
  Stop stop = Stop::NoData;

  for (;;) {
    if (pos == have) {
      const auto got = dos.read(handle, block);
      if (!got) {
        result.endFollows = true;
        result.refused = true;
        return result;
      }
      if (*got == 0) break;
      have = std::min<std::size_t>(*got, kReadBlock);
      pos = 0;
    }
    const std::size_t blockStart = pos;
    while (pos < have) {
      const auto byte = static_cast<unsigned char>(block[pos]);
      if (byte == kCtrlZ) {
        stop = Stop::CtrlZ;
        break;
      }
      ++pos;
      if (byte == kLf) {
        stop = Stop::LineFeed;
        break;
      }
      if (byte == kCr) {
        furthest = std::max(furthest, column);
        column = 0;
      } else {
        if (column < width) buffer[column] = block[pos - 1];
        ++column;
      }
    }
    consumed += pos - blockStart;
    if (stop != Stop::NoData) break;
  }

  if (consumed == 0 && stop != Stop::LineFeed) {
    // Nothing there, or a Ctrl-Z first: no line.
    result.endFollows = true;
    return result;
  }
  result.found = true;
  result.consumed = consumed;
  result.length = std::min(std::max(furthest, column), width);
  if (stop == Stop::LineFeed) {
    result.endFollows = pos < have ? static_cast<unsigned char>(block[pos]) == kCtrlZ
                                   : endOfDataAt(dos, handle, from + consumed);
  } else {
    result.endFollows = true;
  }
  return result;
}

void fillRecord(std::span<const std::byte> line, std::span<char> record) {
  const std::size_t length = record.size();
  char* const out = record.data();
  std::size_t column = 0;
  for (std::size_t i = 0; i < line.size() && column < length; ++i) {
    const char ch = static_cast<char>(line[i]);
    if (ch == kTab) {
      const std::size_t stop = std::min(length, (column / 8 + 1) * 8);
      std::memset(out + column, ' ', stop - column);
      column = stop;
    } else {
      out[column++] = ch;
    }
  }
  std::memset(out + column, ' ', length - column);
}

}  // namespace files
