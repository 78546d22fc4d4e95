// The help window's stack of topics left by following links. Every name lives in its own
// block of DOS memory, so the stack grows only while memory allows and gives way when it runs
// short: the oldest names go first.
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
  // A name is pushed only while the largest free block is above this; the oldest names are
  // dropped while it is below.
  static constexpr std::size_t kMemoryReserve = 100;

  explicit BackHistory(platform::Dos& dos) : dos_(dos) {}
  BackHistory(const BackHistory&) = delete;
  BackHistory& operator=(const BackHistory&) = delete;
  ~BackHistory() { clear(); }

  // False when memory did not allow the name to be kept.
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
