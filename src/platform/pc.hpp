// The IBM PC services the program relies on: the video adapter and its text memory, the
// cursor, the keyboard, the clock tick count, the speaker and idle time. Everything above
// platform/ reaches the terminal only through this interface.
#pragma once

#include <cstdint>

#include "platform/video_memory.hpp"

namespace platform {

enum class Adapter : std::uint8_t { Monochrome, Colour };

// BIOS video modes the program looks at.
inline constexpr std::uint8_t kMode40Colour = 1;
inline constexpr std::uint8_t kMode80BlackWhite = 2;
inline constexpr std::uint8_t kMode80Colour = 3;
inline constexpr std::uint8_t kModeMonochrome = 7;

struct CursorShape {
  std::uint8_t startLine = 6;
  std::uint8_t endLine = 7;
  bool hidden = false;
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// Shift state bits, as the BIOS keeps them.
inline constexpr std::uint8_t kShiftRight = 0x01;
inline constexpr std::uint8_t kShiftLeft = 0x02;
inline constexpr std::uint8_t kShiftCtrl = 0x04;
inline constexpr std::uint8_t kShiftAlt = 0x08;

// The PC's scan codes that the program names. The ten function keys have ten codes in a row
// from F1's, and so do Shift, Ctrl and Alt with them.
inline constexpr std::uint8_t kScanEsc = 0x01;
inline constexpr std::uint8_t kScanBackspace = 0x0E;
inline constexpr std::uint8_t kScanTab = 0x0F;
inline constexpr std::uint8_t kScanEnter = 0x1C;
inline constexpr std::uint8_t kScanSpace = 0x39;
inline constexpr std::uint8_t kScanF1 = 0x3B;
inline constexpr std::uint8_t kScanHome = 0x47;
inline constexpr std::uint8_t kScanUp = 0x48;
inline constexpr std::uint8_t kScanPgUp = 0x49;
inline constexpr std::uint8_t kScanLeft = 0x4B;
inline constexpr std::uint8_t kScanRight = 0x4D;
inline constexpr std::uint8_t kScanEnd = 0x4F;
inline constexpr std::uint8_t kScanDown = 0x50;
inline constexpr std::uint8_t kScanPgDn = 0x51;
inline constexpr std::uint8_t kScanInsert = 0x52;
inline constexpr std::uint8_t kScanDelete = 0x53;
inline constexpr std::uint8_t kScanShiftF1 = 0x54;
inline constexpr std::uint8_t kScanCtrlF1 = 0x5E;
inline constexpr std::uint8_t kScanAltF1 = 0x68;
inline constexpr std::uint8_t kScanKeypadEnter = 0xE0;
inline constexpr int kFunctionKeys = 10;

// A key event as the BIOS keyboard buffer gives it: the character (0 or 0xE0 for an extended
// key) and the scan code, plus the shift state when the key was pressed. Ctrl-Enter is ch 0x0A
// scan kScanEnter; Ctrl-Esc is ch 0x1B scan kScanEsc with kShiftCtrl set.
struct KeyEvent {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  std::uint8_t shift = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

inline constexpr double kTicksPerSecond = 18.2;

class Pc {
 public:
  virtual ~Pc() = default;

  // False when the program runs without a terminal: video memory exists but nothing shows it,
  // and there is no keyboard. The answer never changes while the PC exists, so a caller may
  // ask once and keep it.
  virtual bool interactive() const = 0;

  virtual Adapter adapter() const = 0;
  virtual std::uint8_t videoMode() const = 0;
  virtual std::uint8_t visiblePage() const = 0;
  virtual void setVideoMode(std::uint8_t mode) = 0;  // clears the display
  virtual void setVisiblePage(std::uint8_t page) = 0;
  virtual void setBorderColour(std::uint8_t colour) = 0;

  virtual CursorShape cursorShape() const = 0;
  virtual void setCursorShape(CursorShape shape) = 0;
  virtual void placeCursor(int row, int column) = 0;

  virtual VideoMemory& video() = 0;
  // Tells the display that video memory changed. The display shows it at most about 30 times
  // a second.
  virtual void refresh() = 0;
  // Shows the current video memory now, in full: before a key wait, a beep and the end.
  virtual void present() = 0;
  virtual void setVideoSignal(bool on) = 0;  // off: the display goes dark, contents kept

  virtual bool keyWaiting() = 0;
  virtual KeyEvent takeKey() = 0;  // only when keyWaiting()
  virtual std::uint8_t shiftState() = 0;

  virtual std::uint32_t ticks() = 0;  // clock ticks since start, 18.2 a second
  // A tone; a frequency under 100 gives no tone, only the wait. Waits the ticks either way.
  virtual void sound(unsigned hertz, unsigned ticks) = 0;
  // Gives up time until a key arrives, a break is raised, or up to maxTicks ticks pass.
  virtual void idle(std::uint32_t maxTicks) = 0;
};

}  // namespace platform
