// helpc: block codings decode back to what was coded, source mistakes are reported with their
// line, and the shipped help compiles with every link target present.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "help/block_coding.hpp"
#include "help/help_file.hpp"
#include "help/topic_name.hpp"
#include "help_fixture.hpp"
#include "platform/testing/fake_dos.hpp"
#include "support/host_file.hpp"

namespace help {
namespace {

// The seed is fixed, so a failure repeats with the same blocks. Block lengths are even, from 2 to
// 2000 bytes, far below the decoding limit of 1 << 20, so the limit is never why a decode fails
// here.
TEST(HelpcCoding, BothCodingsDecodeToTheBlockCoded) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> block(2 * (1 + random() % 1000));
    // Runs of markers and of ordinary bytes, and noise.
    for (std::size_t i = 0; i < block.size();) {
      const std::uint8_t value = std::array<std::uint8_t, 4>{0x00, 0xFF, 0x20, 0x41}[random() % 4];
      // The length is cut to what is left of the block, so the inner loop cannot write past its
      // end. A drawn length of 0 places one noise byte instead.
      const std::size_t run = std::min<std::size_t>(block.size() - i, random() % 300);
      // About two bytes in three take the run's value and the rest are noise, so a long run breaks
      // into short repeats of uneven length with stray markers among them.
      for (std::size_t k = 0; k < run; ++k) block[i++] = random() % 3 ? value : random() & 0xFF;
      if (run == 0) block[i++] = random() & 0xFF;
    }
    const auto first = decodeBlock(FileFormat::First, helpc::codeFirst(block), 1 << 20);
    const auto second = decodeBlock(FileFormat::Second, helpc::codeSecond(block), 1 << 20);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, block);
    EXPECT_EQ(*second, block);
  }
}

TEST(HelpcCoding, DecodingStopsAtTheLimitAndAtCutCodes) {
  const std::vector<std::uint8_t> runFirst{0xFF, 'a', 0x07, 10};
  // The final 10 is the count and gives 20 bytes, two for each repeat. A limit equal to the
  // decoded size is accepted; one byte less refuses the block instead of shortening it.
  EXPECT_EQ(decodeBlock(FileFormat::First, runFirst, 20)->size(), 20u);
  EXPECT_FALSE(decodeBlock(FileFormat::First, runFirst, 19));
  // The limit of 99 is ample, so the cut alone makes these two fail: first a run without its
  // count, then a pair with only its first byte.
  EXPECT_FALSE(decodeBlock(FileFormat::First, std::vector<std::uint8_t>{0xFF, 'a', 0x07}, 99));
  EXPECT_FALSE(decodeBlock(FileFormat::First, std::vector<std::uint8_t>{'a', 0x07, 'b'}, 99));
  // A leading 1 announces coded bytes, a leading 0 plain ones. Here the marker 0x00 repeats 'a'
  // ten times and 'b' follows as itself, so 11 is the lowest limit that works.
  const std::vector<std::uint8_t> runSecond{1, 0x00, 'a', 10, 'b'};
  std::vector<std::uint8_t> tenAsAndB(10, 'a');
  tenAsAndB.push_back('b');
  EXPECT_EQ(*decodeBlock(FileFormat::Second, runSecond, 11), tenAsAndB);
  EXPECT_FALSE(decodeBlock(FileFormat::Second, runSecond, 10));
  EXPECT_FALSE(decodeBlock(FileFormat::Second, std::vector<std::uint8_t>{1, 'x', 0x00, 'a'}, 99));
  // Plain: the marker byte is an ordinary byte.
  EXPECT_EQ(*decodeBlock(FileFormat::Second, std::vector<std::uint8_t>{0, 0x00, 'a'}, 99),
            (std::vector<std::uint8_t>{0x00, 'a'}));
  // Without the leading byte nothing tells plain from coded, so no input is an error and not an
  // empty block.
  EXPECT_FALSE(decodeBlock(FileFormat::Second, std::vector<std::uint8_t>{}, 99));
}

