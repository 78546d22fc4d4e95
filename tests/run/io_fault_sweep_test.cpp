// A fault in one DOS call of a whole conversion, tried at every call in turn. A failing file
// never stops the run: it completes as if nothing happened, the capture keeps its bytes, and the
// price file holds what the failed call let through (see the outcomes below). Critical errors go
// to the handler: Fail and Ignore behave like an error, Retry succeeds, Abort ends the process.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "sweep_support.hpp"

namespace run::testing {
namespace {

using platform::testing::CallKind;

const char* kindName(CallKind kind) {
  switch (kind) {
    case CallKind::Open:
      return "Open";
    case CallKind::Create:
      return "Create";
    case CallKind::Read:
      return "Read";
    case CallKind::Write:
      return "Write";
    case CallKind::Seek:
      return "Seek";
    case CallKind::Close:
      return "Close";
  }
  return "?";
}

constexpr CallKind kKinds[] = {CallKind::Open,  CallKind::Create, CallKind::Read,
                               CallKind::Write, CallKind::Seek,   CallKind::Close};

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    auto end = text.find("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// What a run left in the price file, compared with the full run's file.
enum class Left : std::uint8_t {
  Missing,       // never created: the fault struck opening or creating it
  LinePrefix,    // the first lines (none, some or all): nothing after the fault was lost
  OneWriteLost,  // the full file less the bytes of one write: a line's text or its CR LF
  OneLineLost,   // one whole line missing: the seek to the end before its append failed
  LinesSuffix,   // the last lines: creating the file failed and the next row created it
  // The first lines, then one misread row, and nothing after it: a failed read of the capture
  // cut the row short (or left the header to be taken as its row), and the look-ahead after it
  // then found no byte, which ends the data.
  PrefixThenMisreadRow,
  OneRowMisread,  // one line's price or ticker differs: a read of the capture failed
  Other,
};

Left classify(const std::optional<std::string>& got, const std::string& full) {
  if (!got) return Left::Missing;
  if (isLinePrefix(*got, full)) return Left::LinePrefix;
  const auto lines = splitLines(full);
  std::size_t at = 0;
  for (const auto& line : lines) {
    // The line's text, or its CR LF, missing.
    for (const std::string_view lost : {std::string_view(line), std::string_view("\r\n")}) {
      const std::size_t cut = lost == "\r\n" ? at + line.size() : at;
      if (!lost.empty() && full.substr(0, cut) + full.substr(cut + lost.size()) == *got)
        return Left::OneWriteLost;
    }
    at += line.size() + 2;
  }
  const auto gotLines = splitLines(*got);
  if (!got->ends_with("\r\n")) return Left::Other;
  if (gotLines.size() + 1 == lines.size()) {
    for (std::size_t skip = 0; skip < lines.size(); ++skip) {
      auto less = lines;
      less.erase(less.begin() + static_cast<std::ptrdiff_t>(skip));
      if (less == gotLines) return Left::OneLineLost;
    }
  }
  if (gotLines.size() < lines.size() &&
      std::equal(gotLines.begin(), gotLines.end(),
                 lines.end() - static_cast<std::ptrdiff_t>(gotLines.size())))
    return Left::LinesSuffix;
  if (!gotLines.empty() && gotLines.size() <= lines.size() &&
      std::equal(gotLines.begin(), gotLines.end() - 1, lines.begin()))
    return Left::PrefixThenMisreadRow;
  if (gotLines.size() == lines.size()) {
    int differ = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) differ += gotLines[i] != lines[i];
    if (differ == 1) return Left::OneRowMisread;
  }
  return Left::Other;
}

const char* leftName(Left left) {
  switch (left) {
    case Left::Missing:
      return "missing";
    case Left::LinePrefix:
      return "line prefix";
    case Left::OneWriteLost:
      return "one write lost";
    case Left::OneRowMisread:
      return "one row misread";
    case Left::OneLineLost:
      return "one line lost";
    case Left::LinesSuffix:
      return "last lines";
    case Left::PrefixThenMisreadRow:
      return "prefix, then a misread row";
    case Left::Other:
      return "other";
  }
  return "?";
}

struct Baseline {
  std::string prices;
  std::map<CallKind, int> calls;
};

Baseline fullRun() {
  SweepRun r(platform::testing::Terminal::Absent);
  EXPECT_TRUE(r.dos.writeFile("DJNR.PRN", kQuotes));
  EXPECT_EQ(runToEnd(r).kind, Outcome::Kind::Normal);
  Baseline b;
  b.prices = r.dos.readFile("D").value_or("");
  for (const auto kind : kKinds) b.calls[kind] = r.dos.calls(kind);
  return b;
}

class IoFaultSweep : public ::testing::Test {
 protected:
  UnwindingEnds ends_;
  Baseline full_ = fullRun();
  std::map<std::string, int> tally_;

