// The window stack of the screen engine: opening and closing windows drawn from screen
// definitions, and writing texts into their display fields.
#include "screen/screens.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/ctrl_break.hpp"
#include "platform/fatal_halt.hpp"
#include "screen/coded_text.hpp"
#include "screen/monochrome.hpp"
#include "screen/saved_cells.hpp"

namespace screen {
namespace {

using platform::Cell;
using platform::kColumns;
using platform::kRows;

constexpr unsigned kBeepHertz = 150;
constexpr unsigned kBeepTicks = 2;  // 16 hundredths of a second, cut to whole clock ticks
constexpr std::size_t kMaxFieldText = 255;

// How many times an element is drawn (once, or once for each place of its repeat group),
// and how far each copy stands from the element's own row and column.
struct Occurrences {
  RepeatGroup group{};
  int count = 1;
  int rowOffset(int k) const { return (k % group.down) * group.rowStep; }
  int columnOffset(int k) const { return (k / group.down) * group.columnStep; }
};

int groupOf(const Element& element) {
  if (const auto* paint = std::get_if<PaintArea>(&element.content)) return paint->group;
  if (const auto* text = std::get_if<TextElement>(&element.content)) return text->group;
  if (const auto* field = std::get_if<DisplayField>(&element.content)) return field->group;
  return kNoGroup;
}

Occurrences occurrencesOf(const ScreenDefinition& definition, const Element& element) {
  const int number = groupOf(element);
  if (number < 1 || number > definition.elementCount()) return {};
  const auto* group = std::get_if<RepeatGroup>(&definition.element(number).content);
  if (!group || group->down < 1 || group->across < 1) return {};
  return {*group, group->down * group->across};
}

// The attribute map of a screen being opened, one byte per display cell.
class AttributeMap {
 public:
  explicit AttributeMap(std::uint8_t attr) { map_.fill(attr); }
  std::uint8_t& at(int row, int column) { return map_[(row - 1) * kColumns + (column - 1)]; }

 private:
  std::array<std::uint8_t, kRows * kColumns> map_{};
};

// Sixteen text bytes made into sixteen cells of one attribute. Each cell is a 16-bit number,
// the character in the low byte and the attribute in the high byte. The loop has a fixed
// length so that the compiler can turn it into vector instructions (measured in
// bench/README.md, "Earlier rounds", the "conversion" step: "the row shown 16 cells at a
// time").
using SixteenLanes = std::array<std::uint16_t, 16>;
SixteenLanes sixteenLanes(const char* bytes, std::uint8_t attr) {
  SixteenLanes lanes{};
  const auto attrHigh = static_cast<std::uint16_t>(attr << 8);
  for (std::size_t k = 0; k < lanes.size(); ++k)
    lanes[k] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[k]) | attrHigh);
  return lanes;
}

// Writes the bytes into consecutive cells, all in one attribute. A transparent byte leaves
// its cell as it is.
void writeCells(Cell* cells, std::string_view bytes, std::uint8_t attr) {
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0, "a cell is its character, then attr");
  if constexpr (std::endian::native == std::endian::little) {
    // A text of 16 bytes or more with no transparent byte is written 16 cells at a time. On a
    // little-endian host a 16-bit number lies in memory as a cell does, character first, so
    // the numbers can be copied straight into the cells. When the length is not a multiple of
    // 16, the last block of 16 overlaps the one before; the shared cells get the same values
    // again.
    const std::size_t n = bytes.size();
    if (n >= 16 && bytes.find(static_cast<char>(kTransparent)) == std::string_view::npos) {
      auto store = [&](std::size_t at) {
        const SixteenLanes lanes = sixteenLanes(bytes.data() + at, attr);
        std::memcpy(static_cast<void*>(cells + at), lanes.data(), sizeof lanes);
      };
      for (std::size_t i = 0; i + 16 <= n; i += 16) store(i);
      if (n % 16 != 0) store(n - 16);
      return;
    }
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte != kTransparent) cells[i] = Cell{byte, attr};
  }
}

}  // namespace

Screens::Screens(platform::Pc& pc, platform::Dos& dos)
    : pc_(pc),
      interactive_(pc.interactive()),
      dos_(dos),
      helpTopic_(kHelpTopicLength, ' '),
      startCursor_(pc.cursorShape()) {}

Screens::~Screens() {
  for (Window& window : windows_) dos_.release(window.saved);
}

