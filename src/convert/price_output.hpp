// What the price file is written as: its format, the ticker map and whether lines are added
// to what it holds; and what the run knows of the file while it writes: the date of the
// capture being read, the prices the file holds, a last line still to be ended, a header still
// to be written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "convert/price_format.hpp"
#include "convert/ticker_map.hpp"

namespace convert {

struct ConversionData;

// What became of the last row's price line.
enum class LineOutcome : std::uint8_t {
  None,         // no row converted yet, or output off
  Written,      // appended (a failed write is the line file's to tell)
  AlreadyHeld,  // the file holds a price of that commodity on that date
  NotWritable,  // the commodity cannot be written in the format: `fit` says why
  Withheld,     // the file could not be read back, so nothing is added to it
};

struct PriceOutput {
  // Set before the run starts.
  PriceFormat format;
  TickerMap map;
  bool append = false;    // keep what the file holds and add lines at its end
  std::string givenDate;  // "YYYY-MM-DD" the user gave; empty: each capture's own day

  // Set by the start-up.
  std::string date;                      // of the capture being read, for a dated format
  DatedLine line;                        // the parts of that date's lines (setPriceDate)
  std::unordered_set<std::string> held;  // the keys of the prices in the file (appending)
  bool lastLineOpen = false;             // the file held bytes: its last line may lack its end
  bool headerDue = false;                // the file has no header line yet (GnuCash)
  bool withheld = false;                 // the file could not be read back: add nothing

  // What the writes came to.
  std::uint64_t heldAlready = 0;     // lines left out because the file held them
  std::uint64_t headersWritten = 0;  // header lines, which the file counts among its lines
  bool endedLastLine = false;        // a line end was added to the file's last line
  LineOutcome last = LineOutcome::None;
  CommodityFit lastFit = CommodityFit::Fits;
  std::string lastTicker;  // of the last line not written

  // The plain case, which CONVERT writes as it always has: Quicken's line, the file emptied.
  bool plain() const { return format.kind == FormatKind::Quicken && !append; }
};

// Sets the date of the capture being read, and the parts its lines share.
void setPriceDate(PriceOutput& output, std::string date);

// The ticker of a row: its ticker columns (at least kLongestTicker of them) without trailing
// blanks, found in one word (bench/README.md, "The price formats"); and its plain twin, which
// the tests check it against.
std::string_view tickerOf(std::string_view columns);
std::string_view tickerOfPlain(std::string_view columns);

// Makes sure the price file is there to write to: CREATEFILE, which empties it; or, when
// appending, made without being cut.
void openPriceFile(ConversionData& data);

// Writes the price line of the row whose ticker columns are given, in the data's format, with
// what appending asks: the line left out when the file holds that price, the file's last line
// ended first, the header line first into a file without one. A line the format cannot hold is
// left out, and the price file's context tells its observer so (LineWithheld).
void writeFormattedLine(ConversionData& data, std::string_view tickerColumns);

// The quick way of the usual case of a dated format (the file emptied at the start, no ticker
// map, the header written, a ticker the format takes): composes the line into the price record
// and gives true, for the caller to append it; any other case it hands to writeFormattedLine
// and gives false. The ticker columns are the start of the row, which holds at least eight
// bytes. Measured in bench/README.md, "The price formats"; the tests check it against
// writeFormattedLine.
bool composeFormattedLine(ConversionData& data, std::string_view tickerColumns);

}  // namespace convert
