// Functions registered under an id, to be run later and taken off by that id: the end
// handlers of process_end.hpp and the waits' hooks of the host layer.
#pragma once

#include <utility>
#include <vector>

namespace platform {

template <class Hook>
class HookList {
 public:
  struct Entry {
    int id;
    Hook hook;
  };

  int add(Hook hook) {
    entries_.push_back({nextId_, std::move(hook)});
    return nextId_++;
  }
  void remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  // In the order they were added.
  std::vector<Entry>& entries() { return entries_; }

 private:
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace platform
