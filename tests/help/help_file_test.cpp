// The help file reader: names, finding the file, the header and index, and page records,
// on files compiled by helpc in both formats and on hand-made bytes.
#include "help/help_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "help_fixture.hpp"
#include "platform/testing/fake_dos.hpp"

namespace help {
namespace {

using platform::testing::FakeDos;
using testing::compileHelp;
using testing::le16;
using testing::le32;
using testing::oneTopicFile;
using testing::plainRecord;
using Result = HelpFile::OpenResult;

// Three topics whose measurements are worked out below. Markup takes no room on the page: HELP1
// shows "Start page" over "About and Keys", so it is 2 rows high and 14 columns wide.
constexpr std::string_view kSource = R"(colour 1F
style key 1E mono-reverse
page HELP1
place 3 10
text
Start {key:page}
[About>about] and [Keys>KEYS/y]
end
page ABOUT
size 2 7
next HELP1
text
About
end
page KEYS
text
Keys
end
)";

// Runs the same checks on both formats, so that a page reads alike whichever one helpc wrote; the
// cells, which are stored differently, are compared through a lambda.
class HelpFileFormats : public ::testing::TestWithParam<helpc::Format> {};

TEST_P(HelpFileFormats, ReadsPagesAsCompiled) {
  FakeDos dos;
  ASSERT_TRUE(dos.writeFile("DARERA.HLP", compileHelp(kSource, GetParam())));
  HelpFile file(dos);
  // Small letters and no extension: setName adds .HLP, and DOS names do not depend on case.
  file.setName("dARERA");
  ASSERT_EQ(file.open(), Result::Ok);
  EXPECT_EQ(file.format(),
            GetParam() == helpc::Format::First ? FileFormat::First : FileFormat::Second);
  EXPECT_EQ(file.topicCount(), 3u);

  const auto page = file.readPage("help1");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->height, 2);
  // The longest row, "About and Keys", sets the width; "Start page" has 10 characters and gets 4
  // blanks.
  EXPECT_EQ(page->width, 14);
  EXPECT_TRUE(page->fixedPlace());
  EXPECT_EQ(page->fixedTop(), 3);
  EXPECT_EQ(page->fixedLeft, 10);
  // The count is one more than the number of links placed on the page, so two links give 3. ABOUT,
  // further down, has no placed link but a next topic: there the count is 1 and `links` still has
  // one entry.
  ASSERT_EQ(page->linkCount, 3);
  ASSERT_EQ(page->links.size(), 2u);
  // Rows and columns of links count from 1.
  EXPECT_EQ(page->links[0].row, 2);
  EXPECT_EQ(page->links[0].column, 1);
  EXPECT_EQ(page->links[0].length, 5);
  // A blank stands for a link without a key of its own; the second link gets its y from "/y" in
  // the source.
  EXPECT_EQ(page->links[0].key, ' ');
  EXPECT_EQ(page->links[0].target, "ABOUT   ");
  // "About and " takes 10 columns, so Keys begins in column 11.
  EXPECT_EQ(page->links[1].column, 11);
  EXPECT_EQ(page->links[1].length, 4);
  EXPECT_EQ(page->links[1].key, 'y');
  EXPECT_EQ(page->links[1].target, "KEYS    ");

  // "Start page" with "page" in the style; the row padded with blanks in the page colour.
  const auto cell = [&](int i) -> std::pair<char, int> {
    // The first format stores each cell as a character followed by its colour, so cell 6 is at
    // bytes 12 and 13.
    if (page->format == FileFormat::First)
      return {static_cast<char>(page->blockA[2 * i]), page->blockA[2 * i + 1]};
    // The second format stores all characters and then all colours. The page has 2 x 14 = 28
    // cells, so the colour of cell 6 is at byte 34.
    return {static_cast<char>(page->blockA[i]), page->blockA[28 + i]};
  };
  EXPECT_EQ(cell(0), std::make_pair('S', 0x1F));
  // Cells count from 0 along the rows: "Start " fills 0 to 5, cell 13 ends the first row and cell
  // 14 begins the second.
  EXPECT_EQ(cell(6), std::make_pair('p', 0x1E));
  EXPECT_EQ(cell(13), std::make_pair(' ', 0x1F));
  EXPECT_EQ(cell(14), std::make_pair('A', 0x1F));
  // The style's monochrome reverse mark.
  const std::uint8_t reverseMark = page->format == FileFormat::First ? 0x40 : 0x02;
  // Block B has one byte for each cell in both formats, so the cell number is the index without
  // any doubling.
  EXPECT_EQ(page->blockB[6], reverseMark);
  EXPECT_EQ(page->blockB[0], 0);

