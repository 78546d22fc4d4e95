// The DOS test double: its temporary folder, its file helpers and the injected faults.
#include "platform/testing/fake_dos.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/process_end.hpp"

namespace platform::testing {
namespace {

// Runs DOS calls against a host directory and lets a test make chosen ones go wrong. The counted
// calls pass through begin, which numbers the call within its kind, looks for an injection with
// that number and decides whether the call goes on to the host, fails, or reports success despite
// the fault. An injected error is kept in injectedError_, where lastError and extendedError find
// it ahead of the host's own until a later call clears it. Allocations have a count of their own.
// writeFile and readFile use the host directly, so they leave the counts and the injected error as
// they were.
std::string makeTemporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset TMPDIR and an empty one both fall back to /tmp.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quotewell-dos-XXXXXX";
  // mkdtemp writes the unique name over the X's in place, so it needs the string's own buffer, and
  // pattern then holds the real path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  return std::filesystem::canonical(pattern).string();
}

}  // namespace

FakeDos::FakeDos(std::size_t poolBytes) : FakeDos(makeTemporaryDirectory(), poolBytes) {
  // Set once the delegated constructor has run. The constructor that takes a directory leaves this
  // false, which makes the destructor keep that directory.
  ownsDirectory_ = true;
}

FakeDos::FakeDos(std::string hostDirectory, std::size_t poolBytes)
    : FakeDos(std::make_unique<HostDos>(HostDosOptions{
                  .hostCurrentDirectory = hostDirectory, .poolBytes = poolBytes, .arguments = {}}),
              std::move(hostDirectory)) {}

// The base class takes its reference before the pointer moves into host_. The move changes the
// owner and not the object, so the reference stays valid.
FakeDos::FakeDos(std::unique_ptr<HostDos> host, std::string&& hostDirectory)
    : DosWrapper(*host), directory_(std::move(hostDirectory)), host_(std::move(host)) {}

FakeDos::~FakeDos() {
  // The host goes before the directory it works in. The error_code overload below keeps a failed
  // removal from being thrown out of the destructor.
  host_.reset();
  if (ownsDirectory_) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

bool FakeDos::writeFile(std::string_view dosName, std::string_view bytes) {
  const auto handle = host_->create(dosName);
  if (!handle) return false;
  const auto written = host_->write(*handle, std::as_bytes(std::span(bytes.data(), bytes.size())));
  host_->close(*handle);
  // A short write counts as failure: 7 bytes written of 10 gives false.
  return written && *written == bytes.size();
}

std::optional<std::string> FakeDos::readFile(std::string_view dosName) {
  const auto handle = host_->open(dosName, Access::ReadOnly, Sharing::DenyNone);
  if (!handle) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const auto n = host_->read(*handle, std::as_writable_bytes(std::span(buffer)));
    if (!n || *n == 0) break;
    text.append(buffer, *n);
  }
  host_->close(*handle);
  return text;
}

void FakeDos::failCall(CallKind kind, int nth, DosError error) {
  // Turns the relative nth into an absolute count: after 3 reads, nth 2 is stored as 5, so the
  // fourth read passes and the fifth fails. An nth below 1 names a count already reached, and does
  // not strike.
  injections_.push_back({kind, calls(kind) + nth, error, std::nullopt});
}

void FakeDos::criticalOnCall(CallKind kind, int nth, CriticalError error) {
  injections_.push_back({kind, calls(kind) + nth, std::nullopt, std::move(error)});
}

void FakeDos::failAllocation(int nth) {
  failingAllocations_.push_back(allocations_ + nth);
}

void FakeDos::failAllocationsFrom(int nth) {
  // A second call replaces the earlier limit, whereas failAllocation adds to a list.
  failingAllocationsFrom_ = allocations_ + nth;
}

int FakeDos::calls(CallKind kind) const {
  const auto it = calls_.find(kind);
  return it == calls_.end() ? 0 : it->second;
}

// Counts the call and applies what was injected for it.
FakeDos::Verdict FakeDos::begin(CallKind kind) {
  injectedError_.reset();
  const int count = ++calls_[kind];
  // The first match wins. A second injection for the same call stays in the list but cannot
  // strike, because the count has moved on by the next call.
  const auto it = std::find_if(injections_.begin(), injections_.end(), [&](const Injection& i) {
    return i.kind == kind && i.atCall == count;
  });
  if (it == injections_.end()) return Verdict::Forward;
  // Copied before the erase, which invalidates the iterator; the handler below is given the copy.
  const Injection injection = *it;
  injections_.erase(it);
  if (injection.error) {
    injectedError_ = *injection.error;
    return Verdict::Failed;
  }
  // Without an installed handler the fault is answered with Fail.
  const CriticalAction action = handler_ ? handler_(*injection.critical) : CriticalAction::Fail;
  switch (action) {
    case CriticalAction::Retry:
      return Verdict::Forward;  // the fault struck once; the repeated call goes through
    case CriticalAction::Ignore:
      return Verdict::Ignored;
    case CriticalAction::Abort:
      endProcess(kProgramEndStatus);
    case CriticalAction::Fail:
      break;
  }
  injectedError_ = injection.critical->dosError;
  return Verdict::Failed;
}

