// Writes to plain files collected behind a buffer: few system calls, nothing lost or reordered,
// and failures of a deferred write reported to the handle that wrote the bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host_dos_fixture.hpp"
#include "platform/host/host_dos.hpp"
#include "platform/host/wait_hooks.hpp"
#include "platform/process_end.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

class WriteBehindTest : public HostDosFixture {
 protected:
  WriteBehindTest() : HostDosFixture("write-behind") {}
  // Reads in pieces of an odd size.
  std::string readAll(Handle h) { return HostDosFixture::readAll(h, 37); }
  // As a price line is written: to the end, the text, then its line end.
  void appendLine(Handle h, std::string_view text) {
    ASSERT_TRUE(dos_->seek(h, 0, SeekFrom::End));
    ASSERT_EQ(dos_->write(h, bytesOf(text)), text.size());
    ASSERT_EQ(dos_->write(h, bytesOf("\r\n")), 2u);
  }
};

TEST_F(WriteBehindTest, ManySmallAppendsMakeFewCallsAndEveryEndWritesThemAll) {
  struct Row {
    const char* how;
    std::function<void(HostDos&, Handle)> end;
  };
  const Row rows[] = {
      {"close", [](HostDos& dos, Handle h) { EXPECT_TRUE(dos.close(h)); }},
      {"flushAll", [](HostDos& dos, Handle) { dos.flushAll(); }},
      {"end handlers", [](HostDos&, Handle) { runEndHandlers(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    const auto created = dos_->create("PRICES");
    ASSERT_TRUE(created);
    const Handle h = *created;
    std::string expected;
    const std::uint64_t before = dos_->systemCalls();
    for (int i = 0; i < 20000; ++i) {
      const std::string line = "DJNR," + std::to_string(100000 + i) + ",12.375,12.5,12.25";
      appendLine(h, line);
      expected += line + "\r\n";
    }
    const std::uint64_t calls = dos_->systemCalls() - before;
    EXPECT_LE(calls, expected.size() / HostDos::kWriteBuffer + 20);

    dos_->flushAll();
    EXPECT_EQ(get("PRICES"), expected);

    // A fresh buffer holds these until the end.
    appendLine(h, "LAST");
    expected += "LAST\r\n";
    EXPECT_NE(get("PRICES"), expected);
    row.end(*dos_, h);
    EXPECT_EQ(get("PRICES"), expected);
    dos_->close(h);
  }
}

// appendLine must end exactly as its seek and two writes would: the same bytes in the same
// places, the same counts, errors and file size, and views of the file going stale at the same
// points. One file takes each line through appendLine, its twin the same line step by step.
// Cases where appendLine has to fall back to the three calls are mixed in.
TEST_F(WriteBehindTest, AppendingALineInOneStepEndsAsItsThreeCalls) {
  put("one", "head\r\n");
  put("two", "head\r\n");
  const Handle one = openOk("one");
  const Handle two = openOk("two");
  const Handle otherOne = openOk("one");
  const Handle otherTwo = openOk("two");
  const std::string longText(HostDos::kWriteBuffer + 10, 'L');
  const std::string lines[] = {"\"IBM\",3.5", "", "x", longText, "\"DEC\",12.125", "z"};
  constexpr std::byte kLineEnd[] = {std::byte{13}, std::byte{10}};

  // Now and then a view of the file, a write elsewhere in it, or a write through another
  // handle, so that the buffered bytes do not end where the line goes. Each file gets these
  // just before its own line, because a view of one file goes stale when the other file's
  // bytes are written out.
  const auto disturb = [&](Handle handle, Handle other, int round) {
    if (round % 5 == 1) {
      ASSERT_TRUE(dos_->readAt(handle, 0, 3));
    }
    if (round % 7 == 2) {
      ASSERT_TRUE(dos_->seek(handle, 1, SeekFrom::Start));
      ASSERT_EQ(dos_->write(handle, bytesOf("E")), 1u);
    }
    if (round % 11 == 3) {
      ASSERT_TRUE(dos_->seek(other, 0, SeekFrom::End));
      ASSERT_EQ(dos_->write(other, bytesOf("other\r\n")), 7u);
    }
  };
  for (int round = 0; round < 40; ++round) {
    const std::string& text = lines[static_cast<std::size_t>(round) % std::size(lines)];
    SCOPED_TRACE("round " + std::to_string(round));

    disturb(one, otherOne, round);
    const std::uint64_t viewsBeforeOne = dos_->viewChanges();
    const LineAppend inOne = dos_->appendLine(one, bytesOf(text), kLineEnd);
    const bool oneStale = dos_->viewChanges() != viewsBeforeOne;
    const DosError oneError = dos_->lastError();

    disturb(two, otherTwo, round);
    const std::uint64_t viewsBeforeTwo = dos_->viewChanges();
    LineAppend inThree;
    inThree.sought = dos_->seek(two, 0, SeekFrom::End).has_value();
    inThree.seekError = dos_->lastError();
    if (!text.empty()) {
      inThree.text = dos_->write(two, bytesOf(text));
      inThree.textError = dos_->lastError();
    }
    inThree.lineEnd = dos_->write(two, kLineEnd);
    inThree.lineEndError = dos_->lastError();
    const bool twoStale = dos_->viewChanges() != viewsBeforeTwo;

    EXPECT_EQ(inOne.sought, inThree.sought);
    EXPECT_EQ(inOne.text, inThree.text);
    EXPECT_EQ(inOne.lineEnd, inThree.lineEnd);
    EXPECT_EQ(inOne.lineEndError, inThree.lineEndError);
    EXPECT_EQ(oneError, dos_->lastError());
    EXPECT_EQ(oneStale, twoStale);
    EXPECT_EQ(dos_->seek(one, 0, SeekFrom::End), dos_->seek(two, 0, SeekFrom::End));
  }
  for (const Handle h : {one, two, otherOne, otherTwo}) EXPECT_TRUE(dos_->close(h));
  EXPECT_EQ(get("one"), get("two"));
  EXPECT_GT(get("one").size(), longText.size());
}

TEST_F(WriteBehindTest, BytesOlderThanTheWriteAgeGoOutAtTheNextWrite) {
  const auto created = dos_->create("AGED");
  ASSERT_TRUE(created);
  appendLine(*created, "FIRST");
  appendLine(*created, "SECOND");
  EXPECT_EQ(get("AGED"), "") << "young bytes wait in the buffer";
  ::usleep(static_cast<useconds_t>(HostDos::kWriteAge.count() * 1500));
  appendLine(*created, "THIRD");
  // The write that found the buffer too old sent it out, its own bytes with it or after it.
  EXPECT_EQ(get("AGED").substr(0, 15), "FIRST\r\nSECOND\r\n");
  dos_->close(*created);
  EXPECT_EQ(get("AGED"), "FIRST\r\nSECOND\r\nTHIRD\r\n");
}

// Catches a flush that leaves part of a line in the file. Whatever sends buffered bytes out on
// its own (a full buffer, their age, a wait, a read of another file a while later) must send
// whole lines only, and keep a line's start until its end comes.
TEST_F(WriteBehindTest, BytesThatGoOutOnTheirOwnAreWholeLines) {
  struct Row {
    const char* trigger;
    // Called with the price file's handle after whole lines and the text of a line.
    std::function<void(HostDos&, Handle)> sendOut;
  };
  const auto afterTheAge = [] {
    ::usleep(static_cast<useconds_t>(HostDos::kWriteAge.count() * 1500));
  };
  const Row rows[] = {
      {"a full buffer",
       [](HostDos& dos, Handle h) {
         const std::string filler(HostDos::kWriteBuffer, 'f');
         ASSERT_TRUE(dos.write(h, bytesOf(filler)));
       }},
      {"the age, at the next write",
       [&](HostDos& dos, Handle h) {
         afterTheAge();
         ASSERT_TRUE(dos.write(h, bytesOf("more")));
       }},
      {"a wait", [](HostDos&, Handle) { runBeforeWait(); }},
      {"the age, at a block read of another file",
       [&](HostDos& dos, Handle) {
         afterTheAge();
         const Handle other = *dos.open("OTHER", Access::ReadOnly, Sharing::DenyNone);
         char c[4];
         ASSERT_TRUE(dos.read(other, std::as_writable_bytes(std::span(c))));
         dos.close(other);
       }},
  };
  put("OTHER", "other bytes");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.trigger);
    const auto created = dos_->create("PRICES");
    ASSERT_TRUE(created);
    appendLine(*created, "\"IBM\",112.5");
    appendLine(*created, "\"DEC\",96");
    ASSERT_TRUE(dos_->seek(*created, 0, SeekFrom::End));
    ASSERT_TRUE(dos_->write(*created, bytesOf("\"AAPL\"")));  // a line's text, not yet its end
    row.sendOut(*dos_, *created);
    EXPECT_EQ(get("PRICES"), "\"IBM\",112.5\r\n\"DEC\",96\r\n");
    ASSERT_TRUE(dos_->close(*created));
    EXPECT_EQ(get("PRICES").substr(0, 29), "\"IBM\",112.5\r\n\"DEC\",96\r\n\"AAPL\"");
  }
}

// Lines written at the end go to the file's real end, wherever another program has moved it.
TEST_F(WriteBehindTest, LinesAtTheEndFollowAnotherProgramsAppends) {
  const auto created = dos_->create("SHARED");
  ASSERT_TRUE(created);
  appendLine(*created, "ONE");
  dos_->flushAll();
  std::ofstream(dir_ / "SHARED", std::ios::app | std::ios::binary) << "THEIRS\r\n";
  appendLine(*created, "TWO");
  ASSERT_TRUE(dos_->close(*created));
  EXPECT_EQ(get("SHARED"), "ONE\r\nTHEIRS\r\nTWO\r\n");
}

TEST_F(WriteBehindTest, AReadThroughAnyHandleSeesBufferedBytes) {
  put("f", "0123456789");
  const Handle writer = openOk("f");
  const Handle reader = openOk("F", Access::ReadOnly);
  char c[4];
  ASSERT_EQ(dos_->read(reader, std::as_writable_bytes(std::span(c))), 4u);  // cached now

  ASSERT_EQ(dos_->seek(writer, 0, SeekFrom::End), 10u);
  ASSERT_EQ(dos_->write(writer, bytesOf("abc")), 3u);
  ASSERT_EQ(dos_->seek(writer, 2, SeekFrom::Start), 2u);  // elsewhere: a second run of bytes
  ASSERT_EQ(dos_->write(writer, bytesOf("XY")), 2u);
  ASSERT_EQ(dos_->seek(reader, 0, SeekFrom::Start), 0u);
  EXPECT_EQ(readAll(reader), "01XY456789abc");

  // The writer reading back its own bytes.
  ASSERT_EQ(dos_->write(writer, bytesOf("Z")), 1u);
  ASSERT_EQ(dos_->seek(writer, 0, SeekFrom::Start), 0u);
  EXPECT_EQ(readAll(writer), "01XYZ56789abc");
}

TEST_F(WriteBehindTest, SeekFromTheEndCountsBufferedBytesOfEveryHandleWithoutAsking) {
  put("f", "0123456789");
  const Handle a = openOk("f");
  const Handle b = openOk("f");
  const std::uint64_t before = dos_->systemCalls();
  appendLine(a, "abc");
  EXPECT_EQ(dos_->seek(b, 0, SeekFrom::End), 15u);
  appendLine(b, "de");
  EXPECT_EQ(dos_->seek(a, 0, SeekFrom::End), 19u);
  EXPECT_EQ(dos_->seek(a, -1, SeekFrom::End), 18u);
  // Each handle opened read-write is open for reading until its first write, which opens the file
  // for writing: one call each. All the rest is still in memory.
  EXPECT_EQ(dos_->systemCalls(), before + 2);

  // Both handles' bytes reach the file in the order they were written.
  EXPECT_TRUE(dos_->close(b));
  EXPECT_TRUE(dos_->close(a));
  EXPECT_EQ(get("f"), "0123456789abc\r\nde\r\n");
  const Handle again = openOk("f");
  EXPECT_EQ(dos_->seek(again, 0, SeekFrom::End), 19u);
}

TEST_F(WriteBehindTest, ACutAfterBufferedWritesLeavesTheRightSize) {
  const auto created = dos_->create("f");
  ASSERT_TRUE(created);
  const Handle a = *created;
  const Handle b = openOk("f");
  ASSERT_EQ(dos_->write(a, bytesOf("hello world")), 11u);
  appendLine(b, "!!");  // beyond the cut, through another handle
  ASSERT_EQ(dos_->seek(a, 5, SeekFrom::Start), 5u);
  ASSERT_EQ(dos_->write(a, {}), 0u);
  EXPECT_EQ(get("f"), "hello");
  EXPECT_EQ(dos_->seek(b, 0, SeekFrom::End), 5u);

  appendLine(b, "X");
  ASSERT_EQ(dos_->seek(a, 0, SeekFrom::Start), 0u);
  ASSERT_EQ(dos_->write(a, {}), 0u);  // cutting to nothing, as a file is emptied
  EXPECT_EQ(dos_->seek(b, 0, SeekFrom::End), 0u);
  appendLine(b, "new");
  EXPECT_TRUE(dos_->close(b));
  EXPECT_TRUE(dos_->close(a));
  EXPECT_EQ(get("f"), "new\r\n");
}

TEST_F(WriteBehindTest, CreatingAFileWritesOtherHandlesBytesFirst) {
  put("f", "old");
  const Handle old = openOk("f");
  appendLine(old, "stale");
  const auto created = dos_->create("f");
  ASSERT_TRUE(created);
  EXPECT_EQ(dos_->seek(old, 0, SeekFrom::End), 0u);
  EXPECT_TRUE(dos_->close(old));
  EXPECT_EQ(get("f"), "");
}

// The file size limit makes writes past a point fail (EFBIG) without touching the disk.
class SizeLimit {
 public:
  explicit SizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~SizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previousSignal_);
  }
  SizeLimit(const SizeLimit&) = delete;
  SizeLimit& operator=(const SizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previousSignal_ = SIG_DFL;
};

