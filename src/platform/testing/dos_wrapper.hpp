// A Dos that passes every call on to another one. A test double derives from it and overrides
// only the calls it changes, so that a call added to Dos needs no hand-written forwarding in
// each double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos.hpp"

namespace platform::testing {

// Forwards the Dos interface to a target held by reference, handing back the target's results
// unchanged. The wrapper keeps no state of its own, so handles, errors and memory blocks are the
// target's. Since the target is itself a Dos reached through virtual calls, wrappers can be
// stacked, and the outermost sees a call first. Calls the target makes on itself do not come back
// through the wrapper's overrides.
class DosWrapper : public Dos {
 public:
  // `target` must outlive the wrapper's use.
  explicit DosWrapper(Dos& target) : target_(target) {}

  // Calls made through this skip the overrides of a derived double, so an override can use it to
  // reach the wrapped behaviour without calling itself.
  Dos& target() { return target_; }
  const Dos& target() const { return target_; }

  std::optional<Handle> open(std::string_view name, Access access, Sharing sharing) override {
    return target_.open(name, access, sharing);
  }
  std::optional<Handle> create(std::string_view name) override { return target_.create(name); }
  std::optional<Handle> openOrCreate(std::string_view name) override {
    return target_.openOrCreate(name);
  }
  std::optional<std::uint32_t> read(Handle handle, std::span<std::byte> into) override {
    return target_.read(handle, into);
  }
  std::optional<std::uint32_t> write(Handle handle, std::span<const std::byte> bytes) override {
    return target_.write(handle, bytes);
  }
  std::optional<std::uint64_t> seek(Handle handle, std::int64_t offset, SeekFrom from) override {
    return target_.seek(handle, offset, from);
  }
  // Goes to the target's appendLine, not to this object's write: a double that overrides write
  // alone leaves appended lines unchanged. The same holds for readAt beside read, and for
  // openOrCreate beside open and create.
  LineAppend appendLine(Handle handle, std::span<const std::byte> text,
                        std::span<const std::byte> lineEnd) override {
    return target_.appendLine(handle, text, lineEnd);
  }
  std::optional<std::span<const std::byte>> readAt(Handle handle, std::uint64_t position,
                                                   std::size_t wanted) override {
    return target_.readAt(handle, position, wanted);
  }
  std::uint64_t viewChanges() const override { return target_.viewChanges(); }
  bool close(Handle handle) override { return target_.close(handle); }
  bool isLive(Handle handle) override { return target_.isLive(handle); }

  std::optional<std::string> fullPath(std::string_view name) override {
    return target_.fullPath(name);
  }
  std::optional<FileIdentity> identity(Handle handle) override { return target_.identity(handle); }
  std::optional<DosDateTime> fileDateTime(Handle handle) override {
    return target_.fileDateTime(handle);
  }

  // Both errors are read from the target. A double that makes a call fail without passing it on
  // must override these too if its callers are to see an error that matches.
  DosError lastError() const override { return target_.lastError(); }
  DosError extendedError() const override { return target_.extendedError(); }

  char currentDrive() const override { return target_.currentDrive(); }
  std::string currentDirectory() const override { return target_.currentDirectory(); }
  void setCurrentDrive(char drive) override { target_.setCurrentDrive(drive); }

  std::optional<std::string> environment(std::string_view name) const override {
    return target_.environment(name);
  }
  std::string commandTail() const override { return target_.commandTail(); }
  std::optional<std::string> programDirectory() override { return target_.programDirectory(); }
  DosVersion version() const override { return target_.version(); }
  DosDateTime now() const override { return target_.now(); }

  bool breakChecking() const override { return target_.breakChecking(); }
  void setBreakChecking(bool on) override { target_.setBreakChecking(on); }

  CriticalErrorHandler setCriticalErrorHandler(CriticalErrorHandler handler) override {
    return target_.setCriticalErrorHandler(std::move(handler));
  }

  // Override allocate and release as a pair, since a block must go back to where it came from.
  // PoolBlock calls release even when allocate gave null, so an override of release has to accept
  // null.
  std::byte* allocate(std::size_t bytes) override { return target_.allocate(bytes); }
  void release(std::byte* block) override { target_.release(block); }
  std::size_t freeMemory() const override { return target_.freeMemory(); }
  std::size_t largestFreeBlock() const override { return target_.largestFreeBlock(); }
  // Hands on the target's reference rather than a copy, so its lifetime does not depend on the
  // wrapper.
  const std::uint64_t& memoryChanges() const override { return target_.memoryChanges(); }

  [[noreturn]] void terminate(int status) override {
    target_.terminate(status);
    std::abort();  // not reached: the target's terminate does not return either
  }

 private:
  // Not owned: destroying the wrapper leaves the target as it is. Being a reference, it cannot be
  // pointed at another Dos later.
  Dos& target_;
};

}  // namespace platform::testing
