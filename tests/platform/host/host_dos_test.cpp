// The DOS services on real host files: names, views of a file's bytes, errors, devices, FIFOs,
// handles and the process services.
#include "platform/host/host_dos.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host_dos_fixture.hpp"
#include "platform/host/dos_names.hpp"
#include "platform/process_end.hpp"
#include "support/unwinding_ends.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

class HostDosTest : public HostDosFixture {
 protected:
  // These arguments are for the command tail checked in ProcessServices: one holds a space and one
  // a comma, to show which of them needs quotes.
  HostDosTest() : HostDosFixture("host-dos", {"/X", "a b", "c,d", "plain"}) {}
  // The fixture stores the directory in canonical form, so this name matches fullPath() even where
  // the host's temporary directory is reached through a link.
  std::string dosDir() { return "C:" + dosDirectoryOf(dir_.string()); }
};

// Identity belongs to the file, not to the name: the third handle comes through a symbolic link in
// another folder and still has to equal the first. Sharing one file between handles depends on
// this.
TEST_F(HostDosTest, SpellingsAndLinksOfOneFileGiveOnePathAndOneIdentity) {
  put("Prices.Csv", "x");
  fs::create_directory(dir_ / "Sub");
  fs::create_symlink(dir_ / "Prices.Csv", dir_ / "Sub" / "link");

  const Handle a = openOk("prices.csv");
  const Handle b = openOk(dosDir() + "\\PRICES.CSV");
  const Handle c = openOk("sub/../SUB\\Link");
  EXPECT_EQ(dos_->identity(a), dos_->identity(b));
  EXPECT_EQ(dos_->identity(a), dos_->identity(c));
  EXPECT_EQ(dos_->fullPath("prices.csv"), dosDir() + "\\PRICES.CSV");
  EXPECT_EQ(dos_->fullPath(dosDir() + "\\Prices.CSV"), dos_->fullPath(".\\pRiCeS.cSv"));
  // A full path is worked out from the name alone where folders are missing, and asking for it
  // must not create them.
  EXPECT_EQ(dos_->fullPath("missing\\new.txt"), dosDir() + "\\MISSING\\NEW.TXT");
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_EQ(dos_->fullPath("A:\\X"), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kPathNotFound);
}

// The spelling typed is used only when no file matches. d. first makes the file d; D. then finds d
// without regard to case and empties it, so no second file D appears beside it.
TEST_F(HostDosTest, NewFileKeepsItsSpellingAndTrailingDotIsDropped) {
  const auto h = dos_->create("Prices.Csv");
  ASSERT_TRUE(h);
  EXPECT_TRUE(fs::exists(dir_ / "Prices.Csv"));
  const auto d = dos_->create("d.");
  ASSERT_TRUE(d);
  EXPECT_TRUE(fs::exists(dir_ / "d"));
  dos_->write(*d, bytesOf("one"));
  dos_->close(*d);

  // An existing file of another case is the one that is created over.
  const auto again = dos_->create("D.");
  ASSERT_TRUE(again);
  dos_->write(*again, bytesOf("two"));
  dos_->close(*again);
  EXPECT_EQ(get("d"), "two");
  EXPECT_FALSE(fs::exists(dir_ / "D"));
}