  const auto about = file.readPage("ABOUT");
  ASSERT_TRUE(about);
  EXPECT_FALSE(about->fixedPlace());
  // The size line decides here: the text alone would need 1 row and 5 columns.
  EXPECT_EQ(about->height, 2);
  EXPECT_EQ(about->width, 7);
  ASSERT_EQ(about->linkCount, 1);
  ASSERT_EQ(about->links.size(), 1u);
  // This entry comes from the page's next line and not from a link in its text.
  EXPECT_EQ(about->links[0].target, "HELP1   ");
}

INSTANTIATE_TEST_SUITE_P(BothFormats, HelpFileFormats,
                         ::testing::Values(helpc::Format::First, helpc::Format::Second));

// The order of the steps matters. The name is cut to 78 characters first, and .HLP is added
// afterwards if the last part has no dot, so 90 letters end up as 82 characters. In the last case
// the cut falls inside the extension and leaves ".HL". A dot in a directory does not count, a dot
// at the end does, and leading blanks stay.
TEST(HelpFile, NamesAreCutTrimmedAndGivenAnExtension) {
  const struct {
    std::string given;
    std::string stored;
  } cases[] = {
      {"dARERA.HLP", "dARERA.HLP"},
      {"dARERA", "dARERA.HLP"},
      {"  HELP   ", "  HELP.HLP"},
      {"D.", "D."},
      {"C:\\DIR.X\\HELP", "C:\\DIR.X\\HELP.HLP"},
      {"", ""},
      {std::string(90, 'A'), std::string(78, 'A') + ".HLP"},
      {std::string(75, 'A') + ".HLPXYZ", std::string(75, 'A') + ".HL"},
  };
  FakeDos dos;
  HelpFile file(dos);
  for (const auto& c : cases) {
    file.setName(c.given);
    EXPECT_EQ(file.name(), c.stored) << c.given;
  }
}

TEST(HelpFile, BadFilesAreNotAvailableEveryTime) {
  // The header is a two-byte mark and a four-byte index offset. The cases below replace one or
  // both and keep the rest of a good file, so that the header alone is to blame.
  const std::string good = compileHelp("page HELP1\ntext\nx\nend\n");
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"five bytes", good.substr(0, 5)},
      {"wrong magic", le16(0x49DF) + good.substr(2)},
      {"index offset 6", le16(0x49E0) + le32(6) + good.substr(6)},
      {"negative index offset", le16(0x49E0) + le32(0xFFFFFFF0u) + good.substr(6)},
      {"index offset past the end", le16(0x49DE) + le32(5000) + good.substr(6)},
  };
  for (const auto& c : cases) {
    FakeDos dos;
    ASSERT_TRUE(dos.writeFile("DARERA.HLP", c.bytes));
    HelpFile file(dos);
    file.setName("DARERA.HLP");
    EXPECT_EQ(file.open(), Result::NotAvailable) << c.what;
    // The second try must give the same answer: a failed first open may not leave the file half
    // open or turn the result into CannotBeFound.
    EXPECT_EQ(file.open(), Result::NotAvailable) << c.what;
    EXPECT_FALSE(file.isOpen()) << c.what;
  }
}

TEST(HelpFile, MissingFileOrNoNameIsNotAvailable) {
  FakeDos dos;
  HelpFile file(dos);
  EXPECT_EQ(file.open(), Result::NotAvailable);
  file.setName("DARERA.HLP");
  EXPECT_EQ(file.open(), Result::NotAvailable);
  EXPECT_EQ(file.open(), Result::NotAvailable);
}

