// HostDos: opening, creating and closing files and devices, the handle table, and names.
#include "platform/host/host_dos.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/host/dos_faults.hpp"
#include "platform/host/dos_names.hpp"
#include "platform/host/host_dos_file.hpp"
#include "platform/host/host_dos_plain_file.hpp"
#include "platform/host/host_dos_stream.hpp"

namespace platform {

HostDos::OpenFile::Released HostDos::HostFile::release() {
  if (!ownsFds) return {};
  Released released{true, 0};
  // A network file system may send the written bytes only now, and tell its failure (EIO,
  // ENOSPC, EDQUOT) only to this close. EINTR leaves the descriptor closed on Linux and says
  // nothing of the bytes. A close of a descriptor that only read has nothing to lose.
  const bool wrote = canWrite() && !writeProtected;
  auto closeOne = [&](int fd, bool tookWrites) {
    if (::close(fd) != 0 && tookWrites && errno != EINTR) released.writeErrno = errno;
  };
  if (outFd >= 0 && outFd != inFd) closeOne(outFd, wrote);
  if (inFd >= 0) closeOne(inFd, wrote && inFd == outFd);
  return released;
}

bool HostDos::HostFile::reopenForWriting(HostDos& dos) {
  const Called opened = dos.callHost({HostCall::Write, true}, [&] {
    return ::open(hostPath.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  });
  if (!opened.done()) {
    const int err = errno;
    if (opened.outcome == Called::Outcome::Ignored) {
      dos.succeed();
    } else if (opened.outcome != Called::Outcome::Failed) {
      // "Try again" (another program's lease) or "no room" from an open is no write that
      // could be short: the file cannot be written, and a cut must not look done.
      dos.failFromHost(kAccessDenied, err);
    }
    return false;
  }
  ::close(inFd);
  inFd = outFd = static_cast<int>(opened.value);
  writeProtected = false;
  return true;
}

ResolvedName HostDos::resolve(std::string_view name) {
  if (isHostName(name)) return resolveHostName(name);
  if (hostCwd_.empty()) {
    // Without a current folder only a name from the root means anything.
    std::string_view rest = name;
    if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
    if (rest.empty() || (rest.front() != '\\' && rest.front() != '/')) {
      ResolvedName unknown;
      unknown.error = kPathNotFound;
      return unknown;
    }
  }
  return resolveDosName(name, hostCwd_, names_.lookup());
}

std::optional<std::string> HostDos::hostPath(std::string_view name) {
  const ResolvedName resolved = resolve(name);
  if (resolved.error != kNoError || resolved.device != DeviceName::None) return std::nullopt;
  return resolved.hostPath;
}

std::optional<Handle> HostDos::install(std::unique_ptr<OpenFile> file) {
  for (std::size_t h = 5; h < handles_.size(); ++h) {
    if (!handles_[h]) {
      handles_[h] = std::move(file);
      succeed();
      return static_cast<Handle>(h);
    }
  }
  file->release();
  fail(kTooManyOpenFiles);
  return std::nullopt;
}

std::optional<Handle> HostDos::openNull(Access access) {
  return install(std::make_unique<NullDevice>(access));
}

std::optional<Handle> HostDos::open(std::string_view name, Access access, Sharing) {
  return openName(name, access, Making::Open);
}

std::optional<Handle> HostDos::create(std::string_view name) {
  return openName(name, Access::ReadWrite, Making::Create);
}

std::optional<Handle> HostDos::openOrCreate(std::string_view name) {
  return openName(name, Access::ReadWrite, Making::OpenOrCreate);
}

std::optional<Handle> HostDos::openName(std::string_view name, Access access, Making making) {
  const bool creating = making == Making::Create;
  const bool mayMake = making != Making::Open;
  succeed();
  if (name.empty()) {
    fail(kFileNotFound);
    return std::nullopt;
  }
  const bool writing = mayMake || access != Access::ReadOnly;
  if (name == kStandardInputName || name == kStandardOutputName)
    return openStandard(name == kStandardInputName);
  const DeviceName device = isHostName(name) ? DeviceName::None : deviceOf(name);
  switch (device) {
    case DeviceName::Nul:
      return openNull(access);
    case DeviceName::Serial:
      fail(kFileNotFound);
      return std::nullopt;
    case DeviceName::Printer: {
      // The host has no printer: writing to it finds it off line, every time it is tried.
      if (!writing) return openNull(access);
      CriticalError error;
      error.characterDevice = true;
      error.writing = true;
      error.errorType = 2;
      error.deviceName = "PRN     ";
      error.dosError = criticalDosError(2);
      for (;;) {
        const Answer answer = deviceFault(error);
        if (answer == Answer::Ignore) return openNull(access);
        if (answer == Answer::Fail) return std::nullopt;
      }
    }
    case DeviceName::Console: {
      auto file = std::make_unique<Stream>(
          access, FileIdentity{kDeviceIdentity, static_cast<std::uint64_t>(DeviceName::Console)});
      file->inFd = access == Access::WriteOnly ? -1 : 0;
      file->outFd = access == Access::ReadOnly ? -1 : kStdOut;
      file->ownsFds = false;
      return install(std::move(file));
    }
    case DeviceName::None:
      break;
  }

  // Creating cuts the file, so every buffered byte goes out first, other handles' bytes for
  // this file among them.
  if (creating) flushAll();
  const ResolvedName resolved = resolve(name);
  if (resolved.error != kNoError || !resolved.parentFound) {
    fail(kPathNotFound);
    return std::nullopt;
  }
  const std::string* path = &resolved.hostPath;
  if (writing && !resolved.absent && refusesLinkAt(*path)) {  // no entry, so no link
    fail(kAccessDenied);
    return std::nullopt;
  }
  if (std::none_of(handles_.begin() + 5, handles_.end(), [](const auto& h) { return !h; })) {
    fail(kTooManyOpenFiles);
    return std::nullopt;
  }

  // A name its folder's listing does not hold, and that the host said is not there, is no
  // file: the open could only say so, with the same errno.
  if (resolved.absent && !mayMake) {
    failFromHost(kFileNotFound, ENOENT);
    return std::nullopt;
  }

  bool writeProtected = false;
  bool openOutLater = false;

  struct stat st {};
  ++systemCalls_;
  const bool exists = ::stat(path->c_str(), &st) == 0;
  if (exists) {
    // A directory is not a file. A file without write permission is DOS's read-only file:
    // nobody may open it for writing, not even root.
    if (S_ISDIR(st.st_mode) ||
        (writing && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
      fail(kAccessDenied);
      return std::nullopt;
    }
  }
  const bool fifo = exists && S_ISFIFO(st.st_mode);

  int flags = O_CLOEXEC | O_NOCTTY;
  bool writeWhenWritten = false;
  if (fifo && access != Access::WriteOnly) {
    // Never block waiting for a writer. Never hold the write end before there is something to
    // write: while this process holds it, its own reads would never see the end of the stream.
    flags |= O_RDONLY | O_NONBLOCK;
    openOutLater = access == Access::ReadWrite || mayMake;
  } else if (fifo) {
    // Waiting for a reader is a loop of short waits that a signal can end (see below).
    flags |= O_WRONLY | O_NONBLOCK;
  } else if (creating) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else if (mayMake) {
    flags |= O_RDWR | O_CREAT;
  } else if (access == Access::ReadWrite && exists && S_ISREG(st.st_mode)) {
    // Opened for reading until a write comes (writeBytes and truncate open it for writing then):
    // a file the run only reads, such as the capture, is never open for writing, which the host
    // would tell as a write to it (a close-write event for a watcher, a refusal on a read-only
    // file system). Whether it could be opened for writing is asked all the same, so that the
    // open fails when a read-write open would.
    flags |= O_RDONLY;
    writeWhenWritten = true;
  } else {
    flags |= access == Access::ReadOnly    ? O_RDONLY
             : access == Access::WriteOnly ? O_WRONLY
                                           : O_RDWR;
  }

  // On a read-only file system an open for writing succeeds, read-only, as on a write-protected
  // diskette. The first write then finds out.
  auto openOrWriteProtected = [&] {
    if (writeWhenWritten) {
      ++systemCalls_;
      if (::faccessat(AT_FDCWD, path->c_str(), W_OK, AT_EACCESS) != 0 && errno != EROFS) return -1;
      const int fd = ::open(path->c_str(), flags);
      if (fd >= 0) writeProtected = true;
      return fd;
    }
    int fd = ::open(path->c_str(), flags, 0666);
    if (fd >= 0 || errno != EROFS || creating) return fd;
    ++systemCalls_;
    fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
      writeProtected = true;
    } else {
      errno = EROFS;  // the fault is the file system's, not this second open's
    }
    return fd;
  };
  const Called opened = openHost({.call = mayMake ? HostCall::Create : HostCall::Open,
                                  .writing = writing,
                                  .waitForReader = fifo},
                                 openOrWriteProtected);
  if (mayMake) names_.entryMade(*path);
  if (opened.outcome == Called::Outcome::Ignored) return openNull(access);
  if (!opened.done()) {
    // DOS reports a file that cannot be created for want of its folder as a missing path.
    if (mayMake && lastError_ == kFileNotFound) fail(kPathNotFound);
    return std::nullopt;
  }
  const int fd = static_cast<int>(opened.value);
  // A FIFO's descriptor stays non-blocking: every wait on it is a poll that a signal can end.

  ++systemCalls_;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(kAccessDenied);
    return std::nullopt;
  }
  const FileIdentity id = identityOf(st);
  if (creating) changed(id);
  std::unique_ptr<HostFile> file;
  if (S_ISREG(st.st_mode)) {
    auto plain = std::make_unique<PlainFile>(access, id);
    plain->inFd = plain->outFd = fd;
    // When another handle has the file open, share the size it keeps, which counts its
    // buffered bytes too.
    plain->size = sizeOf(id);
    if (!plain->size) {
      plain->size =
          std::make_shared<std::optional<std::uint64_t>>(static_cast<std::uint64_t>(st.st_size));
    }
    if (creating) *plain->size = 0;
    file = std::move(plain);
  } else {
    auto stream = std::make_unique<Stream>(access, id);
    stream->inFd = stream->canRead() ? fd : -1;
    stream->outFd = openOutLater ? -1 : fd;
    stream->openOutLater = openOutLater;
    file = std::move(stream);
  }
  file->hostPath = *path;
  file->writeProtected = writeProtected;
  return install(std::move(file));
}

bool HostDos::refusesLinkAt(const std::string& hostPath) {
  struct stat link {};
  ++systemCalls_;
  if (::lstat(hostPath.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
  const std::size_t slash = hostPath.find_last_of('/');
  const std::string folder =
      slash == 0 || slash == std::string::npos ? std::string("/") : hostPath.substr(0, slash);
  struct stat shared {};
  ++systemCalls_;
  if (::stat(folder.c_str(), &shared) != 0) return false;
  const bool sharedFolder = (shared.st_mode & S_ISVTX) != 0 && (shared.st_mode & S_IWOTH) != 0;
  return sharedFolder && link.st_uid != ::geteuid() && link.st_uid != 0 &&
         link.st_uid != shared.st_uid;
}

bool HostDos::refusesLink(std::string_view name) {
  const auto path = hostPath(name);
  return path && refusesLinkAt(*path);
}

HostDos::OpenFile* HostDos::fileOf(Handle handle) {
  if (handle < 0 || handle >= static_cast<Handle>(handles_.size()) ||
      !handles_[static_cast<std::size_t>(handle)]) {
    fail(kInvalidHandle);
    return nullptr;
  }
  return handles_[static_cast<std::size_t>(handle)].get();
}

bool HostDos::close(Handle handle) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return false;
  DosError error = kNoError;
  int hostErrno = 0;
  if (PlainFile* plain = file->plain()) {
    plain->flushDeferred(*this, true, FlushPart::All);
    if (plain->deferredFailed) {
      error = plain->deferredError;
      hostErrno = plain->deferredErrno;
    } else if (plain->deferredShort) {
      error = kAccessDenied;  // the disk was full: as a short write reports it
    }
  }
  const OpenFile::Released released = file->release();
  if (released.ownedAny) ++systemCalls_;
  if (released.writeErrno != 0 && error == kNoError) {
    // DOS reports a full disk as "access denied", as a short write does; any other failure is
    // the device's general failure, and the host's reason says which it was.
    const bool full = released.writeErrno == ENOSPC || released.writeErrno == EDQUOT;
    error = full ? kAccessDenied : kGeneralFailure;
    hostErrno = released.writeErrno;
  }
  handles_[static_cast<std::size_t>(handle)].reset();
  viewsChanged();
  // The handle is gone either way; the failure is the last word on its bytes.
  if (error != kNoError) {
    failFromHost(error, hostErrno);
    return false;
  }
  return true;
}

std::optional<std::string> HostDos::fullPath(std::string_view name) {
  succeed();
  if (name.empty()) {
    fail(kFileNotFound);
    return std::nullopt;
  }
  const ResolvedName resolved = resolve(name);
  if (resolved.error != kNoError) {
    fail(resolved.error);
    return std::nullopt;
  }
  return resolved.dosPath;
}

std::optional<FileIdentity> HostDos::identity(Handle handle) {
  succeed();
  OpenFile* file = fileOf(handle);
  if (!file) return std::nullopt;
  return file->id;
}

std::optional<DosDateTime> HostDos::fileDateTime(Handle handle) {
  succeed();
  OpenFile* opened = fileOf(handle);
  PlainFile* file = opened ? opened->plain() : nullptr;
  if (!file) return std::nullopt;
  struct stat st {};
  ++systemCalls_;
  if (::fstat(file->inFd >= 0 ? file->inFd : file->outFd, &st) != 0) {
    const int err = errno;
    failFromHost(faultOf(err, HostCall::Read).error, err);
    return std::nullopt;
  }
  std::tm local{};
  if (::localtime_r(&st.st_mtime, &local) == nullptr) return std::nullopt;
  return DosDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min};
}

}  // namespace platform
