// The PC on a terminal: drawing video memory through ncurses, frames, keys, the bell and waits.
#include "platform/host/terminal_pc.hpp"

#include <termios.h>
#include <unistd.h>

// ncurses defines many of its calls (refresh, clear, move, ...) as macros; they would clash
// with the Pc interface's own names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "platform/ctrl_break.hpp"
#include "platform/host/coarse_clock.hpp"
#include "platform/host/colour_map.hpp"
#include "platform/host/cp437.hpp"
#include "platform/host/headless_pc.hpp"
#include "platform/host/host_signals.hpp"
#include "platform/host/key_decoder.hpp"
#include "platform/host/wait_hooks.hpp"
#include "platform/process_end.hpp"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kFrameInterval = milliseconds(33);  // about 30 frames a second

// What every cell of the display holds at the start: the terminal's contents cannot be read
// back.
constexpr Cell kBlankCell{' ', 0x07};

constexpr auto kEscapeDelay = milliseconds(25);  // a lone Esc is a key after this

// A terminfo string, or empty when the terminal has none.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): tigetstr gives (char*)-1 for a non-string name
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The keyboard modes that let Ctrl-Enter and Ctrl-Esc be told apart from Enter and Esc.
// xterm's modifyOtherKeys is asked for everywhere but on the Linux console, which lacks it and
// may show the sequence as text. The kitty protocol is asked for only on terminals known to
// speak it.
struct KeyboardModes {
  std::string on;
  std::string off;
};

KeyboardModes keyboardModes() {
  const char* termValue = std::getenv("TERM");
  const std::string_view term = termValue ? termValue : "";
  KeyboardModes modes;
  if (startsWith(term, "linux") || startsWith(term, "con") || startsWith(term, "vt")) return modes;
  modes.on = "\x1b[>4;1m";
  modes.off = "\x1b[>4;0m";
  const char* program = std::getenv("TERM_PROGRAM");
  const std::string_view programName = program ? program : "";
  const bool kitty = term.find("kitty") != std::string_view::npos ||
                     std::getenv("KITTY_WINDOW_ID") != nullptr || startsWith(term, "foot") ||
                     programName == "WezTerm" || programName == "ghostty";
  if (kitty) {
    modes.on += "\x1b[>1u";          // push: report ambiguous keys with their modifiers
    modes.off.insert(0, "\x1b[<u");  // pop
  }
  return modes;
}

void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

chtype lineCharacter(LineGlyph glyph, char ascii) {
  switch (glyph) {
    case LineGlyph::UpperLeft:
      return ACS_ULCORNER;
    case LineGlyph::UpperRight:
      return ACS_URCORNER;
    case LineGlyph::LowerLeft:
      return ACS_LLCORNER;
    case LineGlyph::LowerRight:
      return ACS_LRCORNER;
    case LineGlyph::LeftTee:
      return ACS_LTEE;
    case LineGlyph::RightTee:
      return ACS_RTEE;
    case LineGlyph::TopTee:
      return ACS_TTEE;
    case LineGlyph::BottomTee:
      return ACS_BTEE;
    case LineGlyph::Cross:
      return ACS_PLUS;
    case LineGlyph::Horizontal:
      return ACS_HLINE;
    case LineGlyph::Vertical:
      return ACS_VLINE;
    case LineGlyph::Shade:
      return ACS_CKBOARD;
    case LineGlyph::Block:
      return ACS_BLOCK;
    case LineGlyph::Bullet:
      return ACS_BULLET;
    case LineGlyph::Diamond:
      return ACS_DIAMOND;
    case LineGlyph::Degree:
      return ACS_DEGREE;
    case LineGlyph::PlusMinus:
      return ACS_PLMINUS;
    case LineGlyph::LessEqual:
      return ACS_LEQUAL;
    case LineGlyph::GreaterEqual:
      return ACS_GEQUAL;
    case LineGlyph::Pi:
      return ACS_PI;
    case LineGlyph::Sterling:
      return ACS_STERLING;
    case LineGlyph::ArrowUp:
      return ACS_UARROW;
    case LineGlyph::ArrowDown:
      return ACS_DARROW;
    case LineGlyph::ArrowLeft:
      return ACS_LARROW;
    case LineGlyph::ArrowRight:
      return ACS_RARROW;
    case LineGlyph::None:
      break;
  }
  return static_cast<unsigned char>(ascii);
}

