// A whole headless conversion of an arbitrary capture on the test doubles. The price file is
// checked against what any conversion must give, worked out without the converter's code: one
// line ended by CR LF for each quote table the scan's rules find, holding the ticker of its row,
// a comma and a price that fits Decimal(8.3). The capture must be left untouched.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_context.hpp"
#include "fuzz_check.hpp"
#include "help/help_file.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "run/main_procedure.hpp"
#include "screen/screens.hpp"
#include "support/line_model.hpp"

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// -?d{1,8}(.d{1,3})?
bool isDecimal83(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t intStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == intStart || i - intStart > 8) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  const std::size_t fracStart = ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  return i == text.size() && i > fracStart && i - fracStart <= 3;
}

bool isHeader(std::string_view record) {
  return record.substr(10, 5) == "CLOSE" && record.substr(20, 4) == "OPEN";
}

// The tickers the price lines must hold, in order, found by running the scan's rules on the
// 76-column records. The first line is never a header; the line after a header is its row and
// is not itself tested as a header; a header on the last line is its own row.
std::vector<std::string> expectedTickers(std::string_view capture) {
  const auto records = test_support::modelRecords(capture, 76);
  std::vector<std::string> tickers;
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (!isHeader(records[i])) continue;
    const std::string& row = i + 1 < records.size() ? records[i + 1] : records[i];
    std::string ticker = row.substr(0, 6);
    ticker.erase(ticker.find_last_not_of(' ') + 1);
    tickers.push_back(ticker);
    ++i;
  }
  return tickers;
}

void checkPriceFile(std::string_view prices, const std::vector<std::string>& tickers) {
  std::size_t lines = 0;
  std::size_t at = 0;
  while (at < prices.size()) {
    const auto end = prices.find("\r\n", at);
    FUZZ_CHECK(end != std::string_view::npos);  // every line ends with CR LF
    const std::string_view line = prices.substr(at, end - at);
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    FUZZ_CHECK(line.size() >= 4 && line.front() == '"');
    // The price holds no quote, so the last `",` closes the ticker.
    const auto close = line.rfind("\",");
    FUZZ_CHECK(close != std::string_view::npos && close >= 1);
    const std::string_view ticker = line.substr(1, close - 1);
    FUZZ_CHECK(lines < tickers.size() && ticker == tickers[lines]);
    FUZZ_CHECK(isDecimal83(line.substr(close + 2)));
    ++lines;
    at = end + 2;
  }
  FUZZ_CHECK(lines == tickers.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view capture(reinterpret_cast<const char*>(bytes), size);
  platform::testing::FakeDos dos;
  dos.setEnvironment("PATH", std::nullopt);
  platform::testing::FakePc pc(platform::testing::Terminal::Absent);
  FUZZ_CHECK(dos.writeFile("DJNR.PRN", capture));
  {
    files::FileContext fileContext(dos);
    screen::Screens screens(pc, dos);
    help::HelpFile help(dos);
    run::ProgramData data(fileContext, screens, help);
    run::startUp(data);
    run::scanCapture(data);
    screens.closeProcedure(run::kMainProcedure);
  }
  FUZZ_CHECK(dos.readFile("DJNR.PRN") == std::string(capture));
  // Output is on. The first conversion creates the price file, so a capture without a header
  // leaves none.
  const auto prices = dos.readFile("D");
  const auto tickers = expectedTickers(capture);
  FUZZ_CHECK(prices.has_value() || tickers.empty());
  checkPriceFile(prices.value_or(""), tickers);
  return 0;
}
