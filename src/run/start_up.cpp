// The start-up half of the main procedure: the main screen, INNAME and OUTNAME from the parameter
// files IN and OUTQ (or from the command line), the capture positioned at its start, and an
// existing price file emptied when output is on. And the start of each further capture that the
// command line names.
#include "platform/ctrl_break.hpp"
#include "platform/dos.hpp"
#include "run/arguments.hpp"
#include "run/main_procedure.hpp"

namespace run {
namespace {

using platform::decide;

// The host's own name for a file the command line names: its host path, or the standard stream.
std::string hostNameFor(std::string_view given, std::string_view standardStream) {
  return given == kStandardStream ? std::string(standardStream) : platform::hostPathName(given);
}

// INNAME from the command line's capture number `index`: the name as given, cut to the item as
// a name from IN is, for the screen; the capture itself is opened by the whole name.
void nameCapture(ProgramData& d, std::size_t index) {
  const std::string& given = d.captureNames[index];
  d.captureIndex = index;
  d.INNAME = given;
  d.captureSource = hostNameFor(given, platform::kStandardInputName);
  d.CAPTURE.setHostName(d.captureSource);
}

void namePriceFile(ProgramData& d) {
  d.OUTNAME = *d.priceFileName;
  d.priceFileSource = hostNameFor(*d.priceFileName, platform::kStandardOutputName);
  d.PRICES.setHostName(d.priceFileSource);
}

}  // namespace

void startUp(ProgramData& d) {
  d.help.setName(kHelpFileName);
  d.FOUND = 0;
  d.screens.open(screen::MAINSCREEN, kMainProcedure);

  if (!d.captureNames.empty()) {
    nameCapture(d, 0);  // IN is not read
  } else {
    files::REWIND(d.IN);
    files::READNEXT(d.IN);
    d.inNameKeyed =
        decide(d.INPARM.columns(1, 6) == "INPUT=" || d.INPARM.columns(1, 6) == "input=");
    if (d.inNameKeyed) {
      d.INNAME = d.INPARM.columns(7, 60);
    } else {
      d.INNAME = "DJNR.PRN";
    }
  }
  d.screens.showText(d.INFIELD, d.INNAME.view());

  if (d.priceFileName) {
    namePriceFile(d);  // OUTQ is not read
  } else {
    files::REWIND(d.OUTQ);
    files::READNEXT(d.OUTQ);
    d.outNameKeyed =
        decide(d.OUTPARM.columns(1, 7) == "OUTPUT=" || d.OUTPARM.columns(1, 7) == "output=");
    if (d.outNameKeyed) {
      d.OUTNAME = d.OUTPARM.columns(8, 60);
    } else {
      d.OUTNAME = "D.";
    }
  }
  d.screens.showText(d.OUTFIELD, d.OUTNAME.view());

  files::REWIND(d.CAPTURE);
  settlePriceDate(d);
  if (decide(convert::outputIsOn(d.OUTNAME))) {
    if (convert::endsLinesWithCrLf(d.output.format.kind)) {
      d.PRICES.setLineEnd(files::LineFile::LineEnd::CrLf);
    } else {
      d.PRICES.setLineEnd(files::LineFile::LineEnd::Lf);
    }
    if (decide(d.output.append)) {
      readBackPriceFile(d);
    } else {
      files::EMPTYFILE(d.PRICES);
      d.output.headerDue = !convert::headerLine(d.output.format.kind).empty();
    }
  }
}

void settlePriceDate(ProgramData& d) {
  convert::PriceOutput& out = d.output;
  if (!convert::takesDate(out.format.kind)) return;
  if (!out.givenDate.empty()) {
    convert::setPriceDate(out, out.givenDate);
    return;
  }
  // A capture's prices are those of the day it was saved. A stream has no such day: its quotes
  // are arriving now.
  const bool standardInput = d.captureSource == platform::kStandardInputName;
  const auto written = standardInput ? std::nullopt : files::lastWritten(d.CAPTURE);
  const platform::DosDateTime day = written ? *written : d.files.dos().now();
  convert::setPriceDate(out, convert::dateText(day.year, day.month, day.day).value_or(""));
}

void readBackPriceFile(ProgramData& d) {
  convert::PriceOutput& out = d.output;
  const auto code = [&d] { return d.files.errorCode(); };
  const bool headed = !convert::headerLine(out.format.kind).empty();
  const bool plain = files::isPlainFile(d.PRICES);
  if (decide(!d.PRICES.isOpen())) {
    // A file that is not there yet is made at the first quote; one that cannot be opened, or
    // is the capture, is not added to.
    const bool missing = code() == platform::kFileNotFound || code() == platform::kPathNotFound;
    out.withheld = !missing;
    out.headerDue = headed && missing;
    return;
  }
  // A device, a pipe or a FIFO holds nothing to read back; its reader gets the lines as new.
  // A file whose kind the host could not tell may hold prices, so it is not added to.
  if (decide(!plain)) {
    if (const files::ErrorCode unknown = code(); decide(unknown != 0)) {
      files::endReadBack(d.PRICES, false, unknown);
      out.withheld = true;
      return;
    }
    out.headerDue = headed;
    return;
  }
  files::REWIND(d.PRICES);
  const bool empty = files::ATEND(d.PRICES) && files::readToTheEnd(d.PRICES);
  out.headerDue = headed && empty;
  out.lastLineOpen = !empty;
  const bool dated = convert::takesDate(out.format.kind);
  while (!decide(files::ATEND(d.PRICES) || !dated)) {
    files::READNEXT(d.PRICES);
    if (auto key = convert::priceKeyOfLine(out.format, d.PRICELINE.view()))
      out.held.insert(std::move(*key));
  }
  // A refused read ends the data as the end of the file does, and a price file not read to its
  // end would get the prices it holds a second time.
  const files::ErrorCode stopped = code();
  if (decide(dated && !files::readToTheEnd(d.PRICES))) {
    files::endReadBack(d.PRICES, false, stopped);
    out.withheld = true;
    return;
  }
  files::endReadBack(d.PRICES, true, 0);
}

void startNextCapture(ProgramData& d, std::size_t index) {
  files::closeLineFile(d.CAPTURE);
  // Each capture is converted afresh: nothing of the last one's rows carries over.
  d.WHOLE = 0.0;
  d.NUMER = 0.0;
  d.DENOM = 0.0;
  d.PRICE = 0.0;
  d.QUOTELINE = "";
  nameCapture(d, index);
  d.screens.showText(d.INFIELD, d.INNAME.view());
  files::REWIND(d.CAPTURE);
  settlePriceDate(d);
}

}  // namespace run
