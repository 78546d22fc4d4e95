// The 25x80 text video memory: every cell a code page 437 character and a PC attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink). All drawing writes here directly.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class VideoMemory {
 public:
  // Rows and columns count from 1, as on the display.
  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  static bool contains(int row, int column) {
    return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
  }

  void fill(Cell cell) { cells_.fill(cell); }
  // Every cell of the rectangle becomes a blank in the attribute.
  void clearWindow(int top, int left, int bottom, int right, std::uint8_t attr) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        if (contains(r, c)) at(r, c) = Cell{' ', attr};
  }

  const std::array<Cell, kRows * kColumns>& cells() const { return cells_; }
  std::array<Cell, kRows * kColumns>& cells() { return cells_; }

 private:
  static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kRows * kColumns> cells_{};
};

}  // namespace platform
