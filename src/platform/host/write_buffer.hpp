// The bytes of a file's write-behind: what its writes handed over that the host has not had
// yet. Most writes are a short line or its line end. The storage is taken once and kept, so
// such an append is a size check and a memcpy. (A hand-made copy for short writes was measured
// against the plain memcpy and gained nothing: bench/README.md, "What the speed-only interface
// methods pay", the paragraph on the write-behind buffer.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

namespace platform {

class WriteBuffer {
 public:
  WriteBuffer() = default;
  WriteBuffer(WriteBuffer&& other) noexcept
      : data_(std::move(other.data_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  WriteBuffer& operator=(WriteBuffer&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const std::byte* data() const { return data_.get(); }

  // Keeps room for `capacity` bytes, so that appends within it never allocate.
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) grow(capacity);
  }

  void append(std::span<const std::byte> bytes) {
    if (bytes.size() > capacity_ - size_) grow(std::max(size_ + bytes.size(), 2 * capacity_));
    copy(data_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }

  // Both, one after the other, as two appends would leave them.
  void append(std::span<const std::byte> first, std::span<const std::byte> second) {
    const std::size_t count = first.size() + second.size();
    if (count > capacity_ - size_) grow(std::max(size_ + count, 2 * capacity_));
    copy(data_.get() + size_, first.data(), first.size());
    copy(data_.get() + size_ + first.size(), second.data(), second.size());
    size_ += count;
  }

  // Empty again; the storage stays for the next bytes.
  void clear() { size_ = 0; }

  // Forgets the first `count` bytes (those written out), keeping the rest in order.
  void dropFront(std::size_t count) {
    count = std::min(count, size_);
    if (count < size_) std::memmove(data_.get(), data_.get() + count, size_ - count);
    size_ -= count;
  }

 private:
  void grow(std::size_t capacity) {
    auto larger = std::make_unique_for_overwrite<std::byte[]>(capacity);
    if (size_ > 0) std::memcpy(larger.get(), data_.get(), size_);
    data_ = std::move(larger);
    capacity_ = capacity;
  }

  static void copy(std::byte* to, const std::byte* from, std::size_t count) {
    if (count > 0) std::memcpy(to, from, count);  // memcpy wants valid pointers even for 0
  }

  std::unique_ptr<std::byte[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace platform
