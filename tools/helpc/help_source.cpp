// Reading the help source: its statements, its text blocks with styles, links and
// see-through characters, and the checks that name the line at fault.
#include "help_source.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <sstream>

#include "cp437.hpp"
#include "platform/dos_text.hpp"

namespace helpc {

namespace {

// The error messages below spell out 25, 80 and 254 as plain text, so a change to one of these
// limits has to be made there too. The help writer's limit for a stored block also rests on 25 by
// 80.
constexpr int kMaxRows = 25;
constexpr int kMaxColumns = 80;
constexpr std::size_t kMaxLinks = 254;  // the file stores links + 1, and that must fit a byte

struct Style {
  std::uint8_t attr = 0x07;
  bool monoReverse = false;
};

// The see-through cell that a character of the text stands for.
struct Special {
  SourceCell cell;
};

// What the setting statements change. Those before the first page are the defaults that
// every page starts from.
struct Settings {
  // Also fills the cells past the end of a short text row and the rows below the last one.
  Style plain;
  std::map<std::string, Style> styles;
  std::map<char32_t, Special> specials;
  std::optional<Style> link;  // the text of every link; without it, the text around the link
  // When set, the help writer stores this and ignores the three modifiers below.
  std::optional<std::uint8_t> highlight;
  bool highlightReverse = true;
  bool highlightBright = false;
  bool highlightBlink = false;
  std::optional<std::uint8_t> dropShadow;  // a shadow column and row in this attribute
};

struct TextLine {
  int number;
  std::string text;
};

// A page from its "page" statement until the next one or the end of the source. Its text is kept
// raw until then, so a style or colour that stands after the text block still applies to that
// text.
struct PendingPage {
  SourcePage page;
  Settings settings;
  // Without a "size" statement the height is the number of text rows and the width that of the
  // longest row.
  std::optional<int> height;
  std::optional<int> width;
  std::vector<TextLine> text;
  bool haveText = false;
};

// Splits at white space of any length, so a line of blanks gives an empty list.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

bool topicCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '$' || c == '#';
}

// Page names, link targets and next pages all pass through here, so they can be compared byte for
// byte later: "main" and "MAIN" both become MAIN. The 8 is also the width of the name field that
// the help writer fills.
std::string topicName(int line, std::string_view word) {
  if (word.empty() || word.size() > 8 || !std::all_of(word.begin(), word.end(), topicCharacter))
    throw SourceError(
        line, "a topic name is 1 to 8 letters, digits or _ - $ #: '" + std::string(word) + "'");
  // Capitalised by the rule the help reader looks topics up by.
  return platform::upperCase(word);
}

int number(int line, const std::string& word, int low, int high, const char* what) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The parse must reach the end of the word, or "12x" would count as 12. A number too large for
  // int comes back as an error, not as a wrapped value.
  if (error != std::errc{} || end != word.data() + word.size() || value < low || value > high)
    throw SourceError(line, std::string(what) + " must be a number from " + std::to_string(low) +
                                " to " + std::to_string(high) + ": '" + word + "'");
  return value;
}

std::uint8_t attribute(int line, const std::string& word) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  // With exactly two digits, all of them used, the value is at most FF and the cast below loses
  // nothing. "1F" gives 31; "0x" fails because the parse stops at the x.
  if (word.size() != 2 || error != std::errc{} || end != word.data() + word.size())
    throw SourceError(line, "an attribute is two hex digits, such as 1F: '" + word + "'");
  return static_cast<std::uint8_t>(value);
}

char32_t singleCharacter(int line, const std::string& word) {
  std::string_view rest = word;
  const auto codePoint = takeUtf8(rest);
  // The test is on characters and not on bytes: an accented letter takes two or more bytes in
  // UTF-8, and is accepted if nothing is left after it.
  if (!codePoint || !rest.empty() || *codePoint == ' ')
    throw SourceError(line, "expected one character: '" + word + "'");
  return *codePoint;
}

