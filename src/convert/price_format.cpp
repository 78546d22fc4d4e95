// The dated price lines: how each format writes one, and how it reads one back.
#include "convert/price_format.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/dos_text.hpp"

namespace convert {

using platform::trimRight;

namespace {

constexpr bool isCapital(char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool isLetter(char c) {
  return isCapital(c) || (c >= 'a' && c <= 'z');
}
constexpr bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
// Printable ASCII: what every format's reader takes as it is.
constexpr bool isPrintable(char c) {
  return c >= ' ' && c <= '~';
}

// Ledger reads a bare commodity of letters alike everywhere; anything else goes in quotes.
bool needsLedgerQuotes(std::string_view commodity) {
  for (const char c : commodity)
    if (!isLetter(c)) return true;
  return false;
}

bool needsCsvQuotes(std::string_view field) {
  return field.find_first_of(",\"") != std::string_view::npos;
}

// Appends to a line being built in a fixed buffer; what does not fit is dropped, which the
// record's length would cut anyway.
class LineBuilder {
 public:
  void add(std::string_view text) {
    const std::size_t n = std::min(text.size(), buffer_.size() - length_);
    std::memcpy(buffer_.data() + length_, text.data(), n);
    length_ += n;
  }
  void add(char c) { add(std::string_view(&c, 1)); }
  void addPrice(const Price& price) {
    if (buffer_.size() - length_ >= kLongestPriceText) {
      length_ +=
          writePriceText(std::span(buffer_).subspan(length_).first<kLongestPriceText>(), price);
      return;
    }
    std::array<char, kLongestPriceText> text;
    add(std::string_view(text.data(), writePriceText(text, price)));
  }
  void addCsvField(std::string_view field) {
    if (!needsCsvQuotes(field)) {
      add(field);
      return;
    }
    add('"');
    for (const char c : field) {
      if (c == '"') add('"');
      add(c);
    }
    add('"');
  }
  std::string_view view() const { return {buffer_.data(), length_}; }

 private:
  // Not cleared: only the bytes up to length_ are ever read.
  std::array<char, 128> buffer_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::size_t length_ = 0;
};

// A word of a line, and whether it stood in double quotes.
struct Word {
  std::string_view text;
  bool quoted = false;
  bool operator==(std::string_view other) const { return !quoted && text == other; }
};

// The blank-separated words of a line; a word in double quotes may hold blanks, and its
// quotes are taken off. A ";" outside quotes starts a comment, which ends the words.
std::vector<Word> wordsOf(std::string_view line) {
  std::vector<Word> words;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    if (line[at] == ';') break;
    if (line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) return {};  // an open quote: not a line of ours
      words.push_back({line.substr(at + 1, close - at - 1), true});
      at = close + 1;
      continue;
    }
    const std::size_t end = std::min(line.find(' ', at), line.size());
    words.push_back({line.substr(at, end - at), false});
    at = end;
  }
  return words;
}

// The fields of a CSV line; a quoted field may hold commas and doubled quotes.
std::optional<std::vector<std::string>> csvFieldsOf(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

// A date as ledger, hledger and beancount write it (year, month and day joined by "-", "/"
// or "."; month and day of one or two digits), as "YYYY-MM-DD"; nullopt for anything else.
std::optional<std::string> dateOfWord(std::string_view word) {
  if (word.size() < 8 || word.size() > 10) return std::nullopt;
  const char separator = word.size() > 4 ? word[4] : ' ';
  if (separator != '-' && separator != '/' && separator != '.') return std::nullopt;
  int parts[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};
  int part = 0;
  for (const char c : word) {
    if (c == separator) {
      if (++part > 2) return std::nullopt;
    } else if (isDigit(c)) {
      parts[part] = parts[part] * 10 + (c - '0');
      ++digits[part];
    } else {
      return std::nullopt;
    }
  }
  if (part != 2 || digits[0] != 4 || digits[1] < 1 || digits[1] > 2 || digits[2] < 1 ||
      digits[2] > 2)
    return std::nullopt;
  return dateText(parts[0], parts[1], parts[2]);
}

// A time of day after a ledger price's date: HH:MM or HH:MM:SS.
bool isTimeWord(const Word& quotedOrNot) {
  if (quotedOrNot.quoted) return false;
  const std::string_view word = quotedOrNot.text;
  if (word.size() != 5 && word.size() != 8) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (i % 3 == 2 ? word[i] != ':' : !isDigit(word[i])) return false;
  }
  return true;
}

bool isNumberWord(const Word& quotedOrNot) {
  if (quotedOrNot.quoted) return false;
  const std::string_view word = quotedOrNot.text;
  if (word.empty()) return false;
  bool digit = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (isDigit(c)) {
      digit = true;
    } else if (!(c == '.' || c == ',' || ((c == '-' || c == '+') && i == 0))) {
      return false;
    }
  }
  return digit;
}

