// The help window on the test doubles: placement, links and their keys, the back history,
// the message box, and a display left exactly as it was.
#include "help/help_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "help/topic_name.hpp"
#include "help_fixture.hpp"
#include "platform/ctrl_break.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "support/key_events.hpp"

namespace help {
namespace {

using platform::testing::FakeDos;
using platform::testing::FakePc;
using platform::testing::ScriptExhausted;

using namespace test_support::keys;

class HelpWindowTest : public ::testing::Test {
 protected:
  void install(std::string_view source) {
    ASSERT_TRUE(dos.writeFile("DARERA.HLP", testing::compileHelp(source)));
    file.setName("dARERA.HLP");
  }
  // Runs the help until the scripted keys run out and leaves the window as it then stands.
  void showUntilKeysRunOut(std::string_view topic = "HELP1") {
    EXPECT_THROW(showHelp(file, screens, topic, 1, 1, 0), ScriptExhausted);
  }
  void showToTheEnd(std::string_view topic = "HELP1") {
    EXPECT_EQ(showHelp(file, screens, topic, 1, 1, 0), 0);
    EXPECT_TRUE(pc.scriptDone());
  }
  std::size_t beeps() const { return pc.tones().size(); }

  FakePc pc;
  FakeDos dos;
  screen::Screens screens{pc, dos};
  HelpFile file{dos};
};

// Three links: "Alpha" and "Also" share a key letter, "Beta" has its own.
constexpr std::string_view kLinks = R"(colour 1F
page HELP1
text
Start page
[Alpha>ALPHA] [Beta>BETA] [Also>ALSO]
end
page ALPHA
text
Alpha page [Start>HELP1]
end
page BETA
text
Beta page
end
page ALSO
text
Also page
end
)";

// 1F reversed, bright kept.
bool highlighted(const FakePc& pc, int row, int column) {
  return pc.attr(row, column) == 0x79;
}

TEST_F(HelpWindowTest, PlacesPagesByTheAnchorRules) {
  const struct {
    int height, width, row, column, anchorWidth, top, left;
  } cases[] = {
      {10, 60, 1, 1, 0, 2, 1},     // this program's anchor
      {25, 80, 1, 1, 0, 1, 1},     // too tall for below the anchor, and for above it
      {5, 10, 20, 75, 3, 21, 65},  // no room to the right: left of the anchor
      {5, 10, 22, 5, 0, 17, 5},    // no room below: above the anchor
      {24, 70, 13, 40, 0, 1, 6},   // no room either way: centred
      {3, 4, 0, 99, 0, 2, 1},      // an anchor off the display counts as row 1, column 1
  };
  for (const auto& c : cases) {
    std::string source = "page HELP1\nsize " + std::to_string(c.height) + " " +
                         std::to_string(c.width) + "\ncolour 4E\ntext\nP\nend\n";
    install(source);
    FakePc fresh;
    screen::Screens freshScreens(fresh, dos);
    EXPECT_THROW(showHelp(file, freshScreens, "HELP1", c.row, c.column, c.anchorWidth),
                 ScriptExhausted);
    int top = 0, left = 0, bottom = 0, right = 0;
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col)
        if (fresh.attr(r, col) == 0x4E) {
          if (!top) top = r, left = col;
          bottom = r, right = col;
        }
    EXPECT_EQ(top, c.top) << c.height << "x" << c.width;
    EXPECT_EQ(left, c.left) << c.height << "x" << c.width;
    EXPECT_EQ(bottom - top + 1, c.height);
    EXPECT_EQ(right - left + 1, c.width);
    file.close();
  }
}

TEST_F(HelpWindowTest, AFixedPageStandsAtItsPlaceAndClosesWithEveryClosingKey) {
  install("page HELP1\nplace 5 30\ntext\nFixed\nend\n");
  const platform::VideoMemory before = pc.video();
  for (const auto key : {kEscKey, kCtrlEscKey, kCtrlQKey, kEnterKey}) {
    pc.key(key);
    showToTheEnd();
    EXPECT_EQ(pc.video().cells(), before.cells());
  }
  showUntilKeysRunOut();
  EXPECT_EQ(pc.text(5, 30, 5), "Fixed");
  EXPECT_TRUE(beeps() == 0);
}