class TerminalPc : public Pc {
 public:
  TerminalPc(SCREEN* screen, const HostPcOptions& options);
  TerminalPc(const TerminalPc&) = delete;
  TerminalPc& operator=(const TerminalPc&) = delete;
  ~TerminalPc() override;

  bool interactive() const override { return true; }
  Adapter adapter() const override { return adapter_; }
  std::uint8_t videoMode() const override { return mode_; }
  std::uint8_t visiblePage() const override { return 0; }
  void setVideoMode(std::uint8_t mode) override;
  void setVisiblePage(std::uint8_t) override {}  // one page only
  // The terminal has no border; the colour is kept for anyone who asks.
  void setBorderColour(std::uint8_t colour) override { border_ = colour; }

  CursorShape cursorShape() const override { return cursor_; }
  void setCursorShape(CursorShape shape) override;
  void placeCursor(int row, int column) override;

  VideoMemory& video() override { return video_; }
  void refresh() override;
  void present() override;
  void setVideoSignal(bool on) override;

  bool keyWaiting() override;
  KeyEvent takeKey() override;
  std::uint8_t shiftState() override { return shift_; }

  std::uint32_t ticks() override { return ticksBetween(start_, Clock::now()); }
  void sound(unsigned hertz, unsigned ticks) override;
  void idle(std::uint32_t maxTicks) override;

 private:
  void render();
  void renderIfDue();
  void drawCell(int y, int x, Cell cell);
  void drawSurroundings();
  void showSizeNotice();
  bool topRowInUse() const;
  void repaintAfterResize();
  void applyCursor();
  void readInput(int timeoutMs);
  void decodePending();
  void terminalLost();
  void shutdown();

  SCREEN* screen_;
  VideoMemory video_;
  std::array<Cell, kRows * kColumns> shadow_{};
  bool shadowValid_ = false;  // false: the whole terminal is drawn again
  // Where the display's top left cell stands on a terminal larger than the display.
  int originY_ = 0;
  int originX_ = 0;
  bool noticeShown_ = false;  // a terminal too small for the display shows a notice instead
  ColourMap colours_{ColourDepth::None};
  Adapter adapter_ = Adapter::Colour;
  std::uint8_t mode_ = kMode80Colour;
  std::uint8_t border_ = 0;
  CursorShape cursor_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorMoved_ = true;
  bool utf8_ = false;
  bool signalOn_ = true;
  bool sound_ = true;
  bool alternateScreen_ = false;
  Clock::time_point start_ = Clock::now();
  std::int64_t lastRender_ = 0;  // on the coarse clock
  KeyDecoder decoder_;
  KeyboardModes keyboardModes_;
  std::string pending_;
  bool pendingIncomplete_ = false;
  Clock::time_point pendingSince_{};
  std::deque<KeyEvent> keys_;
  std::uint8_t shift_ = 0;
  bool active_ = true;
  int endHandler_ = 0;
};

std::vector<KeySequence> terminalKeys() {
  std::vector<KeySequence> keys;
  for (std::string_view name : keyCapabilityNames()) {
    const std::string bytes = capability(std::string(name).c_str());
    if (bytes.empty()) continue;
    if (auto key = keyForCapability(name)) keys.push_back({bytes, *key});
  }
  return keys;
}

// Ctrl-C must stop the run while it works, not only when it waits for a key, so the terminal
// itself turns it into SIGINT (the Ctrl-Break interrupt). Its other signal keys (Ctrl-\,
// Ctrl-Z) stay plain keys, as they are on the PC.
void breakOnInterruptKey() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_lflag |= ISIG;
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
  modes.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0) def_prog_mode();  // kept across endwin
}