// After an ignored fault the caller believes the open worked and needs a handle to use and close,
// so the NUL device is opened in place of the file.
std::optional<Handle> FakeDos::open(std::string_view name, Access access, Sharing sharing) {
  return faulted(
      CallKind::Open, [&] { return host_->open(name, access, sharing); },
      [&] { return host_->open("NUL", access, sharing); });
}

std::optional<Handle> FakeDos::create(std::string_view name) {
  return faulted(
      CallKind::Create, [&] { return host_->create(name); },
      [&] { return host_->open("NUL", Access::ReadWrite, Sharing::DenyNone); });
}

std::optional<Handle> FakeDos::openOrCreate(std::string_view name) {
  return faulted(
      CallKind::Create, [&] { return host_->openOrCreate(name); },
      [&] { return host_->open("NUL", Access::ReadWrite, Sharing::DenyNone); });
}

// An ignored fault gives 0 bytes and leaves the buffer untouched, which a caller sees as the end
// of the file.
std::optional<std::uint32_t> FakeDos::read(Handle handle, std::span<std::byte> into) {
  return faulted(
      CallKind::Read, [&] { return host_->read(handle, into); },
      [&] { return std::optional<std::uint32_t>(0); });
}

std::optional<std::span<const std::byte>> FakeDos::readAt(Handle handle, std::uint64_t position,
                                                          std::size_t wanted) {
  return faulted(
      CallKind::Read, [&] { return host_->readAt(handle, position, wanted); },
      [&] { return std::optional(std::span<const std::byte>{}); });
}

// An ignored fault claims the full size though no byte reaches the host, so a caller that checks
// for short writes sees none.
std::optional<std::uint32_t> FakeDos::write(Handle handle, std::span<const std::byte> bytes) {
  return faulted(
      CallKind::Write, [&] { return host_->write(handle, bytes); },
      [&] { return std::optional(static_cast<std::uint32_t>(bytes.size())); });
}

std::optional<std::uint64_t> FakeDos::seek(Handle handle, std::int64_t offset, SeekFrom from) {
  if (begin(CallKind::Seek) == Verdict::Failed) return std::nullopt;
  return host_->seek(handle, offset, from);  // an ignored fault: the seek is still made
}

bool FakeDos::close(Handle handle) {
  // A failed close does not reach the host, so the handle is still open there.
  if (begin(CallKind::Close) == Verdict::Failed) return false;
  return host_->close(handle);  // an ignored fault: the handle is still closed
}

std::optional<std::string> FakeDos::fullPath(std::string_view name) {
  injectedError_.reset();
  return host_->fullPath(name);
}

std::optional<FileIdentity> FakeDos::identity(Handle handle) {
  injectedError_.reset();
  return host_->identity(handle);
}

std::optional<DosDateTime> FakeDos::fileDateTime(Handle handle) {
  injectedError_.reset();
  const auto stamp = host_->fileDateTime(handle);
  // The date set by a test replaces a date the host could give; when the host gives none, the
  // failure stands.
  return stamp && fileDateTime_ ? fileDateTime_ : stamp;
}

DosError FakeDos::lastError() const {
  return injectedError_.value_or(host_->lastError());
}

DosError FakeDos::extendedError() const {
  return injectedError_.value_or(host_->extendedError());
}

void FakeDos::setCurrentDrive(char drive) {
  injectedError_.reset();
  host_->setCurrentDrive(drive);
}

void FakeDos::setEnvironment(std::string name, std::optional<std::string> value) {
  environment_[std::move(name)] = std::move(value);
}

std::optional<std::string> FakeDos::environment(std::string_view name) const {
  const auto it = environment_.find(name);
  // An entry holding nullopt is still an entry: it hides a host variable of the same name instead
  // of falling through to it.
  if (it != environment_.end()) return it->second;
  return host_->environment(name);
}

std::string FakeDos::commandTail() const {
  return commandTail_.value_or(host_->commandTail());
}

DosVersion FakeDos::version() const {
  return version_.value_or(host_->version());
}

DosDateTime FakeDos::now() const {
  return now_.value_or(host_->now());
}

CriticalErrorHandler FakeDos::setCriticalErrorHandler(CriticalErrorHandler handler) {
  // The host gets a copy before the original is moved into handler_, so its own critical errors
  // and the injected ones have the same handler. The previous handler is returned.
  host_->setCriticalErrorHandler(handler);
  return std::exchange(handler_, std::move(handler));
}

std::byte* FakeDos::allocate(std::size_t bytes) {
  // Failed allocations are counted too, so later numbers do not shift.
  const int count = ++allocations_;
  const bool failing = std::find(failingAllocations_.begin(), failingAllocations_.end(), count) !=
                           failingAllocations_.end() ||
                       (failingAllocationsFrom_ && count >= *failingAllocationsFrom_);
  if (failing) return nullptr;
  return host_->allocate(bytes);
}

void FakeDos::terminate(int status) {
  endProcess(status);
}

}  // namespace platform::testing
