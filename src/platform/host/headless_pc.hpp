// The PC when the program runs without a terminal (in a script, with input or output
// redirected): video memory that nothing shows, no keyboard, a real clock. Waits end at once.
// With no stop window to ask, SIGINT ends the run (status 130) as SIGTERM does.
#pragma once

#include <chrono>

#include "platform/pc.hpp"

namespace platform {

class HeadlessPc : public Pc {
 public:
  HeadlessPc();
  HeadlessPc(const HeadlessPc&) = delete;
  HeadlessPc& operator=(const HeadlessPc&) = delete;
  ~HeadlessPc() override;

  bool interactive() const override { return false; }
  Adapter adapter() const override { return Adapter::Colour; }
  std::uint8_t videoMode() const override { return mode_; }
  std::uint8_t visiblePage() const override { return 0; }
  void setVideoMode(std::uint8_t mode) override;
  void setVisiblePage(std::uint8_t) override {}
  void setBorderColour(std::uint8_t colour) override { border_ = colour; }

  CursorShape cursorShape() const override { return cursor_; }
  void setCursorShape(CursorShape shape) override { cursor_ = shape; }
  void placeCursor(int, int) override {}

  VideoMemory& video() override { return video_; }
  void refresh() override;
  void present() override;
  void setVideoSignal(bool) override {}

  bool keyWaiting() override;
  KeyEvent takeKey() override { return {}; }
  std::uint8_t shiftState() override { return 0; }

  std::uint32_t ticks() override;
  void sound(unsigned, unsigned) override {}
  void idle(std::uint32_t) override;

 private:
  VideoMemory video_;
  std::chrono::steady_clock::time_point start_;
  std::uint8_t mode_ = kMode80Colour;
  std::uint8_t border_ = 0;
  CursorShape cursor_{};
};

// Clock ticks (18.2 a second) between two points of the monotonic clock.
std::uint32_t ticksBetween(std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point to);

}  // namespace platform
