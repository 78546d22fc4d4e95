// The quick way of a dated format's usual line against the writer of every case, on any ticker
// bytes, any price and any format, with and without a ticker map and a header still due: both
// must leave the same price record and tell the same of the line.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/conversion_data.hpp"
#include "convert/price_output.hpp"
#include "files/file_context.hpp"
#include "files/line_file.hpp"
#include "fuzz_check.hpp"
#include "platform/testing/fake_dos.hpp"
#include "platform/testing/fake_pc.hpp"
#include "screen/screens.hpp"

namespace {

// One price file written line after line, kept from one input to the next.
struct Side {
  Side() {
    data.OUTNAME = "P";
    data.PRICES.setLineEnd(files::LineFile::LineEnd::Lf);
    convert::openPriceFile(data);
  }
  platform::testing::FakeDos dos;
  platform::testing::FakePc pc;
  files::FileContext files{dos};
  screen::Screens screens{pc, dos};
  convert::ConversionData data{files, screens};
};

void quick(convert::ConversionData& data, std::string_view tickerColumns) {
  if (convert::composeFormattedLine(data, tickerColumns)) files::APPENDLINE(data.PRICES);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1 + convert::kLongestTicker) return 0;
  static Side quickSide;
  static Side plainSide;
  // Emptied now and then, so that a long run does not fill the disk.
  static std::uint64_t inputs = 0;
  if (++inputs % 100000 == 0) {
    for (Side* side : {&quickSide, &plainSide}) {
      files::closeLineFile(side->data.PRICES);
      convert::openPriceFile(side->data);
    }
  }
  const std::uint8_t settings = bytes[0];
  const std::string ticker(reinterpret_cast<const char*>(bytes + 1), convert::kLongestTicker);
  std::uint64_t scaled = 0;
  std::memcpy(&scaled, bytes + 1 + convert::kLongestTicker,
              std::min<std::size_t>(sizeof scaled, size - 1 - convert::kLongestTicker));
  // Below the modulus of a Decimal(8.3) in magnitude, either sign.
  const auto price = convert::Price::fromScaled(static_cast<std::int64_t>(scaled % 99999999999) *
                                                (settings & 0x40 ? -1 : 1));
  const convert::FormatKind kinds[] = {convert::FormatKind::Ledger, convert::FormatKind::Beancount,
                                       convert::FormatKind::Gnucash};

  for (Side* side : {&quickSide, &plainSide}) {
    convert::PriceOutput& out = side->data.output;
    out.format.kind = kinds[settings % 3];
    out.map = convert::TickerMap{};
    if (settings & 0x08) out.map.add(std::string_view(ticker).substr(0, 3), "MAPPED");
    out.headerDue = (settings & 0x10) != 0;
    convert::setPriceDate(out, "2027-01-02");
    side->data.QUOTELINE = ticker + "   41.375";
    side->data.PRICE = price;
  }
  quick(quickSide.data, quickSide.data.QUOTELINE.view().substr(0, convert::kLongestTicker));
  convert::writeFormattedLine(plainSide.data,
                              plainSide.data.QUOTELINE.view().substr(0, convert::kLongestTicker));

  const convert::PriceOutput& q = quickSide.data.output;
  const convert::PriceOutput& p = plainSide.data.output;
  FUZZ_CHECK(q.last == p.last);
  FUZZ_CHECK(q.lastFit == p.lastFit);
  FUZZ_CHECK(q.lastTicker == p.lastTicker);
  FUZZ_CHECK(q.headersWritten == p.headersWritten);
  FUZZ_CHECK(quickSide.data.PRICELINE.view() == plainSide.data.PRICELINE.view());
  return 0;
}
