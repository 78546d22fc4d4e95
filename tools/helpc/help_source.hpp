// The readable help source: pages of text with colours, links and see-through cells, as the
// help compiler reads them (the format is described in docs/help-source.md).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace helpc {

// One cell of a page as the author wrote it, before it is coded for a file format.
struct SourceCell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool seeThrough = false;  // shows what lies beneath
  bool keepAttr = false;    // see-through: the character beneath, in this cell's own attribute
  bool reverse = false;     // see-through: the attribute beneath, reversed
  bool bright = false;
  bool blink = false;
  bool monoReverse = false;  // mapped in reverse on a monochrome display
  friend bool operator==(const SourceCell&, const SourceCell&) = default;
};

struct SourceLink {
  int row = 0;  // within the page, from 1
  int column = 0;
  int length = 0;
  char key = ' ';      // blank: the first non-blank character of the link's text
  std::string target;  // capitals, at most 8 characters
};

struct SourcePage {
  std::string name;  // capitals, at most 8 characters
  int line = 0;      // the source line of its "page" statement
  int height = 0;
  int width = 0;
  std::optional<int> top;  // a fixed place; none: placed near the anchor
  std::optional<int> left;
  std::vector<SourceCell> cells;  // height * width, row by row
  std::vector<SourceLink> links;
  std::optional<std::string> next;  // the one link without a place on the page
  // The selected link's attribute, when the source gives one. Otherwise it is made from the
  // link's own attribute with these modifiers.
  std::optional<std::uint8_t> highlight;
  bool highlightReverse = true;
  bool highlightBright = false;
  bool highlightBlink = false;
};

// Something in the source that is almost certainly not what its writer meant, though the
// page can still be made.
struct SourceWarning {
  int line;
  std::string message;
};

struct Source {
  std::vector<SourcePage> pages;
  std::vector<SourceWarning> warnings;
};

struct SourceError : std::runtime_error {
  SourceError(int lineNumber, const std::string& message)
      : std::runtime_error(message), line(lineNumber) {}
  int line;
};

// Reads a whole help source; throws SourceError naming the first line that is wrong.
Source parseSource(std::string_view text);

// The link and next-page targets that name no page of the source. "RETURN" is not counted:
// following it closes the help window.
std::vector<std::string> missingTargets(const Source& source);

}  // namespace helpc
