// The forms a price line can take: Quicken's (a quoted ticker and the price, CR LF), and the
// dated ones of ledger and hledger, beancount and GnuCash's price import. Each dated line holds
// the date, the commodity (the ticker, or the name a ticker map gives it), the price text and a
// currency. The same form reads such a line back, so that appending to a price file can leave
// out the prices it holds already.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/price.hpp"

namespace convert {

enum class FormatKind : std::uint8_t { Quicken, Ledger, Beancount, Gnucash };

struct PriceFormat {
  FormatKind kind = FormatKind::Quicken;
  std::string name = "quicken";  // as the user named it: "hledger" is the ledger form
  std::string currency = "USD";
  std::string nameSpace = "NYSE";  // GnuCash's commodity namespace
};

// The format of a name (quicken, ledger, hledger, beancount, gnucash), small letters only.
std::optional<FormatKind> formatNamed(std::string_view name);

// Whether the format's lines carry a date (all but Quicken's).
constexpr bool takesDate(FormatKind kind) {
  return kind != FormatKind::Quicken;
}

// Quicken's lines end in CR LF, as DOS text does; the others are read on Unix hosts and end
// in LF alone.
constexpr bool endsLinesWithCrLf(FormatKind kind) {
  return kind == FormatKind::Quicken;
}

// The line that opens a GnuCash price file, naming its columns; empty for the other formats.
std::string_view headerLine(FormatKind kind);

// The longest commodity name a dated line is made with, so that every line fits the 80
// characters of the price record.
inline constexpr std::size_t kLongestCommodity = 32;
inline constexpr std::size_t kLongestNameSpace = 16;

// Whether a commodity can be written in the format, and if not, why.
enum class CommodityFit : std::uint8_t {
  Fits,
  Empty,           // no ticker at all: a price of nothing
  NotAName,        // beancount: not of its commodity form
  CannotBeQuoted,  // a double quote, a control character or a byte outside ASCII
};
CommodityFit fitOf(FormatKind kind, std::string_view commodity);

// What a commodity's characters are, found in one pass: whether all are letters, whether one
// is a comma, and whether all can stand in a quoted name (printable ASCII, no double quote).
struct CommodityFacts {
  bool letters = true;
  bool comma = false;
  bool quotable = true;
  friend bool operator==(const CommodityFacts&, const CommodityFacts&) = default;
};
CommodityFacts factsOf(std::string_view commodity);
// factsOf of the first `length` (at most 8) bytes of a word, the first in its lowest byte, all
// at once (bench/README.md, "The price formats"); factsOf is its plain twin.
CommodityFacts factsOfWord(std::uint64_t word, std::size_t length);
// fitOf with the facts found already.
CommodityFit fitOf(FormatKind kind, std::string_view commodity, const CommodityFacts& facts);

// Whether a text is a beancount commodity name: a capital, then up to 22 capitals, digits or
// ' . _ -, ending in a capital or a digit; or a single capital.
bool isBeancountCommodity(std::string_view text);

// "YYYY-MM-DD" for a calendar date; nullopt for one that is not (month 13, 30 February).
std::optional<std::string> dateText(int year, int month, int day);

// Stores the dated price line into the record of a price file, cut to the record and
// blank-padded. The commodity fits the format (fitOf) and is at most kLongestCommodity long.
// Ledger's commodity is quoted when it holds anything but letters; a GnuCash field that holds
// a comma is quoted as CSV quotes it. The namespace holds no double quote, comma or blank.
void composeDatedLine(std::span<char> record, const PriceFormat& format, std::string_view date,
                      std::string_view commodity, const Price& price);

// What every dated line of one format and one date shares: what comes before the commodity
// and what follows the price. Made once for each capture's date, so that a line costs only its
// commodity and price (bench/README.md, "The price formats").
struct DatedLine {
  static constexpr std::size_t kPrefixRoom = 32;
  static constexpr std::size_t kSuffixRoom = 8;
  FormatKind kind = FormatKind::Ledger;
  std::string prefix;  // "P 2027-01-02 ", "2027-01-02 price ", "2027-01-02,NYSE,"
  std::string suffix;  // " USD", ",USD"
  // The same, blank-padded to their rooms, to be copied in one fixed-size piece each.
  std::array<char, kPrefixRoom> prefixRoom{};
  std::array<char, kSuffixRoom> suffixRoom{};
};
DatedLine datedLineOf(const PriceFormat& format, std::string_view date);
// composeDatedLine with the shared parts made already: the line built in a blank buffer with
// fixed-size copies where it can be, which bench/README.md, "The price formats", measures.
void composeDatedLine(std::span<char> record, const DatedLine& line, std::string_view commodity,
                      const Price& price);
// The same with the commodity's facts found already. `eightReadable`: eight bytes can be read
// from the commodity's start, so that a short one is copied as one word.
void composeDatedLine(std::span<char> record, const DatedLine& line, std::string_view commodity,
                      const CommodityFacts& facts, const Price& price, bool eightReadable = false);
// Its plain twin, piece by piece, which the tests check it against.
void composeDatedLinePlain(std::span<char> record, const DatedLine& line,
                           std::string_view commodity, const Price& price);

// What tells two prices apart in a price file: the date and the commodity (for GnuCash with
// its namespace). Lines in a file that give the same key are prices of the same thing on the
// same day.
std::string priceKey(const PriceFormat& format, std::string_view date, std::string_view commodity);

// The key of a line read from a price file when the line is a price in this format and in the
// format's currency; nullopt for anything else (a transaction, a comment, another directive,
// a price in another currency). A date written with "/" is the same date as with "-".
std::optional<std::string> priceKeyOfLine(const PriceFormat& format, std::string_view line);

}  // namespace convert
