// Decoding the stored blocks of a help page in either file format, never past a limit.
#include "help/block_coding.hpp"

namespace help {

namespace {

// First format: the bytes come in 2-byte units. 0xFF, a unit and a count stand for that many
// copies of the unit; any other unit stands for itself.
std::optional<std::vector<std::uint8_t>> decodeFirst(std::span<const std::uint8_t> stored,
                                                     std::size_t limit) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i < stored.size()) {
    if (stored[i] == 0xFF) {
      if (i + 4 > stored.size()) return std::nullopt;
      const std::size_t count = stored[i + 3];
      if (out.size() + 2 * count > limit) return std::nullopt;
      for (std::size_t k = 0; k < count; ++k) out.insert(out.end(), {stored[i + 1], stored[i + 2]});
      i += 4;
    } else {
      if (i + 2 > stored.size() || out.size() + 2 > limit) return std::nullopt;
      out.insert(out.end(), {stored[i], stored[i + 1]});
      i += 2;
    }
  }
  return out;
}

// Second format: the first byte says whether the rest is run-length coded (not 0) or stored
// as it is (0). In coded bytes, 0x00, c, n stands for n copies of c; any other byte for itself.
std::optional<std::vector<std::uint8_t>> decodeSecond(std::span<const std::uint8_t> stored,
                                                      std::size_t limit) {
  if (stored.empty()) return std::nullopt;
  const bool runCoded = stored[0] != 0;
  const auto rest = stored.subspan(1);
  if (!runCoded) {
    if (rest.size() > limit) return std::nullopt;
    return std::vector<std::uint8_t>(rest.begin(), rest.end());
  }
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == 0x00) {
      if (i + 3 > rest.size()) return std::nullopt;
      const std::size_t count = rest[i + 2];
      if (out.size() + count > limit) return std::nullopt;
      out.insert(out.end(), count, rest[i + 1]);
      i += 3;
    } else {
      if (out.size() + 1 > limit) return std::nullopt;
      out.push_back(rest[i]);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBlock(FileFormat format,
                                                     std::span<const std::uint8_t> stored,
                                                     std::size_t limit) {
  return format == FileFormat::First ? decodeFirst(stored, limit) : decodeSecond(stored, limit);
}

}  // namespace help
