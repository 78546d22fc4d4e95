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
  if (decide(convert::outputIsOn(d.OUTNAME))) {
    files::EMPTYFILE(d.PRICES);
    if (report) report->afterPriceFileEmptied(code());
  }
}

}  // namespace run
