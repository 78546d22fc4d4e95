// A block of DOS memory that goes back to the pool when it goes out of scope.
#pragma once

#include <cstddef>
#include <span>

#include "platform/dos.hpp"

namespace platform {

class PoolBlock {
 public:
  PoolBlock(Dos& dos, std::size_t bytes) : dos_(&dos), data_(dos.allocate(bytes)), size_(bytes) {
    if (!data_) size_ = 0;
  }
  PoolBlock(const PoolBlock&) = delete;
  PoolBlock& operator=(const PoolBlock&) = delete;
  ~PoolBlock() { dos_->release(data_); }

  explicit operator bool() const { return data_ != nullptr; }
  std::span<std::byte> bytes() const { return {data_, size_}; }

 private:
  Dos* dos_;
  std::byte* data_;
  std::size_t size_;
};

}  // namespace platform