bool utf8Locale() {
  return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

TerminalPc::TerminalPc(SCREEN* screen, const HostPcOptions& options)
    : screen_(screen), decoder_(terminalKeys(), utf8Locale()), keyboardModes_(keyboardModes()) {
  utf8_ = utf8Locale();
  sound_ = options.sound;
  alternateScreen_ = !capability("smcup").empty();

  raw();  // Ctrl-Q and Ctrl-S reach the program as bytes; no XON/XOFF
  breakOnInterruptKey();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // never hold back output because a key is waiting
  set_escdelay(static_cast<int>(kEscapeDelay.count()));

  const bool monochrome = options.display == HostPcOptions::Display::Monochrome;
  if (!monochrome && has_colors() && start_color() == OK) {
    colours_ = ColourMap::forTerminal(COLORS, COLOR_PAIRS, false);
    for (const PairColours& pair : colours_.pairs())
      init_pair(pair.pair, pair.foreground, pair.background);
  }
  const bool colourAdapter = options.display == HostPcOptions::Display::Colour ||
                             (!monochrome && colours_.depth() != ColourDepth::None);
  adapter_ = colourAdapter ? Adapter::Colour : Adapter::Monochrome;
  mode_ = colourAdapter ? kMode80Colour : kModeMonochrome;

  video_.fill(kBlankCell);
  repaintAfterResize();  // the display's place in a terminal of this size
  render();
  writeAll(keyboardModes_.on);

  host::setCrashRestore(keyboardModes_.off + capability("sgr0") + capability("cnorm") +
                        capability("rmkx") + capability("rmcup"));
  endHandler_ = addEndHandler([this] { shutdown(); });
}

TerminalPc::~TerminalPc() {
  removeEndHandler(endHandler_);
  shutdown();
}

void TerminalPc::shutdown() {
  if (!active_) return;
  active_ = false;
  render();  // the last frame, as the program left it
  if (!alternateScreen_) {
    // Without an alternate screen (the Linux console) the old contents cannot come back:
    // clear, so the prompt follows on a clean display.
    wclear(stdscr);
    wrefresh(stdscr);
  }
  writeAll(keyboardModes_.off);
  curs_set(1);
  wattrset(stdscr, A_NORMAL);
  endwin();
  delscreen(screen_);
  host::clearCrashRestore();
}

void TerminalPc::drawCell(int y, int x, Cell cell) {
  const CellLook look = colours_.look(cell.attr);
  attr_t attributes = A_NORMAL;
  if (look.bold) attributes |= A_BOLD;
  if (look.blink) attributes |= A_BLINK;
  if (look.reverse) attributes |= A_REVERSE;
  if (look.underline) attributes |= A_UNDERLINE;
  const std::uint8_t code = look.invisible ? ' ' : cell.ch;
  if (utf8_) {
    const wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(code)), L'\0'};
    cchar_t character;
    setcchar(&character, text, attributes, look.pair, nullptr);
    mvwadd_wch(stdscr, y, x, &character);
  } else {
    const NarrowGlyph glyph = cp437ToNarrow(code);
    mvwaddch(stdscr, y, x,
             lineCharacter(glyph.line, glyph.ascii) | attributes | COLOR_PAIR(look.pair));
  }
}

// Draws the cells that changed since the last frame. On a terminal larger than the display
// the display is centred; on one of 24 rows it is shifted up a row while its top row shows
// nothing; on a smaller one only a notice of the size is shown. Conversion and keys go on
// either way: only what is shown differs.
void TerminalPc::render() {
  if (host::takeResize()) repaintAfterResize();
  if (LINES < kRows - 1 || COLS < kColumns || (LINES < kRows && topRowInUse())) {
    showSizeNotice();
    lastRender_ = coarseMilliseconds();
    return;
  }
  if (noticeShown_) {
    noticeShown_ = false;
    werase(stdscr);
    shadowValid_ = false;
  }
  if (!shadowValid_) drawSurroundings();
  bool changed = !shadowValid_;
  const auto& cells = video_.cells();
  // The display's rows above the terminal's top (row 1 on a terminal of 24 rows) are not drawn.
  for (int y = std::max(-originY_, 0); y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) {
      // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): y < 25 and x < 80, no overflow
      const std::size_t i = static_cast<std::size_t>(y * kColumns + x);
      const Cell wanted = signalOn_ ? cells[i] : kBlankCell;
      if (shadowValid_ && shadow_[i] == wanted) continue;
      drawCell(originY_ + y, originX_ + x, wanted);
      shadow_[i] = wanted;
      changed = true;
    }
  shadowValid_ = true;
  if (changed || cursorMoved_) {
    wmove(stdscr, std::max(originY_ + cursorRow_ - 1, 0), originX_ + cursorColumn_ - 1);
    wnoutrefresh(stdscr);
    doupdate();
    cursorMoved_ = false;
  }
  lastRender_ = coarseMilliseconds();
}