void setHighlight(int line, Settings& settings, const std::vector<std::string>& words) {
  if (words.size() < 2) throw SourceError(line, "highlight needs an attribute or modifiers");
  // Each highlight statement replaces the earlier one as a whole. So "highlight bright" also
  // switches off the reverse that is on by default, and modifiers in a page cancel an attribute
  // from the defaults.
  settings.highlight.reset();
  settings.highlightReverse = settings.highlightBright = settings.highlightBlink = false;
  // A word of two hex digits cannot be a modifier, as all three modifiers are longer.
  if (words.size() == 2 && words[1].size() == 2 && std::isxdigit(words[1][0]) &&
      std::isxdigit(words[1][1])) {
    settings.highlight = attribute(line, words[1]);
    return;
  }
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "reverse")
      settings.highlightReverse = true;
    else if (words[i] == "bright")
      settings.highlightBright = true;
    else if (words[i] == "blink")
      settings.highlightBlink = true;
    else
      throw SourceError(
          line, "highlight takes an attribute or reverse, bright, blink: '" + words[i] + "'");
  }
}

// Applies a statement that may stand both before the first page and in a page. Returns false
// when the statement is none of those.
bool applySetting(int line, Settings& settings, const std::vector<std::string>& words) {
  // The caller has skipped empty lines, so there is a first word.
  const std::string& what = words[0];
  if (what == "colour" || what == "color") {
    if (words.size() != 2) throw SourceError(line, "colour needs one attribute");
    settings.plain.attr = attribute(line, words[1]);
    return true;
  }
  if (what == "style") {
    if (words.size() < 3 || words.size() > 4 || (words.size() == 4 && words[3] != "mono-reverse"))
      throw SourceError(line, "style NAME ATTRIBUTE [mono-reverse]");
    const std::string& name = words[1];
    if (!std::all_of(name.begin(), name.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        }))
      throw SourceError(line, "a style name is letters, digits and '-': '" + name + "'");
    // The check above leaves "mono-reverse" as the only possible fourth word, so the count alone
    // tells whether it was given. A style of the same name is replaced.
    settings.styles[name] = Style{attribute(line, words[2]), words.size() == 4};
    return true;
  }
  if (what == "linkcolour" || what == "linkcolor") {
    if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && words[2] != "mono-reverse"))
      throw SourceError(line, "linkcolour ATTRIBUTE [mono-reverse]");
    settings.link = Style{attribute(line, words[1]), words.size() == 3};
    return true;
  }
  if (what == "highlight") {
    setHighlight(line, settings, words);
    return true;
  }
  if (what == "see") {
    if (words.size() < 2) throw SourceError(line, "see CHARACTER [reverse] [bright] [blink]");
    Special special;
    special.cell.seeThrough = true;
    for (std::size_t i = 2; i < words.size(); ++i) {
      if (words[i] == "reverse")
        special.cell.reverse = true;
      else if (words[i] == "bright")
        special.cell.bright = true;
      else if (words[i] == "blink")
        special.cell.blink = true;
      else
        throw SourceError(line, "see takes reverse, bright, blink: '" + words[i] + "'");
    }
    settings.specials[singleCharacter(line, words[1])] = special;
    return true;
  }
  if (what == "dropshadow") {
    if (words.size() == 2 && words[1] == "none") {
      // Lets a single page do without the shadow that the defaults ask for.
      settings.dropShadow.reset();
      return true;
    }
    if (words.size() != 2) throw SourceError(line, "dropshadow ATTRIBUTE, or dropshadow none");
    settings.dropShadow = attribute(line, words[1]);
    return true;
  }
  if (what == "shadow") {
    if (words.size() != 3) throw SourceError(line, "shadow CHARACTER ATTRIBUTE");
    Special special;
    special.cell.seeThrough = true;
    // Unlike a "see" cell, this one shows the character beneath in its own attribute.
    special.cell.keepAttr = true;
    special.cell.attr = attribute(line, words[2]);
    settings.specials[singleCharacter(line, words[1])] = special;
    return true;
  }
  return false;
}

