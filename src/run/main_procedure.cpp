// The main procedure: the start-up (start_up.cpp), the scan of the captures (scan_capture.cpp),
// and the end of the procedure.
#include "run/main_procedure.hpp"

namespace run {

void mainProcedure(ProgramData& d) {
  startUp(d);
  scanCapture(d);
  d.screens.closeProcedure(kMainProcedure);
}

}  // namespace run
