// Answering --help and --version: which one is asked, and the texts that answer them.
#include "failures/questions.hpp"

#include "failures/command_line.hpp"
#include "platform/version.hpp"

namespace failures {

// Recognises a question in the command tail and builds the text that answers it. questionAsked
// only classifies; usageText and versionText return whole strings and print nothing, so output is
// left to the caller.
Question questionAsked(std::string_view tail) {
  for (std::string_view item : commandItems(tail)) {
    // The whole item must match, and the first match decides: "--version --help" asks for the
    // version.
    if (item == "--help" || item == "-h" || item == "/?") return Question::Help;
    if (item == "--version") return Question::Version;
  }
  return Question::None;
}

std::string usageText(std::string_view switchLines) {
  constexpr std::string_view kHead = R"(Usage: quotewell [SWITCH]... [CAPTURE]...
Convert captures of stock quotes saved from DJNR into a Quicken price file.
Each CAPTURE is read in turn into the one price file; - is standard input.
Without a CAPTURE, IN names it; without -o, OUTQ names the price file:
  IN    its first line INPUT=name names the capture (default DJNR.PRN)
  OUTQ  its first line OUTPUT=name names the price file (default D., the
        file D); OUTPUT=NONE writes no price file
Switches:
)";
  // Limits, defaults and statuses are plain text here, so a change to a constant such as
  // kMaxCommandItems must be carried over by hand.
  constexpr std::string_view kRest =
      R"(DOS switches (letters in either case; more than 18 items are refused):
  /E           exit statuses for scripts (see below)
  /S           no sound
  /M           monochrome display (also when NO_COLOR is set and not empty)
  /C           colour display, whatever NO_COLOR says
  B=minutes    blank the display after that many idle minutes
               (default 10, B=0 never, at most 1440)
  X=kilobytes  size of the memory pool (default 256, at most 16384; below 1
               the run is refused, a pool too small for the run halts it)

What the run could not do is said on standard error after "quotewell: ".
Exit status without /E: 255 after a normal end, a refusal, a fatal halt or
Abort; 0 after Esc at the stop window; 130 after SIGINT headless. With /E:
  0    a quote table converted and every price line written (or output off)
  1    no quote table found, nothing failed
  2    could not run, read or write: a refusal, an unreadable capture, an
       invalid name, a price file not written in full, a fatal halt, Abort
  130  interrupted: Esc or Ctrl-Q at the stop window, SIGINT headless
A current folder that cannot be found gives 2 with or without /E.

See quotewell(1).
)";
  // The caller's lines go between "Switches:" and the DOS switches. Without a line feed at their
  // end, the DOS heading would run on from the last of them.
  return std::string(kHead) + std::string(switchLines) + std::string(kRest);
}

std::string versionText() {
  // "v1.0.0" is shown as "1.0": the release, without the leading v and the patch number.
  std::string_view version = platform::kVersionText;
  // The test for empty comes first because front() on an empty view is undefined.
  if (!version.empty() && (version.front() == 'v' || version.front() == 'V'))
    version.remove_prefix(1);
  // Cuts at the second dot: in "1.0.0" the dots are at 1 and 3, so the first three characters
  // stay. A version with fewer than two dots is kept whole.
  if (const auto first = version.find('.'); first != std::string_view::npos)
    if (const auto second = version.find('.', first + 1); second != std::string_view::npos)
      version = version.substr(0, second);
  return "quotewell " + std::string(version) +
         "\nCopyright (c) 2026 the Quotewell developers. MIT License.\n";
}

}  // namespace failures
