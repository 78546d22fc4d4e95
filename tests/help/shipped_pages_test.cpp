// Every page of the shipped help, as the built DARERA.HLP holds it, read through the help
// window on a colour and on a monochrome display: each link stands out from the page's text
// and from the chosen link's highlight as a terminal shows them, and each answers to its first
// letter, as the start page promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "help/help_file.hpp"
#include "help/help_page.hpp"
#include "help/help_window.hpp"
#include "help_fixture.hpp"
#include "platform/host/colour_map.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "support/host_file.hpp"
#include "support/key_events.hpp"

namespace help {
namespace {

using platform::testing::FakeDos;
using platform::testing::FakePc;
using platform::testing::ScriptExhausted;

// The built file; the source compiled the same way when the build has not made it yet
// (ShippedHelp.TheBuildMadeDareraHlp checks that the two are the same bytes).
std::string shippedFile() {
  std::ifstream built(QUOTEWELL_BINARY_DIR "/DARERA.HLP", std::ios::binary);
  if (built) return {std::istreambuf_iterator<char>(built), std::istreambuf_iterator<char>()};
  return testing::compileHelp(test_support::hostFileBytes(QUOTEWELL_SOURCE_DIR "/help/darera.hs"));
}

// The topic names of the file's index.
std::vector<std::string> topicsOf(const std::string& bytes) {
  std::vector<std::string> topics;
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const std::size_t index = byte(2) | (byte(3) << 8) | (byte(4) << 16) | (byte(5) << 24);
  for (std::size_t at = index; at + 12 <= bytes.size(); at += 12)
    topics.push_back(bytes.substr(at, 8));
  return topics;
}

struct Display {
  const char* name;
  platform::Adapter adapter;
  platform::ColourMap terminal;  // how the terminal shows an attribute
};

const Display kDisplays[] = {
    {"colour", platform::Adapter::Colour, platform::ColourMap::forTerminal(256, 32767, false)},
    {"monochrome", platform::Adapter::Monochrome, platform::ColourMap::forTerminal(0, 0, true)},
};

// One link of a page as the display shows it: its cells and its first letter.
struct ShownLink {
  int row = 0;
  int column = 0;
  int length = 0;
  char letter = ' ';
  std::string target;
};

// A help window on a display of one kind over the shipped file, opened on a topic with keys.
class Session {
 public:
  Session(const Display& display, const std::string& bytes) {
    pc_.setAdapter(display.adapter);
    screens_.prepareDisplay();
    EXPECT_TRUE(dos_.writeFile("DARERA.HLP", bytes));
    file_.setName("dARERA.HLP");
  }
  FakePc& pc() { return pc_; }
  HelpFile& file() { return file_; }
  // Shows the topic until its keys run out or the window closes.
  void show(const std::string& topic) {
    try {
      showHelp(file_, screens_, topic, 1, 1, 0);
    } catch (const ScriptExhausted&) {
    }
  }