// A price's amount, as the words after the commodity: the number and the currency, in either
// order.
bool amountInCurrency(std::span<const Word> words, std::string_view currency) {
  if (words.size() != 2) return false;
  // A currency may be quoted as any commodity may.
  return (isNumberWord(words[0]) && words[1].text == currency) ||
         (words[0].text == currency && isNumberWord(words[1]));
}

std::optional<std::string> ledgerKey(const PriceFormat& format, std::string_view line) {
  const auto words = wordsOf(line);
  // The "P" has to open the line: a P further in is part of something else.
  if (words.size() < 4 || !(words[0] == "P") || line.front() != 'P') return std::nullopt;
  const auto date = words[1].quoted ? std::nullopt : dateOfWord(words[1].text);
  if (!date) return std::nullopt;
  std::size_t at = 2;
  if (isTimeWord(words[at])) ++at;
  if (words.size() - at != 3) return std::nullopt;
  if (!amountInCurrency(std::span(words).subspan(at + 1), format.currency)) return std::nullopt;
  return priceKey(format, *date, words[at].text);
}

std::optional<std::string> beancountKey(const PriceFormat& format, std::string_view line) {
  const auto words = wordsOf(line);
  if (words.size() != 5 || line.front() == ' ' || !(words[1] == "price")) return std::nullopt;
  // Beancount quotes no commodity, currency or number.
  if (words[0].quoted || words[2].quoted) return std::nullopt;
  const auto date = dateOfWord(words[0].text);
  if (!date || !isNumberWord(words[3]) || !(words[4] == format.currency)) return std::nullopt;
  return priceKey(format, *date, words[2].text);
}

std::optional<std::string> gnucashKey(const PriceFormat& format, std::string_view line) {
  const auto fields = csvFieldsOf(line);
  if (!fields || fields->size() != 5) return std::nullopt;
  const auto date = dateOfWord((*fields)[0]);
  if (!date || !isNumberWord(Word{(*fields)[3]}) || (*fields)[4] != format.currency)
    return std::nullopt;
  PriceFormat asRead = format;
  asRead.nameSpace = (*fields)[1];
  return priceKey(asRead, *date, (*fields)[2]);
}

}  // namespace

std::optional<FormatKind> formatNamed(std::string_view name) {
  if (name == "quicken") return FormatKind::Quicken;
  if (name == "ledger" || name == "hledger") return FormatKind::Ledger;
  if (name == "beancount") return FormatKind::Beancount;
  if (name == "gnucash") return FormatKind::Gnucash;
  return std::nullopt;
}

std::string_view headerLine(FormatKind kind) {
  return kind == FormatKind::Gnucash ? "date,namespace,symbol,price,currency" : "";
}

bool isBeancountCommodity(std::string_view text) {
  if (text.size() == 1) return isCapital(text[0]);
  if (text.size() < 2 || text.size() > 24) return false;
  if (!isCapital(text.front())) return false;
  if (!isCapital(text.back()) && !isDigit(text.back())) return false;
  return std::all_of(text.begin() + 1, text.end() - 1, [](char c) {
    return isCapital(c) || isDigit(c) || c == '\'' || c == '.' || c == '_' || c == '-';
  });
}

CommodityFacts factsOf(std::string_view commodity) {
  // One look-up a character: the facts every character must have, and those one may have.
  enum : std::uint8_t { kLetter = 1, kQuotable = 2, kComma = 4 };
  static constexpr auto kFacts = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
          (isLetter(ch) ? kLetter : 0) | (isPrintable(ch) && ch != '"' ? kQuotable : 0) |
          (ch == ',' ? kComma : 0));
    }
    return table;
  }();
  std::uint8_t every = kLetter | kQuotable;
  std::uint8_t some = 0;
  for (const char c : commodity) {
    const std::uint8_t facts = kFacts[static_cast<unsigned char>(c)];
    every &= facts;
    some |= facts;
  }
  return {(every & kLetter) != 0, (some & kComma) != 0, (every & kQuotable) != 0};
}

