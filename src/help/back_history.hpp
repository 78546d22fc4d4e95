// The help window's history: the topics the user left by following a link, newest on top,
// so that PgUp can go back. Each name is kept in a block of DOS memory of its own. The
// history grows only while DOS has memory to spare; when memory runs short, the oldest names
// are dropped first.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos.hpp"

namespace help {

class BackHistory {
 public:
  // A name is added only while the largest free block of DOS memory is larger than this
  // many bytes. While it is smaller, the oldest names are dropped to free memory.
  static constexpr std::size_t kMemoryReserve = 100;

  explicit BackHistory(platform::Dos& dos) : dos_(dos) {}
  BackHistory(const BackHistory&) = delete;
  BackHistory& operator=(const BackHistory&) = delete;
  ~BackHistory() { clear(); }

  // Returns false when there was not enough memory to keep the name.
  bool push(std::string_view topic);
  std::optional<std::string> pop();
  void clear();
  bool empty() const { return names_.empty(); }
  std::size_t size() const { return names_.size(); }

 private:
  void dropOldest();

  platform::Dos& dos_;
  std::deque<std::byte*> names_;  // oldest first; 8 bytes each
};

}  // namespace help