TEST(HelpcSource, MistakesNameTheirLine) {
  const struct {
    const char* source;
    int line;
  } cases[] = {
      {"page HELP1\ntext\n[open>ELSEWHERE\nend\n", 3},
      {"page HELP1\ntext\n{nostyle:x}\nend\n", 3},
      {"page HELP1\nsize 1 3\ntext\nabcd\nend\n", 4},
      {"page HELP1\nsize 2 3\ntext\na\nb\nc\nend\n", 6},
      {"page HELP1\nplace 24 1\nsize 3 3\ntext\nx\nend\n", 1},
      {"page HELP1\nnext TWO\ntext\n[x>TWO]\nend\n", 1},
      {"page TOOLONGNAME\n", 1},
      {"colour 1G\n", 1},
      {"page HELP1\ntext\nx\n", 3},
      {"page A\ntext\nx\nend\npage A\ntext\ny\nend\n", 5},
      {"# nothing\n", 1},
      {"page HELP1\nfrobnicate\n", 2},
      {"linkcolour 1E reverse\n", 1},
      {"style k 1B\npage HELP1\ntext\n[{k:x>A]}\nend\n", 4},
      {"style k 1B\npage HELP1\ntext\n{k:[x}>A]\nend\n", 4},
  };
  for (const auto& c : cases) {
    try {
      helpc::parseSource(c.source);
      ADD_FAILURE() << "accepted: " << c.source;
    } catch (const helpc::SourceError& error) {
      EXPECT_EQ(error.line, c.line) << c.source << ": " << error.what();
    }
  }
}

// A backslash before a letter or digit shows only that character. That is almost always a DOS
// path whose backslashes were meant to show, so helpc warns. Other escapes keep their meaning
// and give no warning.
TEST(HelpcSource, AnEscapeBeforeALetterOrDigitWarns) {
  // The count is of escapes, not of lines: the first case has \D and \M on one line and expects 2.
  const struct {
    const char* text;
    std::string shown;
    int warnings;
  } cases[] = {
      {R"(C:\DJNR\MONDAY.PRN)", "C:DJNRMONDAY.PRN", 2},
      {R"(C:\\DJNR\\MONDAY.PRN)", R"(C:\DJNR\MONDAY.PRN)", 0},
      {R"(\7 \z)", "7 z", 2},
      {R"(\{\}\[\>\\)", R"({}[>\)", 0},
  };
  for (const auto& c : cases) {
    const auto source =
        helpc::parseSource(std::string("page HELP1\ntext\nx\n") + c.text + "\nend\n");
    const auto& page = source.pages.at(0);
    std::string shown;
    for (int column = 0; column < page.width; ++column)
      shown += static_cast<char>(page.cells[static_cast<std::size_t>(page.width + column)].ch);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_EQ(source.warnings.size(), static_cast<std::size_t>(c.warnings)) << c.text;
    for (const auto& warning : source.warnings) EXPECT_EQ(warning.line, 4) << c.text;
  }
}

// linkcolour gives every link's text its attribute, on any page after it; a style inside the
// link wins for its own cells, and without linkcolour a link takes the text around it.
TEST(HelpcSource, LinkColourColoursTheTextOfEveryLink) {
  const auto source = helpc::parseSource(
      "colour 17\nstyle k 1B\nlinkcolour 1E mono-reverse\npage HELP1\ntext\n"
      "a [bc>TWO] {k:[d{k:e}>TWO]}\nend\npage TWO\nlinkcolour 70\ntext\n[f>HELP1]g\nend\n"
      "page PLAIN\nlinkcolour 1E\ncolour 1F\ntext\n{k:[h>HELP1]}\nend\n");
  ASSERT_EQ(source.pages.size(), 3u);
  const auto& first = source.pages[0].cells;
  const std::string shown = "a bc de";
  ASSERT_GE(first.size(), shown.size());
  const std::uint8_t attrs[] = {0x17, 0x17, 0x1E, 0x1E, 0x17, 0x1E, 0x1B};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(first[i].ch, shown[i]) << i;
    EXPECT_EQ(first[i].attr, attrs[i]) << i;
    EXPECT_EQ(first[i].monoReverse, attrs[i] == 0x1E) << i;
  }
  EXPECT_EQ(source.pages[1].cells[0].attr, 0x70);  // the page's own linkcolour
  EXPECT_EQ(source.pages[1].cells[1].attr, 0x17);
  EXPECT_EQ(source.pages[2].cells[0].attr, 0x1E);  // a style around the link does not reach in
}

// Parsing accepts the see-through cell; the refusal comes from the writer, once the format is
// known.
TEST(HelpcSource, SeeThroughCellsNeedTheSecondFormat) {
  const auto source = helpc::parseSource("see ~\npage HELP1\ntext\na~\nend\n");
  EXPECT_THROW(helpc::writeHelpFile(source, helpc::Format::First), helpc::WriteError);
  EXPECT_NO_THROW(helpc::writeHelpFile(source, helpc::Format::Second));
}

