// Finding the switch a mistyped one was meant to be, by the number of edits between them.
#include "run/nearest_switch.hpp"

#include <algorithm>
#include <vector>

#include "platform/dos_text.hpp"

namespace run {
namespace {

using platform::lowerCase;

constexpr std::size_t kMostEdits = 2;

}  // namespace

std::size_t switchEdits(std::string_view a, std::string_view b) {
  // The table of edits between the first i letters of a and the first j of b, three rows kept.
  const std::size_t width = b.size() + 1;
  std::vector<std::size_t> before(width), previous(width), current(width);
  for (std::size_t j = 0; j < width; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j < width; ++j) {
      const bool same = lowerCase(a[i - 1]) == lowerCase(b[j - 1]);
      current[j] =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && lowerCase(a[i - 1]) == lowerCase(b[j - 2]) &&
          lowerCase(a[i - 2]) == lowerCase(b[j - 1]))
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

std::optional<std::string_view> nearestSwitch(std::string_view typed,
                                              std::span<const std::string_view> candidates) {
  std::optional<std::string_view> best;
  std::size_t bestEdits = kMostEdits + 1;
  for (const std::string_view candidate : candidates) {
    const std::size_t edits = switchEdits(typed, candidate);
    if (edits < bestEdits) {
      best = candidate;
      bestEdits = edits;
    }
  }
  return best;
}

}  // namespace run
