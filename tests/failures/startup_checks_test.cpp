// The checks before the run: the DOS version, the free memory and the command-line items, in
// the order they are made, and the refusal they end in.
#include "failures/startup_checks.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/process_end.hpp"
#include "platform/testing/fake_dos.hpp"
#include "support/unwinding_ends.hpp"

namespace failures {
namespace {

using platform::testing::FakeDos;

std::string words(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += " word";
  return out;
}

struct RefusalCase {
  platform::DosVersion version;
  std::size_t pool;
  bool allocationFails;
  std::string tail;
  std::optional<std::string_view> refusal;
};

TEST(StartupChecksTest, RefusalsInOrder) {
  const RefusalCase cases[] = {
      {{5, 0}, 256 * 1024, false, words(18), std::nullopt},
      {{2, 0}, 256 * 1024, false, std::string(18, ','), std::nullopt},
      {{1, 10}, 256 * 1024, false, "", kOldDosMessage},
      {{1, 99}, 256, true, words(19), kOldDosMessage},    // the version is tested first
      {{3, 30}, 256, false, "", kNoMemoryMessage},        // too little free memory
      {{3, 30}, 256 * 1024, true, "", kNoMemoryMessage},  // the block cannot be had
      {{3, 30}, 256, false, words(19), kNoMemoryMessage},
      {{3, 30}, 2 * 1024, false, "", std::nullopt},  // enough to start; the run may still halt
      {{3, 30}, 256 * 1024, false, words(19), kTooManyItemsMessage},
      {{3, 30}, 256 * 1024, false, std::string(19, ','), kTooManyItemsMessage},
  };
  for (const RefusalCase& c : cases) {
    FakeDos dos(c.pool);
    dos.setVersion(c.version);
    dos.setCommandTail(c.tail);
    if (c.allocationFails) dos.failAllocation(1);
    EXPECT_EQ(startupRefusal(dos), c.refusal)
        << int(c.version.major) << " " << c.pool << " [" << c.tail << "]";
  }
}

TEST(StartupChecksTest, TheCheckLeavesTheMemoryFree) {
  FakeDos dos;
  const std::size_t free = dos.freeMemory();
  EXPECT_EQ(startupRefusal(dos), std::nullopt);
  EXPECT_EQ(dos.freeMemory(), free);
}

TEST(StartupChecksTest, RefuseWritesTheMessageAndEndsWith255) {
  int status = -1;
  std::string written;
  {
    const test_support::ThrowingExit throwingExit;
    FakeDos dos;
    ::testing::internal::CaptureStdout();
    try {
      refuse(dos, kTooManyItemsMessage);
    } catch (const platform::ProcessEnded& ended) {
      status = ended.status;
    }
    written = ::testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ(status, 255);
  EXPECT_EQ(written, "\r\nToo many arguments on the command line!\r\n");
}

}  // namespace
}  // namespace failures