 private:
  FakePc pc_;
  FakeDos dos_;
  screen::Screens screens_{pc_, dos_};
  HelpFile file_{dos_};
};

// A page as shown: its links, and which display cells are its own (not see-through, as its
// shadow is).
struct ShownPage {
  std::vector<ShownLink> links;
  std::vector<std::vector<bool>> own = std::vector<std::vector<bool>>(26, std::vector<bool>(81));
};

// The page where the help window puts it: with this program's anchor a page stands at
// column 1, from row 2, or from row 1 when it has 25 rows.
ShownPage pageShown(Session& session, const std::string& topic) {
  EXPECT_EQ(session.file().open(), HelpFile::OpenResult::Ok);
  const auto page = session.file().readPage(topic);
  session.file().close();
  EXPECT_TRUE(page) << topic;
  if (!page) return {};
  EXPECT_EQ(page->format, FileFormat::Second);
  const int top = page->height <= 24 ? 2 : 1;
  session.show(topic);  // no keys: the page as it first shows
  ShownPage shown;
  constexpr std::uint8_t kSeeThrough = 0x20;
  for (int r = 0; r < page->height; ++r)
    for (int c = 0; c < page->width; ++c)
      shown.own[static_cast<std::size_t>(top + r)][static_cast<std::size_t>(1 + c)] =
          (page->blockB[static_cast<std::size_t>(r * page->width + c)] & kSeeThrough) == 0;
  std::vector<ShownLink>& links = shown.links;
  for (const auto& record : page->links) {
    ShownLink link{record.row + top - 1, record.column, record.length, ' ', record.target};
    const std::string text = session.pc().text(link.row, link.column, link.length);
    const auto first = text.find_first_not_of(' ');
    if (first != std::string::npos) link.letter = text[first];
    links.push_back(link);
  }
  return shown;
}

bool inLink(const std::vector<ShownLink>& links, int row, int column) {
  return std::any_of(links.begin(), links.end(), [&](const ShownLink& link) {
    return link.row == row && column >= link.column && column < link.column + link.length;
  });
}

TEST(ShippedPages, EveryLinkStandsOutAndAnswersToItsFirstLetter) {
  const std::string bytes = shippedFile();
  const auto topics = topicsOf(bytes);
  ASSERT_GE(topics.size(), 2u);
  for (const Display& display : kDisplays) {
    for (const std::string& topic : topics) {
      SCOPED_TRACE(std::string(display.name) + " display, page " + topic);
      Session first(display, bytes);
      const ShownPage page = pageShown(first, topic);
      const auto& links = page.links;
      const auto onPage = [&page](int row, int column) {  // a cell of the page's own
        return page.own[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      };
      ASSERT_GE(links.size(), 2u) << "a page with links to choose between";
      // The page's own text: the look of most of its characters outside links.
      std::map<std::uint8_t, int> textAttrs;
      for (int row = 1; row <= 25; ++row)  // the display holds nothing but the page
        for (int column = 1; column <= 80; ++column)
          if (onPage(row, column) && first.pc().text(row, column, 1) != " " &&
              !inLink(links, row, column))
            ++textAttrs[first.pc().attr(row, column)];
      const auto most = std::max_element(textAttrs.begin(), textAttrs.end(),
                                         [](auto a, auto b) { return a.second < b.second; });
      ASSERT_NE(most, textAttrs.end());
      const platform::CellLook textLook = display.terminal.look(most->first);

      for (std::size_t i = 0; i < links.size(); ++i) {
        const ShownLink& link = links[i];
        SCOPED_TRACE("link " + std::to_string(i + 1) + " to " + link.target);
        ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(link.letter))) << link.letter;
        const char typed = static_cast<char>(std::tolower(static_cast<unsigned char>(link.letter)));

        // Its letter, typed small, chooses it: it alone shows the highlight, without a beep.
        Session chosen(display, bytes);
        chosen.pc().text(std::string(1, typed));
        chosen.show(topic);
        EXPECT_TRUE(chosen.pc().tones().empty());
        const std::uint8_t highlight = chosen.pc().attr(link.row, link.column);
        for (std::size_t k = 0; k < links.size(); ++k) {
          if (k == i) continue;
          const ShownLink& other = links[k];
          // The others show their normal attribute: one for all their cells, unlike the
          // page's text and unlike the highlight, as the terminal shows them.
          const std::uint8_t normal = chosen.pc().attr(other.row, other.column);
          for (int c = 0; c < other.length; ++c)
            EXPECT_EQ(chosen.pc().attr(other.row, other.column + c), normal) << other.target;
          EXPECT_NE(display.terminal.look(normal), textLook) << other.target;
          EXPECT_NE(display.terminal.look(normal), display.terminal.look(highlight))
              << other.target;
          // And unlike the nearest characters outside links on either side of it.
          for (int step : {-1, 1}) {
            int c = step < 0 ? other.column - 1 : other.column + other.length;
            while (c >= 1 && c <= 80 && onPage(other.row, c) &&
                   chosen.pc().text(other.row, c, 1) == " ")
              c += step;
            // Nothing of the page's own that side, or another link.
            if (c < 1 || c > 80 || !onPage(other.row, c) || inLink(links, other.row, c)) continue;
            EXPECT_NE(display.terminal.look(chosen.pc().attr(other.row, c)),
                      display.terminal.look(normal))
                << other.target << " beside column " << c;
          }
        }

        // Enter then follows this link: its number is the one remembered for the page.
        Session followed(display, bytes);
        followed.pc().text(std::string(1, typed)).key(test_support::keys::kEnterKey);
        followed.show(topic);
        EXPECT_TRUE(followed.pc().tones().empty());
        EXPECT_EQ(followed.file().rememberedLink(topic), static_cast<int>(i + 1));
      }
    }
  }
}

}  // namespace
}  // namespace help
