// Opening and closing a line file, and its place in the open-file register.
#include "files/line_file.hpp"

#include <string>

#include "files/file_name.hpp"
#include "files/read_line.hpp"
#include "platform/fatal_halt.hpp"

namespace files {

using platform::Access;

LineFile::LineFile(FileContext& context, std::span<const char> nameSource, std::span<char> record)
    : context_(context),
      nameSource_(nameSource),
      record_(record),
      held_(context.dos()),
      memoryChanges_(context.dos().memoryChanges()),
      workWidth_(workBufferSize(record.size())) {}

LineFile::~LineFile() {
  // The register has an entry for this object for as long as the file is open, so the entry must
  // go before the object does.
  if (open_) close();
}

// Looks the file up by path and, once there is a handle, by its DOS identity too. This object's
// own entry does not count as a clash.
bool LineFile::heldElsewhere(std::string_view path, std::optional<platform::Handle> handle) {
  std::optional<platform::FileIdentity> identity;
  if (handle) identity = dos().identity(*handle);
  const LineFile* holder = context_.register_.holder(path, identity);
  return holder != nullptr && holder != this;
}

// A host name keeps its trailing blanks; only a name item loses them.
std::string_view LineFile::name() const {
  return hostName_ ? std::string_view(nameSource_.data(), nameSource_.size())
                   : fileName(nameSource_);
}

bool LineFile::nameIsValid(std::string_view name) const {
  return hostName_ ? platform::isHostName(name) : validFileName(name);
}

// The error code must be set before the call: it is kept as the reason that open() gives from then
// on, and a code of 0 would leave the file free to open again.
void LineFile::refuseWrites() {
  if (writesRefused_ == platform::kNoError) writesRefused_ = context_.errorCode();
  if (open_) close();
}

// Never built into its callers: it runs once an opening, and APPENDLINE, which every price line
// goes through, would otherwise carry all of it.
[[gnu::noinline]] bool LineFile::open() {
  if (writesRefused_ != platform::kNoError) {
    fail(writesRefused_);
    return false;
  }
  platform::Dos& d = dos();
  const std::string_view name = this->name();
  if (!nameIsValid(name)) {
    fail(kInvalidName);
    return false;
  }

  // DOS 2 has no sharing modes.
  const auto sharing =
      d.version().major >= 3 ? platform::Sharing::DenyNone : platform::Sharing::Compatibility;
  std::optional<platform::Handle> handle;
  // A file that DOS lets us only read still opens, on the third try. When all three fail, the
  // error reported is that of the last.
  for (const Access access : {Access::ReadWrite, Access::WriteOnly, Access::ReadOnly}) {
    handle = d.open(name, access, sharing);
    if (handle) break;
  }
  if (!handle) {
    failWithDosError();
    return false;
  }

  const std::string path = d.fullPath(name).value_or(std::string{});
  // Checked after the open because the identity needs a handle. The handle is not yet in
  // `handle_`, so it is closed directly, not through close().
  if (heldElsewhere(path, handle)) {
    d.close(*handle);
    fail(kFileAlreadyOpen);
    return false;
  }
  if (!context_.register_.add(*this, path, d.identity(*handle))) {
    d.close(*handle);
    platform::fatalHalt(platform::kHaltNoMemory);
  }

  const auto size = d.seek(*handle, 0, platform::SeekFrom::End);
  handle_ = *handle;
  held_.bind(handle_);
  open_ = true;
  positioned_ = false;
  readSincePositioning_ = false;
  readBase_ = 0;
  lastLength_ = 0;
  // A seek that fails counts as an empty file.
  atEnd_ = !size || *size == 0;
  lookAheadOwed_ = false;
  live_ = d.isLive(handle_);
  return true;
}

// closeAll() reads the last DOS error after this returns, so nothing after the DOS close may set
// one. It also loops until the register is empty, and so relies on the removal here.
void LineFile::close() {
  dos().close(handle_);
  context_.register_.remove(*this);
  handle_ = -1;
  held_.forget();
  open_ = false;
  positioned_ = false;
  readSincePositioning_ = false;
  atEnd_ = true;
  lookAheadOwed_ = false;
  live_ = false;
}

void closeLineFile(LineFile& file) {
  if (file.open_) file.close();
}

void LineFile::noteWrite(std::optional<std::uint32_t> written, platform::DosError error,
                         std::size_t wanted) {
  // With 82 bytes wanted, 40 written gives 5, while no count at all gives `error`.
  if (!written)
    fail(error);
  else if (*written < wanted)
    fail(platform::kAccessDenied);
}

}  // namespace files