TEST_F(HelpWindowTest, AOneLinkPageGoesOnWithEnterCtrlEnterAndPgDn) {
  install(R"(page HELP1
next TWO
text
One
end
page TWO
text
Two
end
)");
  for (const auto forward : {kEnterKey, kCtrlEnterKey, kPgDnKey}) {
    pc.key(kDownKey).key(kRightKey).text("o").key(kTabKey);  // nothing to move between
    pc.key(forward);
    pc.key(kPgUpKey).key(forward);
    showUntilKeysRunOut();
    EXPECT_EQ(pc.text(2, 1, 3), "Two");
    EXPECT_EQ(beeps(), 0u);
    // PgUp came back to the first page: its remembered link is still link 1.
    EXPECT_EQ(file.rememberedLink("HELP1"), 1);
    file.close();
  }
  pc.key(kEnterKey).key(kPgUpKey);
  showUntilKeysRunOut();
  EXPECT_EQ(pc.text(2, 1, 3), "One");
}

TEST_F(HelpWindowTest, LettersSelectTheNextLinkWithThatKeyOrBeep) {
  install(kLinks);
  pc.text("a");  // from Alpha to Also
  showUntilKeysRunOut();
  EXPECT_TRUE(highlighted(pc, 3, 14));
  EXPECT_FALSE(highlighted(pc, 3, 1));
  EXPECT_EQ(beeps(), 0u);
  file.close();

  pc.text("aaz");  // Also, Alpha again, then no link has Z
  showUntilKeysRunOut();
  EXPECT_TRUE(highlighted(pc, 3, 1));
  EXPECT_EQ(beeps(), 1u);
  file.close();

  pc.text("bb");  // only the selected link has B: it stays, without a beep
  showUntilKeysRunOut();
  EXPECT_TRUE(highlighted(pc, 3, 8));
  EXPECT_EQ(beeps(), 1u);
  // Only the selected link is highlighted, and its characters are unchanged.
  EXPECT_EQ(pc.text(3, 1, 15), "Alpha Beta Also");
  EXPECT_EQ(pc.attr(3, 1), 0x1F);
  EXPECT_EQ(pc.attr(3, 14), 0x1F);
}

TEST_F(HelpWindowTest, FunctionKeysAndUnknownKeysBeep) {
  install(kLinks);
  pc.key(kF5Key).key(0, 0x5F, platform::kShiftCtrl).key(0x08, 0x0E).key(kEndKey);
  showUntilKeysRunOut();
  EXPECT_EQ(beeps(), 3u);
  EXPECT_TRUE(highlighted(pc, 3, 14));
  for (const auto& tone : pc.tones()) {
    EXPECT_EQ(tone.hertz, 150u);
    EXPECT_EQ(tone.ticks, 2u);
  }
}

TEST_F(HelpWindowTest, F1BeepsOnTheStartPageAndGoesBackToItAfterALink) {
  install(kLinks);
  pc.key(kF1Key);
  pc.key(kEnterKey);    // to ALPHA
  pc.key(kShiftF1Key);  // back to the start page, history emptied
  pc.key(kPgUpKey);     // nothing
  showUntilKeysRunOut();
  EXPECT_EQ(beeps(), 1u);
  EXPECT_EQ(pc.text(2, 1, 10), "Start page");
}

TEST_F(HelpWindowTest, ReturningByPgUpSelectsTheLinkThatWasFollowed) {
  install(kLinks);
  pc.key(kTabKey).key(kTabKey).key(kEnterKey);  // Also
  pc.key(kPgUpKey);
  showUntilKeysRunOut();
  EXPECT_EQ(pc.text(2, 1, 10), "Start page");
  EXPECT_TRUE(highlighted(pc, 3, 14));
  EXPECT_EQ(file.rememberedLink("HELP1"), 3);
  file.close();

  // The remembered link outlasts the window.
  showUntilKeysRunOut();
  EXPECT_TRUE(highlighted(pc, 3, 14));
}

