// The start-up half of the main procedure: the main screen, INNAME and OUTNAME from the parameter
// files IN and OUTQ, the capture positioned at its start, and an existing price file emptied when
// output is on.
#include "convert/decide.hpp"
#include "run/main_procedure.hpp"
#include "run/run_report.hpp"

namespace run {

using convert::decide;

void startUp(ProgramData& d) {
  RunReport* const report = d.report;
  const auto code = [&d] { return d.files.errorCode(); };
  d.help.setName(kHelpFileName);
  d.FOUND = 0;
  d.screens.open(screen::MAINSCREEN, kMainProcedure);

  files::REWIND(d.IN);
  if (report) report->afterParameterOpen(kInFileName, code());
  files::READNEXT(d.IN);
  if (report) report->afterParameterRead(kInFileName, code());
  if (decide(d.INPARM.columns(1, 6) == "INPUT=" || d.INPARM.columns(1, 6) == "input=")) {
    d.INNAME = d.INPARM.columns(7, 60);
  } else {
    d.INNAME = "DJNR.PRN";
  }
  if (report) report->afterInputName();
  d.screens.showText(d.INFIELD, d.INNAME.view());

  files::REWIND(d.OUTQ);
  if (report) report->afterParameterOpen(kOutqFileName, code());
  files::READNEXT(d.OUTQ);
  if (report) report->afterParameterRead(kOutqFileName, code());
  if (decide(d.OUTPARM.columns(1, 7) == "OUTPUT=" || d.OUTPARM.columns(1, 7) == "output=")) {
    d.OUTNAME = d.OUTPARM.columns(8, 60);
  } else {
    d.OUTNAME = "D.";
  }
  if (report) report->afterOutputName();
  d.screens.showText(d.OUTFIELD, d.OUTNAME.view());

  files::REWIND(d.CAPTURE);
  if (report) report->afterCaptureOpen(code());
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
      if (report) report->afterPriceFileEmptied(code());
      d.output.headerDue = !convert::headerLine(d.output.format.kind).empty();
    }
  }
}

void settlePriceDate(ProgramData& d) {
  convert::PriceOutput& out = d.output;
  if (!convert::takesDate(out.format.kind)) return;
  if (!out.givenDate.empty()) {
    out.date = out.givenDate;
    return;
  }
  // A capture's prices are those of the day it was saved. A stream has no such day: its quotes
  // are arriving now.
  const auto written = files::lastWritten(d.CAPTURE);
  const platform::DosDateTime day = written ? *written : d.files.dos().now();
  out.date = convert::dateText(day.year, day.month, day.day).value_or(std::string{});
}

void readBackPriceFile(ProgramData& d) {
  convert::PriceOutput& out = d.output;
  RunReport* const report = d.report;
  const auto code = [&d] { return d.files.errorCode(); };
  const bool headed = !convert::headerLine(out.format.kind).empty();
  const bool plain = files::isPlainFile(d.PRICES);
  if (report) report->afterPriceFileOpened(code());
  if (decide(!d.PRICES.isOpen())) {
    // A file that is not there yet is made at the first quote; one that cannot be opened, or
    // is the capture, is not added to.
    const bool missing = code() == platform::kFileNotFound || code() == platform::kPathNotFound;
    out.withheld = !missing;
    out.headerDue = headed && missing;
    return;
  }
  // A device, a pipe or a FIFO holds nothing to read back; its reader gets the lines as new.
  if (decide(!plain)) {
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
    if (report) report->afterPriceFileReadBack(false, stopped);
    out.withheld = true;
    return;
  }
  if (report) report->afterPriceFileReadBack(true, 0);
}

}  // namespace run
