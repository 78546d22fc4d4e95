// The table of host error numbers and their plain reasons.
#include "platform/host/host_reasons.hpp"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace platform::host {

// Turns a host errno into a short phrase for the end of a message line. The switch answers the
// numbers it knows with fixed English text; any other number leaves the switch and gets the host's
// strerror text, reshaped to match the rest. Nothing is kept between calls, and the result is a
// string the caller owns.
std::string plainReason(int hostErrno) {
  switch (hostErrno) {
    case ENOENT:
      return "no such file";
    case ENOTDIR:
      return "a part of its path is not a folder";
    case ENAMETOOLONG:
      return "its name is too long";
    case ELOOP:
      return "too many symbolic links";
    case EACCES:
      return "permission denied";
    case EPERM:
      return "the operation is not permitted";
    case EISDIR:
      return "it is a folder";
    case EMFILE:
      return "too many open files";
    case ENFILE:
      return "too many open files on the system";
    case EBADF:
      return "the file is not open";
    case ENOMEM:
      return "not enough memory";
    case EROFS:
      return "the disk is write-protected";
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    case EFBIG:
      return "the file size limit is reached";
    case EIO:
      return "an input/output error";
    case ENXIO:
      return "the device is not there";
    case ENODEV:
      return "no such device";
    case ENOMEDIUM:
      return "no medium in the drive";
    case EPIPE:
      return "the reader has gone";
    case ETXTBSY:
      return "it is a program that is running";
    case EEXIST:
      return "it exists already";
    // On Linux EWOULDBLOCK is the same number as EAGAIN, so a case of its own for it would not
    // compile.
    case EAGAIN:
      return "another program holds it for now";
    case EBUSY:
      return "the device is busy";
    case EINVAL:
      return "the host refused the request as invalid";
    case ESPIPE:
      return "it cannot be read from its start again";
    case EOVERFLOW:
      return "it is too large";
    case ENOLCK:
      return "no lock is available";
    case ESTALE:
      return "the network file is gone";
    case ETIMEDOUT:
      return "the operation timed out";
    case ECONNRESET:
      return "the connection was reset";
    case EOPNOTSUPP:
      return "the file system does not support it";
    case EINTR:
      return "a signal broke into the call";
    case ENOTCONN:
      return "the other end is not connected";
    default:
      break;
  }
  // strerror may reuse its buffer at the next call, so the text is copied before it is changed.
  std::string text = std::strerror(hostErrno);
  // Only the first letter is lowered: "No child processes" becomes "no child processes". The cast
  // matters because tolower is undefined for a negative char.
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace platform::host
