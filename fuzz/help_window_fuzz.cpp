// The help window on a random valid help file and a random sequence of keys. The file is made
// with the help compiler's writer from random pages (sizes, places, see-through cells, up to
// 254 links to pages that may or may not exist). Before every key the help reads, the cells
// that differ from the display beneath must lie inside one window the help can show (a page
// at its place or the message box); when the window closes every cell must be as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "help/help_file.hpp"
#include "help/help_window.hpp"
#include "help_writer.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "platform/video_memory.hpp"
#include "screen/screens.hpp"

namespace {

using platform::KeyEvent;
using platform::VideoMemory;

struct Rect {
  int top, left, bottom, right;
  bool contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
};

// The keys of the help window, as the keyboard gives them.
const KeyEvent kKeys[] = {
    {0x09, 0x0F, 0},                     // Tab
    {0x00, 0x0F, platform::kShiftLeft},  // Shift-Tab
    {0x00, 0x48, 0},                     // Up
    {0x00, 0x50, 0},                     // Down
    {0x00, 0x4B, 0},                     // Left
    {0x00, 0x4D, 0},                     // Right
    {0x00, 0x47, 0},                     // Home
    {0x00, 0x4F, 0},                     // End
    {0x00, 0x49, 0},                     // PgUp, the back key
    {0x00, 0x51, 0},                     // PgDn
    {0x0D, 0x1C, 0},                     // Enter
    {0x0A, 0x1C, platform::kShiftCtrl},  // Ctrl-Enter
    {0x00, 0x3B, 0},                     // F1
    {0x00, 0x3C, 0},                     // F2
    {0x1B, 0x01, 0},                     // Esc
};
constexpr KeyEvent kEsc{0x1B, 0x01, 0};

std::string pageName(int index) {
  return index == 0 ? "HELP1" : "P" + std::to_string(index);
}

helpc::SourcePage randomPage(FuzzedDataProvider& in, int index, int pageCount, bool seeThrough) {
  helpc::SourcePage page;
  page.name = pageName(index);
  page.height = in.ConsumeIntegralInRange(1, 25);
  page.width = in.ConsumeIntegralInRange(1, 80);
  if (in.ConsumeBool()) {
    page.top = in.ConsumeIntegralInRange(1, 26 - page.height);
    page.left = in.ConsumeIntegralInRange(1, 81 - page.width);
  }
  // A few cell patterns repeated over the page, so that small inputs still fill big pages.
  std::vector<helpc::SourceCell> pattern(in.ConsumeIntegralInRange<std::size_t>(1, 8));
  for (auto& cell : pattern) {
    cell.ch = in.ConsumeIntegral<std::uint8_t>();
    cell.attr = in.ConsumeIntegral<std::uint8_t>();
    cell.monoReverse = in.ConsumeBool();
    if (seeThrough && in.ConsumeIntegralInRange(0, 3) == 0) {
      cell.seeThrough = true;
      cell.keepAttr = in.ConsumeBool();
      cell.reverse = in.ConsumeBool();
      cell.bright = in.ConsumeBool();
      cell.blink = in.ConsumeBool();
      if (!cell.keepAttr) cell.attr = 0x07;
      cell.ch = ' ';
    }
  }
  const auto cells = static_cast<std::size_t>(page.height * page.width);
  for (std::size_t i = 0; i < cells; ++i) page.cells.push_back(pattern[i % pattern.size()]);

  const auto target = [&] {
    const int pick = in.ConsumeIntegralInRange(0, pageCount + 1);
    if (pick == pageCount) return std::string("RETURN");
    if (pick == pageCount + 1) return std::string("MISSING");
    return pageName(pick);
  };
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      break;  // no links
    case 1:
      page.next = target();
      break;
    default: {
      const int links =
          in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 254) : in.ConsumeIntegralInRange(1, 12);
      for (int i = 0; i < links; ++i) {
        helpc::SourceLink link;
        link.row = in.ConsumeIntegralInRange(1, page.height);
        link.column = in.ConsumeIntegralInRange(1, page.width);
        link.length = in.ConsumeIntegralInRange(1, page.width - link.column + 1);
        link.key = in.ConsumeBool() ? ' ' : static_cast<char>(in.ConsumeIntegralInRange('0', 'z'));
        link.target = target();
        page.links.push_back(link);
      }
    }
  }
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      page.highlight = in.ConsumeIntegral<std::uint8_t>();
      break;
    case 1:
      page.highlightReverse = in.ConsumeBool();
      page.highlightBright = in.ConsumeBool();
      page.highlightBlink = in.ConsumeBool();
      break;
    default:
      break;  // reverse, the default
  }
  return page;
}

// Where a page stands for the anchor: beside it, else above or below, else centred.
Rect placed(const helpc::SourcePage& page, int row, int column, int width) {
  if (page.top)
    return {*page.top, *page.left, *page.top + page.height - 1, *page.left + page.width - 1};
  int left = 41 - page.width / 2;
  if (column + width + page.width - 1 <= platform::kColumns)
    left = column + width;
  else if (column - page.width >= 1)
    left = column - page.width;
  int top = 13 - page.height / 2;
  if (row + page.height <= platform::kRows)
    top = row + 1;
  else if (row - page.height >= 1)
    top = row - page.height;
  return {top, left, top + page.height - 1, left + page.width - 1};
}

