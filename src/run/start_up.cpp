#include "convert/decide.hpp"
#include "run/main_procedure.hpp"

namespace run {

using convert::decide;

void startUp(ProgramData& d) {
  d.help.setName(kHelpFileName);
  d.FOUND = 0;
  d.screens.open(screen::MAINSCREEN, kMainProcedure);

  files::REWIND(d.IN);
  files::READNEXT(d.IN);
  if (decide(d.INPARM.columns(1, 6) == "INPUT=" || d.INPARM.columns(1, 6) == "input=")) {
    d.INNAME = d.INPARM.columns(7, 60);
  } else {
    d.INNAME = "DJNR.PRN";
  }
  d.screens.showText(d.INFIELD, d.INNAME.view());

  files::REWIND(d.OUTQ);
  files::READNEXT(d.OUTQ);
  if (decide(d.OUTPARM.columns(1, 7) == "OUTPUT=" || d.OUTPARM.columns(1, 7) == "output=")) {
    d.OUTNAME = d.OUTPARM.columns(8, 60);
  } else {
    d.OUTNAME = "D.";
  }
  d.screens.showText(d.OUTFIELD, d.OUTNAME.view());

  files::REWIND(d.CAPTURE);
  if (decide(convert::outputIsOn(d.OUTNAME))) files::EMPTYFILE(d.PRICES);
}

}  // namespace run
