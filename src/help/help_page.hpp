// One help page as read from the help file: its size and place, its link records, and its
// two blocks, decoded (the characters and attributes, and a flag byte for each cell).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace help {

enum class FileFormat : std::uint8_t { First, Second };

inline constexpr std::uint16_t kMagicFirst = 0x49DE;
inline constexpr std::uint16_t kMagicSecond = 0x49E0;

// Link flags.
inline constexpr std::uint8_t kLinkHighlightGiven = 0x01;
inline constexpr std::uint8_t kLinkReverse = 0x02;
inline constexpr std::uint8_t kLinkBright = 0x04;
inline constexpr std::uint8_t kLinkBlink = 0x08;

struct LinkRecord {
  // Place within the page, from 1. A page whose stored link count is 1 has a single 10-byte
  // record with no place; its place fields stay 0.
  int row = 0;
  int column = 0;
  int length = 0;
  std::uint8_t highlight = 0;
  std::uint8_t flags = 0;
  std::uint8_t key = ' ';
  std::string target;  // 8 characters as stored
};

struct Page {
  std::string topic;  // 8 characters
  FileFormat format = FileFormat::Second;
  int height = 0;
  int width = 0;
  std::uint8_t placement = 0;  // bit 7: fixed place, bits 0-6 its top row
  int fixedLeft = 0;
  // The link count as stored: 0, no links; 1, one link without a place (Enter follows it);
  // n of 2 or more, n - 1 links with places.
  int linkCount = 0;
  std::vector<LinkRecord> links;
  std::vector<std::uint8_t> blockA;  // a character and an attribute for every cell, at least
  std::vector<std::uint8_t> blockB;  // a flag byte for every cell, at least

  bool fixedPlace() const { return (placement & 0x80) != 0; }
  int fixedTop() const { return placement & 0x7F; }
};

}  // namespace help