// Checks the display each time the help asks for a key.
class CheckingPc : public platform::testing::FakePc {
 public:
  const VideoMemory* beneath = nullptr;
  const std::vector<Rect>* windows = nullptr;

  KeyEvent takeKey() override {
    if (beneath) checkOutsideWindows();
    return FakePc::takeKey();
  }

 private:
  // All changed cells lie in one window exactly when their bounding box does.
  void checkOutsideWindows() {
    Rect changed{platform::kRows + 1, platform::kColumns + 1, 0, 0};
    for (int r = 1; r <= platform::kRows; ++r) {
      // A row that is the same as beneath is passed over whole.
      if (std::memcmp(&video().at(r, 1), &beneath->at(r, 1),
                      sizeof(platform::Cell) * platform::kColumns) == 0)
        continue;
      int first = 1;
      int last = platform::kColumns;
      while (video().at(r, first) == beneath->at(r, first)) ++first;
      while (video().at(r, last) == beneath->at(r, last)) --last;
      changed = {std::min(changed.top, r), std::min(changed.left, first),
                 std::max(changed.bottom, r), std::max(changed.right, last)};
    }
    if (changed.bottom == 0) return;
    for (const Rect& window : *windows)
      if (window.contains(changed.top, changed.left) &&
          window.contains(changed.bottom, changed.right))
        return;
    FUZZ_CHECK(!"a cell outside the help window changed");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::testing::FakeDos dos;
  static const bool once = [] {
    dos.setEnvironment("PATH", std::nullopt);
    return true;
  }();
  (void)once;
  FuzzedDataProvider in(data, size);

  const bool first = in.ConsumeBool();
  const int pageCount = in.ConsumeIntegralInRange(1, 10);
  helpc::Source source;
  for (int i = 0; i < pageCount; ++i) source.pages.push_back(randomPage(in, i, pageCount, !first));
  std::vector<std::uint8_t> bytes;
  try {
    bytes = helpc::writeHelpFile(source, first ? helpc::Format::First : helpc::Format::Second);
  } catch (const helpc::WriteError&) {
    return 0;  // a page the format cannot hold
  }
  FUZZ_CHECK(dos.writeFile(
      "DARERA.HLP", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));

  CheckingPc pc;
  if (in.ConsumeBool()) pc.setAdapter(platform::Adapter::Monochrome);
  screen::Screens screens(pc, dos);
  screens.prepareDisplay();
  const int anchorRow = in.ConsumeIntegralInRange(0, 26);
  const int anchorColumn = in.ConsumeIntegralInRange(0, 81);
  const int anchorWidth = in.ConsumeIntegralInRange(0, 80);
  // The display beneath: every cell its own, so a cell put back in the wrong place shows.
  for (int r = 1; r <= platform::kRows; ++r)
    for (int c = 1; c <= platform::kColumns; ++c)
      pc.video().at(r, c) = {static_cast<std::uint8_t>(r * 7 + c),
                             static_cast<std::uint8_t>(r + c * 3)};
  const VideoMemory before = pc.video();

  const int row = anchorRow >= 1 && anchorRow <= platform::kRows ? anchorRow : 1;
  const int column = anchorColumn >= 1 && anchorColumn <= platform::kColumns ? anchorColumn : 1;
  std::vector<Rect> windows{{9, 20, 12, 60}};  // the message box and its shadow
  for (const auto& page : source.pages) windows.push_back(placed(page, row, column, anchorWidth));
  pc.beneath = &before;
  pc.windows = &windows;

  help::HelpFile file(dos);
  file.setName("dARERA.HLP");
  std::optional<std::size_t> freeAfterFirst;  // the index stays loaded for the run
  // Several help requests in one run, as the final wait allows: remembered links carry over.
  for (int request = 0; request < 4 && (request == 0 || in.remaining_bytes() > 0); ++request) {
    const std::size_t keys = in.ConsumeIntegralInRange<std::size_t>(0, 400);
    for (std::size_t i = 0; i < keys && in.remaining_bytes() > 0; ++i) {
      const std::uint8_t pick = in.ConsumeIntegral<std::uint8_t>();
      if (pick < 2 * std::size(kKeys))
        pc.key(kKeys[pick % std::size(kKeys)]);
      else
        pc.key(static_cast<std::uint8_t>(pick < 192 ? 'A' + pick % 26 : 'a' + pick % 26), 0x1E);
    }
    pc.key(kEsc);
    try {
      FUZZ_CHECK(help::showHelp(file, screens, "HELP1", anchorRow, anchorColumn, anchorWidth) == 0);
    } catch (const platform::testing::ScriptExhausted&) {
      FUZZ_CHECK(!"Esc did not close the help window");
    }
    // Keys after a closing key stay unread; the next request starts afresh.
    while (!pc.scriptDone()) (void)pc.FakePc::takeKey();
    FUZZ_CHECK(pc.video().cells() == before.cells());
    FUZZ_CHECK(!file.isOpen());
    // The back history and the links go back to the pool each time.
    if (!freeAfterFirst) freeAfterFirst = dos.freeMemory();
    FUZZ_CHECK(dos.freeMemory() == *freeAfterFirst);
  }
  return 0;
}
