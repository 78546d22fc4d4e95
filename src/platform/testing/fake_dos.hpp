// The DOS test double: the host DOS services over a private temporary directory, plus fault
// injection (a chosen call fails or raises a critical error, allocations run out) and settable
// version, clock, environment and command tail. The calls it leaves alone go straight to the
// host services, through DosWrapper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.hpp"
#include "platform/host/host_dos.hpp"
#include "platform/testing/dos_wrapper.hpp"

namespace platform::testing {

enum class CallKind : std::uint8_t { Open, Create, Read, Write, Seek, Close };

class FakeDos : public DosWrapper {
 public:
  // Works in a fresh temporary directory, removed with everything in it at destruction.
  explicit FakeDos(std::size_t poolBytes = 256 * 1024);
  // Works in the given host directory, which is left in place.
  FakeDos(std::string hostDirectory, std::size_t poolBytes);
  FakeDos(const FakeDos&) = delete;
  FakeDos& operator=(const FakeDos&) = delete;
  ~FakeDos() override;

  const std::string& hostDirectory() const { return directory_; }
  HostDos& host() { return *host_; }

  // For setting up and checking files in a test. These go straight to the host: they are not
  // counted, and no injected fault strikes them.
  bool writeFile(std::string_view dosName, std::string_view bytes);
  std::optional<std::string> readFile(std::string_view dosName);

  // The nth call of that kind from now (1 is the next one) fails with the error, or raises the
  // critical error through the installed handler. The handler's answer decides the rest:
  // Retry lets the call go through (the fault strikes once), Ignore reports success, Abort
  // ends the process with status 255, Fail fails the call with error.dosError.
  void failCall(CallKind kind, int nth, DosError error);
  void criticalOnCall(CallKind kind, int nth, CriticalError error);
  void failAllocation(int nth);       // only the nth allocate from now gives nullptr
  void failAllocationsFrom(int nth);  // the nth allocate from now and all after it
  int calls(CallKind kind) const;     // calls of that kind since construction

  void setVersion(DosVersion version) { version_ = version; }
  void setNow(const DosDateTime& now) { now_ = now; }
  void setEnvironment(std::string name, std::optional<std::string> value);  // nullopt: unset
  void setCommandTail(std::string tail) { commandTail_ = std::move(tail); }
  // The program's folder is unknown, as on a host without /proc, until a test sets it.
  void setProgramDirectory(std::optional<std::string> directory) {
    programDirectory_ = std::move(directory);
  }

  std::optional<Handle> open(std::string_view name, Access access, Sharing sharing) override;
  std::optional<Handle> create(std::string_view name) override;
  // Counts and fails as a create.
  std::optional<Handle> openOrCreate(std::string_view name) override;
  std::optional<std::uint32_t> read(Handle handle, std::span<std::byte> into) override;
  std::optional<std::uint32_t> write(Handle handle, std::span<const std::byte> bytes) override;
  std::optional<std::uint64_t> seek(Handle handle, std::int64_t offset, SeekFrom from) override;
  // As its three calls, so that each is counted and may fail.
  LineAppend appendLine(Handle handle, std::span<const std::byte> text,
                        std::span<const std::byte> lineEnd) override {
    return appendLineStepByStep(handle, text, lineEnd);
  }
  // Counts and fails as a read.
  std::optional<std::span<const std::byte>> readAt(Handle handle, std::uint64_t position,
                                                   std::size_t wanted) override;
  bool close(Handle handle) override;

  std::optional<std::string> fullPath(std::string_view name) override;
  std::optional<FileIdentity> identity(Handle handle) override;
  // The host file's date, or the one a test set for every file.
  std::optional<DosDateTime> fileDateTime(Handle handle) override;
  void setFileDateTime(std::optional<DosDateTime> stamp) { fileDateTime_ = stamp; }

  DosError lastError() const override;
  DosError extendedError() const override;

  void setCurrentDrive(char drive) override;

  std::optional<std::string> environment(std::string_view name) const override;
  std::string commandTail() const override;
  std::optional<std::string> programDirectory() override { return programDirectory_; }
  DosVersion version() const override;
  DosDateTime now() const override;

  CriticalErrorHandler setCriticalErrorHandler(CriticalErrorHandler handler) override;

  std::byte* allocate(std::size_t bytes) override;

  [[noreturn]] void terminate(int status) override;

 private:
  struct Injection {
    CallKind kind;
    int atCall;  // the value calls(kind) has when it strikes
    std::optional<DosError> error;
    std::optional<CriticalError> critical;
  };
  enum class Verdict : std::uint8_t { Forward, Failed, Ignored };

  // Takes over the host made for the directory. (The directory is taken by reference, so that
  // it is moved only once the host has been made from it.)
  FakeDos(std::unique_ptr<HostDos> host, std::string&& hostDirectory);

  Verdict begin(CallKind kind);
  // A call that an injected fault may fail (it gives nothing) or have ignored (it gives what
  // `ignored` gives); otherwise `forward` makes it.
  template <class Forward, class Ignored>
  auto faulted(CallKind kind, Forward forward, Ignored ignored) -> decltype(forward()) {
    switch (begin(kind)) {
      case Verdict::Failed:
        return std::nullopt;
      case Verdict::Ignored:
        return ignored();
      case Verdict::Forward:
        break;
    }
    return forward();
  }

  std::string directory_;
  bool ownsDirectory_ = false;
  std::unique_ptr<HostDos> host_;
  std::map<CallKind, int> calls_;
  std::vector<Injection> injections_;
  std::optional<DosError> injectedError_;
  CriticalErrorHandler handler_;
  int allocations_ = 0;
  std::vector<int> failingAllocations_;
  std::optional<int> failingAllocationsFrom_;
  std::optional<DosVersion> version_;
  std::optional<DosDateTime> now_;
  std::optional<DosDateTime> fileDateTime_;
  std::map<std::string, std::optional<std::string>, std::less<>> environment_;
  std::optional<std::string> commandTail_;
  std::optional<std::string> programDirectory_;
};

}  // namespace platform::testing
