// Lines for random captures that test reading up to a header: headers, lines that come near
// being one (shifted, in small letters, after a tab, made or broken by a CR, cut by Ctrl-Z),
// the chatter between tables, and lines for keys of one and two characters and for a key whose
// texts a tab may stand between.
#pragma once

#include <string>
#include <vector>

namespace files::testing {

inline const std::vector<std::string>& nearMissLines() {
  static const std::vector<std::string> kLines = {
      "          CLOSE     OPEN      HIGH      LOW       LAST      VOL(00)",
      "          CLOSE     OPEN",
      "           CLOSE     OPEN",
      "          close     open",
      "          CLOSE     OPE",
      "\t  CLOSE     OPEN",
      "  \t        CLOSE     OPEN",
      "          CLOSE     OPEN\tHIGH",
      "          CLOSE\t    OPEN",  // a tab that takes one column: still a header
      "          CLOSE\tOPEN",
      "xxxxxxxxxxxxxxxxxxxxxxxxx\r          CLOSE     OPEN",
      "xxxxxxxxxxxxxSE     OPEN\rxxxxxxxxxxCLO",  // a header that no run of its bytes spells
      "          CLOSE     OPEN\r          CLOSX",
      "          CLOSE\x1a     OPEN",
      "IBM    112.500   110.250",
      "ABC                                              52 3/8",
      "PRESS RETURN TO CONTINUE OR ENTER A NEW QUERY",
      "DOW JONES CURRENT QUOTES",
      "WALL STREET JOURNAL HIGHLIGHTS:\tMARKETS CLOSE MIXED",
      "CLOSE",
      "C",
      "",
      "END OF QUOTES",
      "END\x1aOF QUOTES",
      "  X",
      "X X X",
      "\tX",
      " AB L L",
      "xxAB L L",
      "\tAB L L",
      "AAB L LX",
      " AB\tCD",  // a tab that takes five columns
      " AB     CD",
      " AB\t CD",
      std::string(90, 'L'),
      std::string(600, 'W'),
  };
  return kLines;
}

}  // namespace files::testing