// Copies the bytes out, so the text compared does not depend on how long the view lasts.
std::string textOf(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A reader may keep using a view of a file's bytes while viewChanges() gives the same count.
// The count must change whenever the view may no longer show the file, and only then: a change
// missed lets a reader use stale bytes, and one too many sends it back to DOS for nothing.
TEST_F(HostDosTest, AViewStandsUntilItsFileChanges) {
  put("a", "first line\r\n");
  put("b", "");
  const Handle reader = openOk("a");
  const Handle other = openOk("b");
  // The view may be shorter than asked: the file has 12 bytes, so 64 requested give 12.
  const auto view = dos_->readAt(reader, 0, 64);
  ASSERT_TRUE(view);
  EXPECT_EQ(textOf(*view), "first line\r\n");
  // Taken after the first read, so whatever that read did to the count is already included and
  // only later steps can move it.
  const std::uint64_t stamp = dos_->viewChanges();

  // Writes to another file, and reads of the same file, leave the view standing.
  ASSERT_TRUE(dos_->write(other, bytesOf("elsewhere")));
  ASSERT_TRUE(dos_->readAt(reader, 6, 64));
  EXPECT_EQ(dos_->viewChanges(), stamp);
  EXPECT_EQ(textOf(*view), "first line\r\n");

  // A write to the viewed file through another handle: the view goes stale, and a new read
  // shows the bytes written.
  const Handle writer = openOk("a");
  // Opening does not cut the file and the new handle starts at 0, so the five bytes replace first
  // and the rest of the line stays.
  ASSERT_TRUE(dos_->write(writer, bytesOf("FIRST")));
  EXPECT_NE(dos_->viewChanges(), stamp);
  const auto again = dos_->readAt(reader, 0, 64);
  ASSERT_TRUE(again);
  EXPECT_EQ(textOf(*again), "FIRST line\r\n");

  // Closing a handle takes its views away.
  const std::uint64_t beforeClose = dos_->viewChanges();
  EXPECT_TRUE(dos_->close(writer));
  EXPECT_NE(dos_->viewChanges(), beforeClose);
}

TEST_F(HostDosTest, AFileCutByAnotherProgramWhileItIsReadFailsTheRead) {
  // Three blocks; once the first is read another program cuts the file inside the second.
  const std::size_t block = HostDos::kCacheBlock;
  put("a", std::string(3 * block, 'x'));
  const Handle reader = openOk("a");
  ASSERT_TRUE(dos_->readAt(reader, 0, 64));
  fs::resize_file(dir_ / "a", block + 100);
  // The part of the second block that is left, and the third block that is gone, both end
  // before the size the file had.
  for (const std::uint64_t at : {std::uint64_t{block}, std::uint64_t{2 * block}}) {
    EXPECT_FALSE(dos_->readAt(reader, at, 64)) << at;
    EXPECT_EQ(dos_->lastError(), kFileShrank) << at;
  }
  // A file that only grows is read as it is.
  put("b", std::string(100, 'y'));
  const Handle grower = openOk("b");
  std::ofstream(dir_ / "b", std::ios::binary | std::ios::app) << std::string(50, 'z');
  const auto grown = dos_->readAt(grower, 0, 200);
  ASSERT_TRUE(grown);
  EXPECT_EQ(grown->size(), 150u);
}

// The folder in front of a device name need not exist. A write reports its full count, 5 here, so
// callers see success, yet nothing can be read back and no host file appears.
TEST_F(HostDosTest, NulSwallowsWritesAndReadsNothingAnywhere) {
  for (const char* name : {"NUL", "nul.txt", "C:\\NOWHERE\\Nul.Prn"}) {
    SCOPED_TRACE(name);
    const Handle h = openOk(name);
    EXPECT_EQ(dos_->write(h, bytesOf("hello")), 5u);
    EXPECT_EQ(readAll(h), "");
    EXPECT_TRUE(dos_->close(h));
  }
  EXPECT_FALSE(fs::exists(dir_ / "nul.txt"));
}

// A missing last part is file not found, while a missing folder is path not found, and so is an
// ordinary file used as a folder. A folder itself cannot be opened, not even for reading.
TEST_F(HostDosTest, FailuresGiveDosErrorNumbers) {
  put("file", "x");
  fs::create_directory(dir_ / "dir");
  struct Row {
    const char* name;
    Access access;
    DosError error;
  };
  const Row rows[] = {
      {"missing", Access::ReadOnly, kFileNotFound},
      {"nodir\\file", Access::ReadOnly, kPathNotFound},
      {"file\\inside", Access::ReadOnly, kPathNotFound},
      {"dir", Access::ReadOnly, kAccessDenied},
      {"DIR", Access::ReadWrite, kAccessDenied},
      {"", Access::ReadOnly, kFileNotFound},
      {"B:\\FILE", Access::ReadOnly, kPathNotFound},
      {"COM1", Access::WriteOnly, kFileNotFound},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(dos_->open(r.name, r.access, Sharing::DenyNone), std::nullopt);
    EXPECT_EQ(dos_->lastError(), r.error);
  }
  EXPECT_EQ(dos_->create("nodir\\new"), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kPathNotFound);
  EXPECT_EQ(dos_->create("dir"), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kAccessDenied);
}

// A run opens a missing file read-write, write-only and read-only, and asks its full path: the
// host is asked once, and every answer is the error DOS gives. A file the program makes itself
// is found at once, in any spelling.
TEST_F(HostDosTest, AMissingNameIsLookedForOnceAndTheProgramsNewFileIsFound) {
  put("Capture.Prn", "x");
  const std::uint64_t before = dos_->systemCalls();
  EXPECT_EQ(dos_->open("missing", Access::ReadWrite, Sharing::DenyNone), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kFileNotFound);
  const std::uint64_t first = dos_->systemCalls() - before;
  EXPECT_GT(first, 0U);
  for (const Access access : {Access::WriteOnly, Access::ReadOnly}) {
    EXPECT_EQ(dos_->open("missing", access, Sharing::DenyNone), std::nullopt);
    EXPECT_EQ(dos_->lastError(), kFileNotFound);
    EXPECT_EQ(dos_->extendedError(), kFileNotFound);
  }
  EXPECT_EQ(dos_->fullPath("missing"), dosDir() + "\\MISSING");
  EXPECT_EQ(dos_->systemCalls() - before, first);

  const auto made = dos_->create("Missing");
  ASSERT_TRUE(made);
  dos_->close(*made);
  const Handle again = openOk("MISSING");
  EXPECT_EQ(dos_->fullPath("missing"), dosDir() + "\\MISSING");
  dos_->close(again);
  EXPECT_TRUE(fs::exists(dir_ / "Missing"));
  const Handle capture = openOk("capture.prn", Access::ReadOnly);
  EXPECT_EQ(readAll(capture), "x");
}

// The refusal comes when opening, for either access that includes writing, and create() must
// refuse before it empties the file. A handle opened for reading then refuses each write,
// including the empty one, so the content is still keep at the end.
TEST_F(HostDosTest, ReadOnlyFileRefusesWritingButOpensForReading) {
  put("ro", "keep");
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::group_read);
  for (Access access : {Access::ReadWrite, Access::WriteOnly}) {
    EXPECT_EQ(dos_->open("RO", access, Sharing::DenyNone), std::nullopt);
    EXPECT_EQ(dos_->lastError(), kAccessDenied);
  }
  EXPECT_EQ(dos_->create("ro"), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kAccessDenied);

  const Handle h = openOk("RO", Access::ReadOnly);
  EXPECT_EQ(readAll(h), "keep");
  EXPECT_EQ(dos_->write(h, bytesOf("x")), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kAccessDenied);
  EXPECT_EQ(dos_->write(h, {}), std::nullopt);  // cutting is writing too
  EXPECT_EQ(get("ro"), "keep");
}

