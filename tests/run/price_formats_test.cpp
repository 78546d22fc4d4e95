// Whole runs in each price format: the exact bytes of the price file for one capture whose
// tickers need quoting and mapping, with and without a ticker map; adding to a price file
// without repeating its prices; the date each capture's lines carry; and the settings refused
// before the run starts.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "failures/diagnostics.hpp"
#include "run/price_settings.hpp"
#include "run/run_report.hpp"
#include "run_fixture.hpp"
#include "support/crlf_lines.hpp"

namespace run::testing {
namespace {

// A row quoted in decimals: the ticker in columns 1 to 6 and the price with its point in
// column 13.
std::string decimalRow(const std::string& ticker, const std::string& price) {
  // The price must have a point with at most six characters before it, and the ticker at most six
  // characters, because both paddings are unsigned subtractions. For "112.500" the point is at
  // index 3, so 12 - 6 - 3 gives three blanks; the whole part then fills indexes 9 to 11 and the
  // point lands on index 12, which is column 13.
  const std::size_t point = price.find('.');
  std::string row = ticker + std::string(6 - ticker.size(), ' ');
  return row + std::string(12 - row.size() - point, ' ') + price;
}

// IBM, a ticker with a point, one that starts with a digit, six letters, and one with a blank
// inside; the last at a negative price.
const std::string kCapture = test_support::crlfLines(
    {"DJNR CURRENT QUOTES", kHeader, decimalRow("IBM", "112.500"), kHeader,
     decimalRow("BRK.B", "41.375"), kHeader, decimalRow("3M", "96.000"), kHeader,
     decimalRow("FIDSPX", "12.345"), kHeader, decimalRow("BR K", "-0.500"), "END"});
// The map's own syntax is tested along with the names: a comment, an empty line, blanks around the
// equals sign in "3M = MMM", and a blank inside a ticker. The mapped cases below expect MMM
// without blanks, so those around the sign are dropped, while the one inside "BR K" is part of the
// key.
const std::string kMap = "# the names my accounts know\nBRK.B=BRK-B\n\n3M = MMM\nBR K=BRKK\n";

// The outcome of a whole headless run: the price file, standard error and the closing line.
struct Outcome {
  // When this is set the run was not made, so prices, said and closing keep their empty defaults.
  std::optional<std::string> refusal;
  std::optional<std::string> prices;
  std::string said;
  std::string closing;
};

// Makes one run from settings to closing line. A refusal returns before the procedure starts, so
// the price file is as the test left it. Warnings in the choice are not passed on; the test of a
// date after today reads them from choosePriceOutput directly.
Outcome runWith(RunFixture& f, const PriceSettings& settings) {
  Outcome outcome;
  failures::Diagnostics diagnostics(f.dos);
  // Headless diagnostics write each line when it happens, so the text falls between the start and
  // the end of the capture of standard error. Held lines would wait for a writeHeld call, which is
  // not made here, and said would stay empty.
  diagnostics.setHeadless();
  // Today is passed in as a fixed moment, 3 January 2027 at 9:00, so no result depends on the
  // host's clock. The date 2027-01-02 that most tests give is the day before and draws no warning.
  PriceChoice choice = choosePriceOutput(settings, f.files, {2027, 1, 3, 9, 0});
  if (choice.refusal) {
    outcome.refusal = choice.refusal;
    return outcome;
  }
  // The output goes into the program data before the run, as the procedure gets no settings of its
  // own and finds the format, names and date there.
  f.data.output = std::move(choice.output);
  RunReport report(f.data, diagnostics);
  ::testing::internal::CaptureStderr();
  f.runWatchedBy(report);
  outcome.said = ::testing::internal::GetCapturedStderr();
  // runWatchedBy has closed the line files by now, so this reads the finished price file. A run
  // that made no file D leaves nullopt here, which differs from an empty file.
  outcome.prices = f.dos.readFile("D");
  outcome.closing = report.closingLine();
  return outcome;
}

// What the price file's steps told of how its reading ended, in a run with no report: each
// step with its code. The steps are what the run's one observer hears.
using Step = files::FileContext::Step;
// The defaulted equality lets EXPECT_EQ compare whole vectors of steps, so order, number and codes
// are checked in one go.
struct ToldStep {
  Step step;
  files::ErrorCode code;
  bool operator==(const ToldStep&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The step is
// a scoped enumeration with no stream output of its own, hence the cast to its number.
void PrintTo(const ToldStep& t, std::ostream* os) {
  *os << "step " << static_cast<int>(t.step) << " code " << t.code;
}

// Expects settings that are not refused, since the refusal is not looked at. The vector is
// declared before the observer that fills it by reference, so it outlives the observer.
std::vector<ToldStep> readBackSteps(RunFixture& f, const PriceSettings& settings) {
  PriceChoice choice = choosePriceOutput(settings, f.files, {2027, 1, 3, 9, 0});
  f.data.output = std::move(choice.output);
  std::vector<ToldStep> told;
  const files::ObservedSteps observed(
      f.files, [&](const files::LineFile& file, Step step, files::ErrorCode code) {
        // The observer hears the steps of every line file in the context. Comparing addresses
        // keeps the capture's steps out, and of the price file's steps just the two ways its
        // reading back can end are recorded.
        if (&file == &f.data.PRICES && (step == Step::ReadBack || step == Step::ReadBackCut))
          told.push_back({step, code});
      });
  // The observer is still in scope while the procedure runs and while the files are closed, so a
  // step told as late as the closing would be recorded too.
  f.run();
  f.files.closeAll();
  return told;
}

// The tickers of the price lines left out as the format cannot hold them, each as the observer
// heard of it, in a run with no report.
std::vector<std::string> withheldTickers(RunFixture& f, const PriceSettings& settings) {
  // As in readBackSteps, the refusal is not looked at, so the settings must be acceptable; one
  // that was refused would show up as wrong tickers and not as a refusal.
  PriceChoice choice = choosePriceOutput(settings, f.files, {2027, 1, 3, 9, 0});
  f.data.output = std::move(choice.output);
  std::vector<std::string> told;
  const files::ObservedSteps observed(
      f.files, [&](const files::LineFile& file, Step step, files::ErrorCode code) {
        if (step != Step::LineWithheld) return;
        EXPECT_EQ(&file, &f.data.PRICES);
        EXPECT_EQ(code, 0);
        // The output's last outcome and ticker have to be set before the step is told, as the
        // observer reads them at that moment. The ticker is copied into the list because a later
        // row replaces it.
        EXPECT_EQ(f.data.output.last, convert::LineOutcome::NotWritable);
        told.push_back(f.data.output.lastTicker);
      });
  f.run();
  f.files.closeAll();
  return told;
}

// One expected run of kCapture. The currency and namespace are left unset in the settings, so USD
// and NYSE in the expected bytes are the defaults.
struct FormatCase {
  const char* format;
  bool mapped;
  std::optional<std::string> prices;  // nullopt: the run is refused
  std::string said;
  std::string closing;
};

// Names the case by format and map in GoogleTest's messages, in place of a dump of the object's
// bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.format << (c.mapped ? " with the map" : "");
}

class EveryFormat : public ::testing::TestWithParam<FormatCase> {};

// The map file is written in every case but named in the settings just for the mapped ones, so the
// unmapped cases also show that its mere presence changes nothing.
TEST_P(EveryFormat, WritesExactlyTheseBytes) {
  const FormatCase& c = GetParam();
  RunFixture f(platform::testing::Terminal::Absent);
  f.dos.writeFile("DJNR.PRN", kCapture);
  f.dos.writeFile("MAP.TXT", kMap);
  PriceSettings settings;
  settings.format = c.format;
  // A date given with quicken is a refusal in itself, so it is left out there; otherwise the
  // unmapped quicken case could not run and the mapped one would be refused for two reasons at
  // once.
  if (std::string(c.format) != "quicken") settings.date = "2027-01-02";
  if (c.mapped) settings.mapFile = "MAP.TXT";
  const Outcome outcome = runWith(f, settings);
  // A refused case must also leave no price file behind: the refusal comes before anything is
  // created.
  if (!c.prices) {
    EXPECT_TRUE(outcome.refusal.has_value());
    EXPECT_FALSE(f.dos.readFile("D").has_value());
    return;
  }
  // The text after << is evaluated only when the assertion fails, which is when a refusal is there
  // to be read.
  ASSERT_FALSE(outcome.refusal.has_value()) << *outcome.refusal;
  EXPECT_EQ(outcome.prices, c.prices);
  EXPECT_EQ(outcome.said, c.said);
  EXPECT_EQ(outcome.closing, c.closing);
}

// Names of letters alone stand bare; a point, a digit or a blank brings quotes. Prices lose their
// trailing zeros: 112.500 becomes 112.5 and 96.000 becomes 96. The hledger cases expect the same
// bytes.
const std::string kLedger =
    "P 2027-01-02 IBM 112.5 USD\n"
    "P 2027-01-02 \"BRK.B\" 41.375 USD\n"
    "P 2027-01-02 \"3M\" 96 USD\n"
    "P 2027-01-02 FIDSPX 12.345 USD\n"
    "P 2027-01-02 \"BR K\" -0.5 USD\n";
// Quoting is decided on the mapped name, not on the ticker: MMM and BRKK stand bare where "3M" and
// "BR K" were quoted, while BRK-B still needs quotes for its hyphen.
const std::string kLedgerMapped =
    "P 2027-01-02 IBM 112.5 USD\n"
    "P 2027-01-02 \"BRK-B\" 41.375 USD\n"
    "P 2027-01-02 MMM 96 USD\n"
    "P 2027-01-02 FIDSPX 12.345 USD\n"
    "P 2027-01-02 BRKK -0.5 USD\n";

// Quicken lines end in CR LF, the other formats' in LF alone. The gnucash header is not counted as
// a price line, so six lines close as 5. Unmapped beancount cannot hold 3M or BR K, so 3 of the 5
// rows are written and two are reported; with the map all five fit.
INSTANTIATE_TEST_SUITE_P(
    Formats, EveryFormat,
    ::testing::Values(
        FormatCase{"quicken", false,
                   "\"IBM\",112.5\r\n\"BRK.B\",41.375\r\n\"3M\",96\r\n\"FIDSPX\",12.345\r\n"
                   "\"BR K\",-0.5\r\n",
                   "", "5 price lines written to D."},
        FormatCase{"quicken", true, std::nullopt, "", ""},
        FormatCase{"ledger", false, kLedger, "", "5 price lines (ledger) written to D."},
        FormatCase{"ledger", true, kLedgerMapped, "", "5 price lines (ledger) written to D."},
        FormatCase{"hledger", false, kLedger, "", "5 price lines (hledger) written to D."},
        FormatCase{"hledger", true, kLedgerMapped, "", "5 price lines (hledger) written to D."},
        FormatCase{"beancount", false,
                   "2027-01-02 price IBM 112.5 USD\n"
                   "2027-01-02 price BRK.B 41.375 USD\n"
                   "2027-01-02 price FIDSPX 12.345 USD\n",
                   "quotewell: ticker \"3M\" is not a beancount commodity name; map it with "
                   "--map\n"
                   "quotewell: ticker \"BR K\" is not a beancount commodity name; map it with "
                   "--map\n",
                   "3 price lines (beancount) written to D."},
        FormatCase{"beancount", true,
                   "2027-01-02 price IBM 112.5 USD\n"
                   "2027-01-02 price BRK-B 41.375 USD\n"
                   "2027-01-02 price MMM 96 USD\n"
                   "2027-01-02 price FIDSPX 12.345 USD\n"
                   "2027-01-02 price BRKK -0.5 USD\n",
                   "", "5 price lines (beancount) written to D."},
        FormatCase{"gnucash", false,
                   "date,namespace,symbol,price,currency\n"
                   "2027-01-02,NYSE,IBM,112.5,USD\n"
                   "2027-01-02,NYSE,BRK.B,41.375,USD\n"
                   "2027-01-02,NYSE,3M,96,USD\n"
                   "2027-01-02,NYSE,FIDSPX,12.345,USD\n"
                   "2027-01-02,NYSE,BR K,-0.5,USD\n",
                   "", "5 price lines (gnucash) written to D."},
        FormatCase{"gnucash", true,
                   "date,namespace,symbol,price,currency\n"
                   "2027-01-02,NYSE,IBM,112.5,USD\n"
                   "2027-01-02,NYSE,BRK-B,41.375,USD\n"
                   "2027-01-02,NYSE,MMM,96,USD\n"
                   "2027-01-02,NYSE,FIDSPX,12.345,USD\n"
                   "2027-01-02,NYSE,BRKK,-0.5,USD\n",
                   "", "5 price lines (gnucash) written to D."}),
    [](const auto& testInfo) {
      // GoogleTest allows only letters, digits and underscores in a parameter name and needs each
      // to be unique; format plus suffix gives, for example, ledgerMapped and ledgerAsTheyAre.
      return std::string(testInfo.param.format) + (testInfo.param.mapped ? "Mapped" : "AsTheyAre");
    });

// --- Adding to a price file -------------------------------------------------------------

struct AppendCase {
  const char* format;
  std::string held;   // the price file before the run
  std::string added;  // what the run adds at its end
  std::string closing;
};

TEST(Appending, LeavesOutThePricesTheFileHoldsAndKeepsEverythingElse) {
  // A price counts as held by its date, name and currency, and for gnucash its namespace, not by
  // its amount: BRK.B at 40 stays and the new 41.375 is left out, while 3M under NASDAQ does not
  // stand for 3M under NYSE. In the beancount case the five rows split into 1 written, 2 held and
  // 2 that the format cannot hold; the last are in neither count.
  const AppendCase cases[] = {
      // A journal with a transaction and a comment, and one of the prices already.
      {"ledger",
       "; my prices\n2027-01-02 * Bought\n    Assets:Broker  10 IBM @ 110 USD\n    Assets:Cash\n"
       "P 2027-01-02 \"BRK.B\" 40 USD\n",
       "P 2027-01-02 IBM 112.5 USD\nP 2027-01-02 \"3M\" 96 USD\n"
       "P 2027-01-02 FIDSPX 12.345 USD\nP 2027-01-02 \"BR K\" -0.5 USD\n",
       "4 price lines (ledger) written to D., 1 held already"},
      // The same commodity on another day, or in another currency, is another price; a last
      // line without its line end is ended first.
      {"ledger", "P 2027-01-01 IBM 111 USD\nP 2027-01-02 IBM 112 EUR",
       "\nP 2027-01-02 IBM 112.5 USD\nP 2027-01-02 \"BRK.B\" 41.375 USD\n"
       "P 2027-01-02 \"3M\" 96 USD\nP 2027-01-02 FIDSPX 12.345 USD\n"
       "P 2027-01-02 \"BR K\" -0.5 USD\n",
       "5 price lines (ledger) written to D."},
      {"beancount",
       "option \"title\" \"Mine\"\n2027-01-02 price IBM 100 USD\n2027-01-02 price FIDSPX 12 USD\n",
       "2027-01-02 price BRK.B 41.375 USD\n",
       "1 price line (beancount) written to D., 2 held already"},
      // A file without its header gets none; an empty one gets it.
      {"gnucash", "2027-01-02,NYSE,IBM,1,USD\r\n2027-01-02,NASDAQ,3M,1,USD\r\n",
       "2027-01-02,NYSE,BRK.B,41.375,USD\n2027-01-02,NYSE,3M,96,USD\n"
       "2027-01-02,NYSE,FIDSPX,12.345,USD\n2027-01-02,NYSE,BR K,-0.5,USD\n",
       "4 price lines (gnucash) written to D., 1 held already"},
      {"gnucash", "",
       "date,namespace,symbol,price,currency\n2027-01-02,NYSE,IBM,112.5,USD\n"
       "2027-01-02,NYSE,BRK.B,41.375,USD\n2027-01-02,NYSE,3M,96,USD\n"
       "2027-01-02,NYSE,FIDSPX,12.345,USD\n2027-01-02,NYSE,BR K,-0.5,USD\n",
       "5 price lines (gnucash) written to D."},
      // Quicken's lines have no date: they are only added.
      {"quicken", "\"IBM\",112.5",
       "\r\n\"IBM\",112.5\r\n\"BRK.B\",41.375\r\n\"3M\",96\r\n\"FIDSPX\",12.345\r\n\"BR "
       "K\",-0.5\r\n",
       "5 price lines written to D."},
  };
  for (const AppendCase& c : cases) {
    // Each case gets a fresh fixture and so its own folder; the price file of one case cannot
    // count as held in the next.
    RunFixture f(platform::testing::Terminal::Absent);
    f.dos.writeFile("DJNR.PRN", kCapture);
    f.dos.writeFile("D", c.held);
    PriceSettings settings;
    settings.format = c.format;
    if (std::string(c.format) != "quicken") settings.date = "2027-01-02";
    settings.append = true;
    const Outcome outcome = runWith(f, settings);
    // Comparing with the old text followed by the added text proves that the old bytes are kept to
    // the letter, with their comments, line ends and order, and that new lines come after them.
    EXPECT_EQ(outcome.prices, c.held + c.added) << c.format << ": " << c.held;
    EXPECT_EQ(outcome.closing, c.closing) << c.format << ": " << c.held;
    // Every beancount case here has the same capture without a map, so the same two tickers are
    // reported whatever the file held before.
    if (std::string(c.format) == "beancount") {
      EXPECT_EQ(outcome.said,
                "quotewell: ticker \"3M\" is not a beancount commodity name; map it with --map\n"
                "quotewell: ticker \"BR K\" is not a beancount commodity name; map it with "
                "--map\n");
    } else {
      EXPECT_EQ(outcome.said, "") << c.format;
    }
  }
}

// Three runs share one folder. The map is in force in all of them, so the second run must
// recognise prices by their mapped names, such as BRK-B, as those are what the first run wrote.
TEST(Appending, TheSameCaptureTwiceAddsNothingAndANewPriceAddsOneLine) {
  for (const char* format : {"ledger", "beancount", "gnucash"}) {
    RunFixture first(platform::testing::Terminal::Absent);
    first.dos.writeFile("DJNR.PRN", kCapture);
    first.dos.writeFile("MAP.TXT", kMap);
    PriceSettings settings;
    settings.format = format;
    settings.date = "2027-01-02";
    settings.mapFile = "MAP.TXT";
    settings.append = true;
    // There is no price file yet, so appending starts one. If none came out, the placeholder text
    // makes the comparisons below fail instead of reading an empty optional.
    const std::string once = runWith(first, settings).prices.value_or("(none)");

    // The first fixture owns the folder and has to outlive the second and third; all three live to
    // the end of the loop body.
    RunFixture second(first.dos.hostDirectory(), platform::testing::Terminal::Absent);
    const Outcome again = runWith(second, settings);
    EXPECT_EQ(again.prices, once) << format;
    EXPECT_EQ(again.closing,
              std::string("0 price lines (") + format + ") written to D., 5 held already");

    RunFixture third(first.dos.hostDirectory(), platform::testing::Terminal::Absent);
    // The capture is replaced by the old one plus a row for AAPL. The five earlier prices are
    // held, so one line is added. AAPL is not in the map and keeps its own name.
    third.dos.writeFile(
        "DJNR.PRN", kCapture + test_support::crlfLines({kHeader, decimalRow("AAPL", "41.125")}));
    const Outcome added = runWith(third, settings);
    const std::string expected = std::string(format) == "ledger" ? "P 2027-01-02 AAPL 41.125 USD\n"
                                 : std::string(format) == "beancount"
                                     ? "2027-01-02 price AAPL 41.125 USD\n"
                                     : "2027-01-02,NYSE,AAPL,41.125,USD\n";
    EXPECT_EQ(added.prices, once + expected) << format;
  }
}

TEST(Appending, APriceFileThatIsTheCaptureIsLeftAsItIs) {
  RunFixture f(platform::testing::Terminal::Absent);
  // This line in IN makes D the capture, and D is also where the price lines go, so both names
  // lead to one file. Adding to it would change the very text being read.
  f.dos.writeFile("IN", "INPUT=D\r\n");
  f.dos.writeFile("D", kCapture);
  PriceSettings settings;
  settings.format = "ledger";
  settings.append = true;
  const Outcome outcome = runWith(f, settings);
  EXPECT_EQ(outcome.prices, kCapture);
  EXPECT_EQ(outcome.said,
            "quotewell: the price file D. is the capture; it is left as it is and no price line "
            "is written\n");
}

TEST(Appending, APriceFileThatCannotBeReadBackGetsNothing) {
  RunFixture f(platform::testing::Terminal::Absent);
  f.dos.writeFile("DJNR.PRN", kCapture);
  f.dos.writeFile("D", "P 2027-01-02 IBM 1 USD\n");
  PriceSettings settings;
  settings.format = "ledger";
  settings.date = "2027-01-02";
  settings.append = true;
  // The capture's look-ahead is the first read and holds all of it; the price file's is the
  // second.
  f.dos.failCall(platform::testing::CallKind::Read, 2, platform::kAccessDenied);
  const Outcome outcome = runWith(f, settings);
  // Without reading the old lines the run cannot tell which prices are held, so it adds none, and
  // the bytes already there stay.
  EXPECT_EQ(outcome.prices, "P 2027-01-02 IBM 1 USD\n");
  EXPECT_EQ(outcome.said,
            "quotewell: cannot read back the price file D.: permission denied; no price line is "
            "added to it\n");
}

// Quicken's file is told as read back although its prices are not compared, and an empty file ends
// normally with code 0. With no file at all, no step is told.
TEST(Appending, TheEndOfTheReadBackIsToldOnceWithHowItEnded) {
  struct Case {
    const char* what;
    const char* format;
    std::optional<std::string> held;  // nullopt: no price file yet
    int failingRead;                  // 0: none
    std::vector<ToldStep> told;
  };
  const Case cases[] = {
      {"read to its end",
       "ledger",
       "P 2027-01-02 IBM 1 USD\nP 2027-01-02 X 2 USD\n",
       0,
       {{Step::ReadBack, 0}}},
      {"an empty file", "ledger", "", 0, {{Step::ReadBack, 0}}},
      {"Quicken's lines, which are only added to",
       "quicken",
       "\"IBM\",1\r\n",
       0,
       {{Step::ReadBack, 0}}},
      // The capture's look-ahead is the first read and holds all of it; the price file's is the
      // second.
      {"a refused read",
       "ledger",
       "P 2027-01-02 IBM 1 USD\n",
       2,
       {{Step::ReadBackCut, platform::kAccessDenied}}},
      {"no price file to read", "ledger", std::nullopt, 0, {}},
  };
  for (const Case& c : cases) {
    RunFixture f(platform::testing::Terminal::Absent);
    f.dos.writeFile("DJNR.PRN", kCapture);
    // With nullopt nothing is written, so D does not exist when the run starts; an empty string
    // makes a file of no bytes, which is a different case.
    if (c.held) f.dos.writeFile("D", *c.held);
    PriceSettings settings;
    settings.format = c.format;
    if (std::string(c.format) != "quicken") settings.date = "2027-01-02";
    settings.append = true;
    if (c.failingRead > 0)
      f.dos.failCall(platform::testing::CallKind::Read, c.failingRead, platform::kAccessDenied);
    // The vectors must match in length too, so a step told twice fails as surely as one that is
    // missing.
    EXPECT_EQ(readBackSteps(f, settings), c.told) << c.what;
  }
}

// Each row left out is told once, with its ticker, in every format; the report says each ticker
// once (EveryFormat).
TEST(NotWritable, EachRowLeftOutIsToldWithItsTicker) {
  // Adds 3M a second time at another price, an empty line where a quote row should be, and IBM a
  // second time.
  const std::string capture =
      kCapture + test_support::crlfLines({kHeader, decimalRow("3M", "97.000"), kHeader, "", kHeader,
                                          decimalRow("IBM", "113.000")});
  // The tickers are expected in capture order with repeats, so 3M appears twice for beancount. The
  // empty row has an empty ticker, which each of these formats leaves out. IBM's second row is in
  // no list: a ticker seen before is no reason to withhold a line.
  const struct {
    const char* format;
    std::vector<std::string> told;
  } cases[] = {
      {"beancount", {"3M", "BR K", "3M", ""}},
      {"ledger", {""}},
      {"gnucash", {""}},
  };
  for (const auto& c : cases) {
    RunFixture f(platform::testing::Terminal::Absent);
    f.dos.writeFile("DJNR.PRN", capture);
    PriceSettings settings;
    settings.format = c.format;
    settings.date = "2027-01-02";
    EXPECT_EQ(withheldTickers(f, settings), c.told) << c.format;
  }
}

// --- The date ------------------------------------------------------------------------------

TEST(PriceDate, IsTheDayTheCaptureWasWrittenUnlessGiven) {
  RunFixture f(platform::testing::Terminal::Absent);
  f.dos.writeFile("DJNR.PRN", kCapture);
  // The capture's file time, the DOS clock and the moment runWith passes as today are set apart:
  // the file says 31 December 2026, the other two 3 January 2027. The date in the output therefore
  // shows which one was used.
  f.dos.setFileDateTime(platform::DosDateTime{2026, 12, 31, 23, 59});
  f.dos.setNow({2027, 1, 3, 10, 0});
  PriceSettings settings;
  settings.format = "ledger";
  runWith(f, settings);
  // The first line is 27 characters long with its line end, so just that line is compared.
  EXPECT_EQ(f.dos.readFile("D").value_or("").substr(0, 27), "P 2026-12-31 IBM 112.5 USD\n");
}

// --- Refusals ------------------------------------------------------------------------------

TEST(PriceSettingsTest, ValuesThatCannotBeTakenRefuseTheRun) {
  struct Case {
    PriceSettings settings;
    // The contents of the map file M; with nullopt no M is written, which the NOMAP.TXT case
    // relies on for nothing, as it names a file that no case creates.
    std::optional<std::string> map;
    std::string refusal;
  };
  // Starts from the ledger format, which takes a date, a currency and a map, so that the one
  // change made by the case is what gets refused. Cases about another format overwrite it.
  const auto with = [](auto change) {
    PriceSettings s;
    s.format = "ledger";
    change(s);
    return s;
  };
  const Case cases[] = {
      {with([](auto& s) { s.format = "qif"; }), std::nullopt,
       "--format=qif: not a price format; the formats are quicken, ledger, hledger, beancount "
       "and gnucash"},
      {with([](auto& s) { s.format = "Ledger"; }), std::nullopt,
       "--format=Ledger: not a price format; the formats are quicken, ledger, hledger, "
       "beancount and gnucash"},
      {with([](auto& s) { s.date = "2027-02-30"; }), std::nullopt, "--date=2027-02-30: not a date"},
      {with([](auto& s) { s.date = "2027-1-2"; }), std::nullopt, "--date=2027-1-2: not a date"},
      {with([](auto& s) { s.date = "02/01/2027"; }), std::nullopt, "--date=02/01/2027: not a date"},
      {with([](auto& s) {
         s.format = "quicken";
         s.date = "2027-01-02";
       }),
       std::nullopt,
       "--date: the quicken format has no date; ledger, hledger, beancount and gnucash take one"},
      {with([](auto& s) { s.currency = "usd"; }), std::nullopt,
       "--currency=usd: not a currency code; give three capital letters, such as USD or EUR"},
      {with([](auto& s) { s.currency = "EURO"; }), std::nullopt,
       "--currency=EURO: not a currency code; give three capital letters, such as USD or EUR"},
      {with([](auto& s) {
         s.format = "quicken";
         s.currency = "EUR";
       }),
       std::nullopt,
       "--currency: the quicken format has no currency; ledger, hledger, beancount and gnucash "
       "take one"},
      {with([](auto& s) { s.nameSpace = "AMEX"; }), std::nullopt,
       "--namespace: only the gnucash format has a namespace"},
      {with([](auto& s) {
         s.format = "gnucash";
         s.nameSpace = "NEW YORK";
       }),
       std::nullopt,
       "--namespace=NEW YORK: not a namespace; give up to 16 printable characters without "
       "blanks, commas or quotes, such as NYSE or NASDAQ"},
      {with([](auto& s) {
         s.append = true;
         s.toStandardOutput = true;
       }),
       std::nullopt, "--append: standard output cannot be read back; name the price file with -o"},
      {with([](auto& s) { s.mapFile = "NOMAP.TXT"; }), std::nullopt,
       "cannot read the map file NOMAP.TXT: no such file"},
      {with([](auto& s) { s.mapFile = "M"; }), "IBM=I\nIBM\n", "M line 2: not TICKER=NAME"},
      {with([](auto& s) { s.mapFile = "M"; }), "# x\n=I\n", "M line 2: not TICKER=NAME"},
      {with([](auto& s) { s.mapFile = "M"; }), "IBM=\n", "M line 1: not TICKER=NAME"},
      {with([](auto& s) { s.mapFile = "M"; }), "\n\nABCDEFG=X\n",
       "M line 3: a ticker has at most 6 characters"},
      {with([](auto& s) { s.mapFile = "M"; }), "IBM=" + std::string(33, 'I') + "\n",
       "M line 1: a name has at most 32 characters"},
      {with([](auto& s) { s.mapFile = "M"; }), "IBM=I\"B\n",
       "M line 1: a name may hold only printable ASCII characters other than \""},
      {with([](auto& s) { s.mapFile = "M"; }), "IBM=I\n3M=MMM\nIBM=J\n",
       "M line 3: \"IBM\" is mapped on line 1 already"},
      {with([](auto& s) {
         s.format = "beancount";
         s.mapFile = "M";
       }),
       "3M=3m\n", "M line 1: \"3m\" is not a beancount commodity name"},
      {with([](auto& s) {
         s.format = "quicken";
         s.mapFile = "M";
       }),
       "IBM=I\n",
       "--map: the quicken format has no map; ledger, hledger, beancount and gnucash take one"},
  };
  for (const Case& c : cases) {
    RunFixture f(platform::testing::Terminal::Absent);
    if (c.map) f.dos.writeFile("M", *c.map);
    // No run is made: the choice alone must find the fault. It gets the file context because it
    // reads the map file through it.
    const PriceChoice choice = choosePriceOutput(c.settings, f.files, {2027, 1, 3, 9, 0});
    EXPECT_EQ(choice.refusal, c.refusal);
  }
}

// Today is given as 23:59, the last minute of the day, to show that the comparison is by date and
// not by time: the 4th is late by a minute and still warns, the 3rd does not.
TEST(PriceSettingsTest, ADateAfterTodayIsTakenWithAWarning) {
  RunFixture f(platform::testing::Terminal::Absent);
  PriceSettings settings;
  settings.format = "beancount";
  settings.date = "2027-01-04";
  const PriceChoice choice = choosePriceOutput(settings, f.files, {2027, 1, 3, 23, 59});
  EXPECT_FALSE(choice.refusal.has_value());
  EXPECT_EQ(choice.output.givenDate, "2027-01-04");
  // An assertion that stops the test, since the next check reads the first element.
  ASSERT_EQ(choice.warnings.size(), 1u);
  EXPECT_EQ(choice.warnings[0],
            "--date=2027-01-04 is after today (2027-01-03); ledger does not use a price before "
            "its date");
  settings.date = "2027-01-03";
  EXPECT_TRUE(choosePriceOutput(settings, f.files, {2027, 1, 3, 23, 59}).warnings.empty());
}

}  // namespace
}  // namespace run::testing