// The program says where it looked only when no file was found at all: a file that is there
// but is no help file is another matter. The last place looked is the installed help's folder.
TEST(HelpFile, FoundNoneOnlyWhenTheSearchFindsNoFile) {
  FakeDos dos;
  dos.setProgramDirectory("C:\\OPT\\BIN");
  HelpFile file(dos);
  file.setName("dARERA");
  EXPECT_FALSE(file.foundNone());
  EXPECT_EQ(file.bareFileName(), "DARERA.HLP");
  EXPECT_EQ(file.installedFolder(), "C:\\OPT\\BIN\\..\\share\\quotewell\\");
  EXPECT_EQ(file.open(), Result::NotAvailable);
  EXPECT_TRUE(file.foundNone());
  ASSERT_TRUE(dos.writeFile("DARERA.HLP", "not a help file"));
  EXPECT_EQ(file.open(), Result::NotAvailable);
  EXPECT_FALSE(file.foundNone());
  ASSERT_TRUE(dos.writeFile("DARERA.HLP", compileHelp("page HELP1\ntext\nx\nend\n")));
  EXPECT_EQ(file.open(), Result::Ok);
  EXPECT_FALSE(file.foundNone());
  dos.setProgramDirectory(std::nullopt);
  EXPECT_FALSE(file.installedFolder());
}

TEST(HelpFile, NoMemoryForTheIndexIsNotAvailableAndLeavesNothingHeld) {
  FakeDos dos;
  ASSERT_TRUE(dos.writeFile("DARERA.HLP", compileHelp("page HELP1\ntext\nx\nend\n")));
  HelpFile file(dos);
  file.setName("DARERA.HLP");
  // Measured after setName, so that the difference seen later is what open itself takes.
  const std::size_t freeBefore = dos.freeMemory();
  // Applies to the next allocation alone, which is why the second open below succeeds.
  dos.failAllocation(1);
  EXPECT_EQ(file.open(), Result::NotAvailable);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(dos.freeMemory(), freeBefore);
  // The next request tries again, and this time the index is taken from the pool.
  EXPECT_EQ(file.open(), Result::Ok);
  EXPECT_LT(dos.freeMemory(), freeBefore);
  // Setting a name gives the index back to the pool, even when the name is the same as before.
  file.setName("DARERA.HLP");
  EXPECT_EQ(dos.freeMemory(), freeBefore);
}