// Whether the display's top row shows anything. The display starts blank, and of everything
// the program draws only a help page of 25 rows reaches row 1 (a page of up to 24 rows stands
// from row 2, and the main screen and the failure windows lie lower). So a top row that is
// still blank in every cell, as it was at the start, loses nothing when a terminal of 24 rows
// leaves it out; one that differs would, and the terminal shows the notice instead. Comparing
// the cells, rather than asking which window is up, stays right for a page whose top row is
// see-through and for whatever else might come to draw there.
bool TerminalPc::topRowInUse() const {
  if (!signalOn_) return false;  // blanked: every row shows blank
  const auto& cells = video_.cells();
  return std::any_of(cells.begin(), cells.begin() + kColumns,
                     [](const Cell& cell) { return cell != kBlankCell; });
}

// Around a centred display the terminal is black, as a PC's screen is beyond its text.
void TerminalPc::drawSurroundings() {
  const Cell black{' ', 0x07};
  for (int y = 0; y < LINES; ++y)
    for (int x = 0; x < COLS; ++x)
      if (y < originY_ || y >= originY_ + kRows || x < originX_ || x >= originX_ + kColumns)
        drawCell(y, x, black);
}

// Plain text, wrapped at blanks to the terminal's width, as much as fits.
void TerminalPc::showSizeNotice() {
  if (noticeShown_) return;
  noticeShown_ = true;
  shadowValid_ = false;
  const std::string notice = "Quotewell needs a terminal of " + std::to_string(kColumns) + "x" +
                             std::to_string(kRows) + " (" + std::to_string(kColumns) + "x" +
                             std::to_string(kRows - 1) +
                             " for all but one help page); this one is " + std::to_string(COLS) +
                             "x" + std::to_string(LINES) + " - make the window larger";
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  std::string_view rest = notice;
  for (int y = 0; y < LINES && !rest.empty(); ++y) {
    std::size_t length = std::min<std::size_t>(rest.size(), static_cast<std::size_t>(COLS));
    if (length < rest.size()) {
      const std::size_t blank = rest.substr(0, length + 1).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) length = blank;
    }
    mvwaddnstr(stdscr, y, 0, rest.data(), static_cast<int>(length));
    rest.remove_prefix(length);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  wmove(stdscr, 0, 0);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalPc::renderIfDue() {
  if (coarseMilliseconds() - lastRender_ < kFrameInterval.count()) return;
  // Skip the frame rather than wait while the terminal is not taking output.
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  if (poll(&out, 1, 0) == 1 && (out.revents & POLLOUT)) render();
}

void TerminalPc::repaintAfterResize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  werase(stdscr);
  clearok(curscr, TRUE);
  // A terminal of exactly 24 rows shows display rows 2 to 25 (see topRowInUse).
  originY_ = LINES == kRows - 1 ? -1 : std::max(LINES - kRows, 0) / 2;
  originX_ = std::max(COLS - kColumns, 0) / 2;
  noticeShown_ = false;  // a notice names the size, which may have changed
  shadowValid_ = false;
  cursorMoved_ = true;
}

void TerminalPc::setVideoMode(std::uint8_t mode) {
  mode_ = mode;
  video_.fill(kBlankCell);
}

void TerminalPc::applyCursor() {
  if (cursor_.hidden) {
    curs_set(0);
    return;
  }
  // A tall shape is the block cursor; anything else the usual underline.
  curs_set(cursor_.endLine - cursor_.startLine >= 3 ? 2 : 1);
  cursorMoved_ = true;
}

void TerminalPc::setCursorShape(CursorShape shape) {
  cursor_ = shape;
  applyCursor();
}

void TerminalPc::placeCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kRows);
  cursorColumn_ = std::clamp(column, 1, kColumns);
  cursorMoved_ = true;
}

