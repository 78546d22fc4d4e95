// One help page as the help file stores it: its size and place, its link records and its two
// decoded blocks (characters and attributes, and the cell flags).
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
  // Place within the page, from 1; all 0 for the one 10-byte record of a page with n = 1.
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
  int linkCount = 0;  // n as stored: the records are n - 1 placed links when n >= 2
  std::vector<LinkRecord> links;
  std::vector<std::uint8_t> blockA;  // decoded; at least the cells of the page need
  std::vector<std::uint8_t> blockB;

  bool fixedPlace() const { return (placement & 0x80) != 0; }
  int fixedTop() const { return placement & 0x7F; }
};

}  // namespace help
