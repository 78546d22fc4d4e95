// Shared set-up for the screen tests: a fake PC and DOS, the engine over them, and helpers to
// snapshot and compare the display.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "platform/video_memory.hpp"
#include "screen/screens.hpp"

namespace screen::testing {

using Cells = std::array<platform::Cell, platform::kRows * platform::kColumns>;

class ScreenTest : public ::testing::Test {
 protected:
  Cells snapshot() { return pc.video().cells(); }
  platform::Cell cell(int row, int column) { return pc.video().at(row, column); }

  platform::testing::FakePc pc;
  platform::testing::FakeDos dos;
  Screens screens{pc, dos};
};

// The display rows (from 1) where two snapshots differ, for readable failures.
inline std::vector<int> differingRows(const Cells& a, const Cells& b) {
  std::vector<int> rows;
  for (int r = 0; r < platform::kRows; ++r)
    for (int c = 0; c < platform::kColumns; ++c)
      if (!(a[r * platform::kColumns + c] == b[r * platform::kColumns + c])) {
        rows.push_back(r + 1);
        break;
      }
  return rows;
}

}  // namespace screen::testing
