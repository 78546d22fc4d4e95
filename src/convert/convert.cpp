// CONVERT: the row after a quote header into one price line, by the fraction rules or by the
// decimal form.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/conversion_data.hpp"
#include "convert/price.hpp"
#include "convert/price_output.hpp"
#include "platform/ctrl_break.hpp"

namespace convert {

using platform::trimRight;

namespace {

using platform::decide;

// A fraction rule of a row quoted in fractions: when `blankColumn` is a blank, WHOLE comes from
// the columns `wholeFrom` to `wholeTo`; when `slashColumn` then holds "/", NUMER and DENOM come
// from the single columns after and before it.
struct FractionRule {
  std::size_t blankColumn;
  std::size_t wholeFrom;
  std::size_t wholeTo;
  std::size_t slashColumn;
  std::size_t numerColumn;
  std::size_t denomColumn;
};

constexpr std::array<FractionRule, 3> kFractionRules{{
    {52, 46, 52, 54, 53, 55},
    {53, 47, 53, 55, 54, 56},
    {54, 48, 54, 56, 55, 57},
}};

// The fourth rule: a fraction alone, its "/" in column 52.
constexpr std::size_t kAloneSlashColumn = 52;
constexpr std::size_t kAloneNumerColumn = 51;
constexpr std::size_t kAloneDenomColumn = 53;

// The columns are fixed, so each call chooses its way of reading at compile time.
template <std::size_t From, std::size_t To>
void setFrom(Price& item, const Text<76>& line) {
  static_assert(From >= 1 && From <= To && To <= Text<76>::kLength);
  item = priceValueAt<From - 1, To - From + 1>(line.view());
}

template <std::size_t Column>
void setFrom(Price& item, const Text<76>& line) {
  setFrom<Column, Column>(item, line);
}

template <FractionRule Rule>
void runFractionRule(ConversionData& d) {
  const Text<76>& line = d.QUOTELINE;
  if (!decide(line.column(Rule.blankColumn) == ' ')) return;
  setFrom<Rule.wholeFrom, Rule.wholeTo>(d.WHOLE, line);
  d.PRICE = d.WHOLE;
  if (decide(line.column(Rule.slashColumn) == '/')) {
    setFrom<Rule.numerColumn>(d.NUMER, line);
    setFrom<Rule.denomColumn>(d.DENOM, line);
    d.PRICE = fractionValue(d.WHOLE, d.NUMER, d.DENOM);
  }
}

void runFractionRules(ConversionData& d) {
  runFractionRule<kFractionRules[0]>(d);
  runFractionRule<kFractionRules[1]>(d);
  runFractionRule<kFractionRules[2]>(d);
  if (decide(d.QUOTELINE.column(kAloneSlashColumn) == '/')) {
    setFrom<kAloneNumerColumn>(d.NUMER, d.QUOTELINE);
    setFrom<kAloneDenomColumn>(d.DENOM, d.QUOTELINE);
    d.PRICE = fractionValue(d.WHOLE, d.NUMER, d.DENOM);
  }
}

// Whether the rules below set WHOLE again in this call, whatever they find: a row in the decimal
// form does, and so does a fraction rule whose blank column is a blank. WHOLE from the columns 44
// to 51 is then never read, so it is not worked out (bench/README.md, "Fourth round", "WHOLE from
// columns 44 to 51").
bool wholeSetAgain(const Text<76>& line) {
  if (line.column(13) == '.') return true;
  for (const FractionRule& rule : kFractionRules)
    if (line.column(rule.blankColumn) == ' ') return true;
  return false;
}

}  // namespace

bool outputIsOn(const Text<60>& outName) {
  // OUTNAME reads "NONE" when its first four characters, with a to z made capitals, are "NONE" and
  // only blanks follow. The first four are compared as one word, which settles almost every name
  // without trimming the 60 characters (bench/README.md, "Fourth round", "output switch"). Clearing
  // bit 5 makes n, o and e capitals, and turns no other character into N, O or E.
  constexpr std::string_view kNone = "NONE";
  constexpr auto kNoneWord = std::bit_cast<std::uint32_t>(std::array{'N', 'O', 'N', 'E'});
  constexpr auto kCapitals =
      std::bit_cast<std::uint32_t>(std::array<unsigned char, 4>{0xDF, 0xDF, 0xDF, 0xDF});
  const std::string_view name = outName.view();
  std::uint32_t first = 0;
  std::memcpy(&first, name.data(), sizeof first);
  if ((first & kCapitals) != kNoneWord) return true;
  return !trimRight(name.substr(kNone.size())).empty();
}

namespace {

// Every row's price line. The default one (Quicken's into a file emptied at the start) and a
// dated format's usual one are composed here and appended by the one append built into this
// function, as they were before other formats gave the append more callers; the dated line is
// composed out of line, so that the scan stays as small as it was (bench/README.md, "The price
// formats"). Every other case is written by writeFormattedLine.
[[gnu::flatten]] void writePriceLine(ConversionData& d, std::string_view tickerColumns) {
  if (d.output.plain()) {
    composePriceLine(d.PRICELINE.bytes(), tickerColumns, d.PRICE);
  } else if (!composeFormattedLine(d, tickerColumns)) {
    return;
  }
  files::APPENDLINE(d.PRICES);
}

}  // namespace

void CONVERT(ConversionData& d) {
  files::READNEXT(d.CAPTURE);
  d.FOUND = 1;
  // A capture that DOS refused to read may have left the record holding the header, or a row cut
  // short: a price made from it would be invented.
  if (d.CAPTURE.readRefusal() != platform::kNoError) return;
  // OUTNAME is settled at start-up, so it reads the same at both decisions.
  const bool outputOn = outputIsOn(d.OUTNAME);
  if (decide(outputOn)) openPriceFile(d);
  d.screens.showText(d.LINEFIELD, d.QUOTELINE.view());
  if (decide(!outputOn)) return;

  const Text<76>& line = d.QUOTELINE;
  if (decide(line.column(66) != '.') && !wholeSetAgain(line)) setFrom<44, 51>(d.WHOLE, line);
  if (decide(line.column(13) != '.')) runFractionRules(d);
  if (decide(line.column(13) == '.')) {
    setFrom<7, 16>(d.WHOLE, line);
    d.PRICE = d.WHOLE;
  }
  writePriceLine(d, line.view().substr(0, kLongestTicker));
}

}  // namespace convert