TEST_F(HelpWindowTest, ALinkToReturnClosesSilentlyWhenThereIsNoSuchTopic) {
  install(R"(page HELP1
text
[Back to the program>RETURN] [More>MORE]
end
page MORE
text
More
end
)");
  const platform::VideoMemory before = pc.video();
  pc.key(kEnterKey);
  showToTheEnd();
  EXPECT_EQ(beeps(), 0u);
  EXPECT_EQ(pc.video().cells(), before.cells());
  EXPECT_FALSE(file.isOpen());
}

TEST_F(HelpWindowTest, HelpForReturnShowsNothing) {
  install(kLinks);
  const platform::VideoMemory before = pc.video();
  EXPECT_EQ(showHelp(file, screens, "return", 1, 1, 0), 0);
  EXPECT_EQ(pc.video().cells(), before.cells());
  EXPECT_FALSE(file.isOpen());
}

// The box over rows 9 to 11 with its shadow, the message centred in row 10.
void expectMessageBox(const FakePc& pc, const platform::VideoMemory& before,
                      std::string_view message) {
  for (int r = 9; r <= 11; ++r)
    for (int c = 20; c <= 59; ++c) EXPECT_EQ(pc.attr(r, c), 0x4F) << r << "," << c;
  EXPECT_EQ(pc.text(9, 20, 40), "\xC9" + std::string(38, '\xCD') + "\xBB");
  EXPECT_EQ(pc.text(11, 20, 40), "\xC8" + std::string(38, '\xCD') + "\xBC");
  const int column = 20 + (41 - static_cast<int>(message.size())) / 2;
  std::string row10 = "\xBA" + std::string(38, ' ') + "\xBA";
  row10.replace(static_cast<std::size_t>(column - 20), message.size(), message);
  EXPECT_EQ(pc.text(10, 20, 40), row10);
  for (int r = 10; r <= 12; ++r) {
    EXPECT_EQ(pc.text(r, 60, 1), "\xB0");
    EXPECT_EQ(pc.attr(r, 60), 0x07);
  }
  EXPECT_EQ(pc.text(12, 21, 39), std::string(39, '\xB0'));
  EXPECT_EQ(pc.attr(12, 21), 0x07);
  // Just outside the box and its shadow.
  for (const auto& [r, c] : {std::pair{12, 20}, {9, 60}, {8, 20}, {10, 61}, {13, 21}, {10, 19}}) {
    EXPECT_EQ(pc.text(r, c, 1), std::string(1, static_cast<char>(before.at(r, c).ch)));
    EXPECT_EQ(pc.attr(r, c), before.at(r, c).attr);
  }
}

TEST_F(HelpWindowTest, NoHelpFileShowsTheMessageBoxEveryTime) {
  file.setName("dARERA.HLP");
  const platform::VideoMemory before = pc.video();
  showUntilKeysRunOut();
  expectMessageBox(pc, before, "No help is available");
  EXPECT_EQ(beeps(), 1u);

  pc.video() = before;
  pc.key(kF1Key).key(kPgUpKey).key(kEscKey);  // F1 beeps: no history
  showToTheEnd();
  EXPECT_EQ(beeps(), 3u);
  EXPECT_EQ(pc.video().cells(), before.cells());
}

TEST_F(HelpWindowTest, AFileGoneSinceTheLastRequestCannotBeFound) {
  install(kLinks);
  pc.key(kEscKey);
  showToTheEnd();
  ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(dos.hostDirectory()) / "DARERA.HLP"));
  const platform::VideoMemory before = pc.video();
  showUntilKeysRunOut();
  expectMessageBox(pc, before, "Help file cannot be found");
}

