// Random captures that test reading up to a header, made of headers, lines that come near
// being one (shifted, in small letters, after a tab, made or broken by a CR, cut by Ctrl-Z),
// the chatter between tables, and lines for keys of one and two characters and for a key whose
// texts a tab may stand between.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "files/column_text.hpp"

namespace test_support {

// Other keys that the near-miss lines come close to, besides the quote table's header: one
// whose searched text has one character, one with two, and one whose second text may come
// after a tab that fills several columns.
inline constexpr files::ColumnText kOneCharacterKey[] = {{3, "X"}};
inline constexpr files::ColumnText kTwoCharacterKey[] = {{2, "AB"}, {5, "L L"}};
inline constexpr files::ColumnText kTabbedKey[] = {{2, "AB"}, {9, "CD"}};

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

// How nearMissCapture builds a capture.
struct NearMissShape {
  int fewestLines = 0;
  int mostLines = 30;
  // Leave out a random part of each line's start, so that what follows falls on every place of
  // a 16- and 32-byte step of the scans that look at many bytes at once.
  bool cutStarts = false;
  // The line end of one line in ten ("" joins the line to the next one). The other lines end
  // in CR LF (seven in ten) or LF.
  const char* rareEnd = "";
  // One capture in ten goes on after a Ctrl-Z.
  bool sometimesPastTheEnd = false;
};

inline std::string nearMissCapture(std::mt19937& random, const NearMissShape& shape) {
  const std::vector<std::string>& lines = nearMissLines();
  std::string bytes;
  const int count = std::uniform_int_distribution<int>(shape.fewestLines, shape.mostLines)(random);
  for (int i = 0; i < count; ++i) {
    const std::string& line =
        lines[std::uniform_int_distribution<std::size_t>(0, lines.size() - 1)(random)];
    if (shape.cutStarts)
      bytes += line.substr(std::uniform_int_distribution<std::size_t>(0, line.size())(random) / 4);
    else
      bytes += line;
    const int end = std::uniform_int_distribution<int>(0, 9)(random);
    bytes += end < 7 ? "\r\n" : end < 9 ? "\n" : shape.rareEnd;
  }
  if (shape.sometimesPastTheEnd && std::uniform_int_distribution<int>(0, 9)(random) == 0)
    bytes +=
        "\x1a"
        "after the end\r\n";
  return bytes;
}

}  // namespace test_support
