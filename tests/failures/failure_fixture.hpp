// Shared set-up of the failure tests: a PC and DOS double, the screens, the failure handlers
// installed over them, and process ends turned into exceptions.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "failures/failure_handlers.hpp"
#include "failures/failure_window.hpp"
#include "platform/ctrl_break.hpp"
#include "platform/process_end.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "screen/screens.hpp"
#include "support/unwinding_ends.hpp"

namespace failures::testing {

using Cells = std::array<platform::Cell, platform::kRows * platform::kColumns>;

// Keeps a copy of video memory and the video mode at every present(), which comes before
// every key wait: so a test sees each window as the user saw it.
class RecordingPc : public platform::testing::FakePc {
 public:
  using FakePc::FakePc;
  struct Shot {
    Cells cells;
    std::uint8_t mode;
  };
  void present() override {
    FakePc::present();
    shots.push_back({video().cells(), videoMode()});
  }
  // The first display shown with a window's top-left corner at that place.
  const Shot& windowAt(int row, int column) const {
    for (const Shot& shot : shots)
      if (shot.cells[static_cast<std::size_t>((row - 1) * platform::kColumns + column - 1)].ch ==
          0xC9)
        return shot;
    ADD_FAILURE() << "no window was shown at " << row << "," << column;
    static const Shot none{};
    return none;
  }
  std::vector<Shot> shots;
};

inline const platform::Cell& cellAt(const Cells& cells, int row, int column) {
  return cells[static_cast<std::size_t>((row - 1) * platform::kColumns + (column - 1))];
}
inline platform::Cell& cellAt(Cells& cells, int row, int column) {
  return cells[static_cast<std::size_t>((row - 1) * platform::kColumns + (column - 1))];
}

inline std::string textAt(const Cells& cells, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c)
    out.push_back(static_cast<char>(cellAt(cells, row, c).ch));
  return out;
}

// What a failure window must look like over `under`: frame, blank inside, the texts, and the
// shadow that keeps the characters below it.
struct Placed {
  int row;
  int column;
  std::string text;
};
inline Cells expectedWindow(const Cells& under, int top, int left, int bottom, int right,
                            const std::vector<Placed>& texts, std::uint8_t attr = 0x4F,
                            std::uint8_t shadow = 0x08) {
  Cells out = under;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      std::uint8_t ch = ' ';
      if (r == top && c == left)
        ch = 0xC9;
      else if (r == top && c == right)
        ch = 0xBB;
      else if (r == bottom && c == left)
        ch = 0xC8;
      else if (r == bottom && c == right)
        ch = 0xBC;
      else if (r == top || r == bottom)
        ch = 0xCD;
      else if (c == left || c == right)
        ch = 0xBA;
      cellAt(out, r, c) = {ch, attr};
    }
  }
  for (int r = top + 1; r <= bottom + 1; ++r) cellAt(out, r, right + 1).attr = shadow;
  for (int c = left + 1; c <= right + 1; ++c) cellAt(out, bottom + 1, c).attr = shadow;
  for (const Placed& p : texts)
    for (std::size_t i = 0; i < p.text.size(); ++i)
      cellAt(out, p.row, p.column + static_cast<int>(i)).ch = static_cast<std::uint8_t>(p.text[i]);
  return out;
}

// Every cell that differs, as "row,col: got 'c'/aa want 'c'/aa" (at most a few).
inline std::string differences(const Cells& got, const Cells& want) {
  std::string out;
  int shown = 0;
  for (int r = 1; r <= platform::kRows; ++r)
    for (int c = 1; c <= platform::kColumns; ++c) {
      const platform::Cell& g = cellAt(got, r, c);
      const platform::Cell& w = cellAt(want, r, c);
      if (g == w || ++shown > 8) continue;
      char line[96];
      std::snprintf(line, sizeof line, "%d,%d: got '%c'/%02X want '%c'/%02X\n", r, c, g.ch, g.attr,
                    w.ch, w.attr);
      out += line;
    }
  return out;
}

class FailureTest : public ::testing::Test {
 protected:
  explicit FailureTest(platform::testing::Terminal terminal = platform::testing::Terminal::Present)
      : pc(terminal) {
    platform::takeBreak();
  }
  ~FailureTest() override {
    handlers_.reset();
    platform::takeBreak();
  }

  // Prepares the display as the run does and installs the handlers.
  void start() {
    screens.prepareDisplay();
    before = pc.video().cells();
    handlers_.emplace(installFailureHandlers(context));
  }

  // The status the process ended with, or -1 (and a failure) when it did not end.
  static int endStatus(const std::function<void()>& action) {
    try {
      action();
    } catch (const platform::ProcessEnded& ended) {
      return ended.status;
    }
    ADD_FAILURE() << "the process did not end";
    return -1;
  }

  void uninstall() { handlers_.reset(); }

  RecordingPc pc;
  platform::testing::FakeDos dos;
  screen::Screens screens{pc, dos};
  std::vector<std::string> openNames;
  int closes = 0;
  std::function<void()> onClose;
  FailureContext context{dos, screens, [this] { return openNames; },
                         [this] {
                           ++closes;
                           if (onClose) onClose();
                         },
                         kDumpFile};
  Cells before{};

 private:
  test_support::ThrowingExit throwingExit_;
  std::optional<FailureHandlers> handlers_;
};

// The fixture for a run without a terminal. The screens ask whether there is a terminal when
// they are made, so that must be settled before the fixture's members are built.
template <class Fixture>
class WithoutTerminal : public Fixture {
 protected:
  WithoutTerminal() : Fixture(platform::testing::Terminal::Absent) {}
};

}  // namespace failures::testing
