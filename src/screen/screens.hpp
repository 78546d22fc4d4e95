// The screen engine: the stack of open windows drawn from screen definitions, writing into
// display fields (screens.cpp), and the key reader and key wait with the help key, screen
// blanking and Ctrl-Break (key_wait.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.hpp"
#include "platform/pc.hpp"
#include "screen/keys.hpp"
#include "screen/saved_cells.hpp"
#include "screen/screen_definition.hpp"

namespace screen {

// Ten minutes in clock ticks (18.2 a second): by default, how long the display may stay idle
// before it blanks.
inline constexpr std::uint32_t kDefaultBlankTicks = 10920;
// What readKey and waitForKey return at once when there is no terminal. It is Esc, so that a
// wait for a key ends and a stop window quits.
inline constexpr int kHeadlessKey = kEsc;
// The longest a single idle call waits when nothing else is due: about a second.
inline constexpr std::uint32_t kLongIdleTicks = 18;
inline constexpr int kHelpTopicLength = 8;

class Screens {
 public:
  using HelpHook = std::function<void(std::string_view topic, int row, int column, int width)>;

  Screens(platform::Pc& pc, platform::Dos& dos);
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;
  ~Screens();  // gives back the save areas of windows still open, drawing nothing

  // Run once at start. Notes whether the display is monochrome and shows page 0. A colour
  // adapter not in an 80-column text mode is set to 80-column colour text. A colour display's
  // border is made black, and the cursor is hidden.
  void prepareDisplay();

  // Opens a window on top of the others. When DOS has no memory for the cells it would save,
  // the program halts (halt code 8) before anything is drawn.
  void open(const ScreenDefinition& definition, int procedure);
  void closeTop();
  // Closes, top first, the windows the procedure opened, up to the first one it did not.
  void closeProcedure(int procedure);
  bool anyOpen() const { return !windows_.empty(); }
  const ScreenDefinition* topScreen() const;

  // Shows a text in a display field of the top window. Without a terminal nothing ever shows
  // the cells, so they are not written (bench/README.md, "Third round": "no cells without a
  // terminal"). The refresh still runs, because that is where the end signals are acted on.
  // Defined here so that it is inlined: every converted row is shown (bench/README.md,
  // "Fourth round": "showing a field headless").
  void showText(FieldRef field, std::string_view text) {
    if (!interactive_) {
      pc_.refresh();
      return;
    }
    showTextInWindow(field, text);
  }
  // Whether the top window has fields bound to variables, which a redisplay shows again.
  bool showsBoundFields() const {
    return !windows_.empty() && !windows_.back().boundFields.empty();
  }
  // Shows the bound fields of the top window again. It runs after every capture line, so it
  // first checks whether there are any (bench/README.md, "Earlier rounds": "the bound-field
  // list kept at open").
  void redisplayBoundFields() {
    if (showsBoundFields()) redisplayTopBoundFields();
  }

  // Waits for a key and returns its code; keys the table does not know are skipped. After the
  // blank ticks without a key the display blanks, and the key that wakes it is used up. When
  // breakTest is set, a Ctrl-Break that comes while waiting is acted on.
  int readKey(bool breakTest = true);
  // Reads keys until one that is not the help key, and returns it. The help key calls the
  // help hook with the current topic; with no hook or a blank topic it is returned too.
  int waitForKey();
  void setHelpHook(HelpHook hook);

  std::string_view currentHelpTopic() const { return helpTopic_; }  // 8 characters
  std::uint8_t currentColour() const { return currentColour_; }
  bool monochrome() const { return monochrome_; }
  std::uint8_t mapAttribute(std::uint8_t attr) const;

  void setBlankTicks(std::uint32_t ticks) { blankTicks_ = ticks; }  // 0: never blank
  void setSound(bool on) { sound_ = on; }
  bool sound() const { return sound_; }
  void beep();

  // Cursor to row 25 column 1 in the shape it had at start, and the display shown.
  void endOfProgram();

  platform::Pc& pc() { return pc_; }
  platform::Dos& dos() { return dos_; }
  // Whether there is a terminal: asked of the PC once, when the screens are made, as it never
  // changes and every converted row asks it (bench/README.md, "What the speed-only interface
  // methods pay").
  bool interactive() const { return interactive_; }

 private:
  void showTextInWindow(FieldRef field, std::string_view text);
  struct Window {
    const ScreenDefinition* definition = nullptr;
    int top = 1;
    int left = 1;
    int height = 0;
    int width = 0;
    std::uint8_t attribute = 0;
    std::string helpTopic;
    std::byte* saved = nullptr;  // DOS memory for height x width cells, or none
    CellRectangle area() const { return {top, left, top + height - 1, left + width - 1}; }
    std::span<platform::Cell> savedCells() const {
      return {reinterpret_cast<platform::Cell*>(saved), area().cellCount()};
    }
    int procedure = 0;
    // Display attribute of every field occurrence, by element index.
    std::vector<std::vector<std::uint8_t>> fieldAttrs;
    // Element numbers of the fields bound to a variable, listed when the window opens, so the
    // redisplay after every capture line need not search the elements (bench/README.md,
    // "Earlier rounds": "the bound-field list kept at open").
    std::vector<int> boundFields;
  };

  void redisplayTopBoundFields();
  std::uint8_t windowAttribute(const ScreenDefinition& definition) const;
  void setHelpTopic(std::string_view topic);
  void blank();
  void unblank();
  std::uint32_t idleTimeout(std::uint32_t idleTicks) const;

  platform::Pc& pc_;
  const bool interactive_;
  platform::Dos& dos_;
  std::vector<Window> windows_;
  std::string helpTopic_;
  HelpHook helpHook_;
  platform::CursorShape startCursor_;
  platform::CursorShape cursorBeforeBlank_;
  std::uint32_t blankTicks_ = kDefaultBlankTicks;
  std::uint8_t currentColour_ = 0x07;
  bool monochrome_ = false;
  bool blanked_ = false;
  bool sound_ = true;
};

}  // namespace screen
