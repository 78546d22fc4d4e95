// Reading the run's switches from the items of the command tail.
#include "run/switches.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "failures/command_line.hpp"
#include "platform/dos_text.hpp"

namespace run {
namespace {

bool isSwitchLetter(char c) {
  return std::string_view("XVBELSMCF").find(platform::upperCase(c)) != std::string_view::npos;
}

// Decimal digits only. A very large value stops growing at 2^40 instead of overflowing, which is
// still above every switch's largest value.
std::optional<std::uint64_t> decimalValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'),
                                    std::uint64_t{1} << 40);
  }
  return value;
}

void applyFlags(std::string_view letters, Switches& switches) {
  for (char c : letters) {
    switch (platform::upperCase(c)) {
      case 'S':
        switches.sound = false;
        break;
      case 'M':
        switches.display = Switches::Display::Monochrome;
        break;
      case 'C':
        switches.display = Switches::Display::Colour;
        break;
      case 'E':
        switches.scriptStatuses = true;
        break;
      default:
        break;
    }
  }
}

// A switch with a value: its unit, its largest value, and what its default leaves (`keeps`).
struct ValueSwitch {
  const char* unit;
  std::uint64_t largest;
  const char* keeps;  // said when a value cannot be taken
};

constexpr ValueSwitch kBlanking{"minutes", kMaxBlankMinutes, "the display blanks after 10 minutes"};
constexpr ValueSwitch kPool{"kilobytes", kMaxPoolKilobytes, "the memory pool keeps its 256 KB"};

// The value, or nullopt with a problem said when it cannot be taken.
std::optional<std::uint64_t> takeValue(std::string_view item, std::string_view text,
                                       const ValueSwitch& kind, Switches& switches) {
  const auto value = decimalValue(text);
  std::string why;
  if (!value) {
    why = std::string("not a number of ") + kind.unit;
  } else if (*value > kind.largest) {
    why = "more than " + std::to_string(kind.largest) + " " + kind.unit;
  } else {
    return value;
  }
  switches.problems.push_back(std::string(item) + ": " + why + "; " + kind.keeps);
  return std::nullopt;
}

void applyValue(std::string_view item, char letter, std::string_view text, Switches& switches) {
  switch (platform::upperCase(letter)) {
    case 'B':
      if (const auto value = takeValue(item, text, kBlanking, switches))
        switches.blankMinutes = static_cast<std::uint32_t>(*value);
      break;
    case 'X':
      if (const auto value = takeValue(item, text, kPool, switches))
        switches.poolKilobytes = static_cast<std::size_t>(*value);
      break;
    default:
      break;  // the other letters take no value
  }
}

}  // namespace

bool isDosSwitch(std::string_view item) {
  std::string_view rest = item;
  const bool slash = !rest.empty() && rest.front() == '/';
  if (slash) rest.remove_prefix(1);
  if (rest.empty() || !isSwitchLetter(rest.front())) return false;
  if (rest.size() >= 2 && rest[1] == '=') return true;
  return slash && std::all_of(rest.begin(), rest.end(), isSwitchLetter);
}

void applyDosSwitch(std::string_view item, Switches& switches) {
  if (!isDosSwitch(item)) return;
  std::string_view rest = item;
  if (rest.front() == '/') rest.remove_prefix(1);
  if (rest.size() >= 2 && rest[1] == '=') {
    applyValue(item, rest.front(), rest.substr(2), switches);
    return;
  }
  applyFlags(rest, switches);
}

bool asksForScriptStatuses(std::string_view tail) {
  bool asked = false;
  failures::forEachCommandItem(tail, [&asked](std::string_view item) {
    if (item.size() >= 2 && item.front() == '/' &&
        std::all_of(item.begin() + 1, item.end(), isSwitchLetter) &&
        item.find_first_of("eE") != std::string_view::npos)
      asked = true;
  });
  return asked;
}

Switches parseSwitches(std::string_view tail) {
  Switches switches;
  for (std::string_view item : failures::commandItems(tail)) applyDosSwitch(item, switches);
  return switches;
}

}  // namespace run