CommodityFacts factsOfWord(std::uint64_t word, std::size_t length) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  // The bytes past `length` become letters, which change none of the facts.
  if (length < 8) {
    const std::uint64_t kept = length == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * length);
    word = (word & kept) | (std::uint64_t{'A'} * kOnes & ~kept);
  }
  // With no byte of 128 or more, a byte below n (n at most 128) shows as the high bit of
  // (x - n) & ~x, and one above n as that of (x + 127 - n) | x.
  const auto below = [](std::uint64_t x, std::uint64_t n) { return (x - n * kOnes) & ~x & kHigh; };
  const auto above = [](std::uint64_t x, std::uint64_t n) {
    return ((x + (127 - n) * kOnes) | x) & kHigh;
  };
  const auto holds = [&below](std::uint64_t x, char c) {
    return below(x ^ (static_cast<std::uint64_t>(static_cast<unsigned char>(c)) * kOnes), 1);
  };
  const bool ascii = (word & kHigh) == 0;
  CommodityFacts facts;
  facts.quotable =
      ascii && below(word, ' ') == 0 && holds(word, '\x7f') == 0 && holds(word, '"') == 0;
  const std::uint64_t small = word | std::uint64_t{0x20} * kOnes;  // a capital as its small letter
  facts.letters = ascii && below(small, 'a') == 0 && above(small, 'z') == 0;
  // Exact for any bytes: the lowest byte that equals shows, and no other can without it.
  const std::uint64_t commas = word ^ std::uint64_t{','} * kOnes;
  facts.comma = ((commas - kOnes) & ~commas & kHigh) != 0;
  return facts;
}

CommodityFit fitOf(FormatKind kind, std::string_view commodity) {
  return fitOf(kind, commodity, factsOf(commodity));
}

CommodityFit fitOf(FormatKind kind, std::string_view commodity, const CommodityFacts& facts) {
  if (kind == FormatKind::Quicken) return CommodityFit::Fits;
  if (commodity.empty()) return CommodityFit::Empty;
  if (kind == FormatKind::Beancount)
    return isBeancountCommodity(commodity) ? CommodityFit::Fits : CommodityFit::NotAName;
  // Ledger's quotes cannot hold a double quote. A CSV field could, doubled, but the doubling
  // would let the longest line outgrow the record. Neither reader takes control characters or
  // bytes that are not text in its encoding.
  return facts.quotable ? CommodityFit::Fits : CommodityFit::CannotBeQuoted;
}

std::optional<std::string> dateText(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
  if (day > last) return std::nullopt;
  std::string text = "0000-00-00";
  text[0] = static_cast<char>('0' + year / 1000);
  text[1] = static_cast<char>('0' + year / 100 % 10);
  text[2] = static_cast<char>('0' + year / 10 % 10);
  text[3] = static_cast<char>('0' + year % 10);
  text[5] = static_cast<char>('0' + month / 10);
  text[6] = static_cast<char>('0' + month % 10);
  text[8] = static_cast<char>('0' + day / 10);
  text[9] = static_cast<char>('0' + day % 10);
  return text;
}

DatedLine datedLineOf(const PriceFormat& format, std::string_view date) {
  DatedLine line;
  line.kind = format.kind;
  switch (format.kind) {
    case FormatKind::Ledger:
      line.prefix = "P " + std::string(date) + " ";
      line.suffix = " " + format.currency;
      break;
    case FormatKind::Beancount:
      line.prefix = std::string(date) + " price ";
      line.suffix = " " + format.currency;
      break;
    case FormatKind::Gnucash: {
      LineBuilder start;
      start.add(date);
      start.add(',');
      start.addCsvField(format.nameSpace);
      start.add(',');
      line.prefix = std::string(start.view());
      line.suffix = "," + format.currency;
      break;
    }
    case FormatKind::Quicken:
      break;  // composePriceLine makes Quicken's line
  }
  line.prefixRoom.fill(' ');
  line.suffixRoom.fill(' ');
  std::copy_n(line.prefix.begin(), std::min(line.prefix.size(), DatedLine::kPrefixRoom),
              line.prefixRoom.begin());
  std::copy_n(line.suffix.begin(), std::min(line.suffix.size(), DatedLine::kSuffixRoom),
              line.suffixRoom.begin());
  return line;
}