// In DOS a write of no bytes sets the file's end at the file pointer. From 10 bytes, -3 from the
// end is 7; a cut at 4 leaves 0123, and AB appended makes 6 bytes. Then -7 from the end would be
// -1, before the start, and is refused.
TEST_F(HostDosTest, ZeroByteWriteCutsAtTheFilePointerAndSeekFromEnd) {
  put("f", "0123456789");
  const Handle h = openOk("f");
  EXPECT_EQ(dos_->seek(h, -3, SeekFrom::End), 7u);
  EXPECT_EQ(readAll(h), "789");
  EXPECT_EQ(dos_->seek(h, 4, SeekFrom::Start), 4u);
  EXPECT_EQ(dos_->write(h, {}), 0u);
  EXPECT_EQ(get("f"), "0123");
  EXPECT_EQ(dos_->seek(h, 0, SeekFrom::End), 4u);
  EXPECT_EQ(dos_->write(h, bytesOf("AB")), 2u);
  EXPECT_EQ(dos_->seek(h, 0, SeekFrom::Start), 0u);
  EXPECT_EQ(readAll(h), "0123AB");
  EXPECT_EQ(dos_->seek(h, -7, SeekFrom::End), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kSeekError);
}

// Reading 3146505 bytes in pieces of 50 takes over 62,000 reads, far more than the limit at the
// end allows, so the pieces must come from cached blocks.
TEST_F(HostDosTest, SmallPositionedReadsOfALargeFileCostAboutOneCallPerBlock) {
  std::string content(3 * 1024 * 1024 + 777, '\0');
  // The pattern repeats every 23 bytes. A piece of 50 moves it on by 4 letters, so a piece read
  // twice or skipped shows up in the comparison.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 23);
  put("big", content);

  const Handle h = openOk("big", Access::ReadOnly);
  const std::uint64_t before = dos_->systemCalls();
  std::string seen;
  std::uint32_t position = 0;
  char buffer[50];
  for (;;) {
    // The file pointer already stands here after the previous read. The seek is made anyway,
    // because it must neither cost a system call nor throw the cached block away.
    ASSERT_EQ(dos_->seek(h, position, SeekFrom::Start), position);
    const auto n = dos_->read(h, std::as_writable_bytes(std::span(buffer)));
    ASSERT_TRUE(n);
    if (*n == 0) break;
    seen.append(buffer, *n);
    position += *n;
  }
  EXPECT_EQ(seen, content);
  // The count starts after the open, so only reading is measured. The 4 leaves room for the
  // partial last block and for finding the end.
  EXPECT_LE(dos_->systemCalls() - before, content.size() / HostDos::kCacheBlock + 4);
}

