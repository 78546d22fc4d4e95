// The help window: shows the pages of the help file over the program's screen, lets the user
// move between their links and follow them with a history to go back, and leaves the display
// exactly as it found it.
#pragma once

#include <string_view>

#include "help/help_file.hpp"
#include "screen/screens.hpp"

namespace help {

// Shows the help for a topic near the anchor (the place of the field the user is in) until a
// key closes it, then returns 0. Ctrl-Break is not acted on while the window is up.
int showHelp(HelpFile& file, screen::Screens& screens, std::string_view topic, int anchorRow,
             int anchorColumn, int anchorWidth);

}  // namespace help