  void record(CallKind kind, Left left) {
    ++tally_[std::string(kindName(kind)) + ": " + leftName(left)];
  }
  void report(const char* what) {
    for (const auto& [key, count] : tally_)
      std::printf("[ sweep    ] %s %s: %d\n", what, key.c_str(), count);
  }
};

TEST_F(IoFaultSweep, EveryCallMayFail) {
  ASSERT_EQ(splitLines(full_.prices).size(), 3u);
  int runs = 0;
  for (const auto kind : kKinds) {
    for (int n = 1; n <= full_.calls[kind] + 1; ++n) {
      for (const platform::DosError error : {2, 5, 6}) {
        SCOPED_TRACE(::testing::Message() << kindName(kind) << " call " << n << " error " << error);
        SweepRun r(platform::testing::Terminal::Absent);
        ASSERT_TRUE(r.dos.writeFile("DJNR.PRN", kQuotes));
        r.dos.failCall(kind, n, error);
        const Outcome outcome = runToEnd(r);
        ++runs;
        EXPECT_EQ(outcome.kind, Outcome::Kind::Normal);
        EXPECT_EQ(r.dos.readFile("DJNR.PRN"), kQuotes);
        const auto prices = r.dos.readFile("D");
        const Left left = classify(prices, full_.prices);
        record(kind, left);
        if (n > full_.calls[kind]) {
          EXPECT_EQ(prices, full_.prices);  // the fault never struck
        }
        EXPECT_NE(left, Left::Other) << prices.value_or("(missing)");
        if (kind != CallKind::Write) {
          EXPECT_NE(left, Left::OneWriteLost);
        }
        if (kind != CallKind::Read && kind != CallKind::Seek) {
          EXPECT_NE(left, Left::OneRowMisread) << *prices;
          EXPECT_NE(left, Left::PrefixThenMisreadRow) << *prices;
        }
        if (kind != CallKind::Seek) {
          EXPECT_TRUE(left != Left::OneLineLost || kind == CallKind::Create);
        }
        if (kind != CallKind::Create) {
          EXPECT_NE(left, Left::LinesSuffix);
        }
      }
    }
  }
  std::printf("[ sweep    ] %d faulty runs; calls in a full run:", runs);
  for (const auto kind : kKinds) std::printf(" %s %d", kindName(kind), full_.calls[kind]);
  std::printf("\n");
  report("error");
}

// A critical error at each call in turn, with each answer. Fail gives the call's error and
// Ignore reports success, so both may leave only what an error may leave. Retry succeeds the
// second time and loses nothing. Abort ends the process with 255, its files closed.
TEST_F(IoFaultSweep, EveryCallMayRaiseACriticalError) {
  using platform::CriticalAction;
  int runs = 0;
  for (const auto action : {CriticalAction::Fail, CriticalAction::Retry, CriticalAction::Ignore,
                            CriticalAction::Abort}) {
    for (const auto kind : kKinds) {
      for (int n = 1; n <= full_.calls[kind]; ++n) {
        SCOPED_TRACE(::testing::Message()
                     << kindName(kind) << " call " << n << " action " << static_cast<int>(action));
        SweepRun r(platform::testing::Terminal::Absent);
        ASSERT_TRUE(r.dos.writeFile("DJNR.PRN", kQuotes));
        int prompts = 0;
        r.dos.setCriticalErrorHandler([&](const platform::CriticalError&) {
          ++prompts;
          return action;
        });
        platform::CriticalError error;
        error.drive = 'C';
        error.writing = kind == CallKind::Write;
        error.errorType = 2;
        error.dosError = platform::kDriveNotReady;
        r.dos.criticalOnCall(kind, n, error);
        const Outcome outcome = runToEnd(r);
        ++runs;
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(r.dos.readFile("DJNR.PRN"), kQuotes);
        const auto prices = r.dos.readFile("D");
        if (action == CriticalAction::Abort) {
          EXPECT_EQ(outcome.kind, Outcome::Kind::ProcessEnd);
          EXPECT_EQ(outcome.code, 255);
          EXPECT_TRUE(r.files.openFiles().empty());
          // Abort between a line's text and its CR LF leaves that last line unended.
          const std::string p = prices.value_or("");
          EXPECT_TRUE(isLinePrefix(p, full_.prices) || isLinePrefix(p + "\r\n", full_.prices)) << p;
          continue;
        }
        EXPECT_EQ(outcome.kind, Outcome::Kind::Normal);
        if (action == CriticalAction::Retry) {
          EXPECT_EQ(prices, full_.prices);
          continue;
        }
        const Left left = classify(prices, full_.prices);
        record(kind, left);
        EXPECT_NE(left, Left::Other) << prices.value_or("(missing)");
      }
    }
  }
  std::printf("[ sweep    ] %d critical-error runs\n", runs);
  report("critical Fail/Ignore");
}

}  // namespace
}  // namespace run::testing
