// The bytes of a line file as DOS last showed them, kept from one read to the next. Lines are read
// from these bytes; DOS is asked again only for bytes it has not shown, or once it says that the
// bytes it showed may have changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/dos.hpp"

namespace files {

// How many bytes one DOS read asks for: as much as the host layer keeps in one block, enough for
// many lines.
inline constexpr std::size_t kReadAhead = platform::kHostBlockBytes;

class HeldView {
 public:
  explicit HeldView(platform::Dos& dos) : dos_(dos) {}

  void bind(platform::Handle handle) {
    handle_ = handle;
    forget();
  }
  void forget() { bytes_ = {}; }

  platform::Dos& dos() const { return dos_; }

  // The bytes from `position` on that are held already and still stand, without a DOS call;
  // none when DOS would have to be asked.
  std::span<const std::byte> heldFrom(std::uint64_t position) const {
    if (position >= start_ && position - start_ < bytes_.size() && stamp_ == dos_.viewChanges())
      return bytes_.subspan(static_cast<std::size_t>(position - start_));
    return {};
  }

  // The bytes from `position` on, as many as DOS holds there in one piece (none at the end);
  // nothing when DOS refuses the read.
  std::optional<std::span<const std::byte>> from(std::uint64_t position) {
    if (const auto held = heldFrom(position); !held.empty()) return held;
    const auto view = dos_.readAt(handle_, position, kReadAhead);
    if (view) {
      bytes_ = *view;
      start_ = position;
      stamp_ = dos_.viewChanges();
    } else {
      forget();
    }
    return view;
  }

 private:
  platform::Dos& dos_;
  platform::Handle handle_ = -1;
  std::span<const std::byte> bytes_;
  std::uint64_t start_ = 0;
  std::uint64_t stamp_ = 0;
};

}  // namespace files
