// Help files for the tests: compiled from a help source with helpc's writer, or made by hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "help_source.hpp"
#include "help_writer.hpp"

namespace help::testing {

inline std::string compileHelp(std::string_view source,
                               helpc::Format format = helpc::Format::Second) {
  const auto bytes = helpc::writeHelpFile(helpc::parseSource(source), format);
  return {bytes.begin(), bytes.end()};
}

// Little-endian pieces for hand-made files.
inline std::string le16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
inline std::string le32(std::uint32_t value) {
  return le16(value & 0xFFFF) + le16(value >> 16);
}

// A second-format file with one topic whose record is given whole.
inline std::string oneTopicFile(std::string_view topic, const std::string& record,
                                unsigned magic = 0x49E0) {
  std::string name(topic);
  name.resize(8, ' ');
  const std::uint32_t recordAt = 7;
  const auto indexAt = static_cast<std::uint32_t>(recordAt + record.size());
  return le16(magic) + le32(indexAt) + std::string(1, '\0') + record + name + le32(recordAt);
}

// A second-format record: the header, the link bytes and two plain blocks.
inline std::string plainRecord(int height, int width, std::uint8_t placement, std::uint8_t left,
                               std::uint8_t linkCount, const std::string& links,
                               const std::string& blockA, const std::string& blockB) {
  const std::string a = std::string(1, '\0') + blockA;
  const std::string b = std::string(1, '\0') + blockB;
  return le16(static_cast<unsigned>(a.size())) + le16(static_cast<unsigned>(b.size())) + le16(0) +
         static_cast<char>(height) + static_cast<char>(width) + static_cast<char>(placement) +
         static_cast<char>(left) + static_cast<char>(linkCount) + links + a + b;
}

}  // namespace help::testing
