// The table from host errno to DOS errors and critical errors.
#include "platform/host/dos_faults.hpp"

#include <cerrno>

namespace platform {

DosError criticalDosError(std::uint8_t errorType) {
  return static_cast<DosError>(19 + (errorType > 12 ? 12 : errorType));
}

DosFault faultOf(int hostErrno, HostCall call) {
  const bool writing = call == HostCall::Write || call == HostCall::Create;
  auto critical = [](std::uint8_t type) {
    return DosFault{criticalDosError(type), true, type, false};
  };
  switch (hostErrno) {
    case ENOENT:
      return {kFileNotFound};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return {kPathNotFound};
    case EMFILE:
    case ENFILE:
      return {kTooManyOpenFiles};
    case EBADF:
      return {kInvalidHandle};
    case ENOMEM:
      return {kInsufficientMemory};
    case EROFS:
      // Opening for writing on a read-only file system is not yet a write: DOS finds out that
      // a disk is write-protected only when it writes.
      if (call == HostCall::Open) return {kAccessDenied};
      return critical(0);
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
      return critical(2);
    case EIO:
      return critical(writing ? 12 : 4);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the host's file size limit (ulimit -f): treated as a full disk
      if (call == HostCall::Write) return {kNoError, false, 0, true};
      return {kAccessDenied};
    default:
      return {kAccessDenied};  // EACCES, EPERM, EISDIR, ETXTBSY, EEXIST and the rest
  }
}

}  // namespace platform
