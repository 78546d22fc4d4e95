// The fixed memory pool: first fit over blocks that lie end to end, joined again when freed.
#include "platform/host/memory_pool.hpp"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>

namespace platform {
namespace {

constexpr std::size_t kAlign = 16;

// Every block starts with this header. The blocks lie end to end over the whole arena, so
// the next block is found by adding size, and the previous one by taking off prevSize.
struct Header {
  std::size_t size;      // whole block, header included; a multiple of kAlign
  std::size_t prevSize;  // 0 for the first block
  bool used;
};

constexpr std::size_t kHeader = (sizeof(Header) + kAlign - 1) / kAlign * kAlign;
constexpr std::size_t kMinBlock = kHeader + kAlign;

std::size_t roundUp(std::size_t n) {
  return (n + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

struct MemoryPool::Impl {
  std::size_t requested = 0;
  std::size_t arena = 0;  // usable bytes, a multiple of kAlign
  std::byte* base = nullptr;
  // No free block starts below this offset, so the first-fit walk may begin here. It is the
  // arena's size when nothing is free.
  std::size_t lowestFree = 0;
  // The largest free block, kept until the blocks next change; only then is it worked out
  // again.
  mutable std::optional<std::size_t> largest;
  std::uint64_t changes = 0;

  Header* at(std::size_t offset) const { return reinterpret_cast<Header*>(base + offset); }
  std::size_t offsetOf(const Header* h) const {
    return static_cast<std::size_t>(reinterpret_cast<const std::byte*>(h) - base);
  }
  Header* next(Header* h) const {
    const std::size_t end = offsetOf(h) + h->size;
    return end < arena ? at(end) : nullptr;
  }
  Header* prev(Header* h) const {
    return h->prevSize == 0 ? nullptr : at(offsetOf(h) - h->prevSize);
  }
  std::size_t nextFreeAfter(Header* h) const {
    for (Header* n = next(h); n; n = next(n))
      if (!n->used) return offsetOf(n);
    return arena;
  }
  void setSize(Header* h, std::size_t size) {
    h->size = size;
    if (Header* n = next(h)) n->prevSize = size;
  }
};

MemoryPool::MemoryPool(std::size_t bytes) : impl_(std::make_unique<Impl>()) {
  impl_->requested = bytes;
  impl_->arena = bytes / kAlign * kAlign;
  if (impl_->arena < kMinBlock) impl_->arena = 0;
  if (impl_->arena == 0) return;
  // If the host cannot give the memory, the pool stays empty. The start-up check then refuses
  // the run for want of memory, as DOS would, instead of the process dying of an exception.
  impl_->base = static_cast<std::byte*>(
      ::operator new (impl_->arena, std::align_val_t{kAlign}, std::nothrow));
  if (impl_->base == nullptr) {
    impl_->arena = 0;
    return;
  }
  Header* first = impl_->at(0);
  *first = Header{impl_->arena, 0, false};
}

MemoryPool::~MemoryPool() {
  if (impl_->base) ::operator delete (impl_->base, std::align_val_t{kAlign});
}

std::byte* MemoryPool::allocate(std::size_t bytes) {
  if (impl_->lowestFree >= impl_->arena || bytes > impl_->arena) return nullptr;
  const std::size_t need = kHeader + std::max(kAlign, roundUp(bytes));
  impl_->largest.reset();
  for (Header* h = impl_->at(impl_->lowestFree); h; h = impl_->next(h)) {
    if (h->used || h->size < need) continue;
    if (h->size - need >= kMinBlock) {
      const std::size_t rest = h->size - need;
      impl_->setSize(h, need);
      Header* tail = impl_->next(h);
      *tail = Header{rest, need, false};
      if (Header* after = impl_->next(tail)) after->prevSize = rest;
    }
    h->used = true;
    ++impl_->changes;
    if (impl_->offsetOf(h) == impl_->lowestFree) impl_->lowestFree = impl_->nextFreeAfter(h);
    return reinterpret_cast<std::byte*>(h) + kHeader;
  }
  return nullptr;
}

void MemoryPool::release(std::byte* block) {
  if (!block || block < impl_->base + kHeader || block >= impl_->base + impl_->arena) return;
  Header* h = reinterpret_cast<Header*>(block - kHeader);
  if (!h->used) return;  // released twice: nothing to do
  h->used = false;
  ++impl_->changes;
  impl_->largest.reset();
  if (Header* n = impl_->next(h); n && !n->used) impl_->setSize(h, h->size + n->size);
  if (Header* p = impl_->prev(h); p && !p->used) {
    impl_->setSize(p, p->size + h->size);
    h = p;
  }
  impl_->lowestFree = std::min(impl_->lowestFree, impl_->offsetOf(h));
}

const std::uint64_t& MemoryPool::changes() const {
  return impl_->changes;
}

std::size_t MemoryPool::size() const {
  return impl_->requested;
}

std::size_t MemoryPool::freeBytes() const {
  std::size_t total = 0;
  if (impl_->arena == 0) return 0;
  for (Header* h = impl_->at(0); h; h = impl_->next(h))
    if (!h->used) total += h->size - kHeader;
  return total;
}

std::size_t MemoryPool::largestFreeBlock() const {
  if (impl_->largest) return *impl_->largest;
  std::size_t largest = 0;
  if (impl_->arena != 0)
    for (Header* h = impl_->at(0); h; h = impl_->next(h))
      if (!h->used) largest = std::max(largest, h->size - kHeader);
  impl_->largest = largest;
  return largest;
}

}  // namespace platform
