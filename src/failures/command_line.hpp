// The command line after the program's name (the command tail): how it splits into items,
// and how many items it may hold. The run's switches are read from these items
// (run/switches.hpp); apart from them, the program takes nothing from the command line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace failures {

// More items than this and the program refuses to run.
inline constexpr int kMaxCommandItems = 18;

// Splits the tail into items. Blanks (space, tab) and commas separate items; a double quote
// starts a part that runs to the next double quote (or the end), in which blanks and commas
// are plain characters. A comma that has only blanks since the start of the tail or since the
// previous comma (no item in between) stands for an empty item. A carriage return ends the
// tail. Items are views into the tail, quotes included; empty items are empty views.
//   "a b"   -> a, b          "a,b" -> a, b        ",a" -> (empty), a
//   "a,,b"  -> a, (empty), b   ",,"  -> (empty), (empty)   "\"x y\",z" -> "x y", z
std::vector<std::string_view> commandItems(std::string_view tail);

// The number of items, empty ones included.
int countCommandItems(std::string_view tail);

// Calls `item` with each item of the tail, in order, as commandItems splits it; asks for no
// memory, so that a run without any can still read its items.
template <class ItemFunction>
void forEachCommandItem(std::string_view tail, ItemFunction&& item) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  if (const auto cr = tail.find('\r'); cr != std::string_view::npos) tail = tail.substr(0, cr);
  bool itemSinceComma = false;  // an item came since the start or since the last comma
  std::size_t i = 0;
  while (i < tail.size()) {
    const char c = tail[i];
    if (isBlank(c)) {
      ++i;
    } else if (c == ',') {
      if (!itemSinceComma) item(tail.substr(i, 0));
      itemSinceComma = false;
      ++i;
    } else {
      const std::size_t start = i;
      bool quoted = false;
      while (i < tail.size() && (quoted || (!isBlank(tail[i]) && tail[i] != ','))) {
        if (tail[i] == '"') quoted = !quoted;
        ++i;
      }
      item(tail.substr(start, i - start));
      itemSinceComma = true;
    }
  }
}

}  // namespace failures