// Turns one text line into cells and links.
class LineReader {
 public:
  // Holds references to the settings, the page and the warnings, which must outlive it. One reader
  // serves one line, since read() gives its cells away at the end.
  LineReader(const Settings& settings, int row, int lineNumber, SourcePage& page,
             std::vector<SourceWarning>& warnings)
      : settings_(settings), row_(row), line_(lineNumber), page_(page), warnings_(warnings) {}

  // Walks the line one character at a time, with a stack of styles whose top colours the next
  // cell. For "AB[Go>MAIN/G]" it returns the four cells of "ABGo" and adds to the page a link at
  // column 3, length 2, key G, target MAIN. Links and styles must both be closed on the line they
  // were opened on.
  std::vector<SourceCell> read(std::string_view text) {
    // The plain style at the bottom stays for the whole line: a '}' that would remove it is an
    // error. So styles.back() has something to return throughout.
    std::vector<Style> styles{settings_.plain};
    std::optional<SourceLink> link;
    std::size_t linkStyles = 0;  // the depth of styles inside the open link, its own on top
    while (!text.empty()) {
      const auto codePoint = next(text);
      // An escaped character goes straight to put(), past the marks and also past the see-through
      // lookup, so it shows as itself even if "see" or "shadow" has claimed it.
      if (codePoint == '\\') {
        if (text.empty()) throw SourceError(line_, "a '\\' at the end of a line");
        const char32_t escaped = next(text);
        // A letter or digit needs no escape. So a backslash in front of one was most likely
        // meant to show, as in a DOS path such as C:\DJNR, and the page would lose it.
        if ((escaped >= 'A' && escaped <= 'Z') || (escaped >= 'a' && escaped <= 'z') ||
            (escaped >= '0' && escaped <= '9'))
          warnings_.push_back({line_, std::string("'\\") + static_cast<char>(escaped) +
                                          "' shows as '" + static_cast<char>(escaped) +
                                          "' alone; write '\\\\' for a backslash"});
        put(escaped, styles.back());
      } else if (codePoint == '{') {
        // The name runs up to the first ':' after the brace. In "{key:F1}" the style is "key" and
        // only "F1" becomes cells.
        const auto colon = text.find(':');
        if (colon == std::string_view::npos) throw SourceError(line_, "'{' without 'STYLE:'");
        const std::string name(text.substr(0, colon));
        const auto found = settings_.styles.find(name);
        if (found == settings_.styles.end())
          throw SourceError(line_, "no style named '" + name + "'");
        styles.push_back(found->second);
        text.remove_prefix(colon + 1);
      } else if (codePoint == '}') {
        // Inside a link the stack may not shrink below the link's own style, or a '}' could close
        // a '{' that was opened before the link.
        if (styles.size() == 1 || (link && styles.size() == linkStyles))
          throw SourceError(line_, "'}' without '{' (write \\} for one)");
        styles.pop_back();
      } else if (codePoint == '[') {
        if (link) throw SourceError(line_, "a link inside a link");
        // The column is that of the next cell to be added, counted from 1. finishLink() fills in
        // the length, target and key.
        link = SourceLink{row_, static_cast<int>(cells_.size()) + 1, 0, ' ', {}};
        // Pushed even when no link style is set, as a copy of the style around it, so the '>' can
        // pop one entry in either case.
        styles.push_back(settings_.link.value_or(styles.back()));
        linkStyles = styles.size();
      } else if (codePoint == '>' && link) {
        // Only a '>' inside an open link comes here; elsewhere it is text, or a see-through
        // character if the settings make it one.
        if (styles.size() != linkStyles)
          throw SourceError(line_, "a '{' not closed inside its link");
        styles.pop_back();
        finishLink(*link, text);
        link.reset();
      } else if (const auto special = settings_.specials.find(codePoint);
                 special != settings_.specials.end()) {
        // The cell is taken as the settings made it, so the style around it has no effect. It does
        // count towards the width of the row and the length of a link.
        cells_.push_back(special->second.cell);
      } else {
        put(codePoint, styles.back());
      }
    }
    if (link) throw SourceError(line_, "a link not closed by '>TOPIC]' on its line");
    if (styles.size() != 1) throw SourceError(line_, "a '{' not closed by '}' on its line");
    return std::move(cells_);
  }

