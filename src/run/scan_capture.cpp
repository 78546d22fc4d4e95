// The scan half of the main procedure: every line of the capture is read, each quote header is
// handed to CONVERT, and a capture without quotes ends with the end message.
#include "platform/ctrl_break.hpp"
#include "run/main_procedure.hpp"

namespace run {
namespace {

using platform::decide;

// The header of a quote table, recognised by two of its column titles.
constexpr files::ColumnText kHeader[] = {{11, "CLOSE"}, {21, "OPEN"}};
constexpr files::LineKey kHeaderKey{kHeader};

bool isHeader(std::string_view line) {
  return kHeaderKey.heldBy(line);
}

// Reads the next line of the capture and gives whether it is a header. While no field on the screen
// shows a variable, redisplaying the fields after a line changes nothing, and a line that is not a
// header changes nothing but the record, which the next read replaces. So such lines are read in
// one go, up to the next line that may be a header.
bool readNextLine(ProgramData& d) {
  if (!d.screens.showsBoundFields()) return d.CAPTURE.readNextUntil(kHeaderKey);
  files::READNEXT(d.CAPTURE);
  return isHeader(d.QUOTELINE.view());
}

// One capture, from its first line to its end.
void readCapture(ProgramData& d) {
  files::READNEXT(d.CAPTURE);  // the first line is never a header
  // After a read that DOS refused nothing of the capture is known, so the scan goes no further.
  while (!decide(files::ATEND(d.CAPTURE)) && d.CAPTURE.readRefusal() == platform::kNoError) {
    const bool header = readNextLine(d);
    if (decide(header)) convert::CONVERT(d);
    d.screens.redisplayBoundFields();
  }
}

}  // namespace

void scanCapture(ProgramData& d) {
  readCapture(d);
  // A capture that DOS refused to read to its end lost its later rows: the next captures' lines
  // must not follow them into the price file.
  for (std::size_t index = 1;
       index < d.captureNames.size() && d.CAPTURE.readRefusal() == platform::kNoError; ++index) {
    startNextCapture(d, index);
    readCapture(d);
  }
  if (decide(d.FOUND == 0)) {
    d.screens.showText(d.LINEFIELD, kEndMessage);
    d.endMessageShown = true;
    d.screens.waitForKey();
  }
}

}  // namespace run
