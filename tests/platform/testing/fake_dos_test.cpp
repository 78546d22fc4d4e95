// The DOS test double itself: its temporary folder, faults injected at the nth call, critical
// errors and their answers, and allocation failures.
#include "platform/testing/fake_dos.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process_end.hpp"
#include "support/unwinding_ends.hpp"

namespace platform::testing {
namespace {

// A view, not a copy, so the text must outlive the call. The terminating zero is not counted:
// "new" gives 3 bytes.
std::span<const std::byte> bytesOf(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

TEST(FakeDos, WorksInItsOwnTemporaryDirectoryAndRemovesIt) {
  // Kept outside the block because the folder's removal can only be checked once `dos` is
  // destroyed.
  std::string directory;
  {
    FakeDos dos;
    directory = dos.hostDirectory();
    ASSERT_TRUE(std::filesystem::is_directory(directory));
    EXPECT_TRUE(dos.writeFile("Prices.Csv", "a\r\nb\r\n"));
    EXPECT_TRUE(std::filesystem::exists(directory + "/Prices.Csv"));
    // Lookup ignores case, although the host file keeps the spelling it was written with.
    EXPECT_EQ(dos.readFile("PRICES.CSV"), "a\r\nb\r\n");
    EXPECT_EQ(dos.readFile("missing"), std::nullopt);
    EXPECT_EQ(dos.calls(CallKind::Open), 0);  // the helpers are not the program's calls
    const auto h = dos.open("prices.csv", Access::ReadOnly, Sharing::DenyNone);
    EXPECT_TRUE(h);
    EXPECT_EQ(dos.calls(CallKind::Open), 1);
  }
  EXPECT_FALSE(std::filesystem::exists(directory));
}

TEST(FakeDos, TheNthCallFailsAndTheNextSucceeds) {
  FakeDos dos;
  dos.writeFile("F", "0123456789");
  const auto h = dos.open("F", Access::ReadWrite, Sharing::DenyNone);
  ASSERT_TRUE(h);
  char buffer[4];
  auto into = std::as_writable_bytes(std::span(buffer));

  struct Row {
    CallKind kind;
    DosError error;
  };
  // Each row makes three calls of one kind with the fault armed for the second, giving success,
  // failure, success. The last one shows both that the fault is used up and that a success resets
  // the last error.
  for (const Row& row :
       {Row{CallKind::Read, 5}, Row{CallKind::Seek, 25}, Row{CallKind::Write, 5}}) {
    dos.failCall(row.kind, 2, row.error);
    auto call = [&]() -> bool {
      switch (row.kind) {
        case CallKind::Read:
          return dos.read(*h, into).has_value();
        case CallKind::Seek:
          return dos.seek(*h, 0, SeekFrom::Start).has_value();
        default:
          return dos.write(*h, bytesOf("ab")).has_value();
      }
    };
    EXPECT_TRUE(call());
    EXPECT_EQ(dos.lastError(), kNoError);
    EXPECT_FALSE(call());
    EXPECT_EQ(dos.lastError(), row.error);
    EXPECT_TRUE(call());
    EXPECT_EQ(dos.lastError(), kNoError);
  }
  // The failed read counts too: one before the fault, the fault itself and one after.
  EXPECT_EQ(dos.calls(CallKind::Read), 3);

  // An open was already made above, yet n = 1 strikes the next one: n counts from the arming, not
  // from the start of the program.
  dos.failCall(CallKind::Open, 1, kTooManyOpenFiles);
  EXPECT_EQ(dos.open("F", Access::ReadOnly, Sharing::DenyNone), std::nullopt);
  EXPECT_EQ(dos.lastError(), kTooManyOpenFiles);
  EXPECT_TRUE(dos.open("F", Access::ReadOnly, Sharing::DenyNone));

  dos.failCall(CallKind::Create, 1, kAccessDenied);
  EXPECT_EQ(dos.create("NEW"), std::nullopt);
  // An injected failure must have no effect on the host folder either.
  EXPECT_FALSE(std::filesystem::exists(dos.hostDirectory() + "/NEW"));
  dos.failCall(CallKind::Close, 1, kInvalidHandle);
  EXPECT_FALSE(dos.close(*h));
  EXPECT_TRUE(dos.close(*h));  // the failed close left the handle open
}

// Leaves PRICES open and positioned at its end, with a critical error waiting for the first write.
// A write that gets through therefore turns "old" into "oldnew", and one that does not leaves
// "old".
class FakeDosCritical : public ::testing::Test {
 protected:
  FakeDosCritical() {
    dos.writeFile("PRICES", "old");
    handle = dos.open("PRICES", Access::ReadWrite, Sharing::DenyNone).value_or(-1);
    dos.seek(handle, 0, SeekFrom::End);
    // The handler reads `answer` when the error strikes, so a test can still choose it after the
    // fixture is built.
    dos.setCriticalErrorHandler([this](const CriticalError& e) {
      seen.push_back(e);
      return answer;
    });
    error.drive = 'A';
    error.writing = true;
    error.errorType = 0;
    error.dosError = kWriteProtected;
    dos.criticalOnCall(CallKind::Write, 1, error);
  }

  FakeDos dos;
  Handle handle = -1;
  CriticalError error;
  CriticalAction answer = CriticalAction::Fail;
  std::vector<CriticalError> seen;
};

// The first attempt uses up the fault, so the repeat inside the same call writes all 3 bytes and
// the handler is asked only once.
TEST_F(FakeDosCritical, TheHandlerSeesTheErrorAndRetryRepeatsTheCall) {
  answer = CriticalAction::Retry;
  EXPECT_EQ(dos.write(handle, bytesOf("new")), 3u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].characterDevice);
  EXPECT_EQ(seen[0].drive, 'A');
  EXPECT_TRUE(seen[0].writing);
  EXPECT_EQ(seen[0].errorType, 0);
  EXPECT_EQ(dos.readFile("PRICES"), "oldnew");
}

// The caller gets the full count of 3 and no error, so only the file's contents reveal that
// nothing was written.
TEST_F(FakeDosCritical, IgnoreReportsSuccessWithoutWriting) {
  answer = CriticalAction::Ignore;
  EXPECT_EQ(dos.write(handle, bytesOf("new")), 3u);
  EXPECT_EQ(dos.lastError(), kNoError);
  EXPECT_EQ(dos.readFile("PRICES"), "old");
}

// Uses the fixture's default answer, Fail.
TEST_F(FakeDosCritical, FailFailsWithTheErrorsNumber) {
  EXPECT_EQ(dos.write(handle, bytesOf("new")), std::nullopt);
  EXPECT_EQ(dos.lastError(), kWriteProtected);
  EXPECT_EQ(dos.readFile("PRICES"), "old");
  EXPECT_EQ(dos.write(handle, bytesOf("new")), 3u);  // struck once
}

TEST_F(FakeDosCritical, AbortEndsTheProcess) {
  answer = CriticalAction::Abort;
  // Starts at a value the test does not expect, so a write that returns normally fails the check
  // below.
  int status = -1;
  {
    // While this object lives, the end of the process arrives as a ProcessEnded exception, which
    // lets the test go on and inspect the file.
    const test_support::ThrowingExit throwingExit;
    try {
      dos.write(handle, bytesOf("new"));
    } catch (const ProcessEnded& ended) {
      status = ended.status;
    }
  }
  EXPECT_EQ(status, 255);
  EXPECT_EQ(dos.readFile("PRICES"), "old");
}

// The file does not exist, yet the open yields a handle. Reading it gives 0 bytes, as at the end
// of a file, and writing claims 1 byte while creating nothing.
TEST(FakeDos, AnIgnoredCriticalErrorOnOpenGivesAHandleOnNothing) {
  FakeDos dos;
  dos.setCriticalErrorHandler([](const CriticalError&) { return CriticalAction::Ignore; });
  CriticalError notReady;
  notReady.errorType = 2;
  dos.criticalOnCall(CallKind::Open, 1, notReady);
  const auto h = dos.open("MISSING", Access::ReadWrite, Sharing::DenyNone);
  ASSERT_TRUE(h);
  char c;
  EXPECT_EQ(dos.read(*h, std::as_writable_bytes(std::span(&c, 1))), 0u);
  EXPECT_EQ(dos.write(*h, bytesOf("x")), 1u);
  EXPECT_FALSE(std::filesystem::exists(dos.hostDirectory() + "/MISSING"));
}

TEST(FakeDos, AllocationsFailWhereTold) {
  FakeDos dos(4096);
  // Part of the pool is already in use before the first allocation.
  EXPECT_LT(dos.freeMemory(), 4096u);
  // Strikes once: the second allocation from here fails and the third succeeds.
  dos.failAllocation(2);
  std::byte* first = dos.allocate(16);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(dos.allocate(16), nullptr);
  EXPECT_NE(dos.allocate(16), nullptr);
  // Counting starts again here, so the next allocation still succeeds; from the second on they
  // keep failing.
  dos.failAllocationsFrom(2);
  EXPECT_NE(dos.allocate(16), nullptr);
  EXPECT_EQ(dos.allocate(16), nullptr);
  EXPECT_EQ(dos.allocate(16), nullptr);
  EXPECT_EQ(dos.allocate(8192), nullptr);
}

TEST(FakeDos, SettableProcessServices) {
  FakeDos dos;
  dos.setVersion({2, 11});
  EXPECT_EQ(dos.version().major, 2);
  EXPECT_EQ(dos.version().minor, 11);
  dos.setNow({1994, 3, 7, 13, 5});
  EXPECT_EQ(dos.now().hour, 13);
  EXPECT_EQ(dos.now().year, 1994);
  dos.setEnvironment("PATH", "C:\\BIN");
  EXPECT_EQ(dos.environment("PATH"), "C:\\BIN");
  // No value removes the variable, which then reads back as absent rather than as an empty string.
  dos.setEnvironment("PATH", std::nullopt);
  EXPECT_EQ(dos.environment("PATH"), std::nullopt);
  EXPECT_EQ(dos.commandTail(), "");
  // The tail comes back exactly as set, leading blank and separators included.
  dos.setCommandTail(" /B , x");
  EXPECT_EQ(dos.commandTail(), " /B , x");
}

}  // namespace
}  // namespace platform::testing