TEST_F(WriteBehindTest, AFailedDeferredWriteReachesTheHandleThatWroteIt) {
  struct Row {
    const char* trigger;
    // Makes the buffered bytes go out, then gives what the writer's next call reports.
    std::function<bool(HostDos&, Handle writer, Handle other)> reportsFailure;
  };
  const Row rows[] = {
      {"close", [](HostDos& dos, Handle w, Handle) { return !dos.close(w); }},
      {"flushAll then a write",
       [](HostDos& dos, Handle w, Handle) {
         dos.flushAll();
         EXPECT_EQ(dos.lastError(), kNoError);
         return dos.write(w, bytesOf("x")) == 0u;  // as a full disk answers
       }},
      {"a read through another handle then a cut",
       [](HostDos& dos, Handle w, Handle other) {
         char c[8];
         EXPECT_TRUE(dos.read(other, std::as_writable_bytes(std::span(c))));
         return !dos.write(w, {});
       }},
      {"a full buffer",
       [](HostDos& dos, Handle w, Handle) {
         return dos.write(w, bytesOf(std::string(70000, 'f'))) == 0u;
       }},
  };
  constexpr std::string_view kLine = "0123456789012345678";
  std::string expected;
  for (int i = 0; i < 100; ++i) (expected += kLine) += "\r\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.trigger);
    put("f", "");
    const Handle writer = openOk("f");
    const Handle other = openOk("f", Access::ReadOnly);
    bool failed = false;
    {
      const SizeLimit limit(1000);
      for (int i = 0; i < 100; ++i) appendLine(writer, kLine);
      failed = row.reportsFailure(*dos_, writer, other);
    }
    EXPECT_TRUE(failed);
    // The file ends with its last whole line below the limit, never in a line.
    const std::size_t whole = 1000 / (kLine.size() + 2) * (kLine.size() + 2);
    EXPECT_EQ(get("f"), expected.substr(0, whole));
    // A seek from the end finds the real end; no later line follows the lost ones.
    if (dos_->identity(writer)) {
      EXPECT_EQ(dos_->seek(writer, 0, SeekFrom::End), whole);
      EXPECT_EQ(dos_->write(writer, bytesOf("more\r\n")), 0u);
    }
    const Handle probe = openOk("f");
    EXPECT_EQ(dos_->seek(probe, 0, SeekFrom::End), whole);
    dos_->close(probe);
    dos_->close(writer);
    dos_->close(other);
  }
}

TEST_F(WriteBehindTest, AWriteToAClosedPipeFailsInsteadOfEndingTheProcess) {
  dos_.reset();
  struct sigaction saved {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &saved), 0);
  ::signal(SIGPIPE, SIG_DFL);
  const int standardOut = ::dup(kStdOut);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  {
    HostDos dos;
    ::dup2(ends[1], kStdOut);
    const auto written = dos.write(kStdOut, bytesOf("nobody reads this"));
    ::dup2(standardOut, kStdOut);
    EXPECT_EQ(written, std::nullopt);
    EXPECT_EQ(dos.lastError(), kAccessDenied);
  }
  struct sigaction after {};
  ::sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);  // put back when the last HostDos goes
  ::close(ends[1]);
  ::close(standardOut);
  ::sigaction(SIGPIPE, &saved, nullptr);
}

}  // namespace
}  // namespace platform
