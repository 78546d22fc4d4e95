// The help window: showing pages (near the field the user is in, unless a page has a fixed
// place), and the keys that move between their links, follow them and go back.
#include "help/help_window.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "help/back_history.hpp"
#include "help/link_neighbours.hpp"
#include "help/message_box.hpp"
#include "help/page_cells.hpp"
#include "help/topic_name.hpp"
#include "platform/dos_text.hpp"
#include "platform/video_memory.hpp"
#include "screen/keys.hpp"
#include "screen/saved_cells.hpp"

namespace help {

namespace {

using platform::Cell;
using platform::VideoMemory;

// A link in display rows and columns, where LinkRecord counts within the page. A link without a
// place has only its target filled in and is never painted.
struct ShownLink {
  int row = 0;  // on the display
  int column = 0;
  int length = 0;
  std::uint8_t normal = 0;
  std::uint8_t highlight = 0;
  std::uint8_t key = ' ';
  std::string target;
};

// A rectangle of display cells kept to be put back.
struct SavedCells {
  screen::CellRectangle area;
  std::vector<Cell> cells;

  // Replaces whatever was kept before, so only the latest area can be put back. A page or box
  // still on the display must be put back first, or what lay beneath it would be lost.
  void take(const VideoMemory& video, int t, int l, int b, int r) {
    area = {t, l, b, r};
    cells.resize(area.cellCount());
    screen::saveCells(video, area, cells);
  }
  void putBack(VideoMemory& video) const { screen::restoreCells(video, area, cells); }
};

// Right of the field if the page fits there, else left of it, else in the middle. On 80 columns, a
// 40-wide page starts at 30 for a 10-wide field at column 20, and at 20 for one at column 60. A
// 60-wide page fits on neither side of a 20-wide field at column 30 and starts at 41 - 30 = 11.
int placeLeft(int column, int width, int pageWidth) {
  if (column + width + pageWidth - 1 <= platform::kColumns) return column + width;
  if (column - pageWidth >= 1) return column - pageWidth;
  return 41 - pageWidth / 2;
}

// Below the field's row, else above it, else in the middle. With 25 rows, a page 10 high starts at
// 6 for row 5 and at 10 for row 20; a page 20 high starts at 13 - 10 = 3 for row 12.
int placeTop(int row, int pageHeight) {
  if (row + pageHeight <= platform::kRows) return row + 1;
  if (row - pageHeight >= 1) return row - pageHeight;
  return 13 - pageHeight / 2;
}

class HelpWindow {
 public:
  HelpWindow(HelpFile& file, screen::Screens& screens, int anchorRow, int anchorColumn,
             int anchorWidth)
      : file_(file),
        screens_(screens),
        video_(screens.pc().video()),
        history_(screens.dos()),
        anchorRow_(anchorRow >= 1 && anchorRow <= platform::kRows ? anchorRow : 1),
        anchorColumn_(anchorColumn >= 1 && anchorColumn <= platform::kColumns ? anchorColumn : 1),
        anchorWidth_(std::max(anchorWidth, 0)) {}

  void run(const std::string& start) {
    start_ = start;
    const HelpFile::OpenResult opened = file_.open();
    bool open = true;
    if (opened == HelpFile::OpenResult::Ok)
      open = showPage(start_);
    else
      showMessage(opened == HelpFile::OpenResult::CannotBeFound ? kHelpFileCannotBeFound
                                                                : kNoHelpAvailable);
    while (open) open = handleKey();
    // When a link to the return topic ended the loop, turnTo has already done this; doing it again
    // writes the same cells.
    saved_.putBack(video_);
    history_.clear();
    links_.clear();
    // Closing keeps the index, so the remembered links last until the next call, which can reopen
    // the file without a search.
    file_.close();
    screens_.pc().refresh();
  }

