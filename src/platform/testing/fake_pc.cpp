// The PC test double: the script of keys, ticks and breaks, and reading the display as text.
#include "platform/testing/fake_pc.hpp"

#include <algorithm>

#include "platform/ctrl_break.hpp"

namespace platform::testing {

// The letter depends on row and column: row 1, column 1 gets 'c'. Cells the program never cleared
// or drew over therefore stand out.
FakePc::FakePc(Terminal terminal) : terminal_(terminal) {
  // A display that visibly holds something before the program starts.
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c)
      video_.at(r, c) = Cell{static_cast<std::uint8_t>('a' + (r + c) % 26), 0x07};
}

FakePc& FakePc::key(KeyEvent event) {
  script_.push_back({ScriptStep::Kind::Key, event, 0});
  return *this;
}

FakePc& FakePc::key(std::uint8_t ch, std::uint8_t scan, std::uint8_t shift) {
  return key(KeyEvent{ch, scan, shift});
}

FakePc& FakePc::text(const std::string& characters) {
  // Each character becomes a key with scan code 0 and no shift state.
  for (char c : characters) key(static_cast<std::uint8_t>(c), 0);
  return *this;
}

FakePc& FakePc::wait(std::uint32_t ticks) {
  script_.push_back({ScriptStep::Kind::Ticks, {}, ticks});
  return *this;
}

FakePc& FakePc::ctrlBreak() {
  script_.push_back({ScriptStep::Kind::Break, {}, 0});
  return *this;
}

std::string FakePc::rowText(int row) const {
  return text(row, 1, kColumns);
}

std::string FakePc::text(int row, int column, int length) const {
  std::string out;
  // Stops at the right edge, so the result can be shorter than length. Rows and columns count from
  // 1.
  for (int c = column; c < column + length && c <= kColumns; ++c)
    out.push_back(static_cast<char>(video_.at(row, c).ch));
  return out;
}

void FakePc::setVideoMode(std::uint8_t mode) {
  mode_ = mode;
  video_.fill(Cell{' ', 0x07});
}

void FakePc::placeCursor(int row, int column) {
  cursorRow_ = row;
  cursorColumn_ = column;
}

bool FakePc::keyWaiting() {
  // Only the front of the script counts: a key behind a wait or a break is not waiting until
  // idle() has used up that step.
  return !script_.empty() && script_.front().kind == ScriptStep::Kind::Key;
}

KeyEvent FakePc::takeKey() {
  // Also thrown when a wait or a break stands in front, so call keyWaiting() first.
  if (!keyWaiting()) throw ScriptExhausted();
  const KeyEvent event = script_.front().key;
  script_.pop_front();
  shift_ = event.shift;
  return event;
}

void FakePc::sound(unsigned hertz, unsigned ticks) {
  tones_.push_back({hertz, ticks});
  // The tone's time passes at once and does not shorten a scripted wait.
  ticks_ += ticks;
}

void FakePc::idle(std::uint32_t maxTicks) {
  // A program that waits for more input than the script holds gets an exception instead of hanging
  // the test.
  if (script_.empty()) throw ScriptExhausted();
  ScriptStep& step = script_.front();
  switch (step.kind) {
    case ScriptStep::Kind::Key:
      // No time passes and the key stays in the script for takeKey().
      return;
    case ScriptStep::Kind::Break:
      raiseBreak();
      script_.pop_front();
      return;
    case ScriptStep::Kind::Ticks: {
      // At least one tick passes, so a loop calling idle(0) still gets through the wait. After
      // wait(5), calls of idle(2) pass 2, 2 and 1 ticks; step is a reference, so the remainder is
      // kept between calls.
      const std::uint32_t passed = std::min(std::max<std::uint32_t>(maxTicks, 1), step.ticks);
      ticks_ += passed;
      step.ticks -= passed;
      if (step.ticks == 0) script_.pop_front();
      return;
    }
  }
}

}  // namespace platform::testing
