// A list of functions to run later. Adding one gives an id, and that id takes it off again.
// Used for the end handlers of process_end.hpp and for the host layer's hooks that run before
// a wait (wait_hooks.hpp).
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