TEST_F(HelpWindowTest, AMissingTopicSaysSoAndPgUpGoesBack) {
  install("page HELP1\ntext\n[Gone>GONE] [Too>GONE]\nend\n");
  pc.key(kEnterKey);
  showUntilKeysRunOut();
  EXPECT_EQ(pc.text(10, 23, 35), "No help for this topic can be found");
  EXPECT_EQ(beeps(), 1u);
  file.close();

  pc.video() = FakePc().video();
  const platform::VideoMemory before = pc.video();
  pc.key(kEnterKey).key(kPgUpKey);
  showUntilKeysRunOut();
  EXPECT_EQ(pc.text(2, 1, 8), "Gone Too");
  pc.key(kEnterKey).key(kEscKey);
  file.close();
  pc.video() = before;
  showToTheEnd();
  EXPECT_EQ(pc.video().cells(), before.cells());
}

TEST_F(HelpWindowTest, AStartTopicNotInTheFileSaysSo) {
  install("page OTHER\ntext\nx\nend\n");
  showUntilKeysRunOut();
  EXPECT_EQ(pc.text(10, 23, 35), "No help for this topic can be found");
}

TEST_F(HelpWindowTest, TheDisplayIsAsItWasAfterALongSession) {
  install(R"(colour 1F
see ~
shadow % 08
page HELP1
text
Start [Alpha>ALPHA] [Beta>BETA]~
 %%%%%%%%%%%%%%%%%%%%%%%%
end
page ALPHA
place 12 40
text
[Start>HELP1] [Nowhere>NOWHERE]
end
page BETA
next ALPHA
text
Beta
end
)");
  pc.video().at(2, 25) = {'Q', 0x5A};
  const platform::VideoMemory before = pc.video();
  pc.key(kEnterKey)  // ALPHA
      .key(kRightKey)
      .key(kEnterKey)  // NOWHERE: the message
      .key(kPgUpKey)
      .key(kTabKey)  // ALPHA, back on Start
      .key(kEnterKey)
      .key(kTabKey)  // HELP1, then Beta
      .key(kPgDnKey)
      .key(kEnterKey)  // BETA, ALPHA
      .key(kF1Key)
      .key(kUpKey)
      .key(kEscKey);  // HELP1
  showToTheEnd();
  EXPECT_EQ(pc.video().cells(), before.cells());
  EXPECT_FALSE(file.isOpen());
}

// Following a link to a page with more links than the page it leaves. Catches a target name
// that is still read from the old page's links after the new page's links have replaced them.
TEST_F(HelpWindowTest, ALinkToAPageWithMoreLinksShowsThatPage) {
  const auto links = [](int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "[" + std::to_string(i % 10) + ">HELP1] ";
    return text;
  };
  const struct {
    int startLinks;  // 0: the start page has one link with no place, to MANY
    int targetLinks;
  } cases[] = {{2, 5}, {2, 9}, {3, 9}, {4, 9}, {0, 5}};
  for (const auto& c : cases) {
    std::string source = "colour 1F\npage HELP1\n";
    if (c.startLinks == 0)
      source += "next MANY\ntext\nStart\nend\n";
    else
      source += "text\nStart\n[Many>MANY] " + links(c.startLinks - 1) + "\nend\n";
    source += "page MANY\ntext\nMany\n" + links(c.targetLinks) + "\nend\n";
    install(source);
    const platform::VideoMemory before = pc.video();
    pc.key(kEnterKey);
    showUntilKeysRunOut();
    EXPECT_EQ(pc.text(2, 1, 4), "Many") << source;
    EXPECT_TRUE(highlighted(pc, 3, 1)) << source;  // its first link, remembered or not
    EXPECT_FALSE(highlighted(pc, 3, 5)) << source;
    file.close();
    pc.video() = before;
    // And back and forth through the history, ending with the display as it was.
    pc.key(kEnterKey).key(kPgUpKey).key(kEnterKey).key(kEscKey);
    showToTheEnd();
    EXPECT_EQ(pc.video().cells(), before.cells()) << source;
  }
}

