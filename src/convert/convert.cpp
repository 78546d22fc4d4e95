#include <array>

#include "convert/conversion_data.hpp"
#include "convert/decide.hpp"
#include "convert/price.hpp"

namespace convert {
namespace {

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

void setFrom(Price& item, const Text<76>& line, std::size_t from, std::size_t to) {
  item = priceValue(line.view().substr(from - 1, to - from + 1));
}

void setFrom(Price& item, const Text<76>& line, std::size_t column) {
  setFrom(item, line, column, column);
}

void runFractionRules(ConversionData& d) {
  const Text<76>& line = d.QUOTELINE;
  for (const FractionRule& rule : kFractionRules) {
    if (!decide(line.column(rule.blankColumn) == ' ')) continue;
    setFrom(d.WHOLE, line, rule.wholeFrom, rule.wholeTo);
    d.PRICE = d.WHOLE;
    if (decide(line.column(rule.slashColumn) == '/')) {
      setFrom(d.NUMER, line, rule.numerColumn);
      setFrom(d.DENOM, line, rule.denomColumn);
      d.PRICE = fractionValue(d.WHOLE, d.NUMER, d.DENOM);
    }
  }
  if (decide(line.column(kAloneSlashColumn) == '/')) {
    setFrom(d.NUMER, line, kAloneNumerColumn);
    setFrom(d.DENOM, line, kAloneDenomColumn);
    d.PRICE = fractionValue(d.WHOLE, d.NUMER, d.DENOM);
  }
}

}  // namespace

bool outputIsOn(const Text<60>& outName) {
  // OUTNAME reads "NONE" when its first four characters, a to z made capitals, are "NONE" and
  // only blanks follow. Looking at the four first settles almost every name at once, without
  // trimming the 60 characters.
  constexpr std::string_view kNone = "NONE";
  const std::string_view name = outName.view();
  for (std::size_t i = 0; i < kNone.size(); ++i) {
    const char c = name[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kNone[i]) return true;
  }
  return !trimRight(name.substr(kNone.size())).empty();
}

void CONVERT(ConversionData& d) {
  files::READNEXT(d.CAPTURE);
  d.FOUND = 1;
  if (decide(outputIsOn(d.OUTNAME))) files::CREATEFILE(d.PRICES);
  d.screens.showText(d.LINEFIELD, d.QUOTELINE.view());
  if (decide(!outputIsOn(d.OUTNAME))) return;

  const Text<76>& line = d.QUOTELINE;
  if (decide(line.column(66) != '.')) setFrom(d.WHOLE, line, 44, 51);
  if (decide(line.column(13) != '.')) runFractionRules(d);
  if (decide(line.column(13) == '.')) {
    setFrom(d.WHOLE, line, 7, 16);
    d.PRICE = d.WHOLE;
  }
  composePriceLine(d.PRICELINE.bytes(), line.view().substr(0, kLongestTicker), d.PRICE);
  files::APPENDLINE(d.PRICES);
}

}  // namespace convert
