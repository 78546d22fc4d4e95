#include "convert/decide.hpp"
#include "platform/dos.hpp"
#include "run/main_procedure.hpp"

namespace run {
namespace {

using convert::decide;

bool isHeader(std::string_view line) {
  return convert::textEqual(line.substr(10, 5), "CLOSE") &&
         convert::textEqual(line.substr(20, 4), "OPEN");
}

// Without a terminal nobody sees the end message on the screen, so it goes to standard error.
void reportEndMessageHeadless(ProgramData& d) {
  if (d.screens.pc().interactive()) return;
  std::string line(kEndMessage);
  line += '\n';
  d.files.dos().write(platform::kStdErr, std::as_bytes(std::span(line)));
}

}  // namespace

void scanCapture(ProgramData& d) {
  files::READNEXT(d.CAPTURE);  // the first line is never a header
  while (!decide(files::ATEND(d.CAPTURE))) {
    files::READNEXT(d.CAPTURE);
    if (decide(isHeader(d.QUOTELINE.view()))) convert::CONVERT(d);
    d.screens.redisplayBoundFields();
  }
  if (decide(d.FOUND == 0)) {
    d.screens.showText(d.LINEFIELD, kEndMessage);
    reportEndMessageHeadless(d);
    d.screens.waitForKey();
  }
}

void mainProcedure(ProgramData& d) {
  startUp(d);
  scanCapture(d);
  d.screens.closeProcedure(kMainProcedure);
}

}  // namespace run