void composeDatedLine(std::span<char> record, const DatedLine& parts, std::string_view commodity,
                      const Price& price) {
  composeDatedLine(record, parts, commodity, factsOf(commodity), price);
}

void composeDatedLine(std::span<char> record, const DatedLine& parts, std::string_view commodity,
                      const CommodityFacts& facts, const Price& price, bool eightReadable) {
  // The price record's length. The pieces before the suffix always fit it whole, with the
  // eight bytes a commodity's word may write.
  constexpr std::size_t kRecord = 80;
  static_assert(DatedLine::kPrefixRoom + 2 + kLongestCommodity + 1 + kLongestPriceText <= kRecord);
  const bool csv = parts.kind == FormatKind::Gnucash;
  if (record.size() != kRecord || parts.prefix.size() > DatedLine::kPrefixRoom ||
      parts.suffix.size() > DatedLine::kSuffixRoom || commodity.size() > kLongestCommodity ||
      (csv && !facts.quotable)) {
    composeDatedLinePlain(record, parts, commodity, price);
    return;
  }
  // Straight into the record, blank first: every piece is written as a word where it can be,
  // and what a word writes past its piece is overwritten by the next one or is blank.
  char* const line = record.data();
  std::memset(line, ' ', kRecord);
  std::memcpy(line, parts.prefixRoom.data(), DatedLine::kPrefixRoom);
  std::size_t at = parts.prefix.size();
  const bool quoted = csv ? facts.comma : parts.kind == FormatKind::Ledger && !facts.letters;
  if (quoted) line[at++] = '"';
  if (eightReadable && commodity.size() <= 8) {
    std::memcpy(line + at, commodity.data(), 8);  // the price's word overwrites the rest
    at += commodity.size();
  } else {
    for (const char c : commodity) line[at++] = c;
  }
  if (quoted) line[at++] = '"';
  line[at++] = csv ? ',' : ' ';
  at += writePriceText(record.subspan(at).first<kLongestPriceText>(), price);
  if (at + DatedLine::kSuffixRoom <= kRecord) {
    std::memcpy(line + at, parts.suffixRoom.data(), DatedLine::kSuffixRoom);
  } else {
    std::copy_n(parts.suffix.begin(), std::min(parts.suffix.size(), kRecord - at), line + at);
  }
}

void composeDatedLinePlain(std::span<char> record, const DatedLine& parts,
                           std::string_view commodity, const Price& price) {
  LineBuilder line;
  line.add(parts.prefix);
  if (parts.kind == FormatKind::Gnucash) {
    line.addCsvField(commodity);
    line.add(',');
  } else {
    const bool quoted = parts.kind == FormatKind::Ledger && needsLedgerQuotes(commodity);
    if (quoted) line.add('"');
    line.add(commodity);
    if (quoted) line.add('"');
    line.add(' ');
  }
  line.addPrice(price);
  line.add(parts.suffix);
  const std::string_view text = line.view();
  const std::size_t n = std::min(text.size(), record.size());
  std::copy_n(text.begin(), n, record.begin());
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(n), record.end(), ' ');
}

void composeDatedLine(std::span<char> record, const PriceFormat& format, std::string_view date,
                      std::string_view commodity, const Price& price) {
  composeDatedLine(record, datedLineOf(format, date), commodity, price);
}

std::string priceKey(const PriceFormat& format, std::string_view date, std::string_view commodity) {
  std::string key(date);
  key += '\n';
  if (format.kind == FormatKind::Gnucash) {
    key += format.nameSpace;
    key += '\n';
  }
  key += commodity;
  return key;
}

std::optional<std::string> priceKeyOfLine(const PriceFormat& format, std::string_view line) {
  line = trimRight(line);
  if (line.empty()) return std::nullopt;
  switch (format.kind) {
    case FormatKind::Ledger:
      return ledgerKey(format, line);
    case FormatKind::Beancount:
      return beancountKey(format, line);
    case FormatKind::Gnucash:
      return gnucashKey(format, line);
    case FormatKind::Quicken:
      break;
  }
  return std::nullopt;
}

}  // namespace convert