 private:
  // The text must not be empty here, because takeUtf8() gives the same empty answer for that as
  // for bad bytes. That is why read() looks for a '\' at the end of the line before it calls this.
  char32_t next(std::string_view& text) {
    const auto codePoint = takeUtf8(text);
    if (!codePoint) throw SourceError(line_, "the line is not UTF-8");
    if (*codePoint == '\t') throw SourceError(line_, "a tab in the text (use blanks)");
    return *codePoint;
  }

  void put(char32_t codePoint, const Style& style) {
    const auto ch = cp437FromCodePoint(codePoint);
    if (!ch) throw SourceError(line_, "a character that code page 437 does not have");
    SourceCell cell;
    cell.ch = *ch;
    cell.attr = style.attr;
    cell.monoReverse = style.monoReverse;
    cells_.push_back(cell);
  }

  // Starts just after the '>' and takes the text up to and including the ']'. The target adds no
  // cells, so the row holds only what will show.
  void finishLink(SourceLink& link, std::string_view& text) {
    const auto close = text.find(']');
    if (close == std::string_view::npos) throw SourceError(line_, "a link target without ']'");
    std::string_view target = text.substr(0, close);
    text.remove_prefix(close + 1);
    // The key is cut off before topicName() sees the target, since '/' is not allowed in a name:
    // "MAIN/G" gives key G and target MAIN. With no slash the key stays blank.
    if (const auto slash = target.find('/'); slash != std::string_view::npos) {
      const std::string_view key = target.substr(slash + 1);
      if (key.size() != 1 || key[0] <= ' ' || key[0] > '~')
        throw SourceError(line_, "a link's key letter is one character after '/'");
      link.key = key[0];
      target = target.substr(0, slash);
    }
    link.target = topicName(line_, target);
    // The last cell so far is the link's last. With 4 cells and a link from column 3, the length
    // is 4 + 1 - 3 = 2.
    link.length = static_cast<int>(cells_.size()) + 1 - link.column;
    if (link.length == 0) throw SourceError(line_, "a link without text");
    page_.links.push_back(link);
  }

  const Settings& settings_;
  int row_;
  int line_;
  SourcePage& page_;
  std::vector<SourceWarning>& warnings_;
  std::vector<SourceCell> cells_;
};

// Adds a drop shadow: one more column on the right and one more row below. Their cells show
// what lies beneath in the shadow's attribute. The shadow is offset by one cell, so the two
// corners it leaves free (top right, bottom left) show what lies beneath unchanged.
void addDropShadow(SourcePage& page, std::uint8_t attr) {
  // The largest page that can take a shadow is therefore 24 rows by 79 columns.
  if (page.height + 1 > kMaxRows || page.width + 1 > kMaxColumns)
    throw SourceError(page.line, "page " + page.name + " has no room for its drop shadow");
  SourceCell clear;
  clear.seeThrough = true;
  SourceCell shadow = clear;
  shadow.keepAttr = true;
  shadow.attr = attr;
  std::vector<SourceCell> cells;
  // Both loops run one past the old size. A page of 2 rows by 3 columns becomes 3 by 4: counted
  // from 0, the cells (0,3) and (2,0) are clear, while (1,3), (2,1), (2,2) and (2,3) are shadow.
  for (int r = 0; r <= page.height; ++r)
    for (int c = 0; c <= page.width; ++c) {
      if (r < page.height && c < page.width)
        cells.push_back(
            page.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(page.width) +
                       static_cast<std::size_t>(c)]);
      else
        cells.push_back((r == 0 && c == page.width) || (r == page.height && c == 0) ? clear
                                                                                    : shadow);
    }
  // The size grows only after the copy, because the index into the old cells uses the old width.
  page.cells = std::move(cells);
  ++page.height;
  ++page.width;
}