void Screens::prepareDisplay() {
  monochrome_ = pc_.adapter() == platform::Adapter::Monochrome ||
                pc_.videoMode() == platform::kMode80BlackWhite;
  if (pc_.visiblePage() != 0) pc_.setVisiblePage(0);
  if (pc_.adapter() == platform::Adapter::Colour &&
      pc_.videoMode() != platform::kMode80BlackWhite && pc_.videoMode() != platform::kMode80Colour)
    pc_.setVideoMode(platform::kMode80Colour);
  if (!monochrome_) pc_.setBorderColour(0);
  startCursor_ = pc_.cursorShape();
  platform::CursorShape hidden = startCursor_;
  hidden.hidden = true;
  pc_.setCursorShape(hidden);
  pc_.refresh();
}

std::uint8_t Screens::mapAttribute(std::uint8_t attr) const {
  return monochrome_ ? monochromeAttribute(attr) : attr;
}

std::uint8_t Screens::windowAttribute(const ScreenDefinition& definition) const {
  std::uint8_t attr =
      (definition.flags & kWindowCurrentColour) != 0 ? currentColour_ : definition.attribute;
  if ((definition.flags & kWindowReverse) != 0)
    attr = static_cast<std::uint8_t>((attr & 0x88) | ((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
  if ((definition.flags & kWindowBright) != 0) attr |= 0x08;
  if ((definition.flags & kWindowBlink) != 0) attr |= 0x80;
  return attr;
}

void Screens::setHelpTopic(std::string_view topic) {
  helpTopic_.assign(topic.substr(0, kHelpTopicLength));
  helpTopic_.resize(kHelpTopicLength, ' ');
}

const ScreenDefinition* Screens::topScreen() const {
  return windows_.empty() ? nullptr : windows_.back().definition;
}

void Screens::open(const ScreenDefinition& definition, int procedure) {
  Window window;
  window.definition = &definition;
  window.procedure = procedure;
  window.height = std::clamp(definition.height, 1, kRows);
  window.width = std::clamp(definition.width, 1, kColumns);
  // A window that would stand off the display is shifted back onto it.
  window.top = std::clamp(definition.topRow, 1, kRows - window.height + 1);
  window.left = std::clamp(definition.leftColumn, 1, kColumns - window.width + 1);
  const int bottom = window.top + window.height - 1;
  const int right = window.left + window.width - 1;

  // A full-display screen opened when no window is open saves nothing, and closing it clears
  // the display. Any other window saves the cells it covers, and closing it puts them back.
  const bool fullDisplay = window.height == kRows && window.width == kColumns;
  if (!(fullDisplay && windows_.empty())) {
    window.saved = dos_.allocate(window.area().cellCount() * sizeof(Cell));
    if (!window.saved) platform::fatalHalt(platform::kHaltNoMemory);
    std::uninitialized_default_construct_n(window.savedCells().data(), window.area().cellCount());
  }

  platform::VideoMemory& video = pc_.video();
  if (window.saved) saveCells(video, window.area(), window.savedCells());

  window.attribute = windowAttribute(definition);
  currentColour_ = window.attribute;
  if (definition.borderColour && !monochrome_) pc_.setBorderColour(*definition.borderColour);
  if ((definition.flags & kWindowKeepContents) == 0)
    video.clearWindow(window.top, window.left, bottom, right, mapAttribute(window.attribute));
  setHelpTopic(definition.helpTopic);
  window.helpTopic = helpTopic_;

  auto inWindow = [&](int r, int c) {
    return r >= window.top && r <= bottom && c >= window.left && c <= right;
  };
  AttributeMap map(window.attribute);
  const int count = definition.elementCount();
  window.fieldAttrs.resize(static_cast<std::size_t>(count));

  // Paint areas colour the map first, so that texts and fields anywhere in the list can take
  // their attribute from it.
  for (const Element& element : definition.elements) {
    const auto* paint = std::get_if<PaintArea>(&element.content);
    if (!paint) continue;
    const Occurrences occ = occurrencesOf(definition, element);
    for (int k = 0; k < occ.count; ++k) {
      const int row0 = window.top + element.row - 1 + occ.rowOffset(k);
      const int column0 = window.left + element.column - 1 + occ.columnOffset(k);
      for (int r = row0; r < row0 + paint->rows; ++r)
        for (int c = column0; c < column0 + paint->columns; ++c) {
          if (!inWindow(r, c)) continue;
          map.at(r, c) = paint->attr;
          video.at(r, c) = Cell{' ', mapAttribute(paint->attr)};
        }
    }
  }

  auto displayAttr = [&](const Element& element, std::uint8_t own, int row, int column) {
    if (!element.attrFromMap()) return own;
    return inWindow(row, column) ? map.at(row, column) : window.attribute;
  };

  for (int index = 0; index < count; ++index) {
    const Element& element = definition.elements[static_cast<std::size_t>(index)];
    const Occurrences occ = occurrencesOf(definition, element);
    for (int k = 0; k < occ.count; ++k) {
      const int row = window.top + element.row - 1 + occ.rowOffset(k);
      const int column0 = window.left + element.column - 1 + occ.columnOffset(k);
      if (const auto* text = std::get_if<TextElement>(&element.content)) {
        const std::uint8_t attr = mapAttribute(displayAttr(element, text->attr, row, column0));
        const std::string expanded =
            text->runLengthCoded ? expandRunLength(text->bytes) : std::string(text->bytes);
        int column = column0;
        for (char ch : expanded) {
          const auto byte = static_cast<std::uint8_t>(ch);
          if (byte != kTransparent && inWindow(row, column)) video.at(row, column) = {byte, attr};
          ++column;
        }
      } else if (const auto* field = std::get_if<DisplayField>(&element.content)) {
        const std::uint8_t attr = displayAttr(element, field->attr, row, column0);
        window.fieldAttrs[static_cast<std::size_t>(index)].push_back(attr);
        if (field->bound && k == 0) window.boundFields.push_back(index + 1);
        for (int column = column0; column < column0 + field->length; ++column)
          if (inWindow(row, column)) video.at(row, column).attr = mapAttribute(attr);
      }
    }
  }

  windows_.push_back(std::move(window));
  pc_.refresh();
}

void Screens::closeTop() {
  if (windows_.empty()) return;
  Window& window = windows_.back();
  platform::VideoMemory& video = pc_.video();
  const bool savedAny = window.saved != nullptr;
  if (savedAny) {
    restoreCells(video, window.area(), window.savedCells());
    dos_.release(window.saved);
  }
  windows_.pop_back();

  if (!windows_.empty()) {
    const Window& top = windows_.back();
    currentColour_ = top.attribute;
    if (top.definition->borderColour && !monochrome_)
      pc_.setBorderColour(*top.definition->borderColour);
    helpTopic_ = top.helpTopic;
  } else {
    setHelpTopic("");
    if (!savedAny) video.fill(Cell{' ', mapAttribute(currentColour_)});
  }
  pc_.refresh();
}

void Screens::closeProcedure(int procedure) {
  while (!windows_.empty() && windows_.back().procedure == procedure) closeTop();
}

void Screens::showTextInWindow(FieldRef field, std::string_view text) {
  if (windows_.empty() || field.screen == nullptr) return;
  const Window& window = windows_.back();
  if (field.screen != window.definition) return;
  const ScreenDefinition& definition = *window.definition;
  if (field.element < 1 || field.element > definition.elementCount()) return;
  const Element& element = definition.element(field.element);
  const auto* display = std::get_if<DisplayField>(&element.content);
  if (!display || display->length <= 0) return;
  const auto& attrs = window.fieldAttrs[static_cast<std::size_t>(field.element - 1)];
  if (field.occurrence < 0 || field.occurrence >= static_cast<int>(attrs.size())) return;

  const Occurrences occ = occurrencesOf(definition, element);
  const int row = window.top + element.row - 1 + occ.rowOffset(field.occurrence);
  const int column0 = window.left + element.column - 1 + occ.columnOffset(field.occurrence);
  const std::uint8_t attr = mapAttribute(attrs[static_cast<std::size_t>(field.occurrence)]);
  // A field may reach past the window's right edge; the cells beyond the edge are left as they
  // are. How many cells to write is worked out once for the field, not cell by cell.
  const int right = window.left + window.width - 1;
  const int visible = std::min(display->length, right - column0 + 1);
  if (visible > 0) {
    const std::string_view cut = text.substr(0, kMaxFieldText);
    const auto fromText = static_cast<std::size_t>(std::min(visible, static_cast<int>(cut.size())));
    Cell* cells = &pc_.video().at(row, column0);
    writeCells(cells, cut.substr(0, fromText), attr);
    // Past the end of the text the field shows blanks.
    std::fill(cells + fromText, cells + visible, Cell{' ', attr});
  }
  pc_.refresh();
}

void Screens::redisplayTopBoundFields() {
  const Window& window = windows_.back();
  const ScreenDefinition& definition = *window.definition;
  for (const int number : window.boundFields) {
    const auto* field = std::get_if<DisplayField>(&definition.element(number).content);
    const int count =
        static_cast<int>(window.fieldAttrs[static_cast<std::size_t>(number - 1)].size());
    for (int k = 0; k < count; ++k) showText(FieldRef{&definition, number, k}, field->bound());
  }
}

void Screens::beep() {
  pc_.present();
  if (sound_) pc_.sound(kBeepHertz, kBeepTicks);
}

void Screens::endOfProgram() {
  pc_.placeCursor(kRows, 1);
  pc_.setCursorShape(startCursor_);
  pc_.present();
}

}  // namespace screen
