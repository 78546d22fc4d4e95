// The help file reader on arbitrary bytes as DARERA.HLP: open, read HELP1, the pages its links
// name and a few fixed topics, build their cells and the link neighbours. Every page that
// reads must keep the limits that the help window relies on.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "help/help_file.hpp"
#include "help/link_neighbours.hpp"
#include "help/page_cells.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/video_memory.hpp"

namespace {

// Follows a page that readPage accepted through its blocks, place, cells and links. The size
// limits are checked first, because the cell count and the coordinates further down are worked out
// from them.
void checkPage(const help::Page& page, const platform::VideoMemory& video) {
  FUZZ_CHECK(page.height >= 1 && page.height <= help::kMaxPageRows);
  FUZZ_CHECK(page.width >= 1 && page.width <= help::kMaxPageColumns);
  const auto cells = static_cast<std::size_t>(page.height * page.width);
  // Both formats hold a character and an attribute for every cell.
  FUZZ_CHECK(page.blockA.size() >= 2 * cells);
  FUZZ_CHECK(page.blockB.size() >= cells);
  // A page without a fixed place is checked as if it stood in the top left corner.
  int top = 1;
  int left = 1;
  if (page.fixedPlace()) {
    top = page.fixedTop();
    left = page.fixedLeft;
    FUZZ_CHECK(top >= 1 && top + page.height - 1 <= platform::kRows);
    FUZZ_CHECK(left >= 1 && left + page.width - 1 <= platform::kColumns);
  }
  for (const bool mono : {false, true}) {
    const auto built = help::buildCells(page, top, left, video, mono);
    FUZZ_CHECK(built.size() == cells);
  }
  // From 2 upwards linkCount is one more than the number of links, so 2 means a single link with a
  // place. A count of 1 also comes with one link, but its place is not checked.
  if (page.linkCount >= 2) {
    FUZZ_CHECK(page.links.size() == static_cast<std::size_t>(page.linkCount - 1));
    std::vector<help::LinkPlace> places;
    for (const auto& link : page.links) {
      FUZZ_CHECK(link.row >= 1 && link.row <= page.height);
      FUZZ_CHECK(link.column >= 1 && link.length >= 1);
      FUZZ_CHECK(link.column + link.length - 1 <= page.width);
      // Turns page positions into display positions, both counted from 1. With left at 10, a link
      // at column 4 of length 6 runs from column 13 to column 18.
      places.push_back(
          {top - 1 + link.row, left - 1 + link.column, left - 2 + link.column + link.length});
    }
    const auto neighbours = help::linkNeighbours(places);
    FUZZ_CHECK(neighbours.size() == places.size());
    const int count = static_cast<int>(places.size());
    for (int from = 0; from < count; ++from) {
      const auto& n = neighbours[static_cast<std::size_t>(from)];
      // A link may lack a neighbour on some side, but it must never be its own.
      for (const int to : {n.up, n.down, n.left, n.right})
        FUZZ_CHECK(to == help::kNoLink || (to >= 0 && to < count && to != from));
      for (const auto d : {help::Direction::Up, help::Direction::Down, help::Direction::Left,
                           help::Direction::Right}) {
        // Unlike the neighbour table, an arrow key must always end on a real link, even where
        // there is no neighbour that way.
        const int target = help::arrowTarget(neighbours, from, d);
        FUZZ_CHECK(target >= 0 && target < count);
      }
    }
  } else if (page.linkCount == 1) {
    FUZZ_CHECK(page.links.size() == 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept from one input to the next, so the environment is set up only once, by the initialiser
  // below.
  static platform::testing::FakeDos dos;
  static const bool once = [] {
    dos.setEnvironment("PATH", std::nullopt);
    return true;
  }();
  (void)once;
  FUZZ_CHECK(
      dos.writeFile("DARERA.HLP", std::string_view(reinterpret_cast<const char*>(data), size)));
  // Measured before the HelpFile exists and compared after the inner block has destroyed it.
  const std::size_t freeBefore = dos.freeMemory();
  {
    help::HelpFile file(dos);
    file.setName("dARERA.HLP");
    // Refusing a malformed file is a valid outcome, so the input ends here without the memory
    // comparison.
    if (file.open() != help::HelpFile::OpenResult::Ok) return 0;
    platform::VideoMemory video;
    std::vector<std::string> topics = {"HELP1", "RETURN", "MAIN", "INDEX", "HELP2"};
    std::set<std::string> seen;
    // The list grows while it is walked, hence the index instead of an iterator. Links may form a
    // cycle; skipping names already seen and stopping at 16 different names, readable or not,
    // bounds the work.
    for (std::size_t i = 0; i < topics.size() && seen.size() < 16; ++i) {
      if (!seen.insert(topics[i]).second) continue;
      const auto page = file.readPage(topics[i]);
      if (!page) continue;
      checkPage(*page, video);
      for (const auto& link : page->links) topics.push_back(link.target);
      file.setRememberedLink(topics[i], 2);
      // Either the link just set or 0 is accepted.
      FUZZ_CHECK(file.rememberedLink(topics[i]) == 2 || file.rememberedLink(topics[i]) == 0);
    }
    file.close();
  }
  FUZZ_CHECK(dos.freeMemory() == freeBefore);  // the index goes back to the pool
  return 0;
}