// The reader reads first, so that it may hold bytes from before the write. XY written at 2 must
// show as aaXY, and the cut at 3 must leave aaX, not the old 100000 bytes.
TEST_F(HostDosTest, AWriteThroughAnotherHandleIsSeenByTheReader) {
  put("f", std::string(100000, 'a'));
  const Handle reader = openOk("f", Access::ReadOnly);
  const Handle writer = openOk("F");
  char c[4];
  ASSERT_EQ(dos_->read(reader, std::as_writable_bytes(std::span(c))), 4u);
  dos_->seek(writer, 2, SeekFrom::Start);
  dos_->write(writer, bytesOf("XY"));
  dos_->seek(reader, 0, SeekFrom::Start);
  ASSERT_EQ(dos_->read(reader, std::as_writable_bytes(std::span(c))), 4u);
  EXPECT_EQ(std::string(c, 4), "aaXY");

  // Cutting the file through the writer: the reader finds its new end.
  dos_->seek(writer, 3, SeekFrom::Start);
  dos_->write(writer, {});
  dos_->seek(reader, 0, SeekFrom::Start);
  EXPECT_EQ(readAll(reader), "aaX");
}

TEST_F(HostDosTest, AFifoIsReadAsAStreamThatCanGoBackInsideItsWindow) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  const std::size_t total = 3 * 1024 * 1024;
  // Opening a FIFO for writing waits until someone opens it for reading, so the writer needs its
  // own thread; the open below lets it go on.
  std::thread writer([&] {
    std::ofstream out(dir_ / "pipe", std::ios::binary);
    for (std::size_t i = 0; i < total; ++i) out.put(static_cast<char>('a' + i % 26));
  });
  const Handle h = openOk("PIPE");  // read-write, as the line files ask first
  std::uint32_t position = 0;
  char buffer[50];
  bool mismatch = false;
  // Turns count from 1, so the first step back comes at turn 100, when there is something behind
  // to go back to. Each step back rereads 100 bytes, which the stream has to have kept, since a
  // FIFO gives its bytes only once.
  for (int turn = 1;; ++turn) {
    // Go back two pieces now and then, as a line read goes back to its start.
    if (turn % 100 == 0) position -= 100;
    ASSERT_EQ(dos_->seek(h, position, SeekFrom::Start), position);
    const auto n = dos_->read(h, std::as_writable_bytes(std::span(buffer)));
    ASSERT_TRUE(n) << dos_->lastError();
    if (*n == 0) break;
    // The expected letter comes from the position in the whole stream, so reread bytes are checked
    // as strictly as new ones. One flag gathers the result in place of a check for each of some
    // three million bytes.
    for (std::uint32_t i = 0; i < *n; ++i)
      mismatch |= buffer[i] != static_cast<char>('a' + (position + i) % 26);
    position += *n;
  }
  writer.join();
  EXPECT_FALSE(mismatch);
  EXPECT_EQ(position, total);
  // Going back exactly the window's length is still allowed. The start lies further back than
  // that, so its bytes are gone and the seek fails, where a file would accept it.
  EXPECT_EQ(dos_->seek(h, position - HostDos::kStreamWindow, SeekFrom::Start),
            position - HostDos::kStreamWindow);
  EXPECT_EQ(dos_->seek(h, 0, SeekFrom::Start), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kSeekError);
}