 private:
  // Returns false when the window is to close. The topic is taken by value because callers
  // pass a link's target, and this function clears the links that target belongs to.
  bool showPage(std::string topic) {
    current_ = std::move(topic);
    links_.clear();
    linkCount_ = 0;
    selected_ = 0;
    const auto page = file_.readPage(current_);
    if (!page) {
      // Following a link to the return topic closes the window, but only when the file has no page
      // that can be read under that name.
      if (current_ == kReturnTopic) return false;
      showMessage(kNoHelpForTopic);
      return true;
    }
    const int top = page->fixedPlace() ? page->fixedTop() : placeTop(anchorRow_, page->height);
    const int left =
        page->fixedPlace() ? page->fixedLeft : placeLeft(anchorColumn_, anchorWidth_, page->width);
    const auto cells = buildCells(*page, top, left, video_, screens_.monochrome());
    saved_.take(video_, 1, 1, platform::kRows, platform::kColumns);
    for (int r = 0; r < page->height; ++r)
      for (int c = 0; c < page->width; ++c)
        video_.at(top + r, left + c) =
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(page->width) +
                  static_cast<std::size_t>(c)];
    screens_.pc().refresh();

    linkCount_ = page->linkCount;
    if (linkCount_ == 1) {
      links_.push_back(ShownLink{0, 0, 0, 0, 0, ' ', page->links.front().target});
    } else if (linkCount_ >= 2) {
      // prepareLinks reads characters and attributes back from the display, so the page must be
      // drawn first.
      prepareLinks(*page, top, left);
      // The remembered number counts from 1 and selected_ from 0: following the third link stores
      // 3, and coming back selects index 2. A number past the last link is cut to the last.
      const int remembered = std::max(file_.rememberedLink(current_), 1);
      selected_ = std::min(remembered, static_cast<int>(links_.size())) - 1;
    }
    return true;
  }

  void prepareLinks(const Page& page, int top, int left) {
    std::vector<LinkPlace> places;
    for (const LinkRecord& record : page.links) {
      ShownLink link;
      link.row = top - 1 + record.row;
      link.column = left - 1 + record.column;
      link.length = record.length;
      link.target = record.target;
      link.key = record.key;
      // A blank key means that none was given. The link then takes its first non-blank character
      // on the display, so one shown as Printing answers to P.
      for (int c = link.column; link.key == ' ' && c < link.column + link.length; ++c)
        link.key = video_.at(link.row, c).ch;
      link.key = platform::upperCase(link.key);
      link.normal = video_.at(link.row, link.column).attr;
      if ((record.flags & kLinkHighlightGiven) != 0) {
        link.highlight = record.highlight;
      } else {
        link.highlight = link.normal;
        if ((record.flags & kLinkBright) != 0) link.highlight |= 0x08;
        if ((record.flags & kLinkBlink) != 0) link.highlight |= 0x80;
        if ((record.flags & kLinkReverse) != 0) link.highlight = reverseAttribute(link.highlight);
      }
      link.highlight = screens_.mapAttribute(link.highlight);
      // A highlight equal to the normal attribute would leave the selection unseen. The test comes
      // after mapAttribute because the mapped value is the one painted.
      if (link.highlight == link.normal) link.highlight = reverseAttribute(link.normal);
      places.push_back({link.row, link.column, link.column + link.length - 1});
      links_.push_back(std::move(link));
    }
    neighbours_ = linkNeighbours(places);
  }

  void showMessage(std::string_view message) {
    // With no links left there is nothing to paint under the box, and Enter closes the window.
    links_.clear();
    linkCount_ = 0;
    saved_.take(video_, kBoxTop, kBoxLeft, kBoxSavedBottom, kBoxSavedRight);
    drawMessageBox(video_, message, screens_.mapAttribute(kBoxAttribute),
                   screens_.mapAttribute(kShadowAttribute));
    screens_.pc().refresh();
    screens_.beep();
  }

  void paintSelected(bool highlighted) {
    if (linkCount_ < 2) return;
    const ShownLink& link = links_[static_cast<std::size_t>(selected_)];
    for (int c = link.column; c < link.column + link.length; ++c)
      video_.at(link.row, c).attr = highlighted ? link.highlight : link.normal;
    screens_.pc().refresh();
  }

  // Puts back what the page or box covered and shows another page. Returns false when the
  // window is to close.
  bool turnTo(std::string topic) {
    // This must come first: showPage keeps the display again, and would otherwise take the old
    // page for the program's screen.
    saved_.putBack(video_);
    return showPage(std::move(topic));
  }

