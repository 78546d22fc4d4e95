// The ticker map: the names a user gives some tickers in the price file (BRK.B as BRK-B, 3M
// as MMM), so that each reads as the commodity the user's accounts already know.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace convert {

class TickerMap {
 public:
  // Maps a ticker to a name; false (and nothing changed) when the ticker is mapped already.
  bool add(std::string_view ticker, std::string_view name) {
    return names_.emplace(std::string(ticker), std::string(name)).second;
  }
  // The name of a ticker, or the ticker itself when it is not mapped.
  std::string_view nameOf(std::string_view ticker) const {
    if (names_.empty()) return ticker;
    const auto found = names_.find(ticker);
    return found == names_.end() ? ticker : std::string_view(found->second);
  }
  bool empty() const { return names_.empty(); }

 private:
  std::map<std::string, std::string, std::less<>> names_;
};

}  // namespace convert