TEST_F(HostDosTest, ThePrinterIsOffLine) {
  std::vector<CriticalError> seen;
  std::vector<CriticalAction> answers;
  // Each call takes the next answer from the front of the list, so a test step has to queue one
  // answer for each critical error it expects.
  dos_->setCriticalErrorHandler([&](const CriticalError& e) {
    seen.push_back(e);
    const CriticalAction a = answers.front();
    answers.erase(answers.begin());
    return a;
  });

  answers = {CriticalAction::Fail};
  EXPECT_EQ(dos_->open("PRN", Access::WriteOnly, Sharing::DenyNone), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kDriveNotReady);
  ASSERT_EQ(seen.size(), 1u);
  // Type 2 is the one faultOf() gives for a drive that is not ready, and the device name is filled
  // with spaces to eight characters.
  EXPECT_TRUE(seen[0].characterDevice);
  EXPECT_TRUE(seen[0].writing);
  EXPECT_EQ(seen[0].errorType, 2);
  EXPECT_EQ(seen[0].deviceName, "PRN     ");

  // Retry tries again and meets the same error, and Ignore then lets the call succeed. That makes
  // two more calls of the handler, three in all, and the later write asks nothing further.
  answers = {CriticalAction::Retry, CriticalAction::Ignore};
  const auto h = dos_->create("lpt1");
  ASSERT_TRUE(h);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(dos_->write(*h, bytesOf("line\r\n")), 6u);

  // Reading from the printer asks nothing of it.
  EXPECT_TRUE(dos_->open("PRN", Access::ReadOnly, Sharing::DenyNone));
  EXPECT_EQ(seen.size(), 3u);
}

// Abort does not return to the caller of open(). ThrowingExit turns the end of the process into an
// exception the test can catch, after the end handling has closed the files; the handle opened
// before is therefore invalid afterwards.
TEST_F(HostDosTest, AbortEndsTheProcessAndTheEndClosesOpenFiles) {
  put("f", "x");
  const Handle open = openOk("f");
  dos_->setCriticalErrorHandler([](const CriticalError&) { return CriticalAction::Abort; });
  int status = -1;
  {
    const test_support::ThrowingExit throwingExit;
    try {
      dos_->open("PRN", Access::WriteOnly, Sharing::DenyNone);
    } catch (const ProcessEnded& ended) {
      status = ended.status;
    }
  }
  EXPECT_EQ(status, 255);
  EXPECT_FALSE(dos_->close(open));
  EXPECT_EQ(dos_->lastError(), kInvalidHandle);
}

