// Writing a price line in the run's format, and adding to a price file without repeating the
// prices it holds.
#include "convert/price_output.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/conversion_data.hpp"
#include "platform/dos_text.hpp"

namespace convert {

using platform::trimRight;

void setPriceDate(PriceOutput& out, std::string date) {
  out.date = std::move(date);
  out.line = datedLineOf(out.format, out.date);
}

// This and writeFormattedLine stay out of CONVERT, so that CONVERT is small enough to be built
// into the scan, which runs it for every row.
[[gnu::noinline]] void openPriceFile(ConversionData& d) {
  if (!d.output.append) {
    files::CREATEFILE(d.PRICES);
  } else if (!d.PRICES.isOpen()) {
    files::openToAppend(d.PRICES);
  }
}

namespace {

constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
constexpr bool kWords = std::endian::native == std::endian::little;

// The six ticker columns as one word, the first in its lowest byte, two blanks after them.
// Loaded in two pieces put together in a register: a word stored piece by piece in memory and
// read back whole waits for the stores (bench/README.md, "The price formats").
std::uint64_t tickerWord(std::string_view columns) {
  std::uint32_t first = 0;
  std::uint16_t last = 0;
  std::memcpy(&first, columns.data(), sizeof first);
  std::memcpy(&last, columns.data() + sizeof first, sizeof last);
  return first | std::uint64_t{last} << 32 | (kEightBlanks & 0xFFFF000000000000);
}

}  // namespace

std::string_view tickerOf(std::string_view columns) {
  if constexpr (kWords) {
    if (columns.size() >= kLongestTicker) {
      // The highest byte that is not a blank ends the ticker.
      const std::uint64_t differing = tickerWord(columns) ^ kEightBlanks;
      const std::size_t length =
          differing == 0 ? 0 : 8 - static_cast<std::size_t>(std::countl_zero(differing)) / 8;
      return columns.substr(0, length);
    }
  }
  return tickerOfPlain(columns);
}

std::string_view tickerOfPlain(std::string_view columns) {
  return trimRight(columns.substr(0, kLongestTicker));
}

[[gnu::noinline]] void writeFormattedLine(ConversionData& d, std::string_view tickerColumns) {
  PriceOutput& out = d.output;
  if (out.withheld) {
    out.last = LineOutcome::Withheld;
    return;
  }
  const std::string_view ticker = tickerOf(tickerColumns);
  const FormatKind kind = out.format.kind;
  const std::string_view commodity = out.map.nameOf(ticker);
  // A ticker as it stands in the row is looked at as one word.
  const bool fromRow = commodity.data() == tickerColumns.data();
  const CommodityFacts facts = kWords && fromRow && tickerColumns.size() >= kLongestTicker
                                   ? factsOfWord(tickerWord(tickerColumns), commodity.size())
                                   : factsOf(commodity);
  if (const CommodityFit fit = fitOf(kind, commodity, facts); fit != CommodityFit::Fits) {
    out.last = LineOutcome::NotWritable;
    out.lastFit = fit;
    out.lastTicker = ticker;
    d.files.tell(d.PRICES, files::FileContext::Step::LineWithheld, 0);
    return;
  }
  std::string key;
  if (out.append && takesDate(kind)) {
    key = priceKey(out.format, out.date, commodity);
    if (out.held.contains(key)) {
      out.last = LineOutcome::AlreadyHeld;
      ++out.heldAlready;
      return;
    }
  }
  if (out.lastLineOpen) {
    files::endLastLine(d.PRICES);
    out.lastLineOpen = false;
    out.endedLastLine = true;
  }
  if (out.headerDue) {
    d.PRICELINE = headerLine(kind);
    files::APPENDLINE(d.PRICES);
    out.headerDue = false;
    ++out.headersWritten;
  }
  if (takesDate(kind)) {
    // The ticker itself lies in a row of 76 columns, so eight bytes from its start can be read.
    composeDatedLine(d.PRICELINE.bytes(), out.line, commodity, facts, d.PRICE, fromRow);
  } else {
    composePriceLine(d.PRICELINE.bytes(), tickerColumns.substr(0, kLongestTicker), d.PRICE);
  }
  files::APPENDLINE(d.PRICES);
  out.last = LineOutcome::Written;
  if (!key.empty()) out.held.insert(std::move(key));
}

namespace {

// The run's usual case in a dated format: a file emptied at the start, no ticker map, the
// header written already.
bool commonDatedCase(const PriceOutput& out) {
  return takesDate(out.format.kind) && !out.append && out.map.empty() && !out.headerDue &&
         !out.lastLineOpen && !out.withheld;
}

// Whether the first `length` bytes (1 to 8) of a word, the first in its lowest byte, are all
// letters: the usual ticker, which ledger writes without quotes and GnuCash as it stands. The
// rule is factsOfWord's for its letters alone.
bool lettersAlone(std::uint64_t word, std::size_t length) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  // The bytes past `length` become letters.
  const std::uint64_t kept = ~std::uint64_t{0} >> (64 - 8 * length);
  const std::uint64_t filled = (word & kept) | (std::uint64_t{'A'} * kOnes & ~kept);
  // With a capital as its small letter, a byte below 128 is a letter when it is neither below
  // 'a' (the high bit of (x - 'a') & ~x) nor above 'z' (that of x + 127 - 'z').
  const std::uint64_t small = filled | std::uint64_t{0x20} * kOnes;
  const std::uint64_t below = (small - std::uint64_t{'a'} * kOnes) & ~small;
  const std::uint64_t above = small + std::uint64_t{127 - 'z'} * kOnes;
  return ((below | above | filled) & kHigh) == 0;
}

}  // namespace

// The usual case in one function of its own, so that the scan keeps the default format's line
// and the one append built in; the rest, and a ticker that does not fit the format, go to
// writeFormattedLine, which tells why (bench/README.md, "The price formats").
[[gnu::noinline, gnu::flatten]] bool composeFormattedLine(ConversionData& d,
                                                          std::string_view tickerColumns) {
  PriceOutput& out = d.output;
  if (!kWords || tickerColumns.size() < kLongestTicker || !commonDatedCase(out)) [[unlikely]] {
    writeFormattedLine(d, tickerColumns);
    return false;
  }
  const std::uint64_t word = tickerWord(tickerColumns);
  const std::uint64_t differing = word ^ kEightBlanks;
  if (differing == 0) [[unlikely]] {
    writeFormattedLine(d, tickerColumns);  // a price of nothing
    return false;
  }
  const std::size_t length = 8 - static_cast<std::size_t>(std::countl_zero(differing)) / 8;
  const std::string_view commodity = tickerColumns.substr(0, length);
  const FormatKind kind = out.format.kind;
  const bool letters = lettersAlone(word, length);
  const CommodityFacts facts = letters ? CommodityFacts{} : factsOfWord(word, length);
  if ((kind == FormatKind::Beancount || !letters) &&
      fitOf(kind, commodity, facts) != CommodityFit::Fits) [[unlikely]] {
    writeFormattedLine(d, tickerColumns);
    return false;
  }
  composeDatedLine(d.PRICELINE.bytes(), out.line, commodity, facts, d.PRICE, true);
  out.last = LineOutcome::Written;
  return true;
}

}  // namespace convert