TEST(HelpFile, TheIndexFindsTheTopicsItHolds) {
  const struct {
    const char* what;
    const char* name;  // as given to the help
    const char* file;  // the file's name on disk
    std::string bytes;
    // Checked where it is given. With offset 7 in a 7-byte file the index begins at the end and
    // holds 0 topics. An entry takes 12 bytes, eight for the name and four for the offset, so the
    // 11 of "spare bytes" do not make a second one.
    std::optional<std::size_t> topicCount;
    std::vector<std::string> found;
    // LONGNAM is here because names must match in all eight places after padding; the beginning of
    // a topic's name is not enough.
    std::vector<std::string> notFound;
  } cases[] = {
      {"topics are cut to eight and made capitals",
       "H",
       "H.HLP",
       compileHelp("page LONGNAME\ntext\nx\nend\n"),
       std::nullopt,
       {"longnameIsLonger", "LongName"},
       {"LONGNAM", "HELP1"}},
      {"an index without HELP1 opens but has no start page",
       "DARERA.HLP",
       "DARERA.HLP",
       compileHelp("page OTHER\ntext\nx\nend\n"),
       std::nullopt,
       {"OTHER"},
       {"HELP1"}},
      {"an empty index opens",
       "DARERA.HLP",
       "DARERA.HLP",
       le16(0x49E0) + le32(7) + std::string(1, '\0'),
       0u,
       {},
       {"HELP1"}},
      {"the index is read until fewer than twelve bytes remain",
       "DARERA.HLP",
       "DARERA.HLP",
       compileHelp("page HELP1\ntext\nx\nend\n") + "spare bytes",
       1u,
       {"HELP1"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDos dos;
    ASSERT_TRUE(dos.writeFile(c.file, c.bytes));
    HelpFile file(dos);
    file.setName(c.name);
    ASSERT_EQ(file.open(), Result::Ok);
    if (c.topicCount) {
      EXPECT_EQ(file.topicCount(), *c.topicCount);
    }
    for (const std::string& topic : c.found) EXPECT_TRUE(file.readPage(topic)) << topic;
    for (const std::string& topic : c.notFound) EXPECT_FALSE(file.readPage(topic)) << topic;
  }
}

TEST(HelpFile, MalformedPagesAreNotRead) {
  // Four characters and then four colours, the 8 bytes that a 2 by 2 page needs in block A.
  const std::string cells2x2A = "abcd" + std::string(4, '\x07');
  const std::string cells2x2B(4, '\0');
  const std::string placedLink = [] {
    std::string name = "OTHER   ";
    // The explicit 6 is needed because the fourth byte is zero, where a plain C string would end.
    // With the eight-character target a link record is 14 bytes long.
    return std::string("\x02\x01\x02\x00\x02 ", 6) + name;  // row 2, column 1, length 2
  }();
  // Builds the same record with a place of its own, to test the page's edges. On a page 2 wide,
  // column 2 with length 1 ends at the edge and is good, while length 2 would reach column 3.
  const auto link = [](int row, int column, int length) {
    return std::string{static_cast<char>(row),
                       static_cast<char>(column),
                       static_cast<char>(length),
                       0,
                       2,
                       ' '} +
           "OTHER   ";
  };
  const struct {
    const char* what;
    std::string record;
    // For the limits, take the 2 by 2 page: placed at row 25 it would need row 26, and at column
    // 80 it would need column 81. The 0x80 bit marks the place as fixed, so 0x80 alone means row
    // 0, which is refused because rows count from 1.
    bool readable;
  } cases[] = {
      {"good", plainRecord(2, 2, 0, 0, 2, placedLink, cells2x2A, cells2x2B), true},
      {"link to the edge", plainRecord(2, 2, 0, 0, 2, link(1, 2, 1), cells2x2A, cells2x2B), true},
      {"height 0", plainRecord(0, 2, 0, 0, 0, "", cells2x2A, cells2x2B), false},
      {"height 26", plainRecord(26, 2, 0, 0, 0, "", cells2x2A, cells2x2B), false},
      {"width 81", plainRecord(2, 81, 0, 0, 0, "", cells2x2A, cells2x2B), false},
      {"link past the right edge", plainRecord(2, 2, 0, 0, 2, link(1, 2, 2), cells2x2A, cells2x2B),
       false},
      {"link below the page", plainRecord(2, 2, 0, 0, 2, link(3, 1, 1), cells2x2A, cells2x2B),
       false},
      {"link in row 0", plainRecord(2, 2, 0, 0, 2, link(0, 1, 1), cells2x2A, cells2x2B), false},
      {"link of length 0", plainRecord(2, 2, 0, 0, 2, link(1, 1, 0), cells2x2A, cells2x2B), false},
      {"link records past the end", plainRecord(2, 2, 0, 0, 200, placedLink, cells2x2A, cells2x2B),
       false},
      {"block A too short", plainRecord(2, 2, 0, 0, 0, "", "abcd\x07", cells2x2B), false},
      {"block B too short", plainRecord(2, 2, 0, 0, 0, "", cells2x2A, std::string(3, '\0')), false},
      {"fixed place off the display", plainRecord(2, 2, 0x80 | 25, 1, 0, "", cells2x2A, cells2x2B),
       false},
      {"fixed place in row 0", plainRecord(2, 2, 0x80, 1, 0, "", cells2x2A, cells2x2B), false},
      {"fixed place past column 80", plainRecord(2, 2, 0x80 | 1, 80, 0, "", cells2x2A, cells2x2B),
       false},
      {"stored block over 4000 bytes",
       plainRecord(2, 2, 0, 0, 0, "", cells2x2A + std::string(3996, 'x'), cells2x2B), false},
      {"decoded block over 4000 bytes",
       [] {
         // Run-coded: 17 runs of 255 bytes decode to 4335 bytes from 52 stored.
         std::string a = "\x01";
         // Each run is a zero byte, the byte to repeat and the count, and the explicit 3 keeps the
         // leading zero. After 15 runs the block is 3825 bytes and would still fit; the 16th takes
         // it past 4000.
         for (int i = 0; i < 17; ++i) a += std::string("\0x\xFF", 3);
         // The sizes include the byte in front of each block that tells how it is coded, so block
         // B is 5: that byte and four cells. Block B is good here, which leaves block A as the
         // reason for the refusal.
         return le16(static_cast<unsigned>(a.size())) + le16(5) + le16(0) +
                std::string("\x02\x02\x00\x00\x00", 5) + a + std::string(5, '\0');
       }(),
       false},
      {"run cut short",
       le16(4) + le16(5) + le16(0) + std::string("\x02\x02\x00\x00\x00", 5) +
           std::string("\x01\0x", 3) + std::string(5, '\0'),
       false},
      {"record cut short", plainRecord(2, 2, 0, 0, 0, "", cells2x2A, cells2x2B).substr(0, 9),
       false},
  };
  for (const auto& c : cases) {
    FakeDos dos;
    ASSERT_TRUE(dos.writeFile("DARERA.HLP", oneTopicFile("HELP1", c.record)));
    HelpFile file(dos);
    file.setName("DARERA.HLP");
    // Opening reads the header and index but not the pages, so a file with a bad page still opens
    // and the fault shows when that page is asked for.
    ASSERT_EQ(file.open(), Result::Ok) << c.what;
    EXPECT_EQ(file.readPage("HELP1").has_value(), c.readable) << c.what;
  }
}

TEST(HelpFile, ARecordOffsetPastTheEndIsNotRead) {
  FakeDos dos;
  // The offset is large but still positive as a signed 32-bit number, so this tests the check
  // against the file's end and not one for negative values.
  ASSERT_TRUE(dos.writeFile("DARERA.HLP", le16(0x49E0) + le32(7) + std::string(1, '\0') +
                                              "HELP1   " + le32(0x7FFFFFF0u)));
  HelpFile file(dos);
  file.setName("DARERA.HLP");
  ASSERT_EQ(file.open(), Result::Ok);
  EXPECT_FALSE(file.readPage("HELP1"));
}

class HelpFileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory exists for each test in this group, but the help file is put there by the
    // tests that want it.
    std::filesystem::create_directory(std::filesystem::path(dos.hostDirectory()) / "HLPDIR");
    help = compileHelp("page HELP1\ntext\nx\nend\n");
  }
  FakeDos dos;
  std::string help;
};

