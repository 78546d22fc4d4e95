// The help window's history of topics to go back to, kept in DOS memory.
#include "help/back_history.hpp"

#include <cstring>

#include "help/topic_name.hpp"

namespace help {

bool BackHistory::push(std::string_view topic) {
  while (!names_.empty() && dos_.largestFreeBlock() < kMemoryReserve) dropOldest();
  // At exactly 100 free bytes the loop above drops nothing, yet the name is refused here.
  if (dos_.largestFreeBlock() <= kMemoryReserve) return false;
  std::byte* block = dos_.allocate(kTopicLength);
  if (!block) return false;
  const std::string name = topicName(topic);
  // The block holds exactly kTopicLength characters and no terminating zero, so pop() must give
  // that length itself when it rebuilds the string.
  std::memcpy(block, name.data(), kTopicLength);
  names_.push_back(block);
  return true;
}

std::optional<std::string> BackHistory::pop() {
  if (names_.empty()) return std::nullopt;
  std::byte* block = names_.back();
  names_.pop_back();
  std::string name(reinterpret_cast<const char*>(block), kTopicLength);
  // The block goes back only after the name has been copied out of it.
  dos_.release(block);
  return name;
}

void BackHistory::clear() {
  while (!names_.empty()) dropOldest();
}

void BackHistory::dropOldest() {
  dos_.release(names_.front());
  names_.pop_front();
}

}  // namespace help
