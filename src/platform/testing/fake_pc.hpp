// The PC test double: video memory readable as text, a script of keys, clock ticks and
// Ctrl-Breaks that the program consumes as it waits, and a record of tones.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc.hpp"

namespace platform::testing {

// One step of the script. A key is waiting (keyWaiting()) once it reaches the front of the
// script. Its ticks pass and its breaks are raised only while the program idles.
struct ScriptStep {
  enum class Kind : std::uint8_t { Key, Ticks, Break };
  Kind kind = Kind::Key;
  KeyEvent key{};
  std::uint32_t ticks = 0;
};

struct Tone {
  unsigned hertz;
  unsigned ticks;
};

// Thrown when the program idles and the script is empty, or takes a key when no key is at the
// front of the script. So a test that forgot a key fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

// Whether the PC acts as if in a terminal, with a keyboard and a display that someone sees,
// or as if without one. Fixed when the PC is made, as it is for the real PCs.
enum class Terminal : std::uint8_t { Present, Absent };

class FakePc : public Pc {
 public:
  explicit FakePc(Terminal terminal = Terminal::Present);

  // Script.
  FakePc& key(KeyEvent event);
  FakePc& key(std::uint8_t ch, std::uint8_t scan, std::uint8_t shift = 0);
  FakePc& text(const std::string& characters);  // one key per character
  FakePc& wait(std::uint32_t ticks);
  FakePc& ctrlBreak();
  bool scriptDone() const { return script_.empty(); }

  // Inspection.
  std::string rowText(int row) const;  // 80 characters, CP437 bytes as they are
  std::string text(int row, int column, int length) const;
  std::uint8_t attr(int row, int column) const { return video_.at(row, column).attr; }
  const std::vector<Tone>& tones() const { return tones_; }
  bool signalOn() const { return signalOn_; }
  int presents() const { return presents_; }
  std::uint8_t borderColour() const { return border_; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }

  // Set-up.
  void setAdapter(Adapter adapter) { adapter_ = adapter; }
  void setInitialMode(std::uint8_t mode) { mode_ = mode; }
  void advance(std::uint32_t ticks) { ticks_ += ticks; }

  // Pc.
  bool interactive() const override { return terminal_ == Terminal::Present; }
  Adapter adapter() const override { return adapter_; }
  std::uint8_t videoMode() const override { return mode_; }
  std::uint8_t visiblePage() const override { return page_; }
  void setVideoMode(std::uint8_t mode) override;
  void setVisiblePage(std::uint8_t page) override { page_ = page; }
  void setBorderColour(std::uint8_t colour) override { border_ = colour; }
  CursorShape cursorShape() const override { return cursor_; }
  void setCursorShape(CursorShape shape) override { cursor_ = shape; }
  void placeCursor(int row, int column) override;
  VideoMemory& video() override { return video_; }
  void refresh() override {}
  void present() override { ++presents_; }
  void setVideoSignal(bool on) override { signalOn_ = on; }
  bool keyWaiting() override;
  KeyEvent takeKey() override;
  std::uint8_t shiftState() override { return shift_; }
  std::uint32_t ticks() override { return ticks_; }
  void sound(unsigned hertz, unsigned ticks) override;
  void idle(std::uint32_t maxTicks) override;

 private:
  VideoMemory video_;
  std::deque<ScriptStep> script_;
  std::vector<Tone> tones_;
  Adapter adapter_ = Adapter::Colour;
  std::uint8_t mode_ = kMode80Colour;
  std::uint8_t page_ = 0;
  std::uint8_t border_ = 0;
  std::uint8_t shift_ = 0;
  CursorShape cursor_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::uint32_t ticks_ = 0;
  int presents_ = 0;
  bool signalOn_ = true;
  Terminal terminal_;
};

}  // namespace platform::testing