// Turns the raw text into cells, settles the size, checks the page and moves it into the source.
// The pending page is of no use afterwards; parseSource() replaces it or ends.
void finishPage(PendingPage& pending, Source& source) {
  SourcePage& page = pending.page;
  const int line = page.line;
  if (!pending.haveText) throw SourceError(line, "page " + page.name + " has no text block");
  std::vector<std::vector<SourceCell>> rows;
  for (std::size_t i = 0; i < pending.text.size(); ++i) {
    LineReader reader(pending.settings, static_cast<int>(i) + 1, pending.text[i].number, page,
                      source.warnings);
    rows.push_back(reader.read(pending.text[i].text));
  }
  int width = 0;
  for (const auto& row : rows) width = std::max(width, static_cast<int>(row.size()));
  // Rows of 5 and 12 cells without a "size" give a page of 2 by 12. An empty text block has height
  // 0 and fails the check below, unless a "size" makes it a page of blanks.
  page.height = pending.height.value_or(static_cast<int>(rows.size()));
  page.width = pending.width.value_or(width);
  if (page.height < 1 || page.height > kMaxRows || page.width < 1 || page.width > kMaxColumns)
    throw SourceError(line, "page " + page.name + " must be 1 to 25 rows and 1 to 80 columns");
  // Comes after the range check, so the height is at least 1. As an index from 0 it points at the
  // first row too many: with 3 rows allowed, the error names the fourth text line.
  if (static_cast<int>(rows.size()) > page.height)
    throw SourceError(pending.text[static_cast<std::size_t>(page.height)].number,
                      "more text rows than the page's size");
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (static_cast<int>(rows[i].size()) > page.width)
      throw SourceError(pending.text[i].number, "a text row wider than the page's size");
  SourceCell blank;
  blank.attr = pending.settings.plain.attr;
  blank.monoReverse = pending.settings.plain.monoReverse;
  for (int r = 0; r < page.height; ++r) {
    const auto* row =
        r < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(r)] : nullptr;
    for (int c = 0; c < page.width; ++c)
      page.cells.push_back(
          row && c < static_cast<int>(row->size()) ? (*row)[static_cast<std::size_t>(c)] : blank);
  }
  // Done before the place is checked, so that the shadow's row and column must fit the display
  // too. The links keep their positions, as the shadow adds cells only on the right and below.
  if (pending.settings.dropShadow) addDropShadow(page, *pending.settings.dropShadow);
  // "place" sets or clears top and left together, so testing top is enough for both. A page of 6
  // rows at row 20 ends at 20 + 6 - 1 = 25 and just fits.
  if (page.top &&
      (*page.top + page.height - 1 > kMaxRows || *page.left + page.width - 1 > kMaxColumns))
    throw SourceError(line, "page " + page.name + " does not fit the display at its place");
  if (page.links.size() > kMaxLinks)
    throw SourceError(line, "page " + page.name + " has more than 254 links");
  // The help writer stores a next page as the sole entry of the link table, so the links would be
  // lost.
  if (page.next && !page.links.empty())
    throw SourceError(line, "page " + page.name + " has both a next page and links");
  page.highlight = pending.settings.highlight;
  page.highlightReverse = pending.settings.highlightReverse;
  page.highlightBright = pending.settings.highlightBright;
  page.highlightBlink = pending.settings.highlightBlink;
  for (const auto& other : source.pages)
    if (other.name == page.name) throw SourceError(line, "a second page " + page.name);
  source.pages.push_back(std::move(page));
}

}  // namespace

