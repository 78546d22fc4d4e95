// Running out of DOS memory at every allocation of a run, one at a time: each run ends
// normally or in the fatal halt with code 8, never in a crash or a hang; the capture keeps its
// bytes and the price file holds the first lines of a full run's file.
#include <gtest/gtest.h>

#include "support/crlf_lines.hpp"
#include "support/host_file.hpp"
#include "sweep_support.hpp"

namespace run::testing {
namespace {

std::string builtHelpFile() {
  return test_support::hostFileBytes(QUOTEWELL_BINARY_DIR "/DARERA.HLP");
}

struct Scenario {
  const char* name;
  std::string capture;
  bool withHelp;  // F1 at the final wait, Esc out of help, Esc to end the wait
};

// Without help there is no key to press, so the run is made as without a terminal.
platform::testing::Terminal terminalFor(const Scenario& s) {
  return s.withHelp ? platform::testing::Terminal::Present : platform::testing::Terminal::Absent;
}

void prepare(SweepRun& r, const Scenario& s, const std::string& helpFile) {
  ASSERT_TRUE(r.dos.writeFile("DJNR.PRN", s.capture));
  r.dos.setEnvironment("PATH", std::nullopt);
  if (s.withHelp) {
    ASSERT_TRUE(r.dos.writeFile("DARERA.HLP", helpFile));
    r.pc.key(platform::KeyEvent{0, 0x3B}).key(0x1B, 0x01).key(0x1B, 0x01);
  }
}

class MemorySweep : public ::testing::TestWithParam<Scenario> {};

TEST_P(MemorySweep, EveryAllocationMayFail) {
  const Scenario& s = GetParam();
  const std::string helpFile = s.withHelp ? builtHelpFile() : "";
  if (s.withHelp) {
    ASSERT_FALSE(helpFile.empty()) << "DARERA.HLP not built";
  }
  UnwindingEnds ends;

  int allocations = 0;
  std::string full;
  {
    SweepRun r(terminalFor(s));
    prepare(r, s, helpFile);
    ASSERT_EQ(runToEnd(r).kind, Outcome::Kind::Normal);
    allocations = r.dos.allocations();
    full = r.dos.readFile("D").value_or("");
    if (s.withHelp) {
      EXPECT_TRUE(r.pc.scriptDone());
    } else {
      EXPECT_FALSE(full.empty());
    }
  }
  ASSERT_GT(allocations, 0);

  int halts = 0;
  std::string tolerated;  // allocation points whose failure the run gets over
  for (int n = 1; n <= allocations + 1; ++n) {
    SweepRun r(terminalFor(s));
    prepare(r, s, helpFile);
    r.dos.failAllocation(n);
    Outcome outcome;
    try {
      outcome = runToEnd(r);
    } catch (const platform::testing::ScriptExhausted&) {
      ADD_FAILURE() << "allocation " << n << ": the run waited for a key it should not need";
      continue;
    }
    if (outcome.kind == Outcome::Kind::Halt) {
      EXPECT_EQ(outcome.code, platform::kHaltNoMemory) << "allocation " << n;
      ++halts;
    } else {
      EXPECT_EQ(outcome.kind, Outcome::Kind::Normal) << "allocation " << n;
      if (n <= allocations) tolerated += " " + std::to_string(n);
    }
    if (n == allocations + 1) {
      EXPECT_EQ(outcome.kind, Outcome::Kind::Normal);
    }
    EXPECT_EQ(r.dos.readFile("DJNR.PRN"), s.capture) << "allocation " << n;
    const std::string prices = r.dos.readFile("D").value_or("");
    EXPECT_TRUE(isLinePrefix(prices, full)) << "allocation " << n << ": " << prices;
  }
  RecordProperty("allocations", allocations);
  RecordProperty("halts", halts);
  std::printf("[ sweep    ] %s: %d allocation points, %d ended in the halt, tolerated:%s\n", s.name,
              allocations, halts, tolerated.empty() ? " none" : tolerated.c_str());
  EXPECT_GT(halts, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MemorySweep,
    ::testing::Values(Scenario{"conversion", kQuotes, false},
                      Scenario{"help", test_support::crlfLines({"no quotes", "here"}), true}),
    [](const ::testing::TestParamInfo<Scenario>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace run::testing