// Handles are a limited supply shared by all opens, even of the same file. Closing one must make
// room for exactly such an open as just failed.
TEST_F(HostDosTest, HandlesRunOutAndBadHandlesAreRefused) {
  put("f", "x");
  std::vector<Handle> handles;
  while (auto h = dos_->open("f", Access::ReadOnly, Sharing::DenyNone)) handles.push_back(*h);
  EXPECT_EQ(dos_->lastError(), kTooManyOpenFiles);
  EXPECT_EQ(handles.size(), 15u);  // 20 less the five DOS keeps for the standard devices
  EXPECT_TRUE(dos_->close(handles.back()));
  EXPECT_TRUE(dos_->open("f", Access::ReadOnly, Sharing::DenyNone));

  char c;
  EXPECT_EQ(dos_->read(99, std::as_writable_bytes(std::span(&c, 1))), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kInvalidHandle);
  // Standard output is a valid handle that cannot be read, so the error is access denied, whereas
  // 99 is no handle at all.
  EXPECT_EQ(dos_->read(kStdOut, std::as_writable_bytes(std::span(&c, 1))), std::nullopt);
  EXPECT_EQ(dos_->lastError(), kAccessDenied);
  // An empty write cuts a file, but a device has nothing to cut, so it succeeds with a count of 0.
  EXPECT_EQ(dos_->write(kStdErr, {}), 0u);
}

// Only the argument with a space gets quotes; c,d goes in as it is, and single spaces separate the
// arguments.
TEST_F(HostDosTest, ProcessServices) {
  EXPECT_EQ(dos_->commandTail(), "/X \"a b\" c,d plain");
  EXPECT_EQ("C:" + dos_->currentDirectory(), dosDir());
  EXPECT_EQ(dos_->currentDrive(), 'C');
  // A refused drive leaves the current one in place. The accepted change after it also has to
  // clear the error, or the old one would seem to belong to it.
  dos_->setCurrentDrive('A');
  EXPECT_EQ(dos_->lastError(), kInvalidDrive);
  EXPECT_EQ(dos_->currentDrive(), 'C');
  dos_->setCurrentDrive('C');
  EXPECT_EQ(dos_->lastError(), kNoError);

  ::setenv("QUOTEWELL_HOST_DOS_TEST", "C:\\BIN;C:\\DOS", 1);
  EXPECT_EQ(dos_->environment("QUOTEWELL_HOST_DOS_TEST"), "C:\\BIN;C:\\DOS");
  ::unsetenv("QUOTEWELL_HOST_DOS_TEST");
  EXPECT_EQ(dos_->environment("QUOTEWELL_HOST_DOS_TEST"), std::nullopt);

  // Major and minor are joined into one number for comparing, so version 3.30 gives 330.
  EXPECT_GE(dos_->version().major * 100 + dos_->version().minor, 330);
  const DosDateTime now = dos_->now();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);

  // Only a drop in free memory is required, not one of exactly 1000 bytes, but releasing the block
  // has to bring back the exact figure. A request too large gives a null pointer, not an
  // exception.
  const std::size_t free = dos_->freeMemory();
  std::byte* block = dos_->allocate(1000);
  ASSERT_NE(block, nullptr);
  EXPECT_LT(dos_->freeMemory(), free);
  dos_->release(block);
  EXPECT_EQ(dos_->freeMemory(), free);
  EXPECT_EQ(dos_->allocate(300 * 1024), nullptr);
}

// The folder comes back as a DOS path, so hostPath() has to find the real host folder from it
// before the two can be compared.
TEST_F(HostDosTest, TheProgramsFolderIsTheFolderOfTheRunningTestProgram) {
  const auto folder = dos_->programDirectory();
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->substr(0, 3), "C:\\");
  EXPECT_EQ(dos_->hostPath(*folder), fs::canonical(QUOTEWELL_BINARY_DIR "/tests").string());
}

}  // namespace
}  // namespace platform
