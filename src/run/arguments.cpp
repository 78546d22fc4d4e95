// Reading the program's arguments: each one has one meaning, and a switch the program does not
// know refuses the run.
#include "run/arguments.hpp"

#include <algorithm>
#include <array>

#include "failures/command_line.hpp"
#include "platform/dos_text.hpp"
#include "run/nearest_switch.hpp"

namespace run {
namespace {

using failures::Question;

// Sorts the program's arguments in one pass into DOS switches, GNU-style switches and captures,
// and gathers them in an Arguments. Reader tries the forms in a fixed order, and the order decides
// what an ambiguous argument means. GNU-style switches are looked up in kSwitchTable, whose
// entries carry the function that stores the value; the same table supplies the help text and the
// spellings suggested for a typo. A wrong argument adds lines to the refusal instead of throwing,
// and from then on the pass looks for nothing but a question.
constexpr std::string_view kListsTheSwitches = "; quotewell --help lists the switches";

void askHelp(Arguments& arguments, std::string_view) {
  if (arguments.question == Question::None) arguments.question = Question::Help;
}

void askVersion(Arguments& arguments, std::string_view) {
  if (arguments.question == Question::None) arguments.question = Question::Version;
}

// The view points into the caller's argument, so the text is copied. A repeated switch overwrites:
// the last value stands.
void setOutput(Arguments& arguments, std::string_view value) {
  arguments.output = std::string(value);
}

void setFormat(Arguments& arguments, std::string_view value) {
  arguments.prices.format = std::string(value);
}

void setDate(Arguments& arguments, std::string_view value) {
  arguments.prices.date = std::string(value);
}

void setCurrency(Arguments& arguments, std::string_view value) {
  arguments.prices.currency = std::string(value);
}

void setNamespace(Arguments& arguments, std::string_view value) {
  arguments.prices.nameSpace = std::string(value);
}

void setMap(Arguments& arguments, std::string_view value) {
  arguments.prices.mapFile = std::string(value);
}

void setAppend(Arguments& arguments, std::string_view) {
  arguments.prices.append = true;
}

// One entry for each switch; --help lists them in this order.
constexpr std::array kSwitchTable{
    GnuSwitch{"output", 'o', "FILE", setOutput,
              "the price file FILE (- standard output, NONE none)"},
    GnuSwitch{"format", 'f', "NAME", setFormat,
              "quicken (default), ledger, hledger, beancount, gnucash"},
    GnuSwitch{"date", 0, "YYYY-MM-DD", setDate,
              "the date on each line (default: the capture's day)"},
    GnuSwitch{"currency", 0, "CODE", setCurrency, "the currency of the prices (default USD)"},
    GnuSwitch{"namespace", 0, "NAME", setNamespace, "GnuCash's namespace (default NYSE)"},
    GnuSwitch{"map", 0, "FILE", setMap, "rename tickers by FILE's TICKER=NAME lines"},
    GnuSwitch{"append", 0, "", setAppend, "add to the price file, without the prices it holds"},
    GnuSwitch{"help", 'h', "", askHelp, "show this text (/? too)"},
    GnuSwitch{"version", 0, "", askVersion, "show the version"},
};

// The items that ask a question rather than set a switch, as a DOS user types them too.
bool isQuestionItem(std::string_view item) {
  return item == "--help" || item == "-h" || item == "/?" || item == "--version";
}

Question questionOf(std::string_view item) {
  if (item == "--version") return Question::Version;
  // Leans on isQuestionItem for the spellings, so a new one added there means Help unless it is
  // singled out above.
  return isQuestionItem(item) ? Question::Help : Question::None;
}

bool isLetter(char c) {
  // Plain ASCII ranges, so the answer does not depend on the locale.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The form of a DOS switch, known or not: "/" and letters only, or a key and "=" with no "/"
// or "." before the "=" ("/Q", "Y=3").
bool hasDosSwitchForm(std::string_view argument) {
  // "/Q" and "/QUIET" have the form; "/" alone and "/tmp/a" do not, the latter because of its
  // second slash.
  if (argument.size() >= 2 && argument.front() == '/' &&
      std::all_of(argument.begin() + 1, argument.end(), isLetter))
    return true;
  const auto equals = argument.find('=');
  if (equals == 0 || equals == std::string_view::npos) return false;
  // "Y=3" passes, while "./a=b" and "a.b=c" have a path character before the "=" and can be file
  // names.
  return argument.substr(0, equals).find_first_of("/.") == std::string_view::npos;
}

std::string quotedArgument(std::string_view argument) {
  return "\"" + std::string(argument) + "\"";
}

void refuseUnknown(Arguments& arguments, std::string_view argument,
                   std::optional<std::string_view> suggestion) {
  arguments.refusal.push_back("unknown switch " + quotedArgument(argument) +
                              std::string(kListsTheSwitches));
  if (suggestion) arguments.refusal.push_back("did you mean \"" + std::string(*suggestion) + "\"?");
}

// Every spelling of the GNU-style switches with a long name, for the nearest one to a typo.
std::vector<std::string> longSpellings() {
  std::vector<std::string> spellings;
  spellings.reserve(kSwitchTable.size());
  for (const GnuSwitch& entry : kSwitchTable) spellings.push_back("--" + std::string(entry.name));
  return spellings;
}

// The result may point into spellings, so the caller has to keep those strings alive while it uses
// the suggestion.
std::optional<std::string_view> nearestLongSwitch(std::string_view typed,
                                                  const std::vector<std::string>& spellings) {
  std::vector<std::string_view> candidates(spellings.begin(), spellings.end());
  return nearestSwitch(typed, candidates);
}

// A DOS switch letter with a meaning of its own, for "-E" typed for "/E".
std::optional<std::string> dosFlagFor(std::string_view argument) {
  // Checks the length and the letter but not the leading "-", which the caller has already seen.
  // "-e" and "-E" both give "/E".
  if (argument.size() != 2) return std::nullopt;
  const char letter = argument[1];
  if (std::string_view("SMCEsmce").find(letter) == std::string_view::npos) return std::nullopt;
  std::string flag = "/";
  flag += platform::upperCase(letter);
  return flag;
}

// next_ is shared by the loop in read and by valueFor: a value taken from the following argument
// moves it on, so the loop does not read that value again as an argument. The class keeps
// references, so both vectors' owners must outlive it.
class Reader {
 public:
  Reader(const std::vector<std::string>& arguments, Arguments& out)
      : arguments_(arguments), out_(out) {}

  // Past a refusal, the arguments are looked at only for a question, which is answered whatever
  // else the arguments hold.
  void read() {
    bool switchesEnded = false;
    for (next_ = 0; next_ < arguments_.size();) {
      const std::string& argument = arguments_[next_++];
      // Tested ahead of the switch forms, so that none of them can claim the standard stream's
      // name. After "--" everything is a capture, even a second "--".
      if (switchesEnded || argument == kStandardStream) {
        if (out_.refusal.empty()) out_.captures.push_back(argument);
      } else if (argument == "--") {
        switchesEnded = true;
      } else if (!out_.refusal.empty()) {
        // Switch values are no longer skipped here: after an unknown switch, "-o --help" asks for
        // help, whereas before a refusal "--help" would be the file name for "-o".
        noteQuestion(argument);
      } else if (isDosItems(argument)) {
        failures::forEachCommandItem(
            argument, [this](std::string_view item) { applyDosSwitch(item, out_.switches); });
        // isDosItems lets question items through as well, so the same argument is searched for one
        // after its switches are applied.
        noteQuestion(argument);
      } else if (!argument.empty() && argument.front() == '-') {
        readGnuSwitch(argument);
      } else if (hasDosSwitchForm(argument)) {
        // Known DOS switches were taken above, so what has the form here is unknown. Without this
        // branch a mistyped "/Q" would become a capture.
        refuseUnknown(out_, argument, std::nullopt);
      } else {
        // An empty argument fits none of the forms and ends here too.
        out_.captures.push_back(argument);
      }
    }
  }

 private:
  void noteQuestion(std::string_view argument) {
    // The first question stands: "--help --version" asks for help.
    if (out_.question != Question::None) return;
    if (isQuestionItem(argument)) {
      out_.question = questionOf(argument);
    } else if (isDosItems(argument)) {
      failures::forEachCommandItem(argument, [this](std::string_view item) {
        if (out_.question == Question::None) out_.question = questionOf(item);
      });
    }
  }

  void refuse(std::string text) {
    out_.refusal.push_back(std::move(text) + std::string(kListsTheSwitches));
  }

  // The value of a switch that needs one: attached, or the next argument.
  std::optional<std::string_view> valueFor(const GnuSwitch& entry, std::string_view spelled,
                                           std::optional<std::string_view> attached) {
    // An attached value may be empty: "--output=" gives an empty text and does not reach for the
    // next argument.
    if (attached) return attached;
    // The next argument is taken whatever it looks like, so "-o --append" names a file "--append"
    // and does not turn appending on.
    if (next_ < arguments_.size()) return std::string_view(arguments_[next_++]);
    // For "--date" at the end this reads: the switch "--date" needs a value: --date YYYY-MM-DD,
    // followed by the pointer to --help.
    refuse("the switch " + quotedArgument(spelled) + " needs a value: " + std::string(spelled) +
           " " + std::string(entry.valueName));
    return std::nullopt;
  }

  void take(const GnuSwitch& entry, std::string_view spelled,
            std::optional<std::string_view> attached) {
    // An empty valueName in the table is what marks a switch without a value.
    if (entry.valueName.empty()) {
      if (attached) {
        refuse("the switch " + quotedArgument(spelled) + " takes no value");
        return;
      }
      entry.apply(out_, {});
      return;
    }
    const auto value = valueFor(entry, spelled, attached);
    if (value) entry.apply(out_, *value);
  }

  void readGnuSwitch(std::string_view argument) {
    if (argument.starts_with("--")) {
      // The first "=" splits the argument, so "--map=a=b" has the value "a=b". With no "=", substr
      // takes the whole argument.
      const auto equals = argument.find('=');
      const std::string_view spelled = argument.substr(0, equals);
      std::optional<std::string_view> attached;
      if (equals != std::string_view::npos) attached = argument.substr(equals + 1);
      for (const GnuSwitch& entry : kSwitchTable) {
        // Names must match in full; a shortened "--out" falls through to the suggestion.
        if (spelled.substr(2) == entry.name) {
          take(entry, spelled, attached);
          return;
        }
      }
      // The nearest name is sought without the attached value, while the message quotes the whole
      // argument. The temporary spellings live until this statement ends, and refuseUnknown copies
      // the suggestion before that.
      refuseUnknown(out_, argument, nearestLongSwitch(spelled, longSpellings()));
      return;
    }
    // The argument must have a second character, so a bare "-" must not get this far.
    const char letter = argument[1];
    for (const GnuSwitch& entry : kSwitchTable) {
      if (entry.letter == 0 || entry.letter != letter) continue;
      // "-oFILE": the rest is the value; a switch without a value stands alone.
      std::optional<std::string_view> attached;
      if (argument.size() > 2) {
        // "-hx" stops here and is refused as unknown, since "-h" takes no value and letters are
        // not bundled.
        if (entry.valueName.empty()) break;
        attached = argument.substr(2);
      }
      take(entry, argument.substr(0, 2), attached);
      return;
    }
    // Reached only when the table has no use for the letter, so the table's own letters come
    // before the DOS ones.
    const auto flag = dosFlagFor(argument);
    if (flag) {
      refuseUnknown(out_, argument, std::string_view(*flag));
      return;
    }
    refuseUnknown(out_, argument, nearestLongSwitch(argument, longSpellings()));
  }

  const std::vector<std::string>& arguments_;
  Arguments& out_;
  std::size_t next_ = 0;
};

}  // namespace

std::span<const GnuSwitch> gnuSwitches() {
  return kSwitchTable;
}

std::string switchHelp() {
  // "  -o, --output=FILE", "      --version": the texts start in one column.
  std::vector<std::pair<std::string, std::string_view>> lines;
  for (const GnuSwitch& entry : kSwitchTable) {
    std::string left = entry.letter != 0 ? std::string("  -") + entry.letter + ", " : "      ";
    left += "--" + std::string(entry.name);
    if (!entry.valueName.empty()) left += "=" + std::string(entry.valueName);
    lines.emplace_back(std::move(left), entry.help);
  }
  lines.emplace_back("  --", "end the switches: every later argument is a capture");
  std::size_t width = 0;
  // The longest left part sets the column: "      --date=YYYY-MM-DD" has 23 characters, so the
  // texts start after 25, and the 19 characters of "  -o, --output=FILE" get 6 spaces.
  for (const auto& line : lines) width = std::max(width, line.first.size() + 2);
  std::string out;
  for (const auto& [left, help] : lines)
    out += left + std::string(width - left.size(), ' ') + std::string(help) + "\n";
  return out;
}

bool isDosItems(std::string_view argument) {
  // Blanks rule an argument out before it is split into items.
  if (argument.empty() || argument.find_first_of(" \t\r") != std::string_view::npos) return false;
  bool all = true;
  failures::forEachCommandItem(argument, [&all](std::string_view item) {
    // One item that is neither a switch nor a question disqualifies the whole argument, so it is
    // not applied in part. Empty items are passed over.
    if (!item.empty() && !isDosSwitch(item) && !isQuestionItem(item)) all = false;
  });
  return all;
}

bool argumentsAskForScriptStatuses(int count, const char* const* arguments) {
  for (int i = 0; i < count; ++i) {
    const std::string_view argument = arguments[i];
    // Arguments after "--" are captures, so a DOS switch found there must not count.
    if (argument == "--") return false;
    if (isDosItems(argument) && asksForScriptStatuses(argument)) return true;
  }
  return false;
}

Arguments readArguments(const std::vector<std::string>& arguments) {
  Arguments out;
  Reader(arguments, out).read();
  return out;
}

}  // namespace run
