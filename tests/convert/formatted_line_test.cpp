// The quick way of a dated format's usual line against the writer of every case: over one table
// of rows (tickers that need quotes, a map or a refusal, every byte in a ticker) in every format,
// with and without a ticker map and appending, both must leave the same price file and tell the
// same of each line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/conversion_data.hpp"
#include "convert/price_output.hpp"
#include "files/file_context.hpp"
#include "files/line_file.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "screen/screens.hpp"

namespace convert {
namespace {

struct Setting {
  FormatKind kind;
  bool mapped;
  bool append;
};

// What a writer told of one line.
struct Told {
  LineOutcome last;
  CommodityFit fit;
  std::string ticker;
  std::uint64_t heldAlready;
  std::uint64_t headersWritten;
  bool operator==(const Told&) const = default;
};

std::vector<std::string> tickerTable() {
  std::vector<std::string> tickers = {
      "IBM",  "BRK.B", "3M",   "BR K",  "ABCDEF", "A", "Z",     "ibm",   "Ab",   "",
      " IBM", "A,B",   "A\"B", "AB\tC", "@",      "[", "`",     "{",     "AZaz", "X-1",
      "A_B",  "A'B",   "MMM",  "BRK-B", "ABCDE1", "a", "\x80X", "X\xff", "Q.",   "Q1"};
  // Every byte between two letters, which decides alone whether the ticker is letters.
  for (int byte = 0; byte < 256; ++byte) tickers.push_back(std::string("A") + char(byte) + "C");
  return tickers;
}

constexpr std::int64_t kPrices[] = {112500,       0,   1, 500, -500, 52375, 99999999999,
                                    -99999999999, 1000};

using Writer = void (*)(ConversionData&, std::string_view);

// Runs the writer on every row of the table into a new price file; gives the file and what was
// told of each line.
std::pair<std::string, std::vector<Told>> written(const Setting& setting, Writer writer) {
  platform::testing::FakeDos dos;
  platform::testing::FakePc pc;
  files::FileContext files{dos};
  screen::Screens screens{pc, dos};
  ConversionData data{files, screens};
  data.OUTNAME = "P";
  PriceOutput& out = data.output;
  out.format.kind = setting.kind;
  out.format.name = "any";
  out.format.currency = "EUR";
  out.append = setting.append;
  if (setting.mapped) {
    out.map.add("BRK.B", "BRK-B");
    out.map.add("3M", "MMM");
  }
  // As the start-up leaves it for a file that is new.
  if (takesDate(setting.kind)) setPriceDate(out, "2027-01-02");
  out.headerDue = !headerLine(setting.kind).empty();
  data.PRICES.setLineEnd(endsLinesWithCrLf(setting.kind) ? files::LineFile::LineEnd::CrLf
                                                         : files::LineFile::LineEnd::Lf);
  openPriceFile(data);

  std::vector<Told> told;
  std::size_t nth = 0;
  for (const std::string& ticker : tickerTable()) {
    // The ticker columns, and more of the row after them, as CONVERT hands them over.
    std::string row = ticker;
    row.resize(kLongestTicker, ' ');
    row += "   41.375  41 3/8";
    data.QUOTELINE = row;
    data.PRICE = Price::fromScaled(kPrices[nth++ % std::size(kPrices)]);
    writer(data, data.QUOTELINE.view().substr(0, kLongestTicker));
    told.push_back({out.last, out.lastFit, out.lastTicker, out.heldAlready, out.headersWritten});
  }
  return {dos.readFile("P").value_or("(no file)"), told};
}

std::string settingName(const ::testing::TestParamInfo<Setting>& setting) {
  const char* const names[] = {"Quicken", "Ledger", "Beancount", "Gnucash"};
  return std::string(names[static_cast<int>(setting.param.kind)]) +
         (setting.param.mapped ? "Mapped" : "") + (setting.param.append ? "Appending" : "");
}

class QuickWriter : public ::testing::TestWithParam<Setting> {};

TEST_P(QuickWriter, WritesAndTellsWhatThePlainTwinDoes) {
  // As the conversion writes a row's line: composed the quick way and appended, or written by
  // the writer of every case.
  const auto quick = [](ConversionData& data, std::string_view tickerColumns) {
    if (composeFormattedLine(data, tickerColumns)) files::APPENDLINE(data.PRICES);
  };
  const auto [quickFile, quickTold] = written(GetParam(), quick);
  const auto [plainFile, plainTold] = written(GetParam(), writeFormattedLine);
  EXPECT_EQ(quickFile, plainFile);
  ASSERT_EQ(quickTold.size(), plainTold.size());
  const std::vector<std::string> tickers = tickerTable();
  for (std::size_t i = 0; i < quickTold.size(); ++i)
    EXPECT_EQ(quickTold[i], plainTold[i]) << "ticker \"" << tickers[i] << "\"";
  // The table writes lines in every setting, and leaves some out in the formats that refuse.
  EXPECT_GT(plainFile.size(), 1000u);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, QuickWriter,
                         ::testing::Values(Setting{FormatKind::Ledger, false, false},
                                           Setting{FormatKind::Ledger, true, false},
                                           Setting{FormatKind::Ledger, false, true},
                                           Setting{FormatKind::Beancount, false, false},
                                           Setting{FormatKind::Beancount, true, false},
                                           Setting{FormatKind::Gnucash, false, false},
                                           Setting{FormatKind::Gnucash, true, false},
                                           Setting{FormatKind::Gnucash, false, true},
                                           Setting{FormatKind::Quicken, false, true}),
                         settingName);

}  // namespace
}  // namespace convert
