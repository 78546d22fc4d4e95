// The questions a command line can ask instead of a run: --help, -h and /? for the usage text,
// --version for the version. They are answered before anything else, without opening a file
// or taking over the screen.
#pragma once

#include <string>
#include <string_view>

namespace failures {

enum class Question { None, Help, Version };

// The question asked by the first item of the tail that is one. The other items do not
// matter, however many there are.
Question questionAsked(std::string_view tail);

// Starts "Usage: quotewell [SWITCH]... [CAPTURE]..."; each line ended by a line feed.
// `switchLines` are the lines on the GNU-style switches, one a switch, each ended by a line feed.
std::string usageText(std::string_view switchLines);
// "quotewell 1.0" and the licence line, each ended by a line feed.
std::string versionText();

}  // namespace failures