  bool handleKey() {
    // The highlight is on only while waiting for a key. Taking it off before the key is acted on
    // lets the code below change selected_ freely, and keeps link colours from being painted over
    // cells that turnTo has put back.
    paintSelected(true);
    int key = screens_.readKey(false);
    paintSelected(false);
    if (key == screen::kShiftF1) key = screen::kF1;
    if (key == screen::kKeypadEnter) key = screen::kEnter;

    switch (key) {
      case screen::kPgUp: {
        const auto back = history_.pop();
        return back ? turnTo(*back) : true;
      }
      case screen::kPgDn:
      case screen::kEnter:
      case screen::kCtrlEnter:
        if (linkCount_ < 1) return false;
        // The topic and the link number must be stored before turnTo, which changes current_ and
        // selected_. PgUp then comes back to this page with the same link selected.
        history_.push(current_);
        file_.setRememberedLink(current_, selected_ + 1);
        return turnTo(links_[static_cast<std::size_t>(selected_)].target);
      case screen::kEsc:
      case screen::kCtrlEsc:
      case screen::kCtrlQ:
        return false;
      case screen::kF1:
        if (history_.empty()) {
          screens_.beep();
          return true;
        }
        history_.clear();
        return turnTo(start_);
      default:
        break;
    }
    if (screen::isFunctionKey(key)) {
      screens_.beep();
      return true;
    }
    // A message box, or a page with at most one link, has nothing to move between, so the
    // remaining keys are ignored without a beep.
    if (linkCount_ < 2) return true;

    const int count = static_cast<int>(links_.size());
    switch (key) {
      case screen::kTab:
        selected_ = (selected_ + 1) % count;
        return true;
      case screen::kShiftTab:
        // Adding count first keeps the remainder from going negative: from index 0 of 4 links, 3 %
        // 4 selects the last.
        selected_ = (selected_ + count - 1) % count;
        return true;
      case screen::kHome:
        selected_ = 0;
        return true;
      case screen::kEnd:
        selected_ = count - 1;
        return true;
      case screen::kUp:
        selected_ = arrowTarget(neighbours_, selected_, Direction::Up);
        return true;
      case screen::kDown:
        selected_ = arrowTarget(neighbours_, selected_, Direction::Down);
        return true;
      case screen::kLeft:
        selected_ = arrowTarget(neighbours_, selected_, Direction::Left);
        return true;
      case screen::kRight:
        selected_ = arrowTarget(neighbours_, selected_, Direction::Right);
        return true;
      default:
        break;
    }
    if (key >= 1 && key <= 255) {
      const std::uint8_t letter = platform::upperCase(static_cast<std::uint8_t>(key));
      // The search starts after the selected link and ends with it, so pressing a letter again
      // steps through the links that share it. With 4 links and index 2 selected, the order is 3,
      // 0, 1, 2.
      for (int step = 1; step <= count; ++step) {
        const int candidate = (selected_ + step) % count;
        if (links_[static_cast<std::size_t>(candidate)].key == letter) {
          selected_ = candidate;
          return true;
        }
      }
    }
    screens_.beep();
    return true;
  }

  HelpFile& file_;
  screen::Screens& screens_;
  VideoMemory& video_;
  BackHistory history_;
  int anchorRow_;
  int anchorColumn_;
  int anchorWidth_;
  std::string start_;
  std::string current_;
  SavedCells saved_;
  std::vector<ShownLink> links_;
  std::vector<Neighbours> neighbours_;
  int linkCount_ = 0;
  int selected_ = 0;
};

}  // namespace

int showHelp(HelpFile& file, screen::Screens& screens, std::string_view topic, int anchorRow,
             int anchorColumn, int anchorWidth) {
  const std::string start = topicName(topic);
  // As a starting topic this one shows nothing: the call ends before the file is opened or the
  // display touched.
  if (start == kReturnTopic) return 0;
  HelpWindow window(file, screens, anchorRow, anchorColumn, anchorWidth);
  window.run(start);
  return 0;
}

}  // namespace help