TEST_F(HelpFileSearch, FoundAlongPathThenGoneCannotBeFound) {
  ASSERT_TRUE(dos.writeFile("HLPDIR\\DARERA.HLP", help));
  // The search must get past a directory that does not exist and an empty entry before it comes to
  // HLPDIR.
  dos.setEnvironment("PATH", "NOWHERE;;HLPDIR");
  HelpFile file(dos);
  file.setName("dARERA.HLP");
  ASSERT_EQ(file.open(), Result::Ok);
  // The name now holds the path where the file was found, with the letters as they were given;
  // later opens use this path.
  EXPECT_EQ(file.name(), "HLPDIR\\dARERA.HLP");
  file.close();

  ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(dos.hostDirectory()) / "HLPDIR" /
                                      "DARERA.HLP"));
  // A copy elsewhere on the search is not looked for again.
  ASSERT_TRUE(dos.writeFile("DARERA.HLP", help));
  // CannotBeFound, unlike NotAvailable, is for a file that has been opened before and is now gone
  // from its path.
  EXPECT_EQ(file.open(), Result::CannotBeFound);
  EXPECT_EQ(file.open(), Result::CannotBeFound);
}

TEST_F(HelpFileSearch, ReopenedByItsPathKeepsTheIndexAndRememberedLinks) {
  ASSERT_TRUE(dos.writeFile("HLPDIR\\DARERA.HLP", help));
  // The entry already ends in a backslash, so the name checked below must not get a second one.
  dos.setEnvironment("PATH", "HLPDIR\\");
  HelpFile file(dos);
  file.setName("DARERA.HLP");
  ASSERT_EQ(file.open(), Result::Ok);
  EXPECT_EQ(file.name(), "HLPDIR\\DARERA.HLP");
  // Each topic starts with link 1 remembered; 0, as for NOTHERE below, means that the index has no
  // such topic.
  EXPECT_EQ(file.rememberedLink("HELP1"), 1);
  file.setRememberedLink("help1", 4);
  file.close();
  EXPECT_EQ(file.open(), Result::Ok);
  // Closing lets go of the file but keeps the index, and the remembered links with it.
  EXPECT_EQ(file.rememberedLink("HELP1"), 4);
  EXPECT_TRUE(file.readPage("HELP1"));
  EXPECT_EQ(file.rememberedLink("NOTHERE"), 0);

  // A new name starts again: the index is read afresh.
  file.close();
  // This is the very path the file was already open under, yet setting it still drops the index,
  // so the remembered 4 goes back to 1.
  file.setName("HLPDIR\\DARERA.HLP");
  ASSERT_EQ(file.open(), Result::Ok);
  EXPECT_EQ(file.rememberedLink("HELP1"), 1);
}

