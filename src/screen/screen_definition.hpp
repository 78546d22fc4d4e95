// Screens held as plain data: a header that places and colours a window, and a list of
// elements (paint areas, repeat groups, texts, display fields) that the screen engine draws.
// Element numbers, in group references and field handles, count from 1 in stored order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace screen {

// Header flags: attribute modifiers of the window and whether the display's contents inside
// the window are kept instead of cleared.
inline constexpr std::uint8_t kWindowBlink = 0x01;
inline constexpr std::uint8_t kWindowBright = 0x02;
inline constexpr std::uint8_t kWindowReverse = 0x04;
inline constexpr std::uint8_t kWindowCurrentColour = 0x08;
inline constexpr std::uint8_t kWindowKeepContents = 0x10;

// Element flag: the element takes its attribute from the attribute map at its first cell.
inline constexpr std::uint8_t kAttrFromMap = 0x01;

inline constexpr int kNoGroup = 0;

// A field's bound variable: gives the text to show on a redisplay.
using BoundValue = std::string_view (*)();

struct PaintArea {
  std::uint8_t attr = 0;
  int rows = 1;
  int columns = 1;
  int group = kNoGroup;
};

struct RepeatGroup {
  int down = 1;
  int across = 1;
  int rowStep = 0;
  int columnStep = 0;
};

struct TextElement {
  std::string_view bytes;  // as stored; run-length coded when runLengthCoded
  bool runLengthCoded = false;
  int group = kNoGroup;
  std::uint8_t attr = 0;  // used unless the element takes its attribute from the map
};

struct DisplayField {
  int length = 0;  // 0 to 255
  int group = kNoGroup;
  BoundValue bound = nullptr;
  std::uint8_t attr = 0;  // used unless the element takes its attribute from the map
};

enum class ElementKind : std::uint8_t { PaintArea, RepeatGroup, Text, DisplayField };

struct Element {
  std::uint8_t flags = 0;
  int row = 1;  // window row and column, from 1
  int column = 1;
  std::variant<PaintArea, RepeatGroup, TextElement, DisplayField> content;

  constexpr ElementKind kind() const { return static_cast<ElementKind>(content.index()); }
  constexpr bool attrFromMap() const { return (flags & kAttrFromMap) != 0; }
};

struct ScreenDefinition {
  std::uint8_t flags = 0;
  std::uint8_t attribute = 0x07;
  int height = 25;
  int width = 80;
  int topRow = 1;
  int leftColumn = 1;
  std::string_view helpTopic;
  std::optional<std::uint8_t> borderColour;  // nullopt: the border keeps its colour
  std::span<const Element> elements;

  constexpr int elementCount() const { return static_cast<int>(elements.size()); }
  // Element by its number (from 1).
  constexpr const Element& element(int number) const { return elements[number - 1]; }
};

// Builders that let a definition read like the screen it draws.
constexpr Element paintArea(int row, int column, std::uint8_t attr, int rows, int columns,
                            int group = kNoGroup) {
  return Element{0, row, column, PaintArea{attr, rows, columns, group}};
}
constexpr Element repeatGroup(int row, int column, int down, int across, int rowStep,
                              int columnStep) {
  return Element{0, row, column, RepeatGroup{down, across, rowStep, columnStep}};
}
// A plain text in the map's attribute.
constexpr Element text(int row, int column, std::string_view bytes, int group = kNoGroup) {
  return Element{kAttrFromMap, row, column, TextElement{bytes, false, group, 0}};
}
// A run-length coded text in the map's attribute.
constexpr Element codedText(int row, int column, std::string_view bytes, int group = kNoGroup) {
  return Element{kAttrFromMap, row, column, TextElement{bytes, true, group, 0}};
}
// A display field in the map's attribute.
constexpr Element displayField(int row, int column, int length, int group = kNoGroup,
                               BoundValue bound = nullptr) {
  return Element{kAttrFromMap, row, column, DisplayField{length, group, bound, 0}};
}

// A display field of a screen: the screen and the field's element number (from 1); for a
// field in a repeat group, which occurrence (from 0).
struct FieldRef {
  const ScreenDefinition* screen = nullptr;
  int element = 0;
  int occurrence = 0;
};

}  // namespace screen
