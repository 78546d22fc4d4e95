// Writing a price line in the run's format, and adding to a price file without repeating the
// prices it holds.
#include "convert/price_output.hpp"

#include "convert/conversion_data.hpp"
#include "convert/text.hpp"

namespace convert {

void openPriceFile(ConversionData& d) {
  if (!d.output.append) {
    files::CREATEFILE(d.PRICES);
  } else if (!d.PRICES.isOpen()) {
    files::openToAppend(d.PRICES);
  }
}

void writeFormattedLine(ConversionData& d, std::string_view tickerColumns) {
  PriceOutput& out = d.output;
  if (out.withheld) {
    out.last = LineOutcome::Withheld;
    return;
  }
  const std::string_view ticker = trimRight(tickerColumns.substr(0, kLongestTicker));
  const FormatKind kind = out.format.kind;
  const std::string_view commodity = out.map.nameOf(ticker);
  if (const CommodityFit fit = fitOf(kind, commodity); fit != CommodityFit::Fits) {
    out.last = LineOutcome::NotWritable;
    out.lastFit = fit;
    out.lastTicker = ticker;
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
    composeDatedLine(d.PRICELINE.bytes(), out.format, out.date, commodity, d.PRICE);
  } else {
    composePriceLine(d.PRICELINE.bytes(), tickerColumns.substr(0, kLongestTicker), d.PRICE);
  }
  files::APPENDLINE(d.PRICES);
  out.last = LineOutcome::Written;
  if (!key.empty()) out.held.insert(std::move(key));
}

}  // namespace convert
