// Writes a deterministic, realistic capture of a given size: mostly the chatter of an on-line
// session, with quote tables in both the fraction and the decimal form, CR LF line ends and
// now and then a tab. With --tables it stops after that many quote tables instead: the small
// captures people really convert, of a few tables.
//   make_capture OUTPUT MEGABYTES
//   make_capture OUTPUT --tables COUNT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A linear congruential generator with a fixed start, so each run draws the same sequence. next()
// returns the upper 31 bits of the state, because the low bits of such a generator repeat after
// short periods.
struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  std::uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  }
  // Gives 0 to n - 1; n must be above zero, as it is the divisor.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

// Columns count from 1, so column 0 would wrap around. A short line is first padded with blanks:
// CLOSE at column 11 of an empty line makes it 15 characters long. Text already in those columns
// is overwritten.
void put(std::string& line, std::size_t column, const std::string& text) {
  if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
  line.replace(column - 1, text.size(), text);
}

std::string ticker(Random& r) {
  std::string t;
  const int length = 2 + r.below(4);
  for (int i = 0; i < length; ++i) t.push_back(static_cast<char>('A' + r.below(26)));
  return t;
}

// Gives 1 to 300, with an eighth added three times in four. The longest form, such as 300 7/8,
// takes seven columns.
std::string fraction(Random& r) {
  static const char* const kEighths[] = {"1/8", "1/4", "3/8", "1/2", "5/8", "3/4", "7/8"};
  std::string price = std::to_string(1 + r.below(300));
  if (r.below(4) != 0) price += std::string(" ") + kEighths[r.below(7)];
  return price;
}

std::string decimal(Random& r) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d.%03d", r.below(999), r.below(1000));
  return text;
}

// The two empty entries make a blank line twice as likely as any one of the others.
const char* const kChatter[] = {
    "DJNR QUOTE SERVICE",
    "ENTER QUERY",
    "//CQ IBM DEC AAPL",
    "DJNR CURRENT QUOTES   STOCKS DELAYED AT LEAST 15 MINUTES",
    "END OF QUOTES",
    "MARKET HIGHLIGHTS:\tMARKETS CLOSE MIXED IN LIGHT TRADING",
    "  TOP STORIES: BOND PRICES EDGED HIGHER AS THE DOLLAR FELL AGAINST THE YEN",
    "PRESS RETURN TO CONTINUE OR ENTER A NEW QUERY",
    "",
    "",
};

}  // namespace

int main(int argc, char** argv) {
  const bool byTables = argc == 4 && std::string(argv[2]) == "--tables";
  if (argc != 3 && !byTables) {
    std::fprintf(stderr,
                 "usage: make_capture OUTPUT MEGABYTES | make_capture OUTPUT --tables COUNT\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const std::uint64_t target =
      byTables ? UINT64_MAX : std::strtoull(argv[2], nullptr, 10) * 1024 * 1024;
  const std::uint64_t tableTarget = byTables ? std::strtoull(argv[3], nullptr, 10) : UINT64_MAX;
  Random r;
  std::uint64_t written = 0;
  std::uint64_t tables = 0;
  std::string line;
  std::string buffer;
  buffer.reserve(1 << 20);
  while (written < target && tables < tableTarget) {
    const int pick = r.below(10);
    if (pick < 8) {
      line = kChatter[r.below(sizeof kChatter / sizeof kChatter[0])];
      buffer += line + "\r\n";
    } else {
      std::string header;
      put(header, 11, "CLOSE");
      put(header, 21, "OPEN");
      put(header, 31, "HIGH");
      put(header, 41, "LOW");
      put(header, 51, "LAST");
      put(header, 61, "VOL(00)");
      std::string row = ticker(r);
      if (pick == 8) {
        put(row, 9, fraction(r));
        put(row, 19, fraction(r));
        put(row, 50, fraction(r));
      } else {
        // The point of the close in column 13, where the decimal form has it.
        put(row, 10, decimal(r));
        put(row, 20, decimal(r));
      }
      put(row, 61, std::to_string(r.below(99999)));
      buffer += header + "\r\n" + row + "\r\n";
      ++tables;
    }
    if (buffer.size() >= (1 << 20) - 256) {
      written += std::fwrite(buffer.data(), 1, buffer.size(), out);
      buffer.clear();
    }
  }
  written += std::fwrite(buffer.data(), 1, buffer.size(), out);
  return std::fclose(out) == 0 ? 0 : 1;
}
