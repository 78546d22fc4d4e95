// The fixed pool that stands for DOS memory: a first-fit arena of a set size, so that free
// memory, the largest free block and running out are real and can be tested.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class MemoryPool {
 public:
  explicit MemoryPool(std::size_t bytes);
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;
  ~MemoryPool();

  std::byte* allocate(std::size_t bytes);  // nullptr when no free block is large enough
  void release(std::byte* block);          // nullptr is ignored
  std::size_t size() const;
  std::size_t freeBytes() const;
  std::size_t largestFreeBlock() const;
  // A count that changes whenever a block is taken or given back; it lives as long as the
  // pool.
  const std::uint64_t& changes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
