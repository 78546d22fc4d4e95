// The dated price lines: the line each format makes, which commodities each can write, calendar
// dates, which lines of a price file read back as a price in the format, and the word-at-a-time
// pieces against their plain twins.
#include "convert/price_format.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "convert/price_output.hpp"

#include "platform/dos_text.hpp"

namespace convert {

using platform::Text;
using platform::trimRight;

namespace {

// Builds a format with the USD and NYSE defaults most cases expect. The namespace shows up only in
// GnuCash lines; Ledger and Beancount lines come out the same whatever it holds.
PriceFormat formatOf(FormatKind kind, std::string currency = "USD", std::string space = "NYSE") {
  PriceFormat format;
  format.kind = kind;
  format.currency = std::move(currency);
  format.nameSpace = std::move(space);
  return format;
}

// Runs the composer on a full 80-byte record with a fixed date, then trims the padding so that
// expected lines can be written without it. The price is given in thousandths: 112500 becomes
// 112.5.
std::string composed(const PriceFormat& format, std::string_view commodity, std::int64_t scaled) {
  // The old text must be longer than the shortest line for this to prove anything. "P 2027-01-02
  // IBM 1 EUR" has 22 characters and the junk 27, so a composer that did not blank the rest would
  // leave "laces" behind.
  Text<80> record("junk that the line replaces");
  composeDatedLine(record.bytes(), format, "2027-01-02", commodity, Price::fromScaled(scaled));
  return std::string(trimRight(record.view()));
}

// The cases pin the quoting rules. Ledger quotes a name with a digit, point or blank in it,
// Beancount writes names bare, and GnuCash quotes for a comma but not for a blank. Prices drop
// trailing zeros and a bare point, so 96000 is "96", yet keep a leading zero, so -500 is "-0.5".
TEST(DatedLine, EachFormatWritesItsOwnLine) {
  const struct {
    FormatKind kind;
    const char* commodity;
    std::int64_t scaled;
    const char* line;
  } cases[] = {
      {FormatKind::Ledger, "IBM", 112500, "P 2027-01-02 IBM 112.5 USD"},
      {FormatKind::Ledger, "abc", 96000, "P 2027-01-02 abc 96 USD"},
      {FormatKind::Ledger, "BRK.B", 41375, "P 2027-01-02 \"BRK.B\" 41.375 USD"},
      {FormatKind::Ledger, "3M", -500, "P 2027-01-02 \"3M\" -0.5 USD"},
      {FormatKind::Ledger, "BR K", 1, "P 2027-01-02 \"BR K\" 0.001 USD"},
      {FormatKind::Beancount, "IBM", 112500, "2027-01-02 price IBM 112.5 USD"},
      {FormatKind::Beancount, "BRK.B", 99999999999, "2027-01-02 price BRK.B 99999999.999 USD"},
      {FormatKind::Gnucash, "IBM", 112500, "2027-01-02,NYSE,IBM,112.5,USD"},
      {FormatKind::Gnucash, "BR K", 0, "2027-01-02,NYSE,BR K,0,USD"},
      {FormatKind::Gnucash, "A,B", 0, "2027-01-02,NYSE,\"A,B\",0,USD"},
  };
  for (const auto& c : cases) EXPECT_EQ(composed(formatOf(c.kind), c.commodity, c.scaled), c.line);
  // Currency and namespace must come from the format and not be fixed in the composer, so both are
  // changed from their defaults here.
  EXPECT_EQ(composed(formatOf(FormatKind::Ledger, "EUR"), "IBM", 1000), "P 2027-01-02 IBM 1 EUR");
  EXPECT_EQ(composed(formatOf(FormatKind::Gnucash, "EUR", "NASDAQ"), "AAPL", 1000),
            "2027-01-02,NASDAQ,AAPL,1,EUR");
}

TEST(DatedLine, TheLongestLineFitsTheRecord) {
  // The longest commodity, namespace and price make the longest line of each format.
  // A GnuCash commodity with a comma is quoted.
  const std::string commodity = "A," + std::string(kLongestCommodity - 2, 'A');
  const std::string space(kLongestNameSpace, 'N');
  for (const FormatKind kind : {FormatKind::Ledger, FormatKind::Beancount, FormatKind::Gnucash}) {
    // Beancount gets its own name because 24 characters is the most isBeancountCommodity accepts.
    // Its longest line is then 17 for date and keyword, 24 for the name, 1 blank, 13 for the price
    // and 4 for the currency: 59 characters.
    const std::string name = kind == FormatKind::Beancount ? std::string(24, 'A') : commodity;
    const std::string line = composed(formatOf(kind, "USD", space), name, -99999999999);
    EXPECT_LE(line.size(), 80u) << line;
    // Nothing was cut: the line still ends in the price and the currency.
    const std::string end = kind == FormatKind::Gnucash ? "-99999999.999,USD" : "-99999999.999 USD";
    // Were the line shorter than the expected ending, the unsigned subtraction would wrap and
    // substr would throw std::out_of_range, so the test cannot pass by accident.
    EXPECT_EQ(line.substr(line.size() - end.size()), end);
  }
}

// An empty name gets its own verdict in each format. Otherwise Ledger and GnuCash refuse only what
// quotes cannot hold here: a quote mark, a control character or a byte of 128 and up. Beancount
// never quotes, so the same names, and also "3M", "ibm" or "AB.", are simply not names to it.
TEST(Commodity, EachFormatTakesWhatItsReaderReads) {
  const struct {
    const char* commodity;
    CommodityFit ledger;
    CommodityFit beancount;
    CommodityFit gnucash;
  } cases[] = {
      {"IBM", CommodityFit::Fits, CommodityFit::Fits, CommodityFit::Fits},
      {"A", CommodityFit::Fits, CommodityFit::Fits, CommodityFit::Fits},
      {"BRK.B", CommodityFit::Fits, CommodityFit::Fits, CommodityFit::Fits},
      {"3M", CommodityFit::Fits, CommodityFit::NotAName, CommodityFit::Fits},
      {"BR K", CommodityFit::Fits, CommodityFit::NotAName, CommodityFit::Fits},
      {"ibm", CommodityFit::Fits, CommodityFit::NotAName, CommodityFit::Fits},
      {"AB.", CommodityFit::Fits, CommodityFit::NotAName, CommodityFit::Fits},
      {"A'B_C-D", CommodityFit::Fits, CommodityFit::Fits, CommodityFit::Fits},
      {"", CommodityFit::Empty, CommodityFit::Empty, CommodityFit::Empty},
      {"A\"B", CommodityFit::CannotBeQuoted, CommodityFit::NotAName, CommodityFit::CannotBeQuoted},
      {"A\x01", CommodityFit::CannotBeQuoted, CommodityFit::NotAName, CommodityFit::CannotBeQuoted},
      {"A\xE9", CommodityFit::CannotBeQuoted, CommodityFit::NotAName, CommodityFit::CannotBeQuoted},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitOf(FormatKind::Ledger, c.commodity), c.ledger) << c.commodity;
    EXPECT_EQ(fitOf(FormatKind::Beancount, c.commodity), c.beancount) << c.commodity;
    EXPECT_EQ(fitOf(FormatKind::Gnucash, c.commodity), c.gnucash) << c.commodity;
  }
  // Both sides of the length limit: 24 characters pass, 25 do not.
  EXPECT_TRUE(isBeancountCommodity(std::string(24, 'A')));
  EXPECT_FALSE(isBeancountCommodity(std::string(25, 'A')));
}

TEST(CalendarDate, OnlyRealDaysHaveAText) {
  EXPECT_EQ(dateText(2027, 1, 2), "2027-01-02");
  EXPECT_EQ(dateText(2028, 2, 29), "2028-02-29");
  // Century years need the full leap rule: 2000 divides by 400 and has a 29 February, while 1900
  // below divides only by 100 and has none.
  EXPECT_EQ(dateText(2000, 2, 29), "2000-02-29");
  // The year is padded to four digits, which keeps each text ten characters long. Year 10000 below
  // would need a fifth digit and so has no text.
  EXPECT_EQ(dateText(1, 12, 31), "0001-12-31");
  EXPECT_EQ(dateText(2027, 2, 29), std::nullopt);
  EXPECT_EQ(dateText(1900, 2, 29), std::nullopt);
  EXPECT_EQ(dateText(2027, 2, 30), std::nullopt);
  EXPECT_EQ(dateText(2027, 4, 31), std::nullopt);
  EXPECT_EQ(dateText(2027, 13, 1), std::nullopt);
  EXPECT_EQ(dateText(2027, 0, 1), std::nullopt);
  EXPECT_EQ(dateText(2027, 1, 0), std::nullopt);
  EXPECT_EQ(dateText(10000, 1, 1), std::nullopt);
}

TEST(ReadingBack, PricesOfTheFormatAndCurrencyGiveTheirKey) {
  const PriceFormat ledger = formatOf(FormatKind::Ledger);
  const PriceFormat beancount = formatOf(FormatKind::Beancount);
  const PriceFormat gnucash = formatOf(FormatKind::Gnucash);
  const std::string ibm = priceKey(ledger, "2027-01-02", "IBM");
  const std::string brk = priceKey(ledger, "2027-01-02", "BRK.B");
  const struct {
    // A reference is enough, since the three formats are declared above the array and outlive it.
    const PriceFormat& format;
    const char* line;
    // An empty optional means the line is not a price of this format and currency. A GnuCash line
    // from another namespace still has a key, built from the namespace in the line and not from
    // the one in the format.
    std::optional<std::string> key;
  } cases[] = {
      {ledger, "P 2027-01-02 IBM 112.5 USD", ibm},
      {ledger, "P 2027/01/02 IBM 112.5 USD", ibm},
      {ledger, "P 2027/1/2 12:30:00 \"IBM\" USD 1,112.5   ; noon", ibm},
      {ledger, "P 2027-01-02 \"BRK.B\" 41.375 USD", brk},
      {ledger, "P 2027-01-02 \"27:27\" 1 USD", priceKey(ledger, "2027-01-02", "27:27")},
      {ledger, "P 2027-01-02 27:27 IBM 1 USD", priceKey(ledger, "2027-01-02", "IBM")},
      {ledger, "P 2027-01-02 IBM 112.5 EUR", std::nullopt},
      {ledger, "P 2027-01-02 IBM $112.5", std::nullopt},
      {ledger, " P 2027-01-02 IBM 112.5 USD", std::nullopt},
      {ledger, "; P 2027-01-02 IBM 112.5 USD", std::nullopt},
      {ledger, "2027-01-02 * Bought IBM", std::nullopt},
      {ledger, "    Assets:Broker    10 IBM @ 112.5 USD", std::nullopt},
      {ledger, "P 2027-02-30 IBM 112.5 USD", std::nullopt},
      {ledger, "P 2027-01-02 \"IBM 112.5 USD", std::nullopt},
      {ledger, "\"IBM\",112.5", std::nullopt},
      {beancount, "2027-01-02 price IBM 112.5 USD", priceKey(beancount, "2027-01-02", "IBM")},
      {beancount, "2027-01-02 price IBM 112.5 USD ; from the capture",
       priceKey(beancount, "2027-01-02", "IBM")},
      {beancount, "2027-01-02 price IBM 112.5 CAD", std::nullopt},
      {beancount, "2027-01-02 open Assets:Broker IBM", std::nullopt},
      {beancount, "  2027-01-02 price IBM 112.5 USD", std::nullopt},
      {gnucash, "2027-01-02,NYSE,IBM,112.5,USD", priceKey(gnucash, "2027-01-02", "IBM")},
      {gnucash, "2027-01-02,NYSE,\"A,B\",1,USD", priceKey(gnucash, "2027-01-02", "A,B")},
      {gnucash, "date,namespace,symbol,price,currency", std::nullopt},
      {gnucash, "2027-01-02,NASDAQ,IBM,112.5,USD",
       priceKey(formatOf(FormatKind::Gnucash, "USD", "NASDAQ"), "2027-01-02", "IBM")},
      {gnucash, "2027-01-02,NYSE,IBM,112.5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(priceKeyOfLine(c.format, c.line), c.key) << c.line;
  // Another namespace is another commodity.
  EXPECT_NE(priceKey(gnucash, "2027-01-02", "IBM"),
            priceKey(formatOf(FormatKind::Gnucash, "USD", "NASDAQ"), "2027-01-02", "IBM"));
}

TEST(ReadingBack, EveryLineAFormatWritesReadsBackAsItsOwnKey) {
  const char* commodities[] = {"IBM", "BRK.B", "3M", "BR K", "A,B", "A'B_C-D", "x"};
  for (const FormatKind kind : {FormatKind::Ledger, FormatKind::Beancount, FormatKind::Gnucash}) {
    const PriceFormat format = formatOf(kind);
    for (const char* commodity : commodities) {
      // A name the format cannot write has no line to read back. Beancount, for one, refuses "BR
      // K", whose blank would split the name in two.
      if (fitOf(kind, commodity) != CommodityFit::Fits) continue;
      EXPECT_EQ(priceKeyOfLine(format, composed(format, commodity, 52375)),
                priceKey(format, "2027-01-02", commodity))
          << commodity;
    }
  }
}

}  // namespace
}  // namespace convert

namespace convert {
namespace {

// Packs up to eight bytes with the first character lowest, on any host: "AB" gives 0x4241. Places
// past the text stay zero, bytes past the eighth are ignored, and going through unsigned char
// keeps \xff at 255 instead of a negative value.
std::uint64_t wordOf(std::string_view bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < bytes.size() && i < 8; ++i)
    word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return word;
}

// The word at a time against the plain look-up, for every byte at every place and for many
// mixed texts, with whatever stands past the text.
TEST(Twins, FactsOfAWordAreThoseOfItsBytes) {
  // The word always holds all eight bytes, while length says how many count. With length 3 and the
  // odd byte at place 5, the facts must still be those of "KKK".
  for (std::size_t length = 0; length <= 8; ++length) {
    for (int byte = 0; byte < 256; ++byte) {
      for (std::size_t at = 0; at < 8; ++at) {
        std::string text(8, 'K');
        text[at] = static_cast<char>(byte);
        const std::uint64_t word = wordOf(text);
        EXPECT_EQ(factsOfWord(word, length), factsOf(std::string_view(text).substr(0, length)))
            << "byte " << byte << " at " << at << ", length " << length;
      }
    }
  }
  // The shifts below are a xorshift generator. The start value must not be zero, because zero
  // would stay zero forever; a fixed one gives the same texts on every run.
  std::uint64_t seed = 88172645463325252ull;
  // Holds the ends of the letter and digit ranges and close neighbours such as @ and [, where
  // range checks on packed bytes go wrong first. The literal is split after \xff because the hex
  // escape would otherwise swallow the digits 0 and 9.
  const std::string_view alphabet =
      "AZaz@[`{ ,\"~\x7f\x1f\x80\xff"
      "09.-'_";
  for (int n = 0; n < 20000; ++n) {
    std::string text(8, ' ');
    for (char& c : text) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      c = alphabet[seed % alphabet.size()];
    }
    // Gives 0 to 8. Characters beyond the length stay in the word as noise that must not count.
    const std::size_t length = seed / 7 % 9;
    EXPECT_EQ(factsOfWord(wordOf(text), length), factsOf(std::string_view(text).substr(0, length)))
        << text << " " << length;
  }
}

TEST(Twins, TheTickerOfARowIsItsColumnsWithoutTrailingBlanks) {
  for (const std::string_view columns : {"IBM   ", "BRK.B ", "      ", "ABCDEF", " IBM  ", "BR K  ",
                                         "A     ", "\0\0\0\0\0\0", "AB  C ", "ABCDE\t"}) {
    const std::string row = std::string(columns) + "  112.500";
    EXPECT_EQ(tickerOf(row), tickerOfPlain(row)) << columns;
    // The same ticker from a row that ends right after its six columns, where no eight bytes are
    // left to load at once.
    EXPECT_EQ(tickerOf(std::string_view(row).substr(0, 6)), tickerOfPlain(row)) << columns;
  }
}

// Names run from one character to 32, so they fall short of, and go past, an eight-byte word. Fit
// is not checked: even a name the format would refuse must come out the same from both composers.
TEST(Twins, TheWordByWordLineIsThePlainOne) {
  const char* commodities[] = {"IBM",
                               "BRK.B",
                               "3M",
                               "BR K",
                               "A,B",
                               "ABCDEF",
                               "x",
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF",
                               "A,CDEFGHIJKLMNOPQRSTUVWXYZABCDEF"};
  const std::int64_t prices[] = {0, 1, 500, -500, 52375, 99999999999, -99999999999, 1000, 7};
  for (const FormatKind kind : {FormatKind::Ledger, FormatKind::Beancount, FormatKind::Gnucash}) {
    for (const char* space : {"NYSE", "NNNNNNNNNNNNNNNN"}) {
      // Built once for each format and namespace, then shared by all names and prices below, so
      // composing one line must not depend on the line before.
      const DatedLine parts = datedLineOf(formatOf(kind, "EUR", space), "2027-01-02");
      for (const char* commodity : commodities) {
        // As a row holds it, with more columns after it, and as a name of its own.
        const std::string row = std::string(commodity) + "   41.375";
        // Covers only the name, though blanks and a price follow it in memory. A composer that
        // copies whole words must not let those extra bytes reach the line.
        const std::string_view inRow = std::string_view(row).substr(0, std::strlen(commodity));
        for (const std::int64_t scaled : prices) {
          const Price price = Price::fromScaled(scaled);
          Text<80> plain("old");
          composeDatedLinePlain(plain.bytes(), parts, commodity, price);
          for (const bool eight : {false, true}) {
            Text<80> fast("old");
            // The facts are worked out by the caller and must describe exactly the name passed
            // beside them. Either value of the last argument has to give the same line.
            composeDatedLine(fast.bytes(), parts, inRow, factsOf(inRow), price, eight);
            // Compares the whole records untrimmed, so the blanks after the line must match as
            // well.
            EXPECT_EQ(fast.view(), plain.view()) << commodity << " " << scaled << " " << eight;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace convert
