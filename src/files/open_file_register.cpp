// The open-file register, kept in blocks of the DOS memory pool.
#include "files/open_file_register.hpp"

#include <cstring>

namespace files {
namespace {

// The table of entries starts with room for four and then doubles: 4, 8, 16.
constexpr std::size_t kFirstCapacity = 4;

}  // namespace

// The path blocks go first, because their addresses are read out of the entries block.
OpenFileRegister::~OpenFileRegister() {
  for (std::size_t i = 0; i < count_; ++i)
    dos_.release(reinterpret_cast<std::byte*>(entry(i).path));
  dos_.release(entries_);
}

// Hands out a copy, so a change takes effect only through setEntry; its path pointer still leads
// to the register's own block.
OpenFileRegister::Entry OpenFileRegister::entry(std::size_t index) const {
  Entry value;
  std::memcpy(&value, entries_ + index * sizeof(Entry), sizeof(Entry));
  return value;
}

void OpenFileRegister::setEntry(std::size_t index, const Entry& value) {
  std::memcpy(entries_ + index * sizeof(Entry), &value, sizeof(Entry));
}

// Doubles at most once, so a caller may ask for no more than one entry beyond count_, as add does.
// When the pool refuses, the old table stays as it was.
bool OpenFileRegister::reserve(std::size_t entries) {
  if (entries <= capacity_) return true;
  const std::size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
  std::byte* grown = dos_.allocate(capacity * sizeof(Entry));
  if (!grown) return false;
  if (count_ > 0) std::memcpy(grown, entries_, count_ * sizeof(Entry));
  dos_.release(entries_);
  entries_ = grown;
  capacity_ = capacity;
  return true;
}

// Either match is enough. An empty path matches nothing, which leaves the identity to decide.
const LineFile* OpenFileRegister::holder(
    std::string_view fullPath, const std::optional<platform::FileIdentity>& identity) const {
  for (std::size_t i = 0; i < count_; ++i) {
    const Entry e = entry(i);
    const bool samePath = !fullPath.empty() && std::string_view(e.path, e.pathLength) == fullPath;
    const bool sameFile = identity && e.hasIdentity && e.identity == *identity;
    if (samePath || sameFile) return e.file;
  }
  return nullptr;
}

bool OpenFileRegister::add(LineFile& file, std::string_view fullPath,
                           const std::optional<platform::FileIdentity>& identity) {
  if (!reserve(count_ + 1)) return false;
  // A block of at least one byte, so that an empty path still has its own block.
  std::byte* path = dos_.allocate(fullPath.empty() ? 1 : fullPath.size());
  if (!path) return false;
  if (!fullPath.empty()) std::memcpy(path, fullPath.data(), fullPath.size());
  // Counted only now that both allocations have succeeded, so a failed add leaves no half-made
  // entry.
  setEntry(count_++,
           Entry{&file, identity.value_or(platform::FileIdentity{}), identity.has_value(),
                 static_cast<std::uint32_t>(fullPath.size()), reinterpret_cast<char*>(path)});
  return true;
}

void OpenFileRegister::remove(const LineFile& file) {
  for (std::size_t i = 0; i < count_; ++i) {
    const Entry e = entry(i);
    if (e.file != &file) continue;
    dos_.release(reinterpret_cast<std::byte*>(e.path));
    // Closes the gap and keeps the order: with four entries, removing index 1 moves 2 and 3 down
    // to 1 and 2.
    for (std::size_t j = i + 1; j < count_; ++j) setEntry(j - 1, entry(j));
    --count_;
    return;
  }
}

LineFile& OpenFileRegister::file(std::size_t index) const {
  return *entry(index).file;
}

// The view lasts until this entry is removed or the register goes; growth of the table does not
// move the path. The index must be below the count.
std::string_view OpenFileRegister::path(std::size_t index) const {
  const Entry e = entry(index);
  return {e.path, e.pathLength};
}

}  // namespace files
