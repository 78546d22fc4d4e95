// Checking the price file's settings and reading the ticker map, before the run starts.
#include "run/price_settings.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "files/line_file.hpp"
#include "platform/dos_text.hpp"

namespace run {
namespace {

using convert::FormatKind;

// Plain words for two refusals below. convert::takesDate decides which formats are dated, so a
// change there has to be made here by hand.
constexpr std::string_view kDatedFormats = "ledger, hledger, beancount and gnucash";

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Checks neither digits nor overflow. Its caller has tested the characters and passes at most
// four: "2024" goes 2, 20, 202, 2024.
int number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool isCurrencyCode(std::string_view text) {
  return text.size() == 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// An empty text passes, so callers test for that themselves. Bytes above 127 fail whether char is
// signed or not.
bool isPrintable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// Only blanks are taken off the front, so a leading tab stays. The result is a copy, which
// outlives the next read into the record.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(platform::trimRight(text.substr(first)));
}

std::string quotedName(std::string_view name) {
  std::string quoted = "\"";
  quoted += name;
  quoted += '"';
  return quoted;
}

// Reads the ticker map: TICKER=NAME lines, blank lines and lines starting with "#" passed over.
// Gives the refusal when the file cannot be read or a line is not of that form.
std::optional<std::string> readTickerMap(files::FileContext& files, const std::string& name,
                                         FormatKind kind, convert::TickerMap& map) {
  // A record far longer than any line of the map's form, so that a line cut to it is refused
  // for its length rather than read as a shorter one.
  constexpr std::size_t kRecord = 256;
  std::array<char, kRecord> record{};
  // The map is named on the command line, by its host path.
  const std::string hostName = platform::hostPathName(name);
  files::LineFile file(files, {}, record);
  file.setHostName(hostName);
  files::REWIND(file);
  const files::ErrorCode opened = files.errorCode();
  // An end-of-file code is no failure here: the loop's own test then decides whether there is a
  // line to read.
  if (opened != 0 && opened != files::kEndOfFile) {
    const std::string why = opened == platform::kFileNotFound   ? "no such file"
                            : opened == platform::kPathNotFound ? "no such folder"
                            : opened == platform::kAccessDenied ? "permission denied"
                            : opened == files::kInvalidName     ? "not a valid file name"
                                                            : "DOS error " + std::to_string(opened);
    return "cannot read the map file " + name + ": " + why;
  }
  // Each ticker with the line that first mapped it. Keys compare exactly, so "ibm" and "IBM" are
  // two tickers here.
  std::map<std::string, int, std::less<>> firstLine;
  // The count goes up in the loop header, so lines passed over by "continue" count too and
  // refusals give the line's true place in the file.
  for (int lineNumber = 1; !files::ATEND(file); ++lineNumber) {
    files::READNEXT(file);
    // An end-of-file code after a read does not drop the record; its text is still parsed below.
    if (files.errorCode() != 0 && files.errorCode() != files::kEndOfFile)
      return "cannot read the map file " + name + " to its end: DOS error " +
             std::to_string(files.errorCode());
    const std::string_view line = platform::trimRight(std::string_view(record.data(), kRecord));
    const std::string where = name + " line " + std::to_string(lineNumber) + ": ";
    const std::string text = trimmed(line);
    if (text.empty() || text.front() == '#') continue;
    // Measured before leading blanks are taken off, since only the untrimmed length shows a record
    // filled to its last place. Standing after the "#" test, it lets a comment of that length
    // pass.
    if (line.size() == kRecord) return where + "the line is too long";
    // The first "=" divides the line, so a name may hold another: "A = B=C" maps A to "B=C".
    const auto equals = text.find('=');
    if (equals == std::string::npos) return where + "not TICKER=NAME";
    const std::string ticker = trimmed(std::string_view(text).substr(0, equals));
    const std::string mapped = trimmed(std::string_view(text).substr(equals + 1));
    if (ticker.empty() || mapped.empty()) return where + "not TICKER=NAME";
    if (ticker.size() > convert::kLongestTicker)
      return where + "a ticker has at most " + std::to_string(convert::kLongestTicker) +
             " characters";
    if (mapped.size() > convert::kLongestCommodity)
      return where + "a name has at most " + std::to_string(convert::kLongestCommodity) +
             " characters";
    if (!isPrintable(mapped) || mapped.find('"') != std::string::npos)
      return where + "a name may hold only printable ASCII characters other than \"";
    if (kind == FormatKind::Beancount && !convert::isBeancountCommodity(mapped))
      return where + quotedName(mapped) + " is not a beancount commodity name";
    if (const auto [at, first] = firstLine.emplace(ticker, lineNumber); !first)
      return where + quotedName(ticker) + " is mapped on line " + std::to_string(at->second) +
             " already";
    map.add(ticker, mapped);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> givenDate(std::string_view text) {
  // The length is tested first, which keeps the indexes in range. "2024-2-05" has nine characters
  // and stops here.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!isDigit(text[i])) return std::nullopt;
  // The digits are only known to be digits by now; whether month and day exist is left to
  // dateText, whose nullopt is passed on.
  return convert::dateText(number(text.substr(0, 4)), number(text.substr(5, 2)),
                           number(text.substr(8, 2)));
}

// The format is settled first because the later checks depend on it. The first refusal ends the
// checking, and the output may then be half filled, so a caller must look at `refusal` before
// using it.
PriceChoice choosePriceOutput(const PriceSettings& settings, files::FileContext& files,
                              const platform::DosDateTime& today) {
  PriceChoice choice;
  convert::PriceOutput& out = choice.output;
  auto refuse = [&choice](std::string text) {
    choice.refusal = std::move(text);
    return choice;
  };

  if (settings.format) {
    const auto kind = convert::formatNamed(*settings.format);
    if (!kind)
      return refuse("--format=" + *settings.format +
                    ": not a price format; the formats are quicken, " + std::string(kDatedFormats));
    out.format.kind = *kind;
    out.format.name = *settings.format;
  }
  const FormatKind kind = out.format.kind;
  const bool dated = convert::takesDate(kind);
  // `what` must begin with "--", which substr(2) drops: "--date" gives "--date: the quicken format
  // has no date; ...". The wording holds only while quicken is the one format without dates.
  const auto onlyDated = [](std::string_view what) {
    return std::string(what) + ": the quicken format has no " + std::string(what.substr(2)) + "; " +
           std::string(kDatedFormats) + " take one";
  };

  if (settings.date) {
    const auto date = givenDate(*settings.date);
    if (!date) return refuse("--date=" + *settings.date + ": not a date");
    if (!dated) return refuse(onlyDated("--date"));
    out.givenDate = *date;
    // Both texts are YYYY-MM-DD with leading zeros, so comparing them as strings compares the
    // days: "2024-10-01" is greater than "2024-09-30". A later date is only warned about. `today`
    // matters in this branch alone, so a caller may leave it blank when no date is given.
    const auto todayText = convert::dateText(today.year, today.month, today.day);
    if (todayText && *date > *todayText)
      choice.warnings.push_back("--date=" + *date + " is after today (" + *todayText +
                                "); ledger does not use a price before its date");
  }
  if (settings.currency) {
    if (!isCurrencyCode(*settings.currency))
      return refuse("--currency=" + *settings.currency +
                    ": not a currency code; give three capital letters, such as USD or EUR");
    if (!dated) return refuse(onlyDated("--currency"));
    out.format.currency = *settings.currency;
  }
  if (settings.nameSpace) {
    const std::string& space = *settings.nameSpace;
    // isPrintable lets blanks, commas and quotes through, so they are looked for separately.
    if (space.empty() || space.size() > convert::kLongestNameSpace || !isPrintable(space) ||
        space.find_first_of("\" ,") != std::string::npos)
      return refuse("--namespace=" + space + ": not a namespace; give up to " +
                    std::to_string(convert::kLongestNameSpace) +
                    " printable characters without blanks, commas or quotes, such as NYSE "
                    "or NASDAQ");
    // Narrower than the dated test: ledger, hledger and beancount are refused here too.
    if (kind != FormatKind::Gnucash)
      return refuse("--namespace: only the gnucash format has a namespace");
    out.format.nameSpace = space;
  }
  if (settings.append && settings.toStandardOutput)
    return refuse("--append: standard output cannot be read back; name the price file with -o");
  out.append = settings.append;
  // Left until last, so that no file is opened when another setting is already refused. The kind
  // goes along because beancount limits the names a map may give.
  if (settings.mapFile) {
    if (!dated) return refuse(onlyDated("--map"));
    if (auto problem = readTickerMap(files, *settings.mapFile, kind, out.map))
      return refuse(std::move(*problem));
  }
  return choice;
}

}  // namespace run
