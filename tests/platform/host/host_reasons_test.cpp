// Each host errno has a reason of its own, and HostDos tells which errno was behind a DOS
// error only while that error is the last one it gave.
#include "platform/host/host_reasons.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "host_dos_fixture.hpp"

namespace platform {
namespace {

struct ReasonRow {
  int hostErrno;
  const char* reason;
};

// The faults a file of the run meets most, each with the words a user reads.
constexpr ReasonRow kReasons[] = {
    {ENOENT, "no such file"},
    {ENOTDIR, "a part of its path is not a folder"},
    {ENAMETOOLONG, "its name is too long"},
    {ELOOP, "too many symbolic links"},
    {EACCES, "permission denied"},
    {EPERM, "the operation is not permitted"},
    {EISDIR, "it is a folder"},
    {EMFILE, "too many open files"},
    {ENFILE, "too many open files on the system"},
    {EBADF, "the file is not open"},
    {ENOMEM, "not enough memory"},
    {EROFS, "the disk is write-protected"},
    {ENOSPC, "the disk is full"},
    {EDQUOT, "the disk quota is used up"},
    {EFBIG, "the file size limit is reached"},
    {EIO, "an input/output error"},
    {ENXIO, "the device is not there"},
    {ENODEV, "no such device"},
    {ENOMEDIUM, "no medium in the drive"},
    {EPIPE, "the reader has gone"},
    {ETXTBSY, "it is a program that is running"},
    {EEXIST, "it exists already"},
    {EAGAIN, "another program holds it for now"},
    {EBUSY, "the device is busy"},
    {EINVAL, "the host refused the request as invalid"},
    {ESPIPE, "it cannot be read from its start again"},
    {EOVERFLOW, "it is too large"},
    {ENOLCK, "no lock is available"},
    {ESTALE, "the network file is gone"},
    {ETIMEDOUT, "the operation timed out"},
    {ECONNRESET, "the connection was reset"},
    {EOPNOTSUPP, "the file system does not support it"},
    {EINTR, "a signal broke into the call"},
    {ENOTCONN, "the other end is not connected"},
};

TEST(HostReasons, EachErrnoHasAPlainReasonOfItsOwn) {
  std::set<std::string> seen;
  for (const ReasonRow& row : kReasons) {
    SCOPED_TRACE(row.reason);
    EXPECT_EQ(host::plainReason(row.hostErrno), row.reason);
    EXPECT_TRUE(seen.insert(row.reason).second) << "two errnos share the reason";
  }
}

TEST(HostReasons, AnErrnoOutsideTheTableGetsTheHostsTextInLowerCase) {
  // EHOSTUNREACH: "No route to host".
  const std::string reason = host::plainReason(EHOSTUNREACH);
  ASSERT_FALSE(reason.empty());
  EXPECT_TRUE(std::islower(static_cast<unsigned char>(reason[0]))) << reason;
  EXPECT_NE(reason, host::plainReason(EPIPE));
}

class HostErrnoTest : public HostDosFixture {
 protected:
  HostErrnoTest() : HostDosFixture("host-errno") {}
};

TEST_F(HostErrnoTest, TheErrnoBehindTheLastFailureIsKeptForItsDosError) {
  namespace fs = std::filesystem;
  fs::create_symlink("loop2", dir_ / "loop1");
  fs::create_symlink("loop1", dir_ / "loop2");
  fs::create_directory(dir_ / "folder");

  EXPECT_EQ(dos_->open("loop1", Access::ReadOnly, Sharing::DenyNone), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kPathNotFound);
  EXPECT_EQ(dos_->hostErrnoBehind(kPathNotFound), ELOOP);
  // Only for the error it gave.
  EXPECT_EQ(dos_->hostErrnoBehind(kAccessDenied), 0);
  // A success after it leaves it for a report made later.
  EXPECT_TRUE(dos_->fullPath("loop1"));
  EXPECT_EQ(dos_->hostErrnoBehind(kPathNotFound), ELOOP);

  // A refusal of the layer's own (a folder opened as a file) has no errno behind it, and
  // replaces the one before.
  EXPECT_EQ(dos_->open("folder", Access::ReadOnly, Sharing::DenyNone), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kAccessDenied);
  EXPECT_EQ(dos_->hostErrnoBehind(kAccessDenied), 0);
  EXPECT_EQ(dos_->hostErrnoBehind(kPathNotFound), 0);
}

}  // namespace
}  // namespace platform