void TerminalPc::refresh() {
  host::endIfSignalled();
  renderIfDue();
}

void TerminalPc::present() {
  host::endIfSignalled();
  render();
}

void TerminalPc::setVideoSignal(bool on) {
  if (on == signalOn_) return;
  signalOn_ = on;
  render();
}

void TerminalPc::terminalLost() {
  endProcess(128 + SIGHUP);
}

void TerminalPc::readInput(int timeoutMs) {
  std::array<pollfd, 2> fds = {{{STDIN_FILENO, POLLIN, 0}, {host::wakeupDescriptor(), POLLIN, 0}}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  const int ready = poll(fds.data(), count, timeoutMs);
  if (ready > 0) {
    if (count == 2 && fds[1].revents != 0) host::drainWakeups();
    if (fds[0].revents & POLLIN) {
      char buffer[256];
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got > 0)
        pending_.append(buffer, static_cast<std::size_t>(got));
      else if (got == 0 || (errno != EINTR && errno != EAGAIN))
        terminalLost();
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      terminalLost();
    }
  }
  decodePending();
  host::endIfSignalled();
}

void TerminalPc::decodePending() {
  const auto now = Clock::now();
  while (!pending_.empty()) {
    const bool final = pendingIncomplete_ && now - pendingSince_ >= kEscapeDelay;
    const DecodedInput input = decoder_.decode(pending_, final);
    if (input.status == DecodeStatus::Incomplete) {
      if (!pendingIncomplete_) {
        pendingIncomplete_ = true;
        pendingSince_ = now;
      }
      return;
    }
    pendingIncomplete_ = false;
    if (input.status == DecodeStatus::Key) keys_.push_back(input.key);
    if (input.status == DecodeStatus::Break) raiseBreak();
    pending_.erase(0, std::max<std::size_t>(input.length, 1));
  }
}

bool TerminalPc::keyWaiting() {
  host::endIfSignalled();
  renderIfDue();
  if (keys_.empty()) readInput(0);
  return !keys_.empty();
}

KeyEvent TerminalPc::takeKey() {
  if (keys_.empty()) return {};
  const KeyEvent key = keys_.front();
  keys_.pop_front();
  shift_ = key.shift;
  return key;
}

void TerminalPc::idle(std::uint32_t maxTicks) {
  host::endIfSignalled();
  readInput(0);
  if (!keys_.empty() || breakPending()) return;
  runBeforeWait();  // the lines written so far reach their files
  render();         // everything shows before the wait
  const auto ticks = std::max<std::uint32_t>(maxTicks, 1);
  auto timeoutMs = static_cast<long long>(ticks * 1000.0 / kTicksPerSecond + 0.999);
  if (pendingIncomplete_) {
    const auto waited =
        std::chrono::duration_cast<milliseconds>(Clock::now() - pendingSince_).count();
    timeoutMs =
        std::min<long long>(timeoutMs, std::max<long long>(kEscapeDelay.count() - waited, 0) + 1);
  }
  readInput(static_cast<int>(std::min<long long>(timeoutMs, 1 << 30)));
  if (host::takeResize()) {
    repaintAfterResize();
    render();
  }
}

void TerminalPc::sound(unsigned hertz, unsigned ticks) {
  host::endIfSignalled();
  render();
  if (sound_ && hertz >= 100) beep();
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(ticks / kTicksPerSecond));
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd wake{host::wakeupDescriptor(), POLLIN, 0};
    if (poll(&wake, wake.fd >= 0 ? 1 : 0, static_cast<int>(left)) > 0) host::drainWakeups();
    host::endIfSignalled();
  }
}

}  // namespace

std::unique_ptr<Pc> makeTerminalPc(const HostPcOptions& options) {
  // Only the character type: numbers are read and written the C way everywhere else.
  std::setlocale(LC_CTYPE, "");
  // Before ncurses starts, so that it leaves SIGWINCH, SIGINT and SIGTERM to us.
  host::installSignalHandlers();
  host::saveTerminalModes(STDIN_FILENO);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  set_term(screen);
  if (capability("cup").empty()) {
    endwin();
    delscreen(screen);
    return nullptr;
  }
  return std::make_unique<TerminalPc>(screen, options);
}

}  // namespace platform