// Goes through the source line by line. Settings before the first page go into the defaults, later
// ones into the open page. That page is finished only when the next "page" or the end of the
// source shows that it is complete.
Source parseSource(std::string_view text) {
  Source source;
  Settings defaults;
  std::optional<PendingPage> pending;
  bool inText = false;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line feed takes all that is left, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Sources with DOS line ends read the same; otherwise "end" would not match and each text row
    // would carry a carriage return.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (inText) {
      // Must match exactly: "end" with a blank before or after it is a text row. Empty lines and
      // lines that start with '#' are rows here too, which is why this comes before the comment
      // check.
      if (line == "end") {
        inText = false;
      } else {
        pending->text.push_back({lineNumber, std::string(line)});
        if (pending->text.size() > static_cast<std::size_t>(kMaxRows))
          throw SourceError(lineNumber, "more than 25 text rows");
      }
      continue;
    }
    const auto words = splitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& what = words[0];
    if (what == "page") {
      if (words.size() != 2) throw SourceError(lineNumber, "page NAME");
      // The page before must be finished first, as emplace() throws its contents away.
      if (pending) finishPage(*pending, source);
      pending.emplace();
      // A copy, so what a page changes does not reach the next one. The defaults are final by now:
      // once a page is open, settings no longer go to them.
      pending->settings = defaults;
      pending->page.name = topicName(lineNumber, words[1]);
      pending->page.line = lineNumber;
      continue;
    }
    if (!pending) {
      if (!applySetting(lineNumber, defaults, words))
        throw SourceError(lineNumber, "'" + what + "' belongs inside a page");
      continue;
    }
    // Tried before the page's own statements, so the same settings work in a page as before it.
    if (applySetting(lineNumber, pending->settings, words)) continue;
    if (what == "size") {
      if (words.size() != 3) throw SourceError(lineNumber, "size ROWS COLUMNS");
      pending->height = number(lineNumber, words[1], 1, kMaxRows, "rows");
      pending->width = number(lineNumber, words[2], 1, kMaxColumns, "columns");
    } else if (what == "place") {
      if (words.size() == 2 && words[1] == "anchor") {
        // Undoes an earlier "place" in the same page.
        pending->page.top.reset();
        pending->page.left.reset();
      } else if (words.size() == 3) {
        pending->page.top = number(lineNumber, words[1], 1, kMaxRows, "the top row");
        pending->page.left = number(lineNumber, words[2], 1, kMaxColumns, "the left column");
      } else {
        throw SourceError(lineNumber, "place ROW COLUMN, or place anchor");
      }
    } else if (what == "next") {
      if (words.size() != 2) throw SourceError(lineNumber, "next TOPIC");
      pending->page.next = topicName(lineNumber, words[1]);
    } else if (what == "text") {
      if (words.size() != 1) throw SourceError(lineNumber, "'text' stands alone on its line");
      if (pending->haveText) throw SourceError(lineNumber, "a second text block");
      pending->haveText = true;
      inText = true;
    } else {
      throw SourceError(lineNumber, "unknown statement '" + what + "'");
    }
  }
  if (inText) throw SourceError(lineNumber, "a text block without 'end'");
  // No "page" statement follows the last page, so it is finished here.
  if (pending) finishPage(*pending, source);
  if (source.pages.empty()) throw SourceError(lineNumber, "the source holds no page");
  return source;
}

std::vector<std::string> missingTargets(const Source& source) {
  std::set<std::string> names;
  // All names are gathered first, because a link may point to a page further down the source.
  for (const auto& page : source.pages) names.insert(page.name);
  std::set<std::string> missing;
  for (const auto& page : source.pages) {
    for (const auto& link : page.links)
      if (link.target != "RETURN" && !names.count(link.target)) missing.insert(link.target);
    if (page.next && *page.next != "RETURN" && !names.count(*page.next)) missing.insert(*page.next);
  }
  // The set gives each missing name once, in sorted order, however many links use it.
  return {missing.begin(), missing.end()};
}

}  // namespace helpc
