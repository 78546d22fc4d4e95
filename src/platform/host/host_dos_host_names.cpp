// HostDos: the names DOS cannot spell, for a file named by its host path and for the process's
// standard input and output.
#include <sys/stat.h>

#include "platform/host/host_dos.hpp"
#include "platform/host/host_dos_file.hpp"
#include "platform/host/host_dos_stream.hpp"

namespace platform {

ResolvedName HostDos::resolveHostName(std::string_view name) {
  ResolvedName result;
  if (name == kStandardInputName || name == kStandardOutputName) {
    // Not a file of the host's folders: no host path to give.
    result.device = DeviceName::Console;
    result.dosPath = name == kStandardInputName ? "standard input" : "standard output";
    result.parentFound = result.found = true;
    return result;
  }
  if (!name.starts_with(kHostPathMarker) || name.size() == kHostPathMarker.size()) {
    result.error = kFileNotFound;
    return result;
  }
  std::string path(name.substr(kHostPathMarker.size()));
  if (path.front() != '/') {
    if (hostCwd_.empty()) {
      result.error = kPathNotFound;
      return result;
    }
    path = (hostCwd_ == "/" ? std::string() : hostCwd_) + "/" + path;
  }
  const std::size_t slash = path.rfind('/');
  const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
  struct stat st {};
  ++systemCalls_;
  result.parentFound = ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  ++systemCalls_;
  result.found = result.parentFound && ::lstat(path.c_str(), &st) == 0;
  // The host path itself is the full path: it never begins with a drive, so it can never be
  // taken for a DOS name's, and two files whose names differ only in case stay two files.
  result.dosPath = path;
  result.hostPath = std::move(path);
  return result;
}

std::optional<Handle> HostDos::openStandard(bool input) {
  const int fd = input ? 0 : 1;
  auto file =
      std::make_unique<Stream>(input ? Access::ReadOnly : Access::WriteOnly, FileIdentity{});
  file->inFd = input ? fd : -1;
  file->outFd = input ? -1 : fd;
  file->ownsFds = false;
  struct stat st {};
  ++systemCalls_;
  // The stream's own file, so that the same file named again is seen to be the same.
  if (::fstat(fd, &st) == 0) {
    file->id = identityOf(st);
  } else {
    file->id = {kDeviceIdentity, static_cast<std::uint64_t>(0x100 + fd)};
  }
  return install(std::move(file));
}

}  // namespace platform
