// Checks CONVERT against a plain model of the row rules, on many random rows in one run. After
// every row, WHOLE, NUMER, DENOM and PRICE must match the model, and so must the number of break
// tests the row makes and the price file. The model reads every column with the general
// text-to-number rule and works fractions out in doubles, so it shares none of the converter's
// special readers: a fault in one of them shows as a difference.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "convert/conversion_data.hpp"
#include "convert/price.hpp"
#include "files/file_context.hpp"
#include "files/line_file.hpp"
#include "platform/ctrl_break.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "screen/screens.hpp"
#include "support/general_rule.hpp"
#include "support/price_line.hpp"

namespace convert {
namespace {

using test_support::priceLine;

struct ModelState {
  Price WHOLE;
  Price NUMER;
  Price DENOM;
  Price PRICE;
  int breakTests = 0;
  std::array<int, 4> fractionsTaken{};  // rows on which each fraction rule took its fraction
};

// The model: the rules' steps after the row is shown (output on), one decision at a time.
class RowModel {
 public:
  explicit RowModel(const std::string& row) : row_(row) {}

  void run(ModelState& s) const {
    s.breakTests += 2;  // the output tests before and after the row is shown
    if (test(s, column(66) != '.')) s.WHOLE = from(44, 51);
    if (test(s, column(13) != '.')) {
      struct Rule {
        int blank, wholeFrom, wholeTo, slash, numer, denom;
      };
      const Rule rules[] = {
          {52, 46, 52, 54, 53, 55}, {53, 47, 53, 55, 54, 56}, {54, 48, 54, 56, 55, 57}};
      for (std::size_t i = 0; i < std::size(rules); ++i) {
        const Rule& r = rules[i];
        if (!test(s, column(r.blank) == ' ')) continue;
        s.WHOLE = from(r.wholeFrom, r.wholeTo);
        s.PRICE = s.WHOLE;
        if (test(s, column(r.slash) == '/')) {
          s.NUMER = from(r.numer, r.numer);
          s.DENOM = from(r.denom, r.denom);
          s.PRICE = fraction(s);
          ++s.fractionsTaken[i];
        }
      }
      if (test(s, column(52) == '/')) {
        s.NUMER = from(51, 51);
        s.DENOM = from(53, 53);
        s.PRICE = fraction(s);
        ++s.fractionsTaken[3];
      }
    }
    if (test(s, column(13) == '.')) {
      s.WHOLE = from(7, 16);
      s.PRICE = s.WHOLE;
    }
  }

 private:
  static bool test(ModelState& s, bool condition) {
    ++s.breakTests;
    return condition;
  }
  char column(int c) const { return row_[static_cast<std::size_t>(c - 1)]; }
  Price from(int a, int b) const {
    const auto text =
        row_.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
    return test_support::generalRule(text);
  }
  static Price fraction(const ModelState& s) {
    const double quotient = s.DENOM.isZero() ? 0.0 : s.NUMER.toDouble() / s.DENOM.toDouble();
    return Price::fromDouble(quotient + s.WHOLE.toDouble());
  }

  const std::string& row_;
};

// A random 76-column row. Its price columns mostly hold what the rules look for (blanks, digits,
// and "/" or "." in the columns that decide); now and then a sign, an exponent or a character
// that is in no number.
std::string randomRow(std::mt19937_64& random) {
  static constexpr char kRare[] = {'-', '+', 'e', 'E', ',', 'x', '\x80', '\xff'};
  std::string row(76, ' ');
  const auto any = [&](std::size_t at) {
    const auto pick = random() % 100;
    row[at] = pick < 35   ? ' '
              : pick < 75 ? static_cast<char>('0' + random() % 10)
              : pick < 87 ? '/'
              : pick < 95 ? '.'
                          : kRare[random() % std::size(kRare)];
  };
  for (std::size_t i = 0; i < 6; ++i) row[i] = static_cast<char>('A' + random() % 26);
  for (std::size_t at = 6; at < 16; ++at) any(at);
  for (std::size_t at = 43; at < 57; ++at) any(at);
  if (random() % 2 == 0) row[12] = '.';  // quoted in decimals
  row[65] = random() % 5 == 0 ? '.' : ' ';
  if (random() % 4 == 0) {
    // One of the forms the rules are meant for, a whole number and a fraction at a random place.
    const std::string forms[] = {"52 3/8", "107", "3/8", "123456", "5 1/0", "-2 3/8", "9 7/16"};
    const std::string& form = forms[random() % std::size(forms)];
    row.replace(45, 12, 12, ' ');
    row.replace(45 + random() % (12 - form.size() + 1), form.size(), form);
  }
  return row;
}

class ConversionRules : public ::testing::Test {
 protected:
  ConversionRules() {
    data.INNAME = "ROWS";
    data.OUTNAME = "D";
    previous = platform::setBreakHandler([this] {
      ++breakTests;
      platform::raiseBreak();  // raised again, so the next break test is counted too
    });
  }
  ~ConversionRules() override {
    platform::takeBreak();
    platform::setBreakHandler(previous);
  }

  // CONVERT on the next row, giving the number of break tests it made.
  int convertCountingBreakTests() {
    breakTests = 0;
    platform::raiseBreak();
    CONVERT(data);
    platform::takeBreak();
    return breakTests;
  }

  platform::testing::FakeDos dos;
  platform::testing::FakePc pc;
  files::FileContext files{dos};
  screen::Screens screens{pc, dos};
  ConversionData data{files, screens};
  platform::BreakHandler previous;
  int breakTests = 0;
};

TEST_F(ConversionRules, EveryRowLeavesWhatTheRulesInOrderLeave) {
  std::mt19937_64 random(19);
  constexpr int kRows = 20000;
  std::vector<std::string> rows;
  std::string capture;
  for (int i = 0; i < kRows; ++i) {
    rows.push_back(randomRow(random));
    capture += rows.back() + "\r\n";
  }
  ASSERT_TRUE(dos.writeFile("ROWS", capture));
  files::REWIND(data.CAPTURE);  // as the start-up leaves the capture: open, at its first line

  ModelState model;
  std::string expectedPrices;
  for (const std::string& row : rows) {
    RowModel(row).run(model);
    const int tests = convertCountingBreakTests();
    ASSERT_EQ(data.WHOLE, model.WHOLE) << '"' << row << '"';
    ASSERT_EQ(data.NUMER, model.NUMER) << '"' << row << '"';
    ASSERT_EQ(data.DENOM, model.DENOM) << '"' << row << '"';
    ASSERT_EQ(data.PRICE, model.PRICE) << '"' << row << '"';
    ASSERT_EQ(tests, model.breakTests) << '"' << row << '"';
    model.breakTests = 0;
    expectedPrices += priceLine(row.substr(0, kLongestTicker), model.PRICE) + "\r\n";
  }
  EXPECT_EQ(dos.readFile("D"), expectedPrices);
  for (const int taken : model.fractionsTaken) EXPECT_GT(taken, kRows / 100);
}

}  // namespace
}  // namespace convert
