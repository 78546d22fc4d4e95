// Splitting the command tail into its items.
#include "failures/command_line.hpp"

namespace failures {

std::vector<std::string_view> commandItems(std::string_view tail) {
  std::vector<std::string_view> items;
  forEachCommandItem(tail, [&items](std::string_view item) { items.push_back(item); });
  return items;
}

int countCommandItems(std::string_view tail) {
  return static_cast<int>(commandItems(tail).size());
}

}  // namespace failures
