// What a host error number means, in the plain words of a "quotewell: " line: each errno its
// own reason ("the reader has gone" for EPIPE, "too many symbolic links" for ELOOP), where the
// DOS error it is mapped to would name several faults alike.
#pragma once

#include <string>

namespace platform::host {

// Lower case, without a full stop, fit to follow "cannot write the price file D: ". An errno
// the table does not know gives the host's own text for it.
std::string plainReason(int hostErrno);

}  // namespace platform::host