// Deep and wide: 100 pages followed one after the other and back again by PgUp, and a page
// with the most links a file can hold, whose last link is followed.
TEST_F(HelpWindowTest, AHundredPagesDeepAndTheMostLinksComeBackWhole) {
  std::string source = "colour 1F\npage HELP1\ntext\n[Deep>D1] [Wide>WIDE]\nend\n";
  for (int i = 1; i <= 100; ++i)
    source += "page D" + std::to_string(i) + "\nplace " + std::to_string(1 + i % 20) + " " +
              std::to_string(1 + i % 70) + "\ntext\n[Page " + std::to_string(i) + ">D" +
              std::to_string(i + 1) + "]\nend\n";
  source += "page WIDE\ntext\n";
  for (int row = 0; row < 22; ++row) {  // 254 links of one cell, 12 a row on 22 rows (minus 10)
    for (int column = 0; column < 12 && row * 12 + column < 254; ++column)
      source += "[" + std::string(1, static_cast<char>('a' + column)) + ">D50] ";
    source += "\n";
  }
  source += "end\n";
  install(source);
  pc.video().at(20, 70) = {'Q', 0x5A};
  const platform::VideoMemory before = pc.video();
  const auto deepAndWide = [&] {
    pc.key(kHomeKey);                                 // Deep, whatever was remembered
    for (int i = 0; i < 101; ++i) pc.key(kEnterKey);  // down to D100, then its missing D101
    for (int i = 0; i < 101; ++i) pc.key(kPgUpKey);   // back up to the start page
    pc.key(kTabKey).key(kEnterKey).key(kEndKey).key(kEnterKey);  // WIDE's last link: D50
  };
  deepAndWide();
  showUntilKeysRunOut();
  EXPECT_EQ(pc.text(11, 51, 7), "Page 50");
  EXPECT_EQ(beeps(), 1u);  // the message for the missing page
  file.close();
  pc.video() = before;
  deepAndWide();
  pc.key(kPgUpKey).key(kPgUpKey).key(kPgUpKey).key(kEscKey);  // WIDE, HELP1, nothing
  showToTheEnd();
  EXPECT_EQ(pc.video().cells(), before.cells());
  EXPECT_EQ(file.rememberedLink("WIDE"), 254);
}

TEST_F(HelpWindowTest, SeeThroughCellsShowTheDisplayBeneath) {
  install("colour 1F\nsee ~\nshadow % 08\npage HELP1\ntext\nab~%\nend\n");
  pc.video().at(2, 3) = {'Q', 0x5A};
  pc.video().at(2, 4) = {'R', 0x5A};
  showUntilKeysRunOut();
  EXPECT_EQ(pc.text(2, 1, 4), "abQR");
  EXPECT_EQ(pc.attr(2, 3), 0x5A);
  EXPECT_EQ(pc.attr(2, 4), 0x08);
}

TEST_F(HelpWindowTest, CtrlBreakIsLeftForLaterWhileHelpIsUp) {
  install(kLinks);
  pc.ctrlBreak().key(kEscKey);
  showToTheEnd();
  EXPECT_TRUE(platform::takeBreak());
}

TEST_F(HelpWindowTest, AMonochromeDisplayGetsMappedPagesAndHighlights) {
  pc.setAdapter(platform::Adapter::Monochrome);
  screen::Screens mono(pc, dos);
  mono.prepareDisplay();
  install(kLinks);
  EXPECT_THROW(showHelp(file, mono, "HELP1", 1, 1, 0), ScriptExhausted);
  EXPECT_EQ(pc.attr(2, 1), 0x0F);  // 1F: bright on blue
  // Highlight: 1F reversed is F1, mapped 0x78 on its white background.
  EXPECT_EQ(pc.attr(3, 1), 0x78);
}

}  // namespace
}  // namespace help