TEST(HelpcSource, ADropShadowAddsAColumnAndARow) {
  const auto source = helpc::parseSource("dropshadow 08\npage HELP1\ntext\nab\nend\n");
  // Stored row by row, cells 0 to 2 are a, b and a clear corner, and cells 3 to 5 a clear corner
  // and two shadow cells. A shadow cell shows the character beneath in the shadow's attribute.
  const auto& page = source.pages.front();
  ASSERT_EQ(page.height, 2);
  ASSERT_EQ(page.width, 3);
  EXPECT_FALSE(page.cells[0].seeThrough);
  EXPECT_TRUE(page.cells[2].seeThrough);  // top right corner: clear
  EXPECT_FALSE(page.cells[2].keepAttr);
  EXPECT_TRUE(page.cells[3].seeThrough);  // bottom left corner: clear
  EXPECT_FALSE(page.cells[3].keepAttr);
  EXPECT_TRUE(page.cells[4].keepAttr);
  EXPECT_EQ(page.cells[5].attr, 0x08);
}

std::string shippedSource() {
  return test_support::hostFileBytes(QUOTEWELL_SOURCE_DIR "/help/darera.hs");
}

TEST(ShippedHelp, CompilesAndEveryLinkLeadsToAPage) {
  const auto source = helpc::parseSource(shippedSource());
  EXPECT_TRUE(helpc::missingTargets(source).empty());
  std::set<std::string> names;
  for (const auto& page : source.pages) names.insert(page.name);
  EXPECT_TRUE(names.count("HELP1"));

  // Through the reader: every page reads, every link target is a page or RETURN, and every
  // page but HELP1 links back to HELP1 and is linked to.
  platform::testing::FakeDos dos;
  ASSERT_TRUE(dos.writeFile("DARERA.HLP", testing::compileHelp(shippedSource())));
  HelpFile file(dos);
  file.setName("dARERA.HLP");
  ASSERT_EQ(file.open(), HelpFile::OpenResult::Ok);
  // Checked only after the loop, since a page may be linked to from one later in name order.
  std::set<std::string> linkedTo;
  bool closes = false;
  for (const auto& name : names) {
    const auto page = file.readPage(name);
    ASSERT_TRUE(page) << name;
    bool backToStart = false;
    for (const auto& link : page->links) {
      // The reader gives targets padded with spaces to eight characters, so the literals here need
      // the padding too.
      if (link.target == "RETURN  ") {
        closes = true;
        continue;
      }
      EXPECT_TRUE(file.readPage(link.target)) << name << " -> " << link.target;
      linkedTo.insert(link.target);
      backToStart = backToStart || link.target == "HELP1   ";
    }
    if (name != "HELP1") {
      EXPECT_TRUE(backToStart) << name;
    }
  }
  for (const auto& name : names)
    if (name != "HELP1") {
      // The source's names are not padded; topicName brings them to the form held in linkedTo.
      EXPECT_TRUE(linkedTo.count(topicName(name))) << name;
    }
  EXPECT_TRUE(closes);
}

// Every page can be reached from the start page by following links, and the source gives no
// warning (the build would refuse it).
TEST(ShippedHelp, EveryPageIsReachedFromTheStartPage) {
  const auto source = helpc::parseSource(shippedSource());
  EXPECT_TRUE(source.warnings.empty());
  // The pointers lead into source.pages, which must stay unchanged while the map is in use.
  std::map<std::string, const helpc::SourcePage*> pages;
  for (const auto& page : source.pages) pages[page.name] = &page;
  std::set<std::string> reached{"HELP1"};
  std::vector<std::string> toVisit{"HELP1"};
  while (!toVisit.empty()) {
    const auto found = pages.find(toVisit.back());
    toVisit.pop_back();
    if (found == pages.end()) continue;  // RETURN
    std::vector<std::string> targets;
    for (const auto& link : found->second->links) targets.push_back(link.target);
    // A parsed page keeps next apart from its links, so both must be followed.
    if (found->second->next) targets.push_back(*found->second->next);
    // A name is queued only when first reached, so pages that link back to HELP1 do not keep the
    // loop going.
    for (const auto& target : targets)
      if (reached.insert(target).second) toVisit.push_back(target);
  }
  for (const auto& [name, page] : pages) EXPECT_TRUE(reached.count(name)) << name;
}

TEST(ShippedHelp, TheBuildMadeDareraHlp) {
  std::ifstream built(QUOTEWELL_BINARY_DIR "/DARERA.HLP", std::ios::binary);
  if (!built) GTEST_SKIP() << "DARERA.HLP not built yet";
  const std::string bytes{std::istreambuf_iterator<char>(built), std::istreambuf_iterator<char>()};
  // Needs the writer to give the same bytes for the same source, and fails if the built file is
  // older than a change to either.
  EXPECT_EQ(bytes, testing::compileHelp(shippedSource()));
}

}  // namespace
}  // namespace help