TEST_F(HelpFileSearch, ANameWithADirectoryIsAlsoTriedInTheCurrentDirectory) {
  ASSERT_TRUE(dos.writeFile("DARERA.HLP", help));
  HelpFile file(dos);
  file.setName("NOWHERE\\DARERA");
  ASSERT_EQ(file.open(), Result::Ok);
  // The directory is dropped for this try, and the name keeps the .HLP that setName added.
  EXPECT_EQ(file.name(), "DARERA.HLP");
}

TEST_F(HelpFileSearch, OnlyTheFirst255CharactersOfPathAreSearched) {
  ASSERT_TRUE(dos.writeFile("HLPDIR\\DARERA.HLP", help));
  // "HLPDIR" starts at 250 and is cut to "HLPDI".
  dos.setEnvironment("PATH", std::string(249, 'X') + ";HLPDIR");
  HelpFile file(dos);
  file.setName("DARERA.HLP");
  EXPECT_EQ(file.open(), Result::NotAvailable);
  // One X fewer puts HLPDIR at places 249 to 254, the last six of the 255 that are searched.
  dos.setEnvironment("PATH", std::string(248, 'X') + ";HLPDIR");
  // The same object finds the file now, so a search that failed is made again with the new PATH.
  EXPECT_EQ(file.open(), Result::Ok);
}

TEST(HelpFileSearchOrder, TheProgramsShareFolderIsTriedAfterTheCurrentFolderAndPath) {
  const std::string help = compileHelp("page HELP1\ntext\nx\nend\n");
  // Powers of two, so that a case can join several places with | and the loop below can test each
  // one with &.
  enum Place { Current = 1, OnPath = 2, Share = 4, BesideProgram = 8 };
  // Relative to the program's directory; the full name depends on the fake's host directory and is
  // put together inside the loop.
  const std::string share = "..\\share\\quotewell\\dARERA.HLP";
  const struct {
    const char* what;
    int places;
    bool programKnown;
    std::optional<std::string> found;  // the name the file is opened under; none: not found
  } cases[] = {
      {"everywhere", Current | OnPath | Share, true, "dARERA.HLP"},
      {"on PATH and in share", OnPath | Share, true, "HLPDIR\\dARERA.HLP"},
      {"in share only", Share, true, share},
      {"in share, program's folder unknown", Share, false, std::nullopt},
      {"beside the program only", BesideProgram, true, std::nullopt},
      {"nowhere", 0, true, std::nullopt},
  };
  for (const auto& c : cases) {
    FakeDos dos;
    const std::filesystem::path root(dos.hostDirectory());
    std::filesystem::create_directories(root / "HLPDIR");
    // The blank in MY PREFIX checks that the program's directory is used whole and not cut at a
    // blank.
    std::filesystem::create_directories(root / "MY PREFIX" / "bin");
    std::filesystem::create_directories(root / "MY PREFIX" / "share" / "quotewell");
    const std::pair<Place, const char*> files[] = {
        {Current, "DARERA.HLP"},
        {OnPath, "HLPDIR\\DARERA.HLP"},
        {Share, "MY PREFIX\\share\\quotewell\\DARERA.HLP"},
        {BesideProgram, "MY PREFIX\\bin\\DARERA.HLP"},
    };
    for (const auto& [place, name] : files) {
      if (c.places & place) {
        ASSERT_TRUE(dos.writeFile(name, help)) << name;
      }
    }
    dos.setEnvironment("PATH", "NOWHERE;HLPDIR");
    const auto program = dos.fullPath("MY PREFIX\\bin");
    ASSERT_TRUE(program);
    // Without a known program directory the share folder cannot be worked out, so a file that lies
    // there is not found.
    dos.setProgramDirectory(c.programKnown ? program : std::nullopt);

    HelpFile file(dos);
    file.setName("dARERA.HLP");
    if (!c.found) {
      EXPECT_EQ(file.open(), Result::NotAvailable) << c.what;
      continue;
    }
    ASSERT_EQ(file.open(), Result::Ok) << c.what;
    // The share case gets the program's directory in front, with the ".." left in the name as it
    // is; the other names are compared as they stand in the table.
    const std::string expected = *c.found == share ? *program + "\\" + share : *c.found;
    EXPECT_EQ(file.name(), expected) << c.what;
    EXPECT_TRUE(file.readPage("HELP1")) << c.what;
  }
}

}  // namespace
}  // namespace help
